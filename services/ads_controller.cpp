/*
 * Draws test ads on a canvas of its own, runs the local network behind them, and drives loading,
 * showing and paying out from the network's callbacks. AdNetworkHost builds the overlay first and
 * then the network that draws on it. AdsController takes that network at Start, unless it was
 * given another SDK, and begins loading once the SDK reports that it is initialized. From then on
 * the callbacks keep the cycle going: a hidden ad or a failed show asks for the next load, and a
 * failed load sets a timer for another try. The callbacks hold an eng::Ref and test it, since they
 * can arrive after the controller is gone.
 */
#include "services/ads_controller.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/archive.h"
#include "core/log.h"
#include "core/random.h"
#include "core/world.h"
#include "services/analytics_controller.h"
#include "services/attribution_controller.h"
#include "services/operator_settings.h"
#include "services/remote_settings.h"
#include "time/clock.h"
#include "ui/button.h"
#include "ui/rect_transform.h"
#include "ui/widgets.h"

namespace game {

// ---------------------------------------------------------------- the ad overlay

// Test ads drawn with the game's own UI, on a persistent canvas above every screen; the
// full-screen panel takes every touch, so nothing behind an ad reacts.
struct AdNetworkHost::Screens : eng::AdDisplay {
    static constexpr int kSortingOrder = 30000;

    // Kept so that AdNetworkHost::OnDestroy can destroy the root, which stays through scene loads.
    eng::World* world = nullptr;
    eng::Ref<eng::Object> root, full, close, banner;
    eng::Ref<eng::Text> title, network, countdown, closeLabel, bannerText;
    eng::Ref<eng::Image> bannerImage;
    // The host sets these after it has made the network. The buttons look them up at the moment of
    // a press, so Build can run while both are still empty.
    std::function<void()> onClose, onClick;

    static eng::Object* Node(eng::World& w, const char* name, eng::Object* parent) {
        eng::Object* o = w.CreateObject(name, &parent->GetTransform());
        o->AddComponent<eng::RectTransform>();
        return o;
    }
    // Pictures let touches through unless told otherwise. The ones that take them are the banner,
    // the full-screen panel, the close button and the learn-more button.
    static eng::Image* Picture(eng::Object* o, const char* sprite, eng::Color color, bool touches = false) {
        auto* img = o->AddComponent<eng::Image>();
        img->sprite = sprite;
        img->color = color;
        img->raycastTarget = touches;
        return img;
    }
    static eng::Text* Label(eng::Object* o, const std::string& text, float size, eng::Color color) {
        auto* t = o->AddComponent<eng::Text>();
        t->text = text;
        t->fontSize = size;
        t->color = color;
        return t;
    }
    static eng::Button* Tappable(eng::Object* o, std::function<void()> fn) {
        auto* b = o->AddComponent<eng::Button>();
        b->onClick.AddListener(std::move(fn));
        return b;
    }

