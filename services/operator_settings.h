// The operator's settings: accounts, ad unit identifiers and the test ad network's behaviour, read
// from settings.json in the data folder (or the file it names); every value has a built-in default
// so a fresh install runs. No key or identifier is built into the code that uses them.
#pragma once
#include <string>

namespace game {

struct OperatorSettings {
    // Ad mediation
    std::string sdkKey;                 // the mediation account's key
    std::string interstitialUnitId, rewardedUnitId, bannerUnitId;
    std::string adPlatform = "local";   // short name of the mediation platform, sent as "ad_platform"
    // App-open ads
    std::string appOpenAppId, appOpenUnitId;
    bool appOpenEnabled = true;         // the operator's switch
    int appOpenOverride = -1;           // -1: follow the remote setting; 0 off; 1 on
    // The game's test mode (rewards at once, no ads shown)
    bool ForTesting = false;
    // The local test ad network
    float testFillRate = 0.9f;          // 0..1: share of loads that fill
    float testLoadDelay = 1.5f;         // seconds of game time a load takes
    float testRewardedLength = 5.0f;    // seconds a rewarded video runs before it pays
    // Remote settings: the file read by the fetch (empty: remote_settings.json in the data folder).
    // A plain file name inside the data folder; anything with a folder part is refused.
    std::string remoteSettingsFile;
    // The local analytics service's dependency check: true reports them available, false
    // reports them missing, as on a phone without the service.
    bool analyticsAvailable = true;
    // The folder the settings were read from (set by Load, not read from the file).
    std::string dataDir;

    // The remote-settings file to fetch, inside `dataDir`.
    std::string RemoteSettingsPath() const;
    // One line for the log; secrets show only whether they are set.
    std::string Summary() const;

    // Reads `path`; a missing file gives the defaults. A bad file or field keeps the defaults for
    // what it could not read and sets `error` (which file, which field).
    static OperatorSettings Load(const std::string& path, std::string& error);
};

// The settings of this run (loaded at boot from the data folder).
const OperatorSettings& Operator();
void SetOperator(OperatorSettings s);

}  // namespace game
