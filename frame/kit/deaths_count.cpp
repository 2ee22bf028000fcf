/*
 * Composes the count in the caller's string, clearing it so that its capacity is reused, and turns
 * on the label's rich text so the colour tag is parsed.
 */
#include "frame/kit/deaths_count.h"

#include <charconv>

#include "ui/widgets.h"

namespace game {

namespace {
void Append(std::string& out, int n) {
    char digits[12];
    auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    // to_chars writes no terminator, so the returned end bounds the append.
    out.append(digits, end);
}
}  // namespace

void DeathsCount::Write(std::string& out, int current, int total) {
    out.clear();
    out += "<color=#FF0000>";
    Append(out, current);
    out += "</color>/";
    Append(out, total);
}

void DeathsCount::Show(eng::Text* label, int current, int total) {
    if (!label) return;
    label->richText = true;
    Write(label->text, current, total);
}

}  // namespace game
