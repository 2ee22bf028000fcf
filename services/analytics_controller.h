// Reports level progress and currency flows. Events are written as log lines for now; the
// analytics services plug in behind these calls.
#pragma once
#include <string>

#include "shell/utilities.h"

namespace game {

class AnalyticsController : public eng::Behaviour<AnalyticsController, Singleton<AnalyticsController>> {
public:
    static constexpr const char* kTypeName = "AnalyticsController";
    void LogLevelComplete(int level, int timePlayed);
    void LogLevelFail(int level, int attempts);
    void LogLevelSkip(int level, int timePlayed, int attempts);
    void LogCustomEvent(const std::string& name, const std::string& param, const std::string& value);
    void LogEarnCurrency(const std::string& currency, int amount, const std::string& source);
};

}  // namespace game
