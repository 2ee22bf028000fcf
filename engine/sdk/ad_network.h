// The ad services as the game sees them: the mediation SDK (interstitial, rewarded video, banner)
// and the app-open ad SDK, plus LocalAdNetwork, the local stand-in that serves test ads. It fills
// loads after a delay of game time (or fails to fill), draws its ads through an AdDisplay the game
// provides, and delivers every callback from Update, once per frame on the main thread: never from
// inside the call that caused it.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/math.h"
#include "core/random.h"

namespace eng {

enum class AdFormat : uint8_t { Interstitial, Rewarded, Banner, MRec, AppOpen };
// Upper-case name as ad records carry it ("INTER", "REWARDED", "BANNER", "MREC", "APPOPEN").
const char* AdFormatName(AdFormat format);

// What an SDK tells about one ad.
struct AdInfo {
    std::string adUnitId;
    std::string format;       // AdFormatName of its format
    std::string networkName;  // the network that filled it
    std::string placement;    // as given to Show (may be empty)
    double revenue = 0;       // US dollars for this impression
};
struct AdError {
    int code = 0;
    std::string message;
};
struct AdReward {
    std::string label = "reward";
    int amount = 1;
};
struct AdSdkConfiguration {
    std::string countryCode;  // two letters
};

// The callbacks of one ad format; each may be left empty. Looked up when delivered, so one set
// after a request still hears its outcome.
struct AdCallbacks {
    std::function<void(const std::string& unit, const AdInfo&)> loaded;
    std::function<void(const std::string& unit, const AdError&)> loadFailed;
    std::function<void(const std::string& unit, const AdInfo&)> displayed;
    std::function<void(const std::string& unit, const AdError&, const AdInfo&)> displayFailed;
    std::function<void(const std::string& unit, const AdInfo&)> clicked;
    std::function<void(const std::string& unit, const AdInfo&)> hidden;
    std::function<void(const std::string& unit, const AdReward&, const AdInfo&)> rewardReceived;
    std::function<void(const std::string& unit, const AdInfo&)> revenuePaid;
};

enum class BannerPosition : uint8_t { BottomCenter, TopCenter };

class AdMediationSdk {
public:
    virtual ~AdMediationSdk() = default;
    virtual void SetSdkKey(const std::string& key) = 0;
    // `ready` runs once the SDK has started (never without a key).
    virtual void Initialize(std::function<void(const AdSdkConfiguration&)> ready) = 0;
    virtual bool IsInitialized() const = 0;
    virtual AdSdkConfiguration Configuration() const = 0;
    virtual AdCallbacks& Callbacks(AdFormat format) = 0;

    virtual void LoadInterstitial(const std::string& unit) = 0;
    virtual bool IsInterstitialReady(const std::string& unit) const = 0;
    virtual void ShowInterstitial(const std::string& unit, const std::string& placement = {}) = 0;
    virtual void LoadRewardedAd(const std::string& unit) = 0;
    virtual bool IsRewardedAdReady(const std::string& unit) const = 0;
    virtual void ShowRewardedAd(const std::string& unit, const std::string& placement = {}) = 0;

    // A banner is created hidden; it loads and refreshes by itself.
    virtual void CreateBanner(const std::string& unit, BannerPosition position) = 0;
    virtual void SetBannerBackgroundColor(const std::string& unit, Color color) = 0;
    virtual void ShowBanner(const std::string& unit) = 0;
    virtual void HideBanner(const std::string& unit) = 0;
};

enum class ScreenOrientation : uint8_t { Portrait, Landscape };
struct AdRequest {
    std::vector<std::string> keywords;  // a default request has none
};

// A loaded app-open ad. Set the callbacks, then Show it once.
class AppOpenAd {
public:
    virtual ~AppOpenAd() = default;
    std::function<void()> onClosed;
    std::function<void(const std::string& message)> onFailedToPresent;
    std::function<void()> onPresented;
    std::function<void()> onImpression;
    std::function<void(const std::string& currency, long long valueMicros)> onPaid;
    virtual void Show() = 0;
};

class AppOpenAdSdk {
public:
    virtual ~AppOpenAdSdk() = default;
    // `ready` runs once the SDK has started (never without an application id).
    virtual void InitializeAppOpen(const std::string& appId, std::function<void()> ready) = 0;
    // `done` gets the ad, or nullptr and the reason.
    using LoadDone = std::function<void(std::shared_ptr<AppOpenAd> ad, const std::string& error)>;
    virtual void LoadAppOpenAd(const std::string& unit, ScreenOrientation orientation, const AdRequest& request,
                               LoadDone done) = 0;
};

// What the network puts on screen; the game draws it above everything (its taps come back
// through LocalAdNetwork::CloseAd and ClickAd).
struct AdScreen {
    AdFormat format = AdFormat::Interstitial;
    std::string adUnitId, networkName;
    bool canClose = false;      // the close button is shown
    float secondsLeft = 0;      // rewarded: until the reward is earned (0: earned)
    bool rewardEarned = false;
};
class AdDisplay {
public:
    virtual ~AdDisplay() = default;
    // Called whenever the full-screen ad's state changes (each frame while a countdown runs).
    virtual void ShowFullScreen(const AdScreen& screen) = 0;
    virtual void HideFullScreen() = 0;
    virtual void ShowBanner(const std::string& adUnitId, Color background, BannerPosition position) = 0;
    virtual void HideBanner() = 0;
};

struct LocalAdNetworkSettings {
    float fillRate = 0.9f;            // 0..1: share of loads that fill
    float loadDelay = 1.5f;           // seconds of game time a load takes on average (0.5x..1.5x)
    float rewardedLength = 5;         // seconds of real time a video runs before it pays
    float interstitialCloseDelay = 2; // seconds of real time before an interstitial can be closed
    float bannerRefresh = 30;         // seconds of real time between two paid banner impressions
    double interstitialRevenue = 0.012, rewardedRevenue = 0.025, bannerRevenue = 0.0008, appOpenRevenue = 0.01;  // US dollars
    std::string countryCode = "ZZ";   // no real location behind a local network
    uint64_t seed = 1;                // of the fill and delay draws
};

// "****wxyz" for logs: only the last four characters of a long secret; "****" for a short one.
std::string MaskSecret(const std::string& secret);

class LocalAdNetwork : public AdMediationSdk, public AppOpenAdSdk {
public:
    // `display` may be null (nothing is drawn, ads still run); it must outlive the network.
    explicit LocalAdNetwork(LocalAdNetworkSettings settings = {}, AdDisplay* display = nullptr);
    ~LocalAdNetwork() override;
    LocalAdNetwork(const LocalAdNetwork&) = delete;
    LocalAdNetwork& operator=(const LocalAdNetwork&) = delete;

