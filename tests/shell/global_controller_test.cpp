/*
 * Checks when GlobalController passes advert calls on to the ad service, and what rating the game
 * and visiting the social pages report back. Two recording fakes stand in for the ad service and
 * the store review, so the tests can compare exact call lists and ids. The controller keeps static
 * state, which is reset before and after each test.
 */
#include <gtest/gtest.h>

#include "core/world.h"
#include "game_fixture.h"
#include "sdk/services.h"
#include "frame/data_controller.h"
#include "frame/global_controller.h"
#include "frame/settings_store.h"

namespace game::testing {
namespace {

struct RecordingAds : AdService {
    std::vector<std::string> calls;
    // When false, the advert is still requested but the reward callback is not run.
    bool rewardReady = true;
    void ShowBanner() override { calls.push_back("banner"); }
    void HideBanner() override { calls.push_back("hide"); }
    bool ShowInter() override {
        calls.push_back("inter");
        return true;
    }
    void ShowRewarded(std::function<void()> reward) override {
        calls.push_back("rewarded");
        if (rewardReady && reward) reward();
    }
};

// Answers at once with review id 42 and writes the launched id through the pointer, so the test's
// int must outlive this object.
struct RecordingReview : eng::StoreReview {
    int* launched;
    explicit RecordingReview(int* n) : launched(n) {}
    void RequestReview(Callback done) override { done(true, {42}); }
    void LaunchReview(const eng::ReviewInfo& info) override { *launched = static_cast<int>(info.requestId); }
};

class GlobalControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = MakeTempDir();
        ASSERT_TRUE(SettingsStore().Open(dir));
        GlobalController::ResetStatics();
        global = world.CreateObject("g")->AddComponent<GlobalController>();
        data = world.CreateObject("d")->AddComponent<DataController>();
        // Ads is a static pointer to a fixture member, so TearDown has to clear it before the
        // fixture is destroyed.
        GlobalController::Ads = &ads;
    }
    void TearDown() override {
        GlobalController::Ads = nullptr;
        eng::ResetServices();
        world.Clear();
        DataController::SetInstance(nullptr);
        GlobalController::ResetStatics();
        (void)std::system(("rm -rf '" + dir + "'").c_str());
    }
    eng::World world;
    std::string dir;
    RecordingAds ads;
    GlobalController* global = nullptr;
    DataController* data = nullptr;
};

TEST_F(GlobalControllerTest, AdGatesFollowNoAdsAndTestMode) {
    // Each row holds the two switches, the calls that may reach the service in order, and the
    // rewards paid. HideBanner gets through in all three rows.
    struct Case { bool noAds, testing; std::vector<std::string> calls; int rewards; } cases[] = {
        {false, false, {"banner", "hide", "inter", "rewarded"}, 1},
        {true, false, {"hide", "rewarded"}, 1},  // rewarded videos still play without ads
        {false, true, {"hide"}, 1},              // test mode: reward at once, no ad
    };
    for (auto& c : cases) {
        ads.calls.clear();
        data->Stats.NoAds = c.noAds;
        global->ForTesting = c.testing;
        int rewards = 0;
        global->ShowBanner();
        global->HideBanner();
        global->ShowInterstitial();
        global->ShowRewardedVideo([&] { ++rewards; });
        EXPECT_EQ(ads.calls, c.calls) << c.noAds << c.testing;
        EXPECT_EQ(rewards, c.rewards);
    }
    ads.rewardReady = false;
    global->ForTesting = false;
    int rewards = 0;
    global->ShowRewardedVideo([&] { ++rewards; });
    // Covers the second way to have no advert: first a service that pays nothing, now no service
    // at all.
    GlobalController::Ads = nullptr;
    global->ShowRewardedVideo([&] { ++rewards; });
    EXPECT_EQ(rewards, 0);  // no ad ready: the callback never runs
}

TEST_F(GlobalControllerTest, RatingStoresTheAnswerAndOpensTheReview) {
    int launched = 0;
    eng::InstallStoreReview(std::make_unique<RecordingReview>(&launched));
    global->RateGame();
    EXPECT_TRUE(GlobalController::IsRated);
    EXPECT_EQ(SettingsStore().GetInt("RateGame", 0), 1);
    // 42 is the id the fake handed out, so the info from the request reached the launch unchanged.
    EXPECT_EQ(launched, 42);
    MissionSuccessEvent e;
    std::vector<int> got;
    e.listeners.push_back([&](int v) { got.push_back(v); });
    GlobalController::LikePageInstagram(&e);
    GlobalController::FollowTwitter(&e);
    GlobalController::SubscribeYoutube(&e);
    GlobalController::LikePageFacebook(&e);
    // Without an event there is nobody to tell: the list below still has four entries.
    GlobalController::LikePageFacebook(nullptr);
    // The values follow the call order above: Instagram 0, Twitter 1, YouTube 2, Facebook 3.
    EXPECT_EQ(got, (std::vector<int>{0, 1, 2, 3}));
}

}  // namespace
}  // namespace game::testing