    // Builds the whole tree once and leaves the banner and the full-screen panel switched off; the
    // Show methods later just fill in texts and colours and switch them on. Sizes are in units of
    // the 1080 by 1920 reference resolution, so the 1080 wide banner spans its full width.
    void Build(eng::World& w) {
        world = &w;
        const eng::Color white{1, 1, 1, 1}, ink{0.16f, 0.12f, 0.22f, 1}, green{0.3f, 0.79f, 0.42f, 1};
        eng::Object* r = w.CreateObject("AdOverlay");
        w.DontDestroyOnLoad(r);
        r->AddComponent<eng::Canvas>()->sortingOrder = kSortingOrder;
        r->AddComponent<eng::CanvasScaler>()->referenceResolution = {1080, 1920};
        root = r;

        // The banner first, so a full-screen ad covers it.
        eng::Object* b = Node(w, "Banner", r);
        b->GetComponent<eng::RectTransform>()->SetAnchored({0.5f, 0}, {0, 0}, {1080, 170}, {0.5f, 0});
        bannerImage = Picture(b, "white", white, true);
        eng::Object* bt = Node(w, "Text", b);
        bt->GetComponent<eng::RectTransform>()->SetStretch();
        bannerText = Label(bt, "", 46, ink);
        banner = b;
        b->SetActive(false);

        eng::Object* f = Node(w, "FullScreen", r);
        f->GetComponent<eng::RectTransform>()->SetStretch();
        Picture(f, "white", {0.05f, 0.04f, 0.08f, 0.96f}, true);
        full = f;
        eng::Object* card = Node(w, "Card", f);
        card->GetComponent<eng::RectTransform>()->SetAnchored({0.5f, 0.5f}, {0, -40}, {900, 1240});
        Picture(card, "rounded", white);
        eng::Object* badge = Node(w, "Badge", card);
        badge->GetComponent<eng::RectTransform>()->SetAnchored({0, 1}, {140, -70}, {200, 70});
        Picture(badge, "pill", {1, 0.8f, 0.27f, 1});
        Label(Node(w, "Text", badge), "TEST AD", 40, ink)->GetObject()->GetComponent<eng::RectTransform>()->SetStretch();
        eng::Object* art = Node(w, "Art", card);
        art->GetComponent<eng::RectTransform>()->SetAnchored({0.5f, 0.5f}, {0, 200}, {420, 420});
        Picture(art, "circle", {0.18f, 0.7f, 0.63f, 1});
        eng::Object* play = Node(w, "Icon", art);
        play->GetComponent<eng::RectTransform>()->SetAnchored({0.5f, 0.5f}, {20, 0}, {200, 200});
        Picture(play, "play", white);
        eng::Object* t = Node(w, "Title", card);
        t->GetComponent<eng::RectTransform>()->SetAnchored({0.5f, 0.5f}, {0, -110}, {820, 110});
        title = Label(t, "", 76, ink);
        eng::Object* n = Node(w, "Network", card);
        n->GetComponent<eng::RectTransform>()->SetAnchored({0.5f, 0.5f}, {0, -200}, {820, 70});
        network = Label(n, "", 44, {0.4f, 0.36f, 0.46f, 1});
        eng::Object* learn = Node(w, "LearnMore", card);
        learn->GetComponent<eng::RectTransform>()->SetAnchored({0.5f, 0}, {0, 170}, {640, 160});
        Picture(learn, "pill", green, true);
        Tappable(learn, [this] { if (onClick) onClick(); });
        Label(Node(w, "Label", learn), "LEARN MORE", 64, white)->GetObject()->GetComponent<eng::RectTransform>()->SetStretch();
        eng::Object* cd = Node(w, "Countdown", f);
        cd->GetComponent<eng::RectTransform>()->SetAnchored({0, 1}, {300, -120}, {520, 90}, {0.5f, 0.5f});
        countdown = Label(cd, "", 50, white);
        eng::Object* c = Node(w, "Close", f);
        c->GetComponent<eng::RectTransform>()->SetAnchored({1, 1}, {-110, -120}, {130, 130});
        Picture(c, "circle", {1, 1, 1, 0.9f}, true);
        Tappable(c, [this] { if (onClose) onClose(); });
        eng::Object* x = Node(w, "Icon", c);
        x->GetComponent<eng::RectTransform>()->SetAnchored({0.5f, 0.5f}, {0, 0}, {60, 60});
        Picture(x, "cross", ink);
        close = c;
        f->SetActive(false);

    }

