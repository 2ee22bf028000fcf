// Sends the install-attribution service the ad-funnel events (interstitial and rewarded: eligible,
// asked for, shown). The service itself starts with its own component; the game only sends.
#pragma once
#include <string>

#include "frame/utilities.h"

namespace game {

class AttributionController : public eng::Behaviour<AttributionController, Singleton<AttributionController>> {
public:
    static constexpr const char* kTypeName = "AttributionController";
    static constexpr const char* kService = "attribution";  // service name in the event file
    // Sends `eventName` with the single value "af_currency" = "USD".
    void LogEvent(const std::string& eventName);
};

}  // namespace game
