// The custom events a mini-game reports to analytics (a failure on a named candy, say), written
// as the analytics controller writes its own: one "analytics" event with one parameter.
#pragma once
#include <string>

namespace game {

void LogCustomEvent(const std::string& name, const std::string& param, const std::string& value);

}  // namespace game
