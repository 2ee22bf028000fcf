// The screen as a person reading it sees it, as JSON: what the last layout shows (UiSystem::Shown),
// each element's name, text and where to tap. The page hands it to its scripts and the game writes
// it to a file at exit, in one format, so tools read the browser and the native game alike.
#pragma once
#include <string>

#include "ui/ui_system.h"

namespace eng {

// The units the description is given in. The page speaks CSS pixels, the native game its pixels.
struct ScreenUnits {
    long frame = 0;                // frames run so far
    double width = 0, height = 0;  // the screen in these units
    double perPixel = 1;           // units per screen pixel
};

// {"frame", "width", "height", "elements": [{"name", "text", "tappable", "button", "x", "y" (the
// centre), "w", "h", "alpha", and "fill" for a bar not full}]}, positions from the top left.
std::string DescribeScreen(const UiSystem& ui, const ScreenUnits& units);

}  // namespace eng
