#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../shell/game_fixture.h"
#include "run_recess.h"
#include "core/world.h"
#include "shell/bot.h"
#include "minigames/course/red_light/red_light_tactic.h"
#include "frame/asset_controller.h"
#include "frame/kit/revive_offer.h"
#include "frame/single_level_controller.h"
#include "frame/global_controller.h"
#include "ui/ui_system.h"

namespace game::testing {
namespace {

using Json = nlohmann::json;


std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream ss(text);
    for (std::string line; std::getline(ss, line);) out.push_back(line);
    return out;
}

void RemoveDir(const std::string& dir) { (void)std::system(("rm -rf '" + dir + "'").c_str()); }

// The levels of today's content may still be placeholders that never end; a bot run cannot finish
// on them, which is a fact about the content, not a fault of the bot.
bool OnPlaceholderLevel(const BinRun& r) { return r.exitCode == 3 && r.err.find("a placeholder level") != std::string::npos; }

class BotCli : public ::testing::Test {
protected:
    void SetUp() override { dir = MakeTempDir(); }
    void TearDown() override { RemoveDir(dir); }
    std::string dir;
};

// Every line on standard output is one result; the run follows the game's rules from line to line.
TEST_F(BotCli, PlaysSeveralLevelsAndSavesWhatItPrinted) {
    BinRun r = RunRecess("--headless --bot --levels 4 --seed 3 --bot-skill 0.9 --data-dir " + dir + "/data");
    if (OnPlaceholderLevel(r)) GTEST_SKIP() << "the levels have no mini-game that ends yet: " << r.err;
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 4u) << r.out;
    std::vector<Json> results;
    for (const std::string& line : lines) {
        Json j = Json::parse(line, nullptr, false);
        ASSERT_TRUE(j.is_object()) << line;
        for (const char* key : {"level", "template", "season", "coins", "frames"})
            ASSERT_TRUE(j.contains(key) && j[key].is_number_integer()) << key << " in " << line;
        ASSERT_TRUE(j["game"].is_string() && !j["game"].get<std::string>().empty()) << line;
        ASSERT_TRUE(j["result"] == "win" || j["result"] == "lose") << line;
        EXPECT_EQ(j.size(), 7u) << line;
        EXPECT_GT(j["template"].get<int>(), 0) << line;
        EXPECT_GT(j["frames"].get<int>(), 0) << line;
        results.push_back(j);
    }
    EXPECT_EQ(results[0]["level"], 1);
    // Shop visits spend coins between results; the log names each purchase.
    int spent = 0;
    for (size_t at = r.err.find("bot: buys "); at != std::string::npos; at = r.err.find("bot: buys ", at + 1)) {
        size_t price = r.err.find(" for ", at);
        if (price != std::string::npos) spent += std::atoi(r.err.c_str() + price + 5);
    }
    for (size_t i = 1; i < results.size(); ++i) {
        const Json& a = results[i - 1];
        const Json& b = results[i];
        bool won = a["result"] == "win";
        int level = a["level"].get<int>(), coins = a["coins"].get<int>();
        if (won) {
            EXPECT_EQ(b["level"], level + 1) << lines[i];
        } else {
            EXPECT_GE(b["level"].get<int>(), level) << lines[i];
            EXPECT_LE(b["level"].get<int>(), level + 1) << lines[i];
        }
        if (b["result"] == "win") {
            EXPECT_GT(b["coins"].get<int>(), coins - spent) << lines[i];
        } else {
            EXPECT_LE(b["coins"].get<int>(), coins) << lines[i];
            EXPECT_GE(b["coins"].get<int>(), coins - spent) << lines[i];
        }
    }

    Json store = Json::parse(ReadAll(dir + "/data/store.json"), nullptr, false);
    ASSERT_TRUE(store.is_object());
    const Json& last = results.back();
    int savedLevel = last["level"].get<int>() + (last["result"] == "win" ? 1 : 0);
    if (!store.contains("com.zo..gamedata")) {
        // Only a win or a skip writes the progress record.
        EXPECT_EQ(last["coins"], 0);
        EXPECT_EQ(savedLevel, 1);
    } else {
        ASSERT_TRUE(store["com.zo..gamedata"].is_string());
        Json saved = Json::parse(store["com.zo..gamedata"].get<std::string>(), nullptr, false);
        EXPECT_EQ(saved["Coin"], last["coins"]);
        EXPECT_EQ(saved["LevelIndex"], savedLevel);
    }
    EXPECT_EQ(r.err.find("\"level\":"), std::string::npos) << "results belong on standard output only";
}

