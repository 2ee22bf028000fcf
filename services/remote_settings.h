// The remote settings as the game reads them: the values taken on the main thread after a fetch
// has been activated. Until then every getter gives the caller's own default, so a controller
// keeps its scene value when no fetch ever succeeds. Main thread only.
#pragma once
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace game::RemoteSettings {

inline constexpr const char* kInterAdsInterval = "inter_ads_interval";  // whole seconds between interstitials
inline constexpr long long kInterAdsIntervalDefault = 30;
inline constexpr const char* kAoaEnable = "aoa_enable";                 // the app-open ad switch

// The applied value of `key`, or `defaultValue` when no fetch was applied or the key is absent.
// After a fetch "inter_ads_interval" is always present (30 when the server has none) and
// "aoa_enable" too (false when the server has none).
long long GetLong(const std::string& key, long long defaultValue);
bool GetBool(const std::string& key, bool defaultValue);

// How many fetches have been applied; a reader may compare it frame to frame.
int AppliedCount();
// Runs `fn` on the main thread each time a fetch's values are applied; the id removes it.
int Subscribe(std::function<void()> fn);
void Unsubscribe(int id);

// Replaces the values (an object of key to value) and tells the subscribers. Called by the
// analytics controller on the main thread.
void Apply(nlohmann::json values);
// Forgets the values and subscribers (a new run).
void Reset();

}  // namespace game::RemoteSettings
