/*
 * Simulates ad services with no network traffic: loads are timers, fills and revenue are random
 * draws, and outcomes are closures in one queue. A mediation request needs a key, then Initialize,
 * then a load that Update counts down until FinishLoad marks the unit ready for Show. App-open ads
 * go another way: FinishLoad hands the caller an object, whose Show comes back through
 * PresentAppOpen. Both paths share the single full-screen slot showing_, so one ad at a time is on
 * screen, and CloseAd frees it. Without regular Update calls no load ends and no callback is
 * delivered.
 */
#include "sdk/ad_network.h"

#include <algorithm>
#include <cmath>

#include "core/log.h"

namespace eng {

const char* AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial: return "INTER";
        case AdFormat::Rewarded: return "REWARDED";
        case AdFormat::Banner: return "BANNER";
        case AdFormat::MRec: return "MREC";
        case AdFormat::AppOpen: return "APPOPEN";
    }
    return "UNKNOWN";
}

std::string MaskSecret(const std::string& secret) {
    // A short secret loses too much of itself with four characters shown.
    if (secret.size() < 12) return "****";
    return "****" + secret.substr(secret.size() - 4);
}

namespace {
// The negative codes refuse a request on the spot; kNoFill reports a load that ran its full delay
// and came back empty.
constexpr int kNotInitialized = -1, kNoUnit = -2, kNotReady = -3, kBusy = -4, kNoFill = 204;
const char* const kNetworks[] = {"Local Bidding", "Local Waterfall"};
}  // namespace

// The ad handed to the caller, who owns it. It reaches the network through a weak pointer, and
// shared_from_this works because FinishLoad creates it with make_shared.
class LocalAdNetwork::LocalAppOpenAd : public AppOpenAd, public std::enable_shared_from_this<LocalAppOpenAd> {
public:
    LocalAppOpenAd(std::weak_ptr<LocalAdNetwork*> net, AdInfo info) : net_(std::move(net)), info(std::move(info)) {}
    void Show() override {
        if (auto p = net_.lock()) (*p)->PresentAppOpen(shared_from_this());
    }
    std::weak_ptr<LocalAdNetwork*> net_;
    AdInfo info;
    bool used = false;
};

// rng_ must read settings_.seed, not the parameter, which has been moved from by then; this relies
// on settings_ being declared before rng_.
LocalAdNetwork::LocalAdNetwork(LocalAdNetworkSettings settings, AdDisplay* display)
    : settings_(std::move(settings)), display_(display), rng_(settings_.seed),
      self_(std::make_shared<LocalAdNetwork*>(this)) {}

// Takes down whatever is still drawn. Callbacks still queued are dropped with queue_ and never
// run, so their captured `this` cannot be used afterwards.
LocalAdNetwork::~LocalAdNetwork() {
    if (display_) {
        if (showing_.active) display_->HideFullScreen();
        if (bannerShown_) display_->HideBanner();
    }
}

// Arguments are taken and captured by value because delivery happens in a later step, when the
// caller's strings may be gone.
template <class Member, class... Args>
void LocalAdNetwork::PostCallback(AdFormat format, Member member, Args... args) {
    Post([this, format, member, args...] {
        auto fn = callbacks_[format].*member;  // a copy: the callback may replace itself
        if (fn) fn(args...);
    });
}

void LocalAdNetwork::SetSdkKey(const std::string& key) {
    sdkKey_ = key;
    Log::Info("ad network: SDK key %s", key.empty() ? "not set" : MaskSecret(key).c_str());
}

void LocalAdNetwork::Initialize(std::function<void(const AdSdkConfiguration&)> ready) {
    if (sdkKey_.empty()) {
        Log::Info("ad network: no SDK key (sdkKey in settings.json), the mediation SDK does not start");
        return;
    }
    // Set at once, so loads are accepted even before `ready` has been delivered.
    initialized_ = true;
    Post([this, ready = std::move(ready)] {
        if (ready) ready(Configuration());
    });
}

void LocalAdNetwork::InitializeAppOpen(const std::string& appId, std::function<void()> ready) {
    if (appId.empty()) {
        Log::Info("ad network: no application id (appOpenAppId in settings.json), the app-open SDK does not start");
        return;
    }
    // Separate from initialized_: each SDK starts on its own and neither start enables the other's
    // loads.
    appOpenInitialized_ = true;
    Post([ready = std::move(ready)] {
        if (ready) ready();
    });
}

AdInfo LocalAdNetwork::MakeInfo(AdFormat format, const std::string& unit) {
    AdInfo info;
    info.adUnitId = unit;
    info.format = AdFormatName(format);
    // The draw indexes kNetworks, so its bounds must change along with the number of entries.
    info.networkName = kNetworks[rng_.Range(0, 2)];
    double base = format == AdFormat::Interstitial ? settings_.interstitialRevenue
                  : format == AdFormat::Rewarded   ? settings_.rewardedRevenue
                  : format == AdFormat::AppOpen    ? settings_.appOpenRevenue
                                                   : settings_.bannerRevenue;
    // Varies the base by up to 20 percent either way: 0.012 for an interstitial gives about 0.0096
    // to 0.0144.
    info.revenue = base * rng_.Range(0.8f, 1.2f);
    return info;
}