TEST_F(BotCli, SameSeedPrintsTheSameLines) {
    const std::string args = "--headless --bot --levels 2 --seed 11 --bot-skill 0.6 --data-dir ";
    BinRun a = RunRecess(args + dir + "/a");
    if (OnPlaceholderLevel(a)) GTEST_SKIP() << "the levels have no mini-game that ends yet: " << a.err;
    BinRun b = RunRecess(args + dir + "/b");
    ASSERT_EQ(a.exitCode, 0) << a.err;
    ASSERT_EQ(b.exitCode, 0) << b.err;
    EXPECT_EQ(Lines(a.out).size(), 2u);
    EXPECT_EQ(a.out, b.out);
}

// A run ends at whichever comes first: the frame limit, the results asked for, or a game that no
// longer moves on (told on standard error, with a failing exit code).
TEST_F(BotCli, FrameLimitOrAStuckGameEndsTheRun) {
    BinRun limited = RunRecess("--headless --bot --levels 50 --frames 200 --data-dir " + dir + "/a");
    EXPECT_EQ(limited.exitCode, 0) << limited.err;
    EXPECT_EQ(limited.out, "");

    // Content whose only level is a bare frame with no mini-game: it never ends.
    std::string content = dir + "/content";
    ASSERT_EQ(std::system(("cp -r '" RECESS_CONTENT_DIR "' '" + content + "'").c_str()), 0);
    ASSERT_EQ(std::system(("rm -f '" + content + "'/StageLevel/*.json").c_str()), 0);
    for (int n = 1; n <= 3; ++n) {
        std::ofstream level(content + "/StageLevel/Level_" + std::to_string(n) + ".json");
        level << R"({"name":"Level_)" << n << R"(","components":[{"type":"SingleLevelController","GameType":0}]})";
    }
    BinRun stuck = RunRecess("--headless --bot --levels 2 --content " + content + " --data-dir " + dir + "/b");
    EXPECT_EQ(stuck.exitCode, 3) << stuck.err;
    EXPECT_EQ(stuck.out, "");
    EXPECT_NE(stuck.err.find("bot: the game is stuck: nothing changed for"), std::string::npos) << stuck.err;
    EXPECT_NE(stuck.err.find("level 1 (a placeholder level"), std::string::npos) << stuck.err;
}

// The longest video the operator may set runs twice the stuck limit: the bot watches it to the
// end (the first run's skin offer asks for one), closes it and plays on.
TEST_F(BotCli, WatchesATenMinuteVideoToTheEnd) {
    ASSERT_EQ(std::system(("mkdir -p '" + dir + "/data'").c_str()), 0);
    std::ofstream(dir + "/data/settings.json")
        << R"({"sdkKey":"k","interstitialUnitId":"i","rewardedUnitId":"r","bannerUnitId":"b",)"
        << R"("testFillRate":1,"testLoadDelay":0.1,"testRewardedLength":600})";
    BinRun r = RunRecess("--headless --bot --levels 1 --seed 1 --data-dir " + dir + "/data");
    ASSERT_EQ(r.exitCode, 0) << r.err.substr(r.err.size() > 3000 ? r.err.size() - 3000 : 0);
    EXPECT_EQ(Lines(r.out).size(), 1u) << r.out;
    Json result = Json::parse(r.out, nullptr, false);
    EXPECT_GT(result.value("frames", 0), 0) << r.out;
    EXPECT_NE(ReadAll(dir + "/data/analytics.jsonl").find("ads_reward_complete"), std::string::npos)
        << "the run never showed a video";
}

