// The arena kinds' count of the fallen: "<color=#FF0000>3</color>/7", the dead in red over everyone
// who started. Shown by writing into the label's own text, so an update in play costs no
// allocation once the label has held a count.
#pragma once
#include <string>

namespace eng {
class Text;
}

namespace game {

struct DeathsCount {
    static void Write(std::string& out, int current, int total);
    static std::string Text(int current, int total) {
        std::string s;
        Write(s, current, total);
        return s;
    }
    static void Show(eng::Text* label, int current, int total);
};

}  // namespace game
