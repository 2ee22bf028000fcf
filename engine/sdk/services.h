// The phone's services as the game sees them: haptics, store review, leaderboard, opening an
// address. Each is an interface with a local default that only logs, so the game runs anywhere;
// a platform build (or a test) installs its own implementation through the Install* calls.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace eng {

// Values match the platform's haptic codes, so they pass through unchanged.
enum class HapticKind { Selection = 0, Success = 1, Failure = 3, LightImpact = 4 };
// Lower-case name for logs ("success"); "unknown" for a value outside the enum.
const char* HapticKindName(HapticKind kind);

class Haptics {
public:
    virtual ~Haptics() = default;
    virtual void Init() = 0;
    virtual void Pulse(HapticKind kind) = 0;
};

// A granted chance to show the review sheet; pass it back to LaunchReview.
struct ReviewInfo {
    uint64_t requestId = 0;  // 0 = no grant
};

class StoreReview {
public:
    using Callback = std::function<void(bool ok, ReviewInfo info)>;
    virtual ~StoreReview() = default;
    // Calls `done` exactly once, possibly before returning.
    virtual void RequestReview(Callback done) = 0;
    virtual void LaunchReview(const ReviewInfo& info) = 0;
};

class Leaderboard {
public:
    virtual ~Leaderboard() = default;
    virtual bool IsSignedIn() const = 0;
    virtual void ShowLeaderboard() = 0;
};

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Hands the address to the platform; the text is data, never a command line.
    virtual void OpenURL(const std::string& url) = 0;
};

// The installed services; the local defaults until something else is installed.
Haptics& GetHaptics();
StoreReview& GetStoreReview();
Leaderboard& GetLeaderboard();
UrlOpener& GetUrlOpener();

// Replaces a service; nullptr puts the local default back. References from the Get* calls above
// dangle once their service is replaced, so fetch the service at each use.
void InstallHaptics(std::unique_ptr<Haptics> service);
void InstallStoreReview(std::unique_ptr<StoreReview> service);
void InstallLeaderboard(std::unique_ptr<Leaderboard> service);
void InstallUrlOpener(std::unique_ptr<UrlOpener> service);
// Puts every local default back.
void ResetServices();

}  // namespace eng
