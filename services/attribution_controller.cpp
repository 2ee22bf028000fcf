/*
 * Passes each event name to the analytics event log under the attribution service's name.
 */
#include "services/attribution_controller.h"

#include "sdk/analytics_log.h"

namespace game {

void AttributionController::LogEvent(const std::string& eventName) {
    eng::AnalyticsEvents().Write(kService, eventName, {{"af_currency", std::string("USD")}});
}

}  // namespace game
