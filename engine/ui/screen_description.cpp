/*
 * Turns the elements the UiSystem reports as shown into one JSON string, with positions and sizes
 * scaled to the caller's units and rounded.
 */
#include "ui/screen_description.h"

#include <cmath>

#include <nlohmann/json.hpp>

namespace eng {

std::string DescribeScreen(const UiSystem& ui, const ScreenUnits& units) {
    // Tenths of a unit: enough to tap on, and the text stays stable from frame to frame.
    auto round = [](double v) { return std::round(v * 10) / 10; };
    // With perPixel 0.5 a centre at 101.5 pixels becomes 50.75 and is written as 50.8. The width
    // and height in units are copied as given, so they must already be scaled.
    const double k = units.perPixel;
    nlohmann::json elements = nlohmann::json::array();
    for (const UiSystem::ShownElement& e : ui.Shown()) {
        elements.push_back({{"name", e.name}, {"text", e.text}, {"tappable", e.tappable}, {"button", e.button},
                            {"x", round(e.centre.x * k)}, {"y", round(e.centre.y * k)},
                            {"w", round(e.size.x * k)}, {"h", round(e.size.y * k)},
                            {"alpha", round(e.alpha * 100) / 100}});
        if (e.fill < 1) elements.back()["fill"] = round(e.fill * 100) / 100;
    }
    return nlohmann::json{{"frame", units.frame}, {"width", units.width}, {"height", units.height},
                          {"elements", std::move(elements)}}
        .dump();
}

}  // namespace eng
