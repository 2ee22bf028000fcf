#include "services/analytics_controller.h"

#include "core/log.h"

namespace game {

void AnalyticsController::LogLevelComplete(int level, int timePlayed) {
    eng::Log::Info("analytics: level_complete level=%03d timeplayed=%d", level, timePlayed);
}
void AnalyticsController::LogLevelFail(int level, int attempts) {
    eng::Log::Info("analytics: level_fail level=%03d attempts=%d", level, attempts);
}
void AnalyticsController::LogLevelSkip(int level, int timePlayed, int attempts) {
    eng::Log::Info("analytics: level_skip level=%03d timeplayed=%d attempts=%d", level, timePlayed, attempts);
}
void AnalyticsController::LogCustomEvent(const std::string& name, const std::string& param, const std::string& value) {
    eng::Log::Info("analytics: %s %s%s%s", name.c_str(), param.c_str(), param.empty() ? "" : "=", value.c_str());
}
void AnalyticsController::LogEarnCurrency(const std::string& currency, int amount, const std::string& source) {
    eng::Log::Info("analytics: earn_currency %s %d %s", currency.c_str(), amount, source.c_str());
}

}  // namespace game