void LocalAdNetwork::Load(AdFormat format, const std::string& unit) {
    if (!initialized_ || unit.empty()) {
        AdError e{initialized_ ? kNoUnit : kNotInitialized, initialized_ ? "ad unit id is empty" : "the SDK is not initialized"};
        PostCallback(format, &AdCallbacks::loadFailed, unit, e);
        return;
    }
    // The first request for a unit creates its entry, which starts Idle.
    Unit& u = units_[{format, unit}];
    // A repeated request is dropped silently and gets no callback of its own.
    if (u.state != UnitState::Idle) return;  // one request at a time; a ready ad is kept
    u.state = UnitState::Loading;
    // With the default delay of 1.5 this gives 0.75 to 2.25 seconds.
    u.left = settings_.loadDelay * rng_.Range(0.5f, 1.5f);
}

bool LocalAdNetwork::IsReady(AdFormat format, const std::string& unit) const {
    auto it = units_.find({format, unit});
    return it != units_.end() && it->second.state == UnitState::Ready;
}

void LocalAdNetwork::LoadAppOpenAd(const std::string& unit, ScreenOrientation, const AdRequest&, LoadDone done) {
    std::string error = !appOpenInitialized_ ? "the SDK is not initialized" : unit.empty() ? "ad unit id is empty" : "";
    // The entry is looked up only for a valid request, so a refused one leaves nothing in units_.
    Unit* u = error.empty() ? &units_[{AdFormat::AppOpen, unit}] : nullptr;
    if (u && u->state != UnitState::Idle) error = "a load for this ad unit is already running";
    if (!error.empty()) {
        Post([done = std::move(done), error] {
            if (done) done(nullptr, error);
        });
        return;
    }
    u->state = UnitState::Loading;
    u->left = settings_.loadDelay * rng_.Range(0.5f, 1.5f);
    u->appOpenDone = std::move(done);
}

// Called by Update while it iterates units_, so it must not add or remove entries; it only changes
// `u` and queues callbacks.
void LocalAdNetwork::FinishLoad(AdFormat format, const std::string& unit, Unit& u) {
    bool filled = rng_.Chance(settings_.fillRate);
    if (format == AdFormat::AppOpen) {
        u.state = UnitState::Idle;  // the ad now belongs to the caller
        LoadDone done = std::move(u.appOpenDone);
        u.appOpenDone = nullptr;
        std::shared_ptr<AppOpenAd> ad;
        if (filled) ad = std::make_shared<LocalAppOpenAd>(self_, MakeInfo(format, unit));
        // The closure holds a reference to the ad, keeping it alive until the caller receives it.
        Post([done = std::move(done), ad] {
            if (done) done(ad, ad ? "" : "No fill");
        });
        return;
    }
    if (!filled) {
        u.state = UnitState::Idle;
        PostCallback(format, &AdCallbacks::loadFailed, unit, AdError{kNoFill, "No fill"});
        return;
    }
    u.state = UnitState::Ready;
    u.info = MakeInfo(format, unit);
    PostCallback(format, &AdCallbacks::loaded, unit, u.info);
}

void LocalAdNetwork::Show(AdFormat format, const std::string& unit, const std::string& placement) {
    auto it = units_.find({format, unit});
    AdInfo info;
    info.adUnitId = unit;
    info.format = AdFormatName(format);
    info.placement = placement;
    bool ready = it != units_.end() && it->second.state == UnitState::Ready;
    if (!ready || showing_.active) {
        // A refusal because another ad is showing leaves this one Ready, so it can be shown later
        // without a new load.
        AdError e = ready ? AdError{kBusy, "another ad is on screen"} : AdError{kNotReady, "no ad is ready"};
        PostCallback(format, &AdCallbacks::displayFailed, unit, e, info);
        return;
    }
    info = it->second.info;
    info.placement = placement;
    it->second.state = UnitState::Idle;  // a shown ad is used up
    // Starting from a fresh Showing clears the elapsed time and reward flag of the previous ad.
    showing_ = Showing{};
    showing_.active = true;
    showing_.format = format;
    showing_.info = info;
    Redraw();
    PostCallback(format, &AdCallbacks::displayed, unit, info);
    PostCallback(format, &AdCallbacks::revenuePaid, unit, info);
}

void LocalAdNetwork::PresentAppOpen(const std::shared_ptr<LocalAppOpenAd>& ad) {
    // An ad refused because the screen is taken is not marked used, so its owner can try again.
    if (ad->used || showing_.active) {
        std::string why = ad->used ? "the ad has already been shown" : "another ad is on screen";
        Post([ad, why] {
            if (auto fn = ad->onFailedToPresent) fn(why);
        });
        return;
    }
    ad->used = true;
    showing_ = Showing{};
    showing_.active = true;
    showing_.format = AdFormat::AppOpen;
    showing_.info = ad->info;
    // Held weakly: if the caller drops the ad while it is on screen, CloseAd still clears the
    // screen but has no onClosed to queue.
    showing_.appOpen = ad;
    Redraw();
    // Converts dollars to millionths, rounding to the nearest: 0.01 becomes 10000.
    long long micros = std::llround(ad->info.revenue * 1e6);
    Post([ad, micros] {
        if (auto fn = ad->onPresented) fn();
        if (auto fn = ad->onImpression) fn();
        if (auto fn = ad->onPaid) fn("USD", micros);
    });
}

