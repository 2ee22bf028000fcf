/*
 * Checks when ads are requested, shown and paid for, at two depths. The first tests put the ads
 * controller on a bare object with a scripted SDK, where the test sets what is ready and fires
 * each callback itself; the later ones launch the whole game with its test ad network and tap the
 * overlay. Time moves only by running frames, so waits and intervals are counted out in frames.
 * The world, clock, event log, remote settings and operator settings are shared by the process,
 * which is why each fixture puts them back when it ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "core/archive.h"
#include "core/log.h"
#include "core/world.h"
#include "game_fixture.h"
#include "sdk/analytics_log.h"
#include "services/ads_controller.h"
#include "services/app_open_ads.h"
#include "services/attribution_controller.h"
#include "services/operator_settings.h"
#include "services/remote_settings.h"
#include "frame/global_controller.h"
#include "time/clock.h"
#include "time/sequencer.h"
#include "ui/button.h"
#include "ui/ui_system.h"

namespace game::testing {
namespace {

// A mediation SDK the test drives by hand: it records requests with their game time, and the
// test fires the callbacks.
struct ScriptedSdk : eng::AdMediationSdk {
    // Kept instead of called, so the SDK's start finishes when the test chooses.
    std::function<void(const eng::AdSdkConfiguration&)> ready;
    // Filled by the controller through Callbacks(). A map keeps its elements in place as others
    // are added, so a reference to one format's callbacks stays good.
    std::map<eng::AdFormat, eng::AdCallbacks> callbacks;
    // One entry per request, holding the game time: the size counts requests and the last entry
    // tells when the latest was made.
    std::vector<double> interLoads, rewardLoads;
    bool interReady = false, rewardReady = false;
    int interShows = 0, rewardShows = 0;

    void SetSdkKey(const std::string&) override {}
    void Initialize(std::function<void(const eng::AdSdkConfiguration&)> r) override { ready = std::move(r); }
    bool IsInitialized() const override { return true; }
    eng::AdSdkConfiguration Configuration() const override { return {"ZZ"}; }
    eng::AdCallbacks& Callbacks(eng::AdFormat f) override { return callbacks[f]; }
    void LoadInterstitial(const std::string&) override { interLoads.push_back(eng::GameClock().Time()); }
    bool IsInterstitialReady(const std::string&) const override { return interReady; }
    // Showing uses up the loaded ad, so a test must set interReady again before the next show. No
    // callback fires from here; displayed and hidden are left to the test.
    void ShowInterstitial(const std::string&, const std::string&) override { ++interShows; interReady = false; }
    void LoadRewardedAd(const std::string&) override { rewardLoads.push_back(eng::GameClock().Time()); }
    bool IsRewardedAdReady(const std::string&) const override { return rewardReady; }
    void ShowRewardedAd(const std::string&, const std::string&) override { ++rewardShows; rewardReady = false; }
    void CreateBanner(const std::string&, eng::BannerPosition) override {}
    void SetBannerBackgroundColor(const std::string&, eng::Color) override {}
    void ShowBanner(const std::string&) override {}
    void HideBanner(const std::string&) override {}

    eng::AdCallbacks& Inter() { return callbacks[eng::AdFormat::Interstitial]; }
    eng::AdCallbacks& Reward() { return callbacks[eng::AdFormat::Rewarded]; }
};

// The controller alone on a persistent object of the game's world, on the scripted SDK.
class AdsControllerTest : public ::testing::Test {
protected:
    // The SDK and unit ids are set before the first frame because Start runs in it. That frame
    // also counts towards game time, so a test begins at 1/60 s and not at zero.
    void SetUp() override {
        dir = MakeTempDir();
        eng::GameClock().Reset();
        GlobalController::ResetStatics();
        eng::AnalyticsEvents().Open(dir + "/events.jsonl");
        eng::Object* o = eng::GameWorld().CreateObject("Persistent");
        global = o->AddComponent<GlobalController>();
        o->AddComponent<AttributionController>();
        ads = o->AddComponent<AdsController>();
        ads->sdk = &sdk;
        ads->adUnitIdInter = "inter";
        ads->adUnitIdReward = "reward";
        Frames(1);  // Start: the SDK is asked to initialise
        // Calling an empty std::function would throw, so a controller that did not initialise the
        // SDK stops the test here.
        ASSERT_TRUE(sdk.ready);
        sdk.ready({});
    }
    void TearDown() override {
        // The controller points at the fixture's sdk member, so the world is cleared while that
        // member still exists. The log is closed before its directory is removed.
        eng::GameWorld().Clear();
        eng::GameSequencer().Clear();
        eng::GameClock().Reset();
        eng::AnalyticsEvents().Close();
        RemoteSettings::Reset();
        GlobalController::ResetStatics();
        (void)std::system(("rm -rf '" + dir + "'").c_str());
    }
    void Frames(int n) {
        // At time scale 1, 60 frames make one second of game; at scale 0 they add nothing to the
        // clock.
        for (int i = 0; i < n; ++i) eng::GameWorld().Frame(1.0f / 60.0f);
    }
    // Reads the whole log again at each call, so the count is the total since SetUp and not since
    // the last check. A name that was not logged gives 0.
    int EventCount(const std::string& name) {
        std::vector<eng::AnalyticsRecord> records;
        eng::ReadAnalyticsLog(dir + "/events.jsonl", records);
        int n = 0;
        for (auto& r : records) n += r.name == name;
        return n;
    }
    std::string dir;
    ScriptedSdk sdk;
    // Both components belong to the world and are gone once TearDown clears it.
    GlobalController* global = nullptr;
    AdsController* ads = nullptr;
};

TEST_F(AdsControllerTest, InterstitialsArePacedByGameTimeThatAFrozenGameDoesNotAdvance) {
    ASSERT_EQ(sdk.interLoads.size(), 1u) << "the first request comes with the SDK's start";
    sdk.interReady = true;
    // SetUp has already run one frame, hence the minus one: 1 + 1793 = 1794 frames, or 29.9 s,
    // just short of the 30 s interval.
    Frames(1794 - 1);  // 29.9 s of game since start, when nothing has been shown
    ads->ShowInter();
    EXPECT_EQ(sdk.interShows, 0);
    EXPECT_EQ(EventCount("af_inters_ad_eligible"), 0);
    eng::GameClock().SetTimeScale(0);
    Frames(3600);  // a minute of frozen game
    // The clock still reads 29.9 s. Were the interval measured in frames or real time, this call
    // would show an ad.
    ads->ShowInter();
    EXPECT_EQ(sdk.interShows, 0);
    eng::GameClock().SetTimeScale(1);
    // 1794 + 6 = 1800 frames, which is exactly the interval, so the limit itself counts as passed.
    Frames(6);  // 30.0 s
    global->ShowInterstitial();
    EXPECT_EQ(sdk.interShows, 1);
    EXPECT_EQ(EventCount("af_inters_ad_eligible"), 1);
    // The time of this show is where the next interval starts.
    EXPECT_DOUBLE_EQ(ads->lastTimeShowAd, eng::GameClock().Time());

    sdk.Inter().displayed("inter", {});
    EXPECT_TRUE(ads->IsShowingFullscreenAds());
    sdk.Inter().hidden("inter", {});
    EXPECT_FALSE(ads->IsShowingFullscreenAds());
    EXPECT_EQ(sdk.interLoads.size(), 2u) << "a closed ad is replaced";

    // Rewarded videos leave the pacing alone; an interval not yet passed neither sends nor loads.
    sdk.rewardReady = true;
    // Ten seconds after the interstitial, so the ShowInter below comes too early although an ad is
    // ready.
    Frames(600);
    global->ShowRewardedVideo([] {});
    sdk.interReady = true;
    ads->ShowInter();
    EXPECT_EQ(sdk.interShows, 1);
    EXPECT_EQ(EventCount("af_inters_ad_eligible"), 1);
    EXPECT_EQ(sdk.interLoads.size(), 2u);

    // Eligible but nothing loaded: a request instead of an ad.
    Frames(1200);
    // 600 + 1200 frames make 30 s since the interstitial but only 20 s since the video. Had the
    // video restarted the interval, this call would not be eligible and no third request would
    // follow.
    sdk.interReady = false;
    ads->ShowInter();
    EXPECT_EQ(sdk.interShows, 1);
    EXPECT_EQ(sdk.interLoads.size(), 3u);

    // A remote interval of 0 makes every call eligible.
    RemoteSettings::Apply({{RemoteSettings::kInterAdsInterval, 0}});
    // The new value reaches the running controller at once, with no frame in between.
    EXPECT_EQ(ads->TimeShowAds, 0);
    for (int i = 0; i < 2; ++i) {
        // Each show clears the flag, so it is set again. The two calls come at the same game time,
        // which only an interval of 0 allows, and bring the total from 1 to 3.
        sdk.interReady = true;
        ads->ShowInter();
    }
    EXPECT_EQ(sdk.interShows, 3);
}

// A hostile interval from the server or the content is refused with a message and the interval in
// force stays; the range's own ends are taken.
TEST_F(AdsControllerTest, AnIntervalOutOfRangeIsRefused) {
    std::vector<std::string> errors;
    // Only errors are collected, so other log lines do not upset the count of refusals.
    eng::Log::SetSink([&](eng::LogLevel level, const std::string& line) {
        if (level == eng::LogLevel::Error) errors.push_back(line);
    });
    const long long lowest = std::numeric_limits<long long>::min(), highest = std::numeric_limits<long long>::max();
    struct Case {
        const char* name;
        nlohmann::json value;
        float interval;  // in force afterwards
        bool refused;
    } cases[] = {
        // 1e300, -1e300 and NaN reach the game as the extremes the fetch's whole-number reading
        // makes of them.
        {"the lowest whole number", lowest, 30, true},
        {"the highest whole number", highest, 30, true},
        {"negative", -5, 30, true},
        {"a day and a second", 86401, 30, true},
        {"not a whole number", 1e300, 30, false},
        {"NaN", std::nan(""), 30, false},
        {"zero", 0, 0, false},
        {"a day", 86400, 86400, false},
        {"45", 45, 45, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from 30: a value that is turned down leaves 30 in place, while 0, 45
        // and 86400 show as a change.
        ads->TimeShowAds = 30;
        errors.clear();
        RemoteSettings::Apply({{RemoteSettings::kInterAdsInterval, c.value}});
        EXPECT_EQ(ads->TimeShowAds, c.interval);
        // A refusal logs exactly one error. 1e300 and NaN, given here as they are, also leave 30
        // but without a message, unlike a whole number out of range such as -5. The ASSERT also
        // guards errors[0] below.
        ASSERT_EQ(errors.size(), c.refused ? 1u : 0u);
        if (c.refused) {
            EXPECT_NE(errors[0].find("ads: remote inter_ads_interval"), std::string::npos) << errors[0];
            EXPECT_NE(errors[0].find("refused (seconds from 0 to 86400)"), std::string::npos) << errors[0];
        }
    }

    // The scene's value is read the same way: out of range, it is a content error and the default stays.
    for (double seconds : {1e300, -1e300, -1.0, 1e6}) {
        SCOPED_TRACE(seconds);
        // A new controller outside any world, so the 30 read at the end is its own default and not
        // something left by the cases above.
        AdsController fresh;
        eng::ReadContext ctx;
        ctx.file = "Persistent.json";
        ctx.where = "Persistent/AdsController";
        nlohmann::json fields = {{"TimeShowAds", seconds}};
        {
            // The archive is closed before the errors are counted, so anything it reports on
            // closing would be included.
            eng::Archive a(fields, ctx);
            fresh.Serialize(a);
        }
        // Here 1e300 does count as an error, while the remote setting passes over it silently.
        EXPECT_EQ(ctx.errors, 1);
        EXPECT_EQ(fresh.TimeShowAds, 30);
    }
    // The sink refers to the local errors vector, so it is removed before that goes out of scope.
    eng::Log::SetSink(nullptr);
}

TEST_F(AdsControllerTest, FailedLoadsRetryAfterDoublingWaitsInGameTime) {
    struct Format {
        const char* name;
        // References into the scripted SDK, so new requests show up here and the callbacks are the
        // very ones the controller installed.
        std::vector<double>& loads;
        eng::AdCallbacks& callbacks;
    } formats[] = {{"interstitial", sdk.interLoads, sdk.Inter()}, {"rewarded", sdk.rewardLoads, sdk.Reward()}};
    for (Format& f : formats) {
        SCOPED_TRACE(f.name);
        // Fails the last request and returns the game seconds until the next one.
        auto failAndWait = [&] {
            size_t before = f.loads.size();
            double failedAt = eng::GameClock().Time();
            f.callbacks.loadFailed("", {204, "No fill"});
            // Gives up after 70 s of game, a little over the longest wait of 64 s, so a missing
            // retry fails the test and does not hang it.
            for (int i = 0; i < 70 * 60 && f.loads.size() == before; ++i) Frames(1);
            EXPECT_EQ(f.loads.size(), before + 1);
            // Without a retry the last entry is the failed request itself, so the result is zero
            // or less and the caller's check fails too.
            return f.loads.back() - failedAt;
        };
        // Seven failures in a row: the wait doubles from 2 s up to 64 s and then stays there. The
        // tolerance is just over one frame (0.0167 s), since a retry can only start on a frame.
        for (double expected : {2, 4, 8, 16, 32, 64, 64}) EXPECT_NEAR(failAndWait(), expected, 0.02);
        f.callbacks.loaded("", {});
        EXPECT_NEAR(failAndWait(), 2, 0.02) << "a success starts the waits again";

        // This is the second failure since the success, so the wait due is 4 s.
        f.callbacks.loadFailed("", {204, "No fill"});
        eng::GameClock().SetTimeScale(0);
        size_t before = f.loads.size();
        // Ten seconds' worth of frames, well beyond the 4 s due, so a wait that ignored the time
        // scale would have ended.
        Frames(600);
        EXPECT_EQ(f.loads.size(), before) << "a frozen game waits";
        eng::GameClock().SetTimeScale(1);
        // The 4 s wait starts to run only now; two frames are added for rounding.
        Frames(4 * 60 + 2);
        EXPECT_EQ(f.loads.size(), before + 1);
        // Ends on a success, so this format has no retry waiting while the next one is timed.
        f.callbacks.loaded("", {});
    }
}

TEST_F(AdsControllerTest, AWatchedVideoPaysItsCallbackOnce) {
    int paid = 0;
    global->ShowRewardedVideo([&] { ++paid; });
    EXPECT_EQ(sdk.rewardShows, 0) << "nothing ready: dropped";
    EXPECT_EQ(sdk.rewardLoads.size(), 1u) << "and no extra request";
    // The event is logged for the request to show a video, even with none loaded.
    EXPECT_EQ(EventCount("af_rewarded_ad_eligible"), 1);

    sdk.rewardReady = true;
    global->ShowRewardedVideo([&] { ++paid; });
    ASSERT_EQ(sdk.rewardShows, 1);
    sdk.Reward().displayed("reward", {});
    EXPECT_TRUE(ads->isRewardShowing);
    sdk.Reward().rewardReceived("reward", {}, {});
    sdk.Reward().rewardReceived("reward", {}, {});  // a repeated grant pays nothing more
    sdk.Reward().hidden("reward", {});
    // One payment proves two things: the repeated grant paid nothing, and the callback dropped at
    // the start was not kept and paid with this video.
    EXPECT_EQ(paid, 1);
    EXPECT_FALSE(ads->isRewardShowing);

    // Closed early: the SDK grants nothing, so nothing runs.
    sdk.rewardReady = true;
    // Adds 10 and not 1, so a wrong payment would read 11 and point to this callback.
    global->ShowRewardedVideo([&] { paid += 10; });
    sdk.Reward().displayed("reward", {});
    sdk.Reward().hidden("reward", {});
    EXPECT_EQ(paid, 1);
}

// The whole game on the local network with ads that always fill.
class AdsInGame : public GameFixture {
protected:
    static OperatorSettings Accounts() {
        OperatorSettings s;
        s.sdkKey = "test-key-for-the-local-network";
        s.interstitialUnitId = "inter";
        s.rewardedUnitId = "reward";
        s.bannerUnitId = "banner";
        s.appOpenAppId = "app";
        s.appOpenUnitId = "aoa";
        s.testFillRate = 1;
        s.testLoadDelay = 0.5f;
        // The early close after 30 frames falls short of this length, and the full watch of 150
        // frames passes it.
        s.testRewardedLength = 2;
        return s;
    }
    void LaunchWith(const OperatorSettings& s) {
        Launch();
        SetOperator(s);  // after the boot's own read, before the first frame wakes the controllers
    }
    // The settings outlive the game, so they are emptied once it is down and the next test does
    // not inherit these accounts.
    void TearDown() override {
        GameFixture::TearDown();
        SetOperator({});
    }
    static AppOpenAdController* AppOpen() { return AppOpenAdController::Instance(); }
    // Gives null both when the overlay has not been made and when the path is not in it, so
    // callers must check before use.
    static eng::Object* Overlay(const char* path) {
        eng::Object* root = eng::GameWorld().Find("AdOverlay");
        eng::Transform* t = root ? root->GetTransform().Find(path) : nullptr;
        return t ? t->GetObject() : nullptr;
    }
    static void Tap(const char* path) {
        eng::Object* o = Overlay(path);
        // A button that is missing or still hidden is a failure, so a tap also proves that the ad
        // could be closed at that moment. The ASSERT leaves only this function; the calling test
        // goes on.
        ASSERT_TRUE(o && o->ActiveInHierarchy()) << path;
        o->GetComponent<eng::Button>()->Click();
    }
    // Runs the splash to the home screen, closing the app-open ad when it shows; true if it showed.
    bool ThroughSplash() {
        bool shown = false;
        // The ad is closed from inside the condition because the splash does not move on behind
        // it, and a plain wait for the home screen would run out. AppOpen() and Stage() are
        // checked for null since the first polls can come before they exist.
        EXPECT_TRUE(RunUntil([&] {
            eng::Object* full = Overlay("FullScreen");
            if (AppOpen() && AppOpen()->isShowingAOAAd && full && full->ActiveInHierarchy()) {
                shown = true;
                EXPECT_EQ(eng::GameWorld().ActiveSceneName(), "Splash") << "the game waits behind the ad";
                Tap("FullScreen/Close");
            }
            return Stage() && Stage()->CurrentStage == StageScreen::Home;
        }));
        ToHomeScreen();
        return shown;
    }
    void Resume() {
        // Leaving and coming back are sent together, then two frames let the controller react.
        eng::GameWorld().SendApplicationPause(true);
        eng::GameWorld().SendApplicationPause(false);
        Frames(2);
    }
};

TEST_F(AdsInGame, InterstitialAndVideoShowOnTheOverlayAndAnEarlyCloseForfeitsTheReward) {
    LaunchWith(Accounts());
    ThroughSplash();
    AdsController* ads = AdsController::Instance();
    ASSERT_TRUE(ads);
    ASSERT_TRUE(RunUntil([&] { return AdNetworkHost::Network()->IsInterstitialReady("inter"); }));
    // Puts the last show a whole interval before time zero, so an ad is due whatever the clock
    // reads: with an interval of 30 at 5 s, 5 - (-30) = 35.
    ads->lastTimeShowAd = -ads->TimeShowAds;
    EXPECT_TRUE(GlobalController::Instance()->ShowInterstitial()) << "the facade reports that it showed";
    Frames(1);
    EXPECT_TRUE(ads->isInterShowing);
    ASSERT_TRUE(Overlay("FullScreen")->ActiveInHierarchy());
    // The raycast works on laid-out rectangles, so the overlay that has just appeared is laid out
    // first.
    eng::Ui().Layout(540, 960);
    EXPECT_EQ(eng::Ui().Raycast({30, 900}), Overlay("FullScreen")) << "the ad takes every touch, the banner's too";
    // An app-open ad must be loaded here, or the refusal on the next line would prove nothing
    // about the interstitial.
    ASSERT_TRUE(AppOpen()->IsAOAAdAvailable());
    EXPECT_FALSE(AppOpen()->ShowAOAAdIfAvailable(nullptr)) << "never over an interstitial";
    Frames(130);
    Tap("FullScreen/Close");
    Frames(1);
    EXPECT_FALSE(ads->isInterShowing);
    EXPECT_FALSE(Overlay("FullScreen")->ActiveInHierarchy());

    // Closes one video early and watches the next to its end. Each round waits for a loaded ad, so
    // the second also shows that the first was replaced.
    for (bool watched : {false, true}) {
        ASSERT_TRUE(RunUntil([&] { return AdNetworkHost::Network()->IsRewardedAdReady("reward"); }));
        int paid = 0;
        GlobalController::Instance()->ShowRewardedVideo([&] { ++paid; });
        Frames(watched ? 150 : 30);
        Tap("FullScreen/Close");
        Frames(2);
        EXPECT_EQ(paid, watched ? 1 : 0) << watched;
        EXPECT_FALSE(ads->isRewardShowing);
    }
}

TEST_F(AdsInGame, AppOpenAdShowsFromTheSecondLaunchAndOnReturnFromTheThird) {
    // All three launches sit in one test because the outcome depends on how many came before; the
    // settings are the same each time.
    struct Case { bool atSplash, onReturn; } launches[] = {{false, false}, {true, false}, {true, true}};
    for (const Case& l : launches) {
        LaunchWith(Accounts());
        EXPECT_EQ(ThroughSplash(), l.atSplash);
        // Waited for on every launch, so when no ad shows on return it is not for want of one.
        ASSERT_TRUE(RunUntil([&] { return AppOpen()->IsAOAAdAvailable(); }));
        Resume();
        EXPECT_EQ(AppOpen()->isShowingAOAAd, l.onReturn);
        if (l.onReturn) {
            Tap("FullScreen/Close");
            Frames(2);
            EXPECT_FALSE(AppOpen()->isShowingAOAAd);
        }
        Shutdown();
    }
}

TEST_F(AdsInGame, AnOperatorOverrideKeepsAppOpenAdsOffWhateverTheRemoteSettingsSay) {
    OperatorSettings s = Accounts();
    s.appOpenOverride = 0;
    // Three launches, because by the third the ad would otherwise show both at the splash and on
    // return.
    for (int launch = 0; launch < 3; ++launch) {
        LaunchWith(s);
        EXPECT_FALSE(ThroughSplash());
        RemoteSettings::Apply({{RemoteSettings::kAoaEnable, true}});
        // Leaves far more time than the half-second load delay, so an ad requested after the
        // remote setting would be available by the check below.
        Frames(120);
        EXPECT_FALSE(AppOpen()->AOAEnable);
        EXPECT_FALSE(AppOpen()->IsAOAAdAvailable()) << "never even loaded";
        Shutdown();
    }
}

}  // namespace
}  // namespace game::testing
