/*
 * Drives a LocalAdNetwork by hand, one Update per frame, and compares the exact order of the
 * callbacks it sends back. Update takes two steps, game time first and real time second, so a test
 * can freeze the game while an ad plays on. The fixture starts the network, turns its callbacks
 * into short strings in `events`, and a recording display stands in for the screen. What is on
 * screen changes inside the call, while callbacks are queued until the next Update, so tests call
 * Update(0, 0) to collect them without moving either clock.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sdk/ad_network.h"

namespace eng {
namespace {

// Keeps the last full-screen state it was given, even after the ad is hidden. `last` is a copy, so
// a change such as `canClose` turning true is seen here when the network calls ShowFullScreen
// again.
struct RecordingDisplay : AdDisplay {
    bool fullScreen = false, banner = false;
    AdScreen last;
    Color bannerColor;
    void ShowFullScreen(const AdScreen& s) override { fullScreen = true; last = s; }
    void HideFullScreen() override { fullScreen = false; }
    void ShowBanner(const std::string&, Color c, BannerPosition) override { banner = true; bannerColor = c; }
    void HideBanner() override { banner = false; }
};

// A started network whose callbacks of every format append "format:event" to `events`.
class AdNetworkTest : public ::testing::Test {
protected:
    // Must run first in each fixture test, since `net` is null until then. The settings vary per
    // test; the key is set before Initialize because a network without one does not start.
    void Start(LocalAdNetworkSettings s) {
        net = std::make_unique<LocalAdNetwork>(s, &display);
        net->SetSdkKey("local-test-key-0001");
        bool ready = false;
        net->Initialize([&](const AdSdkConfiguration&) { ready = true; });
        EXPECT_FALSE(ready) << "never from inside the call";
        net->Update(0, 0);
        ASSERT_TRUE(ready);
        // App-open ads are not in this list: they carry their own callbacks on the ad object. The
        // name is captured by value because the callbacks outlive the loop's `n`.
        for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner}) {
            std::string n = AdFormatName(f);
            AdCallbacks& cb = net->Callbacks(f);
            cb.loaded = [this, n](const std::string&, const AdInfo&) { events.push_back(n + ":loaded"); };
            // The message is kept in the string so a test can tell one failed load from another.
            cb.loadFailed = [this, n](const std::string&, const AdError& e) { events.push_back(n + ":failed " + e.message); };
            cb.displayed = [this, n](const std::string&, const AdInfo&) { events.push_back(n + ":displayed"); };
            cb.displayFailed = [this, n](const std::string&, const AdError&, const AdInfo&) { events.push_back(n + ":displayFailed"); };
            cb.clicked = [this, n](const std::string&, const AdInfo&) { events.push_back(n + ":clicked"); };
            cb.hidden = [this, n](const std::string&, const AdInfo&) { events.push_back(n + ":hidden"); };
            cb.rewardReceived = [this, n](const std::string&, const AdReward&, const AdInfo&) { events.push_back(n + ":reward"); };
            cb.revenuePaid = [this, n](const std::string&, const AdInfo& info) {
                events.push_back(n + ":revenue");
                revenue.push_back(info);
            };
        }
    }
    // Runs `seconds` of frames at 60 per second, game time scaled by `scale`.
    void Run(float seconds, float scale = 1) {
        // The half rounds to the nearest frame: 0.95 s gives 57 frames, 2.1 s gives 126. Only the
        // game step is scaled; the real step stays 1/60 even at scale 0.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) net->Update(scale / 60, 1.0f / 60);
    }
    // Empties the list as it returns it, so each expectation covers just what came since the last
    // Take.
    std::vector<std::string> Take() { return std::exchange(events, {}); }

    // Declared before `net`, so it is destroyed after the network that holds its address.
    RecordingDisplay display;
    std::unique_ptr<LocalAdNetwork> net;
    std::vector<std::string> events;
    std::vector<AdInfo> revenue;
};

TEST_F(AdNetworkTest, LoadsTakeGameTimeAndEveryCallbackWaitsForTheFrame) {
    Start({.fillRate = 1, .loadDelay = 2});
    net->LoadInterstitial("inter");
    EXPECT_EQ(Take(), std::vector<std::string>{});
    Run(10, 0);  // a frozen game: loads stand still
    EXPECT_FALSE(net->IsInterstitialReady("inter"));
    // With an average of 2 s a load takes 1 to 3 s of game time. 0.95 s is still too short, and
    // the 2.1 s after it make 3.05 s, past the longest.
    Run(0.95f);  // the shortest load is half the average
    EXPECT_EQ(Take(), std::vector<std::string>{});
    Run(2.1f);  // the longest, one and a half
    EXPECT_EQ(Take(), std::vector<std::string>{"INTER:loaded"});
    EXPECT_TRUE(net->IsInterstitialReady("inter"));
    net->LoadInterstitial("inter");  // a ready ad is kept, not loaded again
    net->ShowInterstitial("inter", "level_end");
    EXPECT_EQ(Take(), std::vector<std::string>{});
    EXPECT_TRUE(display.fullScreen);
    net->Update(0, 0);
    // The exact list also proves the repeated load above queued no second "INTER:loaded".
    EXPECT_EQ(Take(), (std::vector<std::string>{"INTER:displayed", "INTER:revenue"}));
    ASSERT_EQ(revenue.size(), 1u);
    EXPECT_EQ(revenue[0].adUnitId, "inter");
    EXPECT_EQ(revenue[0].format, "INTER");
    EXPECT_EQ(revenue[0].placement, "level_end");
    EXPECT_FALSE(revenue[0].networkName.empty());
    EXPECT_GT(revenue[0].revenue, 0);
    EXPECT_FALSE(net->IsInterstitialReady("inter")) << "a shown ad is used up";

    net->CloseAd();  // too early: the close button is not up yet
    EXPECT_TRUE(net->IsShowingFullScreen());
    EXPECT_FALSE(display.last.canClose);
    Run(2.1f, 0);  // the ad's own wait runs in real time, frozen game or not
    EXPECT_TRUE(display.last.canClose);
    net->ClickAd();
    net->CloseAd();
    EXPECT_FALSE(display.fullScreen);
    net->Update(0, 0);
    EXPECT_EQ(Take(), (std::vector<std::string>{"INTER:clicked", "INTER:hidden"}));
}

// The first two failures need no load time and arrive in the first frame, in call order. The
// no-fill answer comes last, after its load has waited 0.25 to 0.75 s, within the one second run.
TEST_F(AdNetworkTest, FailedLoadsSayWhy) {
    Start({.fillRate = 0, .loadDelay = 0.5f});
    net->LoadRewardedAd("reward");
    net->LoadInterstitial("");
    net->ShowRewardedAd("reward");
    Run(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"INTER:failed ad unit id is empty", "REWARDED:displayFailed",
                                                "REWARDED:failed No fill"}));

    LocalAdNetwork keyless;
    bool ready = false;
    keyless.Initialize([&](const AdSdkConfiguration&) { ready = true; });
    std::string why;
    keyless.Callbacks(AdFormat::Interstitial).loadFailed = [&](const std::string&, const AdError& e) { why = e.message; };
    keyless.LoadInterstitial("inter");
    keyless.Update(1, 1);
    EXPECT_FALSE(ready) << "no key, no start";
    EXPECT_EQ(why, "the SDK is not initialized");
}

TEST_F(AdNetworkTest, FillRateSetsTheShareOfLoadsThatFill) {
    Start({.fillRate = 0.5f, .loadDelay = 0});
    int filled = 0;
    for (int i = 0; i < 400; ++i) {
        net->LoadInterstitial("inter");
        net->Update(0.01f, 0.01f);
        for (auto& e : Take()) filled += e == "INTER:loaded";
        // A ready ad would block the next load, so each filled one is shown, run past its close
        // wait and closed before the next try.
        if (net->IsInterstitialReady("inter")) {
            net->ShowInterstitial("inter");
            Run(3);
            net->CloseAd();
            net->Update(0, 0);
            Take();
        }
    }
    // 400 tries at one half average 200 fills with a standard deviation of 10, so these limits lie
    // four deviations out on either side.
    EXPECT_GT(filled, 160);
    EXPECT_LT(filled, 240);
}

TEST_F(AdNetworkTest, RewardedVideoPaysOnlyWhenWatchedToTheEnd) {
    Start({.fillRate = 1, .loadDelay = 0, .rewardedLength = 5});
    for (bool watched : {false, true}) {
        SCOPED_TRACE(watched ? "watched" : "closed early");
        net->LoadRewardedAd("reward");
        Run(0.1f);
        ASSERT_TRUE(net->IsRewardedAdReady("reward"));
        Take();
        net->ShowRewardedAd("reward");
        // 4.9 s stops just short of the 5 s video, so time is still left in both cases; the 0.2 s
        // below carries the watched one past its end.
        Run(watched ? 4.9f : 3);
        EXPECT_TRUE(display.last.canClose) << "a video can always be closed";
        EXPECT_GT(display.last.secondsLeft, 0);
        if (watched) Run(0.2f);
        // Real time still counts here: the video closed early reaches 3 + 1 = 4 s, short of 5, so
        // it must earn no reward.
        Run(1, 0);  // frozen game: the reward must not wait for game time
        net->CloseAd();
        net->Update(0, 0);
        // The impression is paid for whether or not the video is finished; the reward, when due,
        // comes before the hidden event.
        std::vector<std::string> expect{"REWARDED:displayed", "REWARDED:revenue"};
        if (watched) expect.push_back("REWARDED:reward");
        expect.push_back("REWARDED:hidden");
        EXPECT_EQ(Take(), expect);
    }
}

TEST_F(AdNetworkTest, BannerShowsAtTheBottomAndPaysPerImpression) {
    Start({.fillRate = 1, .bannerRefresh = 30});
    net->ShowBanner("banner");  // not created yet
    EXPECT_FALSE(display.banner);
    net->CreateBanner("banner", BannerPosition::BottomCenter);
    net->SetBannerBackgroundColor("banner", {1, 1, 1, 1});
    net->ShowBanner("banner");
    EXPECT_TRUE(display.banner);
    EXPECT_EQ(display.bannerColor.g, 1);
    Run(31);
    // One payment comes at the first showing and one at the 30 s refresh. The exact list also
    // shows that a banner sends no loaded or displayed event here.
    EXPECT_EQ(Take(), (std::vector<std::string>{"BANNER:revenue", "BANNER:revenue"}));
    net->HideBanner("banner");
    EXPECT_FALSE(display.banner);
}

TEST_F(AdNetworkTest, AppOpenAdLoadsShowsOnceAndNeverOverAnotherAd) {
    Start({.fillRate = 1, .loadDelay = 1});
    bool ready = false;
    net->InitializeAppOpen("", [&] { ready = true; });
    net->InitializeAppOpen("app-id", [&] { ready = true; });
    EXPECT_FALSE(ready);
    net->Update(0, 0);
    ASSERT_TRUE(ready);
    std::vector<std::shared_ptr<AppOpenAd>> ads;
    std::string error;
    auto load = [&] {
        // The callback runs in a later Update and gets a null ad with a reason when the load
        // fails.
        net->LoadAppOpenAd("aoa", ScreenOrientation::Portrait, AdRequest{}, [&](std::shared_ptr<AppOpenAd> ad, const std::string& e) {
            if (ad) ads.push_back(ad);
            error = e;
        });
    };
    load();
    load();  // one load at a time per unit
    net->Update(0, 0);
    // The refused second load answers in the next frame and leaves the first one running, which
    // then delivers the single ad.
    EXPECT_EQ(error, "a load for this ad unit is already running");
    Run(1.6f);
    ASSERT_EQ(ads.size(), 1u);
    AppOpenAd& ad = *ads[0];
    std::vector<std::string> seen;
    ad.onPresented = [&] { seen.push_back("presented"); };
    ad.onImpression = [&] { seen.push_back("impression"); };
    ad.onPaid = [&](const std::string& currency, long long micros) {
        seen.push_back("paid " + currency);
        EXPECT_GT(micros, 0);
    };
    ad.onClosed = [&] { seen.push_back("closed"); };
    ad.onFailedToPresent = [&](const std::string& m) { seen.push_back("failed: " + m); };

    net->LoadInterstitial("inter");
    Run(1.6f);
    net->ShowInterstitial("inter");
    // A Show refused because another ad is up does not use this ad up: the same object is shown
    // successfully below.
    ad.Show();
    Run(2.1f);
    EXPECT_EQ(seen, std::vector<std::string>{"failed: another ad is on screen"});
    net->CloseAd();
    // CloseAd frees the screen at once, so this Show works with no Update in between, though its
    // callbacks are still queued.
    ad.Show();
    EXPECT_EQ(seen.size(), 1u) << "callbacks wait for the frame";
    EXPECT_EQ(display.last.format, AdFormat::AppOpen);
    // Unlike the interstitial, this ad can be closed straight away, with no wait for a close
    // button.
    net->CloseAd();
    ad.Show();
    net->Update(0, 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"failed: another ad is on screen", "presented", "impression", "paid USD",
                                              "closed", "failed: the ad has already been shown"}));
    // `ads` still owns the ad, so the object outlives its network and Show must not reach into the
    // destroyed one.
    net.reset();
    ad.Show();  // the network is gone: nothing happens
}

TEST(AdNetwork, SecretsAreMaskedInLogs) {
    // A 20-character key shows its last four; the 9-character one below is hidden whole, as four
    // characters would give away too much of it. The four stars do not reveal the length.
    EXPECT_EQ(MaskSecret("abcdefghijklmnopWXYZ"), "****WXYZ");
    EXPECT_EQ(MaskSecret("short-key"), "****");
    EXPECT_EQ(MaskSecret(""), "****");
}

}  // namespace
}  // namespace eng