    // Sets everything that can change from the state passed in, so it can be called again while an
    // ad runs to move the countdown on and to bring up the close button when canClose turns true.
    void ShowFullScreen(const eng::AdScreen& s) override {
        if (!full) return;
        full->SetActive(true);
        const char* kind = s.format == eng::AdFormat::Rewarded ? "Rewarded video"
                           : s.format == eng::AdFormat::AppOpen ? "Welcome back!"
                                                                : "Interstitial";
        if (title) title->text = kind;
        if (network) network->text = "served by " + s.networkName;
        // Only a rewarded video has a countdown; for other formats the empty text wipes what an
        // earlier video left behind. The time is rounded up, so 4.2 s left reads "Reward in 5 s"
        // and the count doesn't reach 0 while time remains.
        if (countdown) {
            char buf[64];
            if (s.format != eng::AdFormat::Rewarded) buf[0] = 0;
            else if (s.rewardEarned) std::snprintf(buf, sizeof buf, "Reward earned");
            else std::snprintf(buf, sizeof buf, "Reward in %d s", static_cast<int>(std::ceil(s.secondsLeft)));
            countdown->text = buf;
        }
        if (close) close->SetActive(s.canClose);
    }
    void HideFullScreen() override {
        if (full) full->SetActive(false);
    }
    void ShowBanner(const std::string&, eng::Color background, eng::BannerPosition position) override {
        if (!banner) return;
        if (bannerImage) bannerImage->color = background;
        if (bannerText) bannerText->text = "Test banner";
        if (auto* rt = banner->GetComponent<eng::RectTransform>()) {
            bool top = position == eng::BannerPosition::TopCenter;
            // Anchor and pivot sit on the same edge, 1 for the top and 0 for the bottom, so the
            // 170 high strip lies inside the screen in both positions.
            rt->SetAnchored({0.5f, top ? 1.0f : 0.0f}, {0, 0}, {1080, 170}, {0.5f, top ? 1.0f : 0.0f});
        }
        banner->SetActive(true);
    }
    void HideBanner() override {
        if (banner) banner->SetActive(false);
    }
};

AdNetworkHost::Parts::Parts() = default;
// A copy begins with both pointers empty, and assignment leaves the target's own parts alone. This
// keeps the host copyable although unique_ptr is not; a copied host builds its own parts in Awake.
AdNetworkHost::Parts::Parts(const Parts&) {}
AdNetworkHost::Parts::~Parts() {
    network.reset();  // before the screens it draws on
    screens.reset();
}

// The host owns the network and drops it in OnDestroy, so the pointer must not be used after the
// host has gone.
eng::LocalAdNetwork* AdNetworkHost::Network() {
    AdNetworkHost* h = Instance();
    return h ? h->parts_.network.get() : nullptr;
}

eng::Object* AdNetworkHost::ShownFullScreenAd() {
    AdNetworkHost* host = Instance();
    eng::Object* full = host && host->parts_.screens ? host->parts_.screens->full.Get() : nullptr;
    return full && full->ActiveInHierarchy() ? full : nullptr;
}

void AdNetworkHost::Awake() {
    if (!Register()) return;  // a second splash load brings a copy that is about to go
    const OperatorSettings& op = Operator();
    eng::LocalAdNetworkSettings s;
    s.fillRate = op.testFillRate;
    s.loadDelay = op.testLoadDelay;
    s.rewardedLength = op.testRewardedLength;
    // Drawing the seed from the game's generator ties the ad network's random choices to those of
    // the run. The draw also moves that generator on, so adding or removing one here shifts the
    // random numbers that come after it.
    s.seed = eng::Rng().Next();
    parts_.screens = std::make_unique<Screens>();
    parts_.screens->Build(GetObject()->GetWorld());
    // The network receives a plain pointer to the screens, so they have to exist before it and be
    // released after it.
    parts_.network = std::make_unique<eng::LocalAdNetwork>(s, parts_.screens.get());
    eng::LocalAdNetwork* net = parts_.network.get();
    parts_.screens->onClose = [net] { net->CloseAd(); };
    parts_.screens->onClick = [net] { net->ClickAd(); };
}

void AdNetworkHost::Update() {
    if (parts_.network) parts_.network->Update(eng::GameClock().DeltaTime(), eng::GameClock().RealDeltaTime());
}

// The network goes first because it draws on the screens. The canvas root needs its own Destroy:
// it was created apart from this object and marked to stay through scene loads, so it would
// otherwise remain. A copy turned away in Awake has no parts, and the checks skip these steps.
void AdNetworkHost::OnDestroy() {
    Unregister();
    parts_.network.reset();
    if (parts_.screens && parts_.screens->root && parts_.screens->world)
        parts_.screens->world->Destroy(parts_.screens->root.Get());
    parts_.screens.reset();
}

// ---------------------------------------------------------------- the ads controller

namespace {
// This helper and the next drop the event when their service isn't there, so showing ads doesn't
// depend on tracking being set up.
void Attribution(const char* name) {
    if (auto* a = AttributionController::Instance()) a->LogEvent(name);
}
void Custom(const char* name, const char* param, const std::string& value) {
    if (auto* a = AnalyticsController::Instance()) a->LogCustomEvent(name, param, value);
}
bool TestMode() { return GlobalController::Instance() && GlobalController::Instance()->ForTesting; }
// Both ends are allowed, 0 as well as 86400. A NaN fails the comparisons and is refused too.
bool IntervalInRange(double seconds) { return seconds >= 0 && seconds <= AdsController::kMaxTimeShowAds; }
}  // namespace

// The exponent is capped at 6, so the wait doubles and then levels off: 0 earlier failures give
// 2^1 = 2 s, 2 give 2^3 = 8 s, and 5 or more give 2^6 = 64 s.
float AdsController::RetryDelay(int failuresBefore) {
    return static_cast<float>(std::pow(2.0, std::min(failuresBefore + 1, 6)));
}

void AdsController::Serialize(eng::Archive& a) {
    // The value passes through a local so that a bad one never reaches the member: with 90000 in
    // the content the interval keeps its 30 s, and the error is reported if there is a read
    // context.
    float seconds = TimeShowAds;
    a("TimeShowAds", seconds);
    if (IntervalInRange(seconds)) TimeShowAds = seconds;
    else if (eng::ReadContext* ctx = a.Context())
        ctx->Error("TimeShowAds", "expected seconds from 0 to " + std::to_string(static_cast<long>(kMaxTimeShowAds)));
}

void AdsController::Awake() {
    Singleton<AdsController>::Awake();
    // Only the object that holds the singleton slot goes on. Start and OnDestroy make the same
    // test, so a duplicate neither takes over GlobalController::Ads nor undoes what the holder has
    // set up.
    if (mInstance.Get() != this) return;
    const OperatorSettings& op = Operator();
    sdkKey = op.sdkKey;
    adUnitIdBanner = op.bannerUnitId;
    adUnitIdInter = op.interstitialUnitId;
    adUnitIdReward = op.rewardedUnitId;
    adPlatform = op.adPlatform;
    GlobalController::Ads = this;
}

void AdsController::Start() {
    if (mInstance.Get() != this) return;
    // An SDK set beforehand wins. Otherwise the host must have run its Awake by now, because
    // Network() returns null until then and the controller gives up for this run.
    if (!sdk) sdk = AdNetworkHost::Network();
    if (!sdk) {
        eng::Log::Error("ads: no ad network, no ads this run");
        return;
    }
    // Takes in settings that were applied before this point; the subscription below covers later
    // changes.
    ApplyRemoteSettings();
    eng::Ref<AdsController> self(this);
    remoteSubscription_ = RemoteSettings::Subscribe([self] {
        if (self) self->ApplyRemoteSettings();
    });
    // Set before Initialize so that the handlers are in place before any ad can earn.
    // InitializeInterstitialAds and InitializeRewardedAds later fill other fields of the same
    // AdCallbacks objects; assigning a whole new struct there would lose this handler.
    for (eng::AdFormat f : {eng::AdFormat::Interstitial, eng::AdFormat::Rewarded, eng::AdFormat::Banner, eng::AdFormat::MRec})
        sdk->Callbacks(f).revenuePaid = [self](const std::string& unit, const eng::AdInfo& info) {
            if (self) self->OnAdRevenuePaidEvent(unit, info);
        };
    eng::Log::Info("ads: starting the mediation SDK (key %s)", sdkKey.empty() ? "not set" : eng::MaskSecret(sdkKey).c_str());
    sdk->SetSdkKey(sdkKey);
    // Loading waits until the SDK has reported back. In test mode the SDK still starts, but no ad
    // is loaded and no banner is created.
    sdk->Initialize([self](const eng::AdSdkConfiguration&) {
        if (self && !TestMode()) self->LoadAds();
    });
}

void AdsController::OnDestroy() {
    if (mInstance.Get() == this) {
        // Cleared only while it still points here, so an ad service that has since taken the place
        // is left alone.
        if (GlobalController::Ads == this) GlobalController::Ads = nullptr;
        // Zero means there is no subscription, as when Start returned early for want of a network.
        if (remoteSubscription_) RemoteSettings::Unsubscribe(remoteSubscription_);
        remoteSubscription_ = 0;
    }
    Singleton<AdsController>::OnDestroy();
}

void AdsController::ApplyRemoteSettings() {
    // Two different defaults tell an absent value from any value the server sent.
    long long remote = RemoteSettings::GetLong(RemoteSettings::kInterAdsInterval, 0);
    // An absent key answers 0 and then 1, and the interval stays as it is. A server value of 0
    // answers 0 both times and goes on to be applied, and any other value already fails the first
    // test.
    if (remote == 0 && RemoteSettings::GetLong(RemoteSettings::kInterAdsInterval, 1) == 1) return;
    // The server's number is not ours to trust: a negative one would show an interstitial after
    // every level, and a number past the range of whole numbers arrives as an extreme.
    if (!IntervalInRange(static_cast<double>(remote))) {
        eng::Log::Error("ads: remote %s %lld refused (seconds from 0 to %ld); interstitials stay %g s apart",
                        RemoteSettings::kInterAdsInterval, remote, static_cast<long>(kMaxTimeShowAds), TimeShowAds);
        return;
    }
    // This needs no timer to be restarted: ShowInter compares the elapsed time with the interval
    // at each call, so the new value counts from the next call on.
    TimeShowAds = static_cast<float>(remote);
}

void AdsController::LoadAds() {
    InitializeInterstitialAds();
    InitializeRewardedAds();
    InitializeBannerAds();
}

void AdsController::InitializeInterstitialAds() {
    if (!sdk) return;
    eng::Ref<AdsController> self(this);
    eng::AdCallbacks& cb = sdk->Callbacks(eng::AdFormat::Interstitial);
    cb.loaded = [self](const std::string&, const eng::AdInfo& info) {
        if (!self) return;
        Attribution("af_inters_api_called");
        Custom("ad_inter_load", "placement", info.placement);
        // One successful load ends the run of failures, so the next failure waits 2 s again.
        self->retryAttemptInter = 0;
    };
    cb.loadFailed = [self](const std::string&, const eng::AdError& e) {
        if (!self) return;
        // The count is passed before it is raised, so the first failure waits RetryDelay(0) = 2 s
        // and the second RetryDelay(1) = 4 s. The timer's function tests the reference once more,
        // because the controller may go away during the wait.
        float wait = RetryDelay(self->retryAttemptInter++);
        self->Invoke("LoadInterstitial", wait, [self] { if (self) self->LoadInterstitial(); });
        Custom("ad_inter_fail", "placement", e.message);
    };
    cb.displayed = [self](const std::string&, const eng::AdInfo& info) {
        if (!self) return;
        Attribution("af_inters_displayed");
        Custom("ad_inter_show", "placement", info.placement);
        self->isInterShowing = true;
    };
    // The show never began, so isInterShowing needs no reset. ShowInter has already set
    // lastTimeShowAd, so the pause runs from the failed attempt while another ad loads.
    cb.displayFailed = [self](const std::string&, const eng::AdError&, const eng::AdInfo&) {
        if (self) self->LoadInterstitial();
    };
    cb.clicked = [self](const std::string&, const eng::AdInfo& info) {
        if (self) Custom("ad_inter_click", "placement", info.placement);
    };
    // Asking for the next ad as soon as this one closes lets it load during play, so that it can
    // be ready by the time the pause is over.
    cb.hidden = [self](const std::string&, const eng::AdInfo&) {
        if (!self) return;
        self->LoadInterstitial();
        self->isInterShowing = false;
    };
    LoadInterstitial();
}

// Follows the same cycle as the interstitials but counts its failures separately, so trouble with
// one format doesn't lengthen the waits of the other. The reward is paid in rewardReceived and not
// in hidden, so closing a video does not pay by itself.
void AdsController::InitializeRewardedAds() {
    if (!sdk) return;
    eng::Ref<AdsController> self(this);
    eng::AdCallbacks& cb = sdk->Callbacks(eng::AdFormat::Rewarded);
    cb.loaded = [self](const std::string&, const eng::AdInfo&) {
        if (!self) return;
        Attribution("af_rewarded_api_called");
        self->retryAttemptReward = 0;
    };
    cb.loadFailed = [self](const std::string&, const eng::AdError& e) {
        if (!self) return;
        float wait = RetryDelay(self->retryAttemptReward++);
        self->Invoke("LoadRewardedAd", wait, [self] { if (self) self->LoadRewardedAd(); });
        Custom("ads_reward_failed", "errormsg", e.message);
    };
    cb.displayed = [self](const std::string&, const eng::AdInfo& info) {
        if (!self) return;
        Attribution("af_rewarded_ad_displayed");
        Custom("ads_reward_show", "placement", info.placement);
        self->isRewardShowing = true;
    };
    cb.displayFailed = [self](const std::string&, const eng::AdError&, const eng::AdInfo&) {
        if (self) self->LoadRewardedAd();
    };
    cb.clicked = [self](const std::string&, const eng::AdInfo& info) {
        if (self) Custom("ads_reward_click", "placement", info.placement);
    };
    cb.hidden = [self](const std::string&, const eng::AdInfo&) {
        if (!self) return;
        self->LoadRewardedAd();
        self->isRewardShowing = false;
    };
    cb.rewardReceived = [self](const std::string&, const eng::AdReward&, const eng::AdInfo& info) {
        if (!self) return;
        // Taken before running: the reward may start the next show, which brings its own.
        std::shared_ptr<RewardedEvent> reward = std::move(self->onRewarded);
        self->onRewarded.reset();
        // The local pointer keeps the event alive while its listeners run, even if one of them
        // puts a new callback into onRewarded. It is null when no callback was given for the show.
        if (reward) reward->Invoke();
        Custom("ads_reward_complete", "placement", info.placement);
    };
    LoadRewardedAd();
}

// Prepares the banner without asking for it to be shown; that is left to ShowBanner.
void AdsController::InitializeBannerAds() {
    if (!sdk) return;
    sdk->CreateBanner(adUnitIdBanner, eng::BannerPosition::BottomCenter);
    sdk->SetBannerBackgroundColor(adUnitIdBanner, {1, 1, 1, 1});
}

void AdsController::LoadInterstitial() {
    if (sdk) sdk->LoadInterstitial(adUnitIdInter);
}

void AdsController::LoadRewardedAd() {
    if (sdk) sdk->LoadRewardedAd(adUnitIdReward);
}

void AdsController::ShowBanner() {
    if (sdk) sdk->ShowBanner(adUnitIdBanner);
}

void AdsController::HideBanner() {
    if (sdk) sdk->HideBanner(adUnitIdBanner);
}

// True means that a show was requested; the displayed or displayFailed callback tells how it went.
// With a pause of 30 s and the last show at 100, a call at 129 returns false and does nothing
// else. A call at 130 is eligible: it shows a ready ad, or else asks for a load and returns false.
// In that case lastTimeShowAd is unchanged, so the next call can try again without a new pause.
bool AdsController::ShowInter() {
    if (!sdk) return false;
    double now = eng::GameClock().Time();
    bool shown = false;
    // lastTimeShowAd starts at 0, so the first interstitial is also held back until the game clock
    // has reached TimeShowAds.
    if (now - lastTimeShowAd >= TimeShowAds) {
        Attribution("af_inters_ad_eligible");
        if (sdk->IsInterstitialReady(adUnitIdInter)) {
            lastTimeShowAd = now;
            sdk->ShowInterstitial(adUnitIdInter);
            shown = true;
        } else {
            LoadInterstitial();
        }
    }
    return shown;
}

// Wraps the function in an event with one listener. An empty function gives an event without
// listeners: the video still plays, but nothing runs at the payout.
void AdsController::ShowRewarded(std::function<void()> reward) {
    auto e = std::make_shared<RewardedEvent>();
    if (reward) e->listeners.push_back(std::move(reward));
    ShowRewarded(std::move(e));
}

// The eligible event is sent before the readiness test, so it counts requests rather than shows.
// When no video is ready the new callback is dropped without running, and an onRewarded already in
// place is left as it was.
void AdsController::ShowRewarded(std::shared_ptr<RewardedEvent> callback) {
    Attribution("af_rewarded_ad_eligible");
    if (!sdk || !sdk->IsRewardedAdReady(adUnitIdReward)) {
        eng::Log::Info("ads: no rewarded video ready");
        return;
    }
    // Must be set before the show begins, because rewardReceived takes the callback from here. It
    // also replaces one left by an earlier video that ended without a reward, so that one can't be
    // paid by this show.
    onRewarded = std::move(callback);
    sdk->ShowRewardedAd(adUnitIdReward);
}

void AdsController::OnAdRevenuePaidEvent(const std::string&, const eng::AdInfo& info) {
    auto* analytics = AnalyticsController::Instance();
    if (!analytics || !sdk) return;
    // Goes through LogEvent rather than the Custom helper, which carries a single text parameter;
    // this event has seven, and the revenue among them is passed without being turned into text.
    analytics->LogEvent("ad_impression", {{"ad_platform", adPlatform},
                                          {"ad_source", info.networkName},
                                          {"ad_unit_name", info.adUnitId},
                                          {"ad_format", info.format},
                                          {"currency", std::string("USD")},
                                          {"country", sdk->Configuration().countryCode},
                                          {"value", info.revenue}});
}

}  // namespace game
