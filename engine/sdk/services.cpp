/*
 * Holds one replaceable implementation for each service in a slot that starts with a local
 * default. The Get calls hand out a reference to whatever the slot holds now, and the Install
 * calls swap it, destroying the previous object. The slots have no lock, so an install must not
 * overlap a use on another thread.
 */
#include "sdk/services.h"

#include <cstdio>

#include "core/log.h"

namespace eng {
namespace {

class LocalHaptics final : public Haptics {
public:
    void Init() override {}
    void Pulse(HapticKind kind) override { Log::Info("haptic: %s", HapticKindName(kind)); }
};

// Grants every request at once: there is no review sheet to rate-limit on a desk.
class LocalStoreReview final : public StoreReview {
public:
    void RequestReview(Callback done) override {
        // The callback runs before this returns. Counting up first makes the first id 1, which
        // keeps 0 free to mean no grant; an empty callback uses up no id.
        if (done) done(true, ReviewInfo{++lastId_});
    }
    void LaunchReview(const ReviewInfo& info) override {
        Log::Info("review: launch (request %llu)", static_cast<unsigned long long>(info.requestId));
    }

private:
    uint64_t lastId_ = 0;
};

class LocalLeaderboard final : public Leaderboard {
public:
    bool IsSignedIn() const override { return false; }
    void ShowLeaderboard() override { Log::Info("leaderboard: show (not signed in)"); }
};

// The address may come from content or a server; escape control characters so it stays on one
// log line and cannot forge another.
class LocalUrlOpener final : public UrlOpener {
public:
    void OpenURL(const std::string& url) override {
        std::string shown;
        shown.reserve(url.size());
        // Unsigned matters: as a signed char, the bytes of UTF-8 letters would be negative and
        // pass the < 0x20 test.
        for (unsigned char c : url) {
            if (c < 0x20 || c == 0x7f) {
                // Room for a backslash, x, two hex digits and the closing zero: a newline becomes
                // \x0a.
                char esc[5];
                std::snprintf(esc, sizeof esc, "\\x%02x", c);
                shown += esc;
            } else {
                shown.push_back(static_cast<char>(c));
            }
        }
        Log::Info("open url: %s", shown.c_str());
    }
};

// Invariant: current is never null, so the Get calls can dereference it unchecked.
template <class Service, class Local>
struct Slot {
    std::unique_ptr<Service> current = std::make_unique<Local>();
    // The replacement exists before the old service is destroyed, so the slot is never left empty.
    void Install(std::unique_ptr<Service> s) { current = s ? std::move(s) : std::make_unique<Local>(); }
};

// Built on first use, so even an install made during static initialization finds the slot ready.
Slot<Haptics, LocalHaptics>& HapticsSlot() {
    static Slot<Haptics, LocalHaptics> s;
    return s;
}
Slot<StoreReview, LocalStoreReview>& ReviewSlot() {
    static Slot<StoreReview, LocalStoreReview> s;
    return s;
}
Slot<Leaderboard, LocalLeaderboard>& LeaderboardSlot() {
    static Slot<Leaderboard, LocalLeaderboard> s;
    return s;
}
Slot<UrlOpener, LocalUrlOpener>& UrlSlot() {
    static Slot<UrlOpener, LocalUrlOpener> s;
    return s;
}

}  // namespace

const char* HapticKindName(HapticKind kind) {
    switch (kind) {
        case HapticKind::Selection: return "selection";
        case HapticKind::Success: return "success";
        case HapticKind::Failure: return "failure";
        case HapticKind::LightImpact: return "light impact";
    }
    // Reached by a number cast to the enum without a matching name, such as 2.
    return "unknown";
}

Haptics& GetHaptics() { return *HapticsSlot().current; }
StoreReview& GetStoreReview() { return *ReviewSlot().current; }
Leaderboard& GetLeaderboard() { return *LeaderboardSlot().current; }
UrlOpener& GetUrlOpener() { return *UrlSlot().current; }

void InstallHaptics(std::unique_ptr<Haptics> service) { HapticsSlot().Install(std::move(service)); }
void InstallStoreReview(std::unique_ptr<StoreReview> service) { ReviewSlot().Install(std::move(service)); }
void InstallLeaderboard(std::unique_ptr<Leaderboard> service) { LeaderboardSlot().Install(std::move(service)); }
void InstallUrlOpener(std::unique_ptr<UrlOpener> service) { UrlSlot().Install(std::move(service)); }

// Builds new defaults instead of reusing old ones, so review ids start from 1 again.
void ResetServices() {
    InstallHaptics(nullptr);
    InstallStoreReview(nullptr);
    InstallLeaderboard(nullptr);
    InstallUrlOpener(nullptr);
}

}  // namespace eng