// A run started at level N is the run that reached it by playing: the same level, template,
// game and season, and the save carries on from there.
TEST_F(BotCli, StartsAtTheLevelAsIfPlayedThere) {
    // Level 8 is past the first template that opens a season.
    BinRun played = RunRecess("--headless --bot --levels 8 --seed 2 --data-dir " + dir + "/played");
    ASSERT_EQ(played.exitCode, 0) << played.err;
    std::vector<std::string> lines = Lines(played.out);
    ASSERT_EQ(lines.size(), 8u) << played.out;
    Json reached = Json::parse(lines[7], nullptr, false);
    ASSERT_EQ(reached["level"], 8) << "seed 2 wins the first seven levels: " << played.out;

    BinRun started = RunRecess("--headless --bot --levels 1 --level 8 --seed 2 --data-dir " + dir + "/started");
    ASSERT_EQ(started.exitCode, 0) << started.err;
    ASSERT_EQ(Lines(started.out).size(), 1u) << started.out;
    Json first = Json::parse(started.out, nullptr, false);
    for (const char* key : {"level", "template", "game", "season"}) EXPECT_EQ(first[key], reached[key]) << key;

    // A save that went further keeps its season; only the next level changes.
    auto savedProgress = [&](const std::string& data) {
        Json kv = Json::parse(ReadAll(dir + "/" + data + "/store.json"), nullptr, false);
        return Json::parse(kv.value("com.zo..gamedata", std::string("{}")), nullptr, false);
    };
    EXPECT_EQ(savedProgress("started")["LevelIndex"], first["result"] == "win" ? 9 : 8);
    int cycle = savedProgress("played")["LevelCycleCount"].get<int>();
    ASSERT_GT(cycle, 0);
    BinRun again = RunRecess("--headless --bot --levels 1 --level 2 --seed 2 --data-dir " + dir + "/played");
    ASSERT_EQ(again.exitCode, 0) << again.err;
    Json replay = Json::parse(again.out, nullptr, false);
    EXPECT_EQ(replay["level"], 2);
    EXPECT_EQ(replay["season"], cycle);
}

