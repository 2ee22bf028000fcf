/*
 * Counts seconds down in two independent ways: a coroutine that ticks its owner's counter and
 * updates a label, and a stepper fed with frame times that keeps whole seconds and hundredths
 * apart. Begin must come before Step has any effect.
 */
#include "frame/kit/clock.h"

#include <cstdio>

#include "frame/kit/blink.h"
#include "time/clock.h"
#include "ui/widgets.h"

namespace game {

std::string SecondsClock::Text(int seconds) {
    std::string digits = std::to_string(seconds);
    if (digits.size() < 2) digits = "0" + digits;
    return "00:" + digits;
}

void SecondsClock::Show(int seconds) const {
    if (!label) return;
    label->GetObject()->SetActive(true);
    label->text = Text(seconds);
}

// The clock is taken by value, so the coroutine keeps its own references and callbacks across the
// waits; `time` stays the owner's variable.
eng::Co CoTickSeconds(SecondsClock clock, int& time) {
    for (;;) {
        co_await eng::Wait(1.0f);
        --time;
        if (time < 0) {
            if (clock.onOut) clock.onOut();
            co_return;
        }
        if (clock.label) {
            clock.label->text = SecondsClock::Text(time);
            if (time <= clock.redAt) clock.label->color = {1, 0, 0, 1};
        }
        // Equality makes this fire on a single tick. A count that begins at redAt or lower turns
        // red without it.
        if (time == clock.redAt && clock.onRed) clock.onRed();
        if (time == 0 && clock.blink) clock.blink->SetEnabled(true);
    }
}

void PlayClock::Begin(int time) {
    stageDuration = time;
    totalMiliseconds = static_cast<float>(time) * 100;
    seconds = static_cast<float>(time);
    isTimeRunning = true;
}

bool PlayClock::Step(float dt) {
    if (!isTimeRunning) return false;
    // A hair above zero counts as zero: float steps of 100/60 would otherwise add a frame to
    // every second and the clock would run late.
    if (miliseconds <= 1e-3f) {
        miliseconds = 0;
        // After Begin(2) the first step borrows a second and shows 01; a second later 00 shows,
        // and after another second this branch stops the clock.
        if (seconds <= 0) {
            seconds = 0;
            isTimeRunning = false;
            return true;
        }
        --seconds;
        miliseconds = 100;
    }
    miliseconds -= 100 * dt;
    totalMiliseconds -= 100 * dt;
    return false;
}

std::string PlayClock::Text() const {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", static_cast<int>(seconds));
    return buf;
}

// A clock with no length reads as empty instead of dividing by zero.
float PlayClock::Fill() const {
    return stageDuration > 0 ? totalMiliseconds / (static_cast<float>(stageDuration) * 100) : 0.0f;
}

}  // namespace game