void LocalAdNetwork::Redraw() {
    if (!display_ || !showing_.active) return;
    AdScreen s;
    s.format = showing_.format;
    s.adUnitId = showing_.info.adUnitId;
    s.networkName = showing_.info.networkName;
    switch (showing_.format) {
        case AdFormat::Interstitial: s.canClose = showing_.elapsed >= settings_.interstitialCloseDelay; break;
        case AdFormat::Rewarded:
            s.canClose = true;  // closing early forfeits the reward
            // Clamped at zero since the video may stay up after paying: with a length of 5, 3.2
            // seconds elapsed leaves 1.8, and 7 leaves 0.
            s.secondsLeft = std::max(0.0f, settings_.rewardedLength - showing_.elapsed);
            s.rewardEarned = showing_.rewarded;
            break;
        default: s.canClose = true; break;
    }
    display_->ShowFullScreen(s);
}

void LocalAdNetwork::CloseAd() {
    if (!showing_.active) return;
    // Enforces the same delay that Redraw uses for canClose, so a tap at 1.5 seconds with a delay
    // of 2 is ignored.
    if (showing_.format == AdFormat::Interstitial && showing_.elapsed < settings_.interstitialCloseDelay) return;
    // Copied before the reset, because the callbacks below still need the ad's format and info.
    Showing closed = showing_;
    showing_ = Showing{};
    if (display_) display_->HideFullScreen();
    if (closed.format == AdFormat::AppOpen) {
        if (auto ad = closed.appOpen.lock())
            Post([ad] {
                if (auto fn = ad->onClosed) fn();
            });
        return;
    }
    PostCallback(closed.format, &AdCallbacks::hidden, closed.info.adUnitId, closed.info);
}

void LocalAdNetwork::ClickAd() {
    if (!showing_.active || showing_.format == AdFormat::AppOpen) return;
    Log::Info("ad network: test ad of %s tapped", showing_.info.adUnitId.c_str());
    PostCallback(showing_.format, &AdCallbacks::clicked, showing_.info.adUnitId, showing_.info);
}

void LocalAdNetwork::CreateBanner(const std::string& unit, BannerPosition position) {
    bannerUnit_ = unit;
    bannerPosition_ = position;
    bannerCreated_ = true;
}

void LocalAdNetwork::SetBannerBackgroundColor(const std::string& unit, Color color) {
    // Stored only; ShowBanner passes it to the display. The unit must match the one given to
    // CreateBanner.
    if (unit == bannerUnit_) bannerColor_ = color;
}

void LocalAdNetwork::ShowBanner(const std::string& unit) {
    if (!initialized_ || !bannerCreated_ || unit != bannerUnit_ || unit.empty() || bannerShown_) return;
    bannerShown_ = true;
    bannerElapsed_ = 0;
    if (display_) display_->ShowBanner(unit, bannerColor_, bannerPosition_);
    // Every showing counts as a paid impression at once; Update adds further ones at each refresh.
    PostCallback(AdFormat::Banner, &AdCallbacks::revenuePaid, unit, MakeInfo(AdFormat::Banner, unit));
}

void LocalAdNetwork::HideBanner(const std::string& unit) {
    if (!bannerShown_ || unit != bannerUnit_) return;
    bannerShown_ = false;
    if (display_) display_->HideBanner();
}

// Timers run before delivery, so a load or reward completed in this frame is reported in this same
// frame.
void LocalAdNetwork::Update(float gameDt, float realDt) {
    for (auto& [key, u] : units_) {
        if (u.state != UnitState::Loading) continue;
        u.left -= gameDt;
        if (u.left <= 0) FinishLoad(key.first, key.second, u);
    }
    if (showing_.active) {
        showing_.elapsed += realDt;
        // The rewarded flag limits the reward to one per showing. Closing earlier clears showing_,
        // so this is never reached for that ad.
        if (showing_.format == AdFormat::Rewarded && !showing_.rewarded && showing_.elapsed >= settings_.rewardedLength) {
            showing_.rewarded = true;
            PostCallback(AdFormat::Rewarded, &AdCallbacks::rewardReceived, showing_.info.adUnitId, AdReward{}, showing_.info);
        }
        Redraw();
    }
    if (bannerShown_) {
        bannerElapsed_ += realDt;
        if (bannerElapsed_ >= settings_.bannerRefresh) {
            bannerElapsed_ = 0;
            PostCallback(AdFormat::Banner, &AdCallbacks::revenuePaid, bannerUnit_, MakeInfo(AdFormat::Banner, bannerUnit_));
        }
    }
    std::vector<std::function<void()>> due;
    // Swapped out first because a callback may queue more, and growing queue_ during the loop
    // would invalidate its iterators.
    due.swap(queue_);
    for (auto& fn : due) fn();
}

}  // namespace eng