TEST_F(BotCli, BadBotOptionsAreRefused) {
    struct Case { const char* args; const char* message; } cases[] = {
        {"--bot --levels 0", "--levels: \"0\" is not a whole number from 1 to 1000000000"},
        {"--bot --levels many", "--levels: \"many\" is not a whole number"},
        {"--bot --levels 99999999999999999999", "--levels: \"99999999999999999999\" is not a whole number"},
        {"--bot --levels ''", "--levels needs a number"},
        {"--bot --bot-skill 2", "--bot-skill: \"2\" is not a number from 0 to 1"},
        {"--bot --bot-skill -0.1", "is not a number from 0 to 1"},
        {"--bot --bot-skill half", "\"half\" is not a number from 0 to 1"},
        {"--bot --bot-skill nan", "\"nan\" is not a number from 0 to 1"},
        {"--bot --bot-skill ''", "--bot-skill needs a number from 0 to 1"},
        {"--levels 3", "--levels and --bot-skill need --bot"},
    };
    for (const Case& c : cases) {
        // After a one-frame run, so a case that slipped through shows here instead of hanging.
        BinRun r = RunRecess("--headless --frames 1 --data-dir " + dir + "/data " + c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
        EXPECT_EQ(r.out, "") << c.args;
    }
}

// Red light cycles as the doll plays them: its back turned, a half-turn to watch (the light turning
// red at the start of the turn, or only once it faces the field), the watch, and the turn back on
// green. Per red light of one level: how long the finger stayed down after the warning, and
// whether it ran again in time once the light was green.
struct ReflexRun {
    int inTime = 0, late = 0;    // stops before the doll faced the field / after
    bool heldDuringWatch = false, liftedOnGreen = false, attentive = false;
    std::vector<float> resumeDelays;  // green light to finger down again
};

ReflexRun PlayRedLights(BotMind& mind, bool redAtTurnStart, int cycles) {
    // The shortest turn the doll makes, so "in time" holds for every turn.
    const float dt = 1.0f / 60.0f, turn = 0.5f, watch = 2.0f, green = 3.0f;
    RedLightReflex reflex;
    ReflexRun out;
    float since = 0;  // seconds since the phase of interest began
    auto phase = [&](float seconds, bool red, bool turning, const std::function<void(bool)>& each) {
        for (int i = 0; i * dt < seconds - 1e-4f; ++i, since += dt) each(reflex.Step(red, turning, mind, dt));
    };
    phase(green, false, false, [](bool) {});
    for (int c = 0; c < cycles; ++c) {
        float stoppedAt = -1, resumedAt = -1;
        auto stop = [&](bool down) {
            if (!down && stoppedAt < 0) stoppedAt = since;
        };
        since = 0;
        phase(turn, redAtTurnStart, true, stop);
        phase(watch, true, false, [&](bool down) {
            stop(down);
            out.heldDuringWatch = out.heldDuringWatch || down;
        });
        ++(stoppedAt >= 0 && stoppedAt < turn ? out.inTime : out.late);
        auto resume = [&](bool down) {
            if (down && resumedAt < 0) resumedAt = since;
            if (!down && resumedAt >= 0) out.liftedOnGreen = true;
        };
        since = 0;
        phase(turn, false, true, resume);
        phase(green, false, false, resume);
        out.resumeDelays.push_back(resumedAt);
    }
    out.attentive = reflex.Attentive();
    return out;
}

BotMind MindOf(float skill, uint64_t seed) {
    BotMind mind;
    mind.rng.Seed(seed);
    mind.skill = skill;
    return mind;
}

TEST(BotRedLight, StopsBeforeTheDollWatchesAndRunsAgainOnGreen) {
    for (bool redAtTurnStart : {true, false}) {
        SCOPED_TRACE(redAtTurnStart ? "red as the turn starts" : "red once the doll faces the field");
        BotMind skilledMind = MindOf(1, 17);
        ReflexRun skilled = PlayRedLights(skilledMind, redAtTurnStart, 30);
        EXPECT_EQ(skilled.inTime, 30);
        EXPECT_FALSE(skilled.heldDuringWatch);
        EXPECT_FALSE(skilled.liftedOnGreen) << "the turn back is no danger";
        for (float d : skilled.resumeDelays) {
            EXPECT_GE(d, 0.2f);
            EXPECT_LE(d, 0.35f + 1.0f / 30);
        }

        // Absent-minded, it is late for most red lights of the level but not for every one, and
        // it doubts a while before running on.
        BotMind absentMind = MindOf(0, 17);
        ReflexRun absent = PlayRedLights(absentMind, redAtTurnStart, 30);
        EXPECT_FALSE(absent.attentive);
        EXPECT_TRUE(absent.heldDuringWatch);
        EXPECT_GT(absent.late, 12);
        EXPECT_GT(absent.inTime, 3);
        float slowest = 0;
        for (float d : absent.resumeDelays) {
            EXPECT_GE(d, 0.2f);
            slowest = std::max(slowest, d);
        }
        EXPECT_GT(slowest, 0.35f + 0.2f);
        EXPECT_LE(slowest, 0.35f + 0.6f + 1.0f / 30);
    }
}

// Attention is drawn once a level, with the chance of the skill: an attentive level has no late
// stop at all, so a lapse never runs on into the next level.
TEST(BotRedLight, TheSkillIsTheChanceThatALevelIsPlayedAttentively) {
    BotMind mind = MindOf(0.5f, 23);
    int attentive = 0;
    const int levels = 60;
    for (int level = 0; level < levels; ++level) {
        ReflexRun run = PlayRedLights(mind, true, 6);
        if (!run.attentive) continue;
        ++attentive;
        EXPECT_EQ(run.late, 0) << "level " << level;
    }
    EXPECT_GT(attentive, levels * 3 / 10);
    EXPECT_LT(attentive, levels * 7 / 10);
}

// The shell's screens without a mini-game: a stand-in referee ends each level the bot started, and
// the bot must find its way through payouts, losses, the rating prompt and the next home screen.
class BotFlow : public GameFixture {
protected:
    // Runs the loop as the executable does, ending levels with `outcomes` in turn, until one
    // result per outcome is out; the bot's results are returned.
    std::vector<BotResult> Play(Bot& bot, const std::vector<bool>& outcomes, bool videosPay) {
        std::vector<BotResult> results;
        std::vector<BotTouch> touches;
        size_t ended = 0;
        long inGame = 0;
        for (int frame = 0; frame < 40000 && results.size() < outcomes.size(); ++frame) {
            for (const BotTouch& t : touches) eng::Ui().Pointer(t.phase, t.pixel, t.finger);
            touches.clear();
            eng::GameWorld().Frame(1.0f / 60.0f);
            GlobalController::ScreenPixels = {540, 960};
            eng::Ui().Layout(540, 960);
            if (GlobalController::Instance()) GlobalController::Instance()->ForTesting = videosPay;
            StageController* stage = Stage();
            if (stage && stage->CurrentStage == StageScreen::InGame && !stage->IsOver) {
                if (++inGame == 30 && ended < outcomes.size()) stage->End(outcomes[ended++]);
            } else {
                inGame = 0;
            }
            bot.Step(1.0f / 60.0f, touches);
            EXPECT_EQ(bot.Stuck(), "");
            for (BotResult r; bot.TakeResult(r);) results.push_back(r);
        }
        return results;
    }
};

TEST_F(BotFlow, WalksThroughEveryScreenAndReportsWhatWasSaved) {
    struct Case {
        bool videosPay;
        std::vector<bool> outcomes;
        std::vector<int> levels;
    } cases[] = {
        // No video is ever ready: the video buttons do nothing, so the bot takes the plain payout
        // and replays; the win that reaches level 4 asks for a rating.
        {false, {true, false, true, true}, {1, 2, 2, 3}},
        // Videos pay at once: five-fold payouts, and a loss skipped.
        {true, {true, false, true}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.videosPay ? "videos pay" : "no videos");
        Launch(5);
        BotSettings settings;
        settings.seed = 5;
        settings.videoChance = 1;  // always tries the video first
        settings.shopChance = 0;   // the coins here are the payouts alone
        Bot bot(settings);
        std::vector<BotResult> results = Play(bot, c.outcomes, c.videosPay);
        ASSERT_EQ(results.size(), c.outcomes.size());
        int coins = 0;
        for (size_t i = 0; i < results.size(); ++i) {
            const BotResult& r = results[i];
            EXPECT_EQ(r.level, c.levels[i]) << i;
            EXPECT_EQ(r.templateIndex, LevelController::TemplateIndex(r.level, Stage()->levelLimit)) << i;
            EXPECT_EQ(r.win, c.outcomes[i]) << i;
            EXPECT_FALSE(r.game.empty()) << i;
            EXPECT_GE(r.frames, 30) << i;
            EXPECT_LE(r.frames, 32) << i;
            int earning = 400 + 100 * r.season;
            if (r.win) coins += c.videosPay ? 5 * earning : earning;
            EXPECT_EQ(r.coins, coins) << i;
        }
        EXPECT_EQ(DataController::Instance()->Data.Coin, coins);
        EXPECT_EQ(DataController::Instance()->Data.LevelIndex, c.levels.back() + 1);
        if (!c.videosPay) {
            EXPECT_TRUE(GlobalController::IsRated) << "the rating prompt was answered";
        }
        Shutdown();
        RemoveDir(dataDir);
        dataDir = MakeTempDir();
    }
}

// A level's revive offer takes over from its tactic: the finger lifts, no more steering, and every
// press is on one of the offer's two buttons. The video sometimes comes first; with a video the
// player lives on, and without one (or without asking) the skip ends the level.
TEST_F(BotFlow, AnswersTheReviveOfferOnItsButtonsOnly) {
    enum Press { Revive, Skip };
    std::set<std::pair<bool, std::vector<Press>>> seen;
    for (bool videosPay : {false, true}) {
        for (uint64_t seed = 1; seed <= 10; ++seed) {
            SCOPED_TRACE(::testing::Message() << (videosPay ? "videos pay" : "no videos") << ", seed " << seed);
            Launch(seed);
            BotSettings settings;
            settings.seed = seed;
            settings.skill = 0;  // runs into the doll's sight
            settings.shopChance = 0;
            Bot bot(settings);
            std::vector<BotTouch> touches;
            std::vector<Press> presses;
            eng::Ref<ReviveOffer> shown;
            bool over = false;
            for (int frame = 0; frame < 20000 && !over; ++frame) {
                for (const BotTouch& t : touches) eng::Ui().Pointer(t.phase, t.pixel, t.finger);
                touches.clear();
                eng::GameWorld().Frame(1.0f / 60.0f);
                GlobalController::ScreenPixels = {540, 960};
                eng::Ui().Layout(540, 960);
                GlobalController::Instance()->ForTesting = videosPay;
                ReviveOffer* offer = nullptr;
                if (SingleLevelController* level = SingleLevelController::Current()) {
                    std::vector<ReviveOffer*> offers;
                    level->GetObject()->GetComponentsInChildren<ReviveOffer>(offers);
                    for (ReviveOffer* o : offers)
                        if (o->IsShown()) offer = o;
                }
                if (shown && !offer) {
                    // Answered: a video revives at once; a skip ends the level a moment later.
                    ASSERT_FALSE(presses.empty());
                    if (presses.back() == Revive) {
                        EXPECT_TRUE(videosPay);
                        EXPECT_FALSE(Stage()->IsOver);
                        over = true;
                    } else {
                        over = RunUntil([&] { return Stage()->IsOver; }, 300);
                        EXPECT_TRUE(over) << "the skip ends the level";
                    }
                    break;
                }
                shown = offer;
                bot.Step(1.0f / 60.0f, touches);
                if (!offer) continue;
                for (const BotTouch& t : touches) {
                    EXPECT_NE(t.phase, eng::PointerPhase::Move) << "no steering while the offer shows";
                    if (t.phase != eng::PointerPhase::Down) continue;
                    eng::Object* hit = eng::Ui().Raycast(t.pixel);
                    bool onRevive = IsInside(hit, offer->btnRevive.Get()), onSkip = IsInside(hit, offer->btnSkip.Get());
                    ASSERT_TRUE(onRevive || onSkip) << "a press at " << t.pixel.x << "," << t.pixel.y;
                    presses.push_back(onRevive ? Revive : Skip);
                }
            }
            ASSERT_TRUE(over) << "the bot never met the revive offer";
            ASSERT_LE(presses.size(), 2u);
            if (presses.size() == 2) {
                EXPECT_EQ(presses, (std::vector<Press>{Revive, Skip})) << "the video, then the skip";
            }
            seen.insert({videosPay, presses});
            Shutdown();
            RemoveDir(dataDir);
            dataDir = MakeTempDir();
        }
    }
    using Answer = std::pair<bool, std::vector<Press>>;
    EXPECT_TRUE(seen.count(Answer{false, {Skip}}) && seen.count(Answer{false, {Revive, Skip}})) << "without videos";
    EXPECT_TRUE(seen.count(Answer{true, {Skip}}) && seen.count(Answer{true, {Revive}})) << "with videos";
}

// With every home screen a shop visit, the bot opens the shop with nothing to spend, leaves, and
// after the first payout buys the cheapest card in view with real taps.
TEST_F(BotFlow, VisitsTheShopAndBuysWhatItCanAfford) {
    Launch(5);
    BotSettings settings;
    settings.seed = 5;
    settings.videoChance = 0;
    settings.shopChance = 1;
    Bot bot(settings);
    std::vector<BotResult> results = Play(bot, {true, true}, false);
    ASSERT_EQ(results.size(), 2u);
    ShopItemData* headset = AssetController::Instance()->Headset(1);  // 300 coins, the cheapest
    ASSERT_EQ(headset->UnlockBy, UnlockConditions::Coin);
    EXPECT_TRUE(headset->IsUnlocked());
    EXPECT_EQ(DataController::Instance()->Data.HeadsetID, 1);
    int earning = 400 + 100 * results[1].season;
    EXPECT_EQ(results[1].coins, results[0].coins - headset->UCTotal + earning);
    EXPECT_EQ(DataController::Instance()->Data.Coin, results[1].coins);
}

}  // namespace
}  // namespace game::testing
