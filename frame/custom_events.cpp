/*
 * Passes each event to the shared analytics log as one record with a single parameter.
 */
#include "frame/custom_events.h"

#include "sdk/analytics_log.h"

namespace game {

void LogCustomEvent(const std::string& name, const std::string& param, const std::string& value) {
    eng::AnalyticsEvents().Write("analytics", name, {{param, value}});
}

}  // namespace game