    // Once per frame: advances loads by `gameDt` and the ad on screen by `realDt`, then delivers
    // every callback queued so far; the ones those callbacks queue wait for the next frame.
    void Update(float gameDt, float realDt);

    // The viewer's taps on the ad on screen.
    void CloseAd();
    void ClickAd();
    bool IsShowingFullScreen() const { return showing_.active; }
    bool IsBannerShown() const { return bannerShown_; }
    size_t PendingCallbacks() const { return queue_.size(); }
    const LocalAdNetworkSettings& Settings() const { return settings_; }

    // AdMediationSdk
    void SetSdkKey(const std::string& key) override;
    void Initialize(std::function<void(const AdSdkConfiguration&)> ready) override;
    bool IsInitialized() const override { return initialized_; }
    AdSdkConfiguration Configuration() const override { return {settings_.countryCode}; }
    AdCallbacks& Callbacks(AdFormat format) override { return callbacks_[format]; }
    void LoadInterstitial(const std::string& unit) override { Load(AdFormat::Interstitial, unit); }
    bool IsInterstitialReady(const std::string& unit) const override { return IsReady(AdFormat::Interstitial, unit); }
    void ShowInterstitial(const std::string& unit, const std::string& placement = {}) override {
        Show(AdFormat::Interstitial, unit, placement);
    }
    void LoadRewardedAd(const std::string& unit) override { Load(AdFormat::Rewarded, unit); }
    bool IsRewardedAdReady(const std::string& unit) const override { return IsReady(AdFormat::Rewarded, unit); }
    void ShowRewardedAd(const std::string& unit, const std::string& placement = {}) override {
        Show(AdFormat::Rewarded, unit, placement);
    }
    void CreateBanner(const std::string& unit, BannerPosition position) override;
    void SetBannerBackgroundColor(const std::string& unit, Color color) override;
    void ShowBanner(const std::string& unit) override;
    void HideBanner(const std::string& unit) override;

    // AppOpenAdSdk
    void InitializeAppOpen(const std::string& appId, std::function<void()> ready) override;
    void LoadAppOpenAd(const std::string& unit, ScreenOrientation orientation, const AdRequest& request,
                       LoadDone done) override;

private:
    class LocalAppOpenAd;
    enum class UnitState : uint8_t { Idle, Loading, Ready };
    struct Unit {
        UnitState state = UnitState::Idle;
        float left = 0;  // game seconds until the load ends
        AdInfo info;
        LoadDone appOpenDone;  // app-open loads only
    };
    struct Showing {
        bool active = false;
        AdFormat format = AdFormat::Interstitial;
        AdInfo info;
        float elapsed = 0;  // real seconds on screen
        bool rewarded = false;
        std::weak_ptr<LocalAppOpenAd> appOpen;
    };

    void Load(AdFormat format, const std::string& unit);
    bool IsReady(AdFormat format, const std::string& unit) const;
    void Show(AdFormat format, const std::string& unit, const std::string& placement);
    void FinishLoad(AdFormat format, const std::string& unit, Unit& u);
    void PresentAppOpen(const std::shared_ptr<LocalAppOpenAd>& ad);
    AdInfo MakeInfo(AdFormat format, const std::string& unit);
    void Post(std::function<void()> fn) { queue_.push_back(std::move(fn)); }
    // Queues the callback of `format` picked by `member`, looked up when delivered.
    template <class Member, class... Args>
    void PostCallback(AdFormat format, Member member, Args... args);
    void Redraw();

    LocalAdNetworkSettings settings_;
    AdDisplay* display_;
    Random rng_;
    std::string sdkKey_;
    bool initialized_ = false, appOpenInitialized_ = false;
    std::map<AdFormat, AdCallbacks> callbacks_;
    std::map<std::pair<AdFormat, std::string>, Unit> units_;
    Showing showing_;
    std::string bannerUnit_;
    Color bannerColor_{1, 1, 1, 1};
    BannerPosition bannerPosition_ = BannerPosition::BottomCenter;
    bool bannerCreated_ = false, bannerShown_ = false;
    float bannerElapsed_ = 0;
    std::vector<std::function<void()>> queue_;
    // Ads handed out hold this weakly, so one shown after the network is gone does nothing.
    std::shared_ptr<LocalAdNetwork*> self_;
};

}  // namespace eng
