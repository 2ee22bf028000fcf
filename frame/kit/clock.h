// The two clocks of the mini-games' displays, run by a display on its own fields.
// SecondsClock: "00:" and two-digit seconds, one tick a second of game time; pure red from 10
// (or the display's own second) down, blinking from 00:00, and out one tick after that.
// PlayClock: two-digit seconds counting down in hundredths, with a fill bar; time is up a whole
// second after 00 first shows.
#pragma once
#include <functional>
#include <string>

#include "core/ref.h"
#include "time/co.h"

namespace eng { class Text; }

namespace game {

class UIBlink;

struct SecondsClock {
    eng::Ref<eng::Text> label;
    eng::Ref<UIBlink> blink;       // switched on at 00:00
    int redAt = 10;                // the label is pure red from this second down
    std::function<void()> onRed;   // once, on the tick that shows redAt
    std::function<void()> onOut;   // one tick after 00:00

    // "00:45", "00:07", "00:75".
    static std::string Text(int seconds);
    // The label on, showing `seconds`.
    void Show(int seconds) const;
};

// Counts `time` down by one every second of game time until it drops below zero. Run it as a
// sequence of the component that owns `time`, so it cannot outlive it.
eng::Co CoTickSeconds(SecondsClock clock, int& time);

struct PlayClock {
    bool isTimeRunning = false;
    float totalMiliseconds = 0;  // time left, hundredths of a second
    float seconds = 0;           // whole seconds shown
    float miliseconds = 0;       // hundredths left of the second shown, 100 down to 0
    int stageDuration = 0;       // the clock's full length, seconds

    void Begin(int time);
    // One frame of `dt` game seconds; true on the frame the time is up (the clock has stopped).
    bool Step(float dt);
    std::string Text() const;  // "29"; "00"
    float Fill() const;        // 1 at the start, 0 when the time is up
};

}  // namespace game
