// The save and the event log survive a killed process together. The auto-player, with ads on, is
// killed with SIGKILL at random instants of a long run (boot, app-open ads, play, the reward
// screen, videos, the shop, scene reloads) and started again on the same data folder. After each
// kill the store must read cleanly, hold at least the progress the run had printed and never
// trail the log; after the restart that follows, the save and the log must agree exactly: the
// saved coins are what the log says was earned less what the shop took, and every level won or
// skipped is in the log once.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../shell/game_fixture.h"
#include "sdk/analytics_log.h"

extern char** environ;

namespace game::testing {
namespace {

using Json = nlohmann::json;

// Ad units set, every tuning value left at its default.
constexpr const char* kAdsOn = R"({"sdkKey":"test-key-0000","interstitialUnitId":"inter-test","rewardedUnitId":"rewarded-test",
    "bannerUnitId":"banner-test","appOpenAppId":"app-test","appOpenUnitId":"aoa-test"})";

struct Run {
    std::vector<Json> results;  // the printed result lines, a line cut by the kill left out
    std::vector<int> buys;      // the prices of the shop purchases it announced
    bool killed = false;
    int status = 0;
};

// Runs the bot on `dataDir` (seed `seed`) and kills it after `killAfterMs` milliseconds, or lets it
// stop by itself after `frames` frames when `killAfterMs` is 0. Safe to call from several threads:
// everything the child needs is made before it is spawned.
Run RunBot(const std::string& dataDir, const std::string& outPath, uint64_t seed, int killAfterMs, long frames) {
    std::vector<std::string> args = {RECESS_BIN, "--headless", "--bot", "--levels", "100000", "--bot-skill", "0.8",
                                     "--seed", std::to_string(seed), "--data-dir", dataDir};
    if (frames > 0) args.insert(args.end(), {"--frames", std::to_string(frames)});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string errPath = outPath + ".err";  // the log beside the output: it names the bot's purchases
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    Run run;
    int spawned = posix_spawn(&pid, RECESS_BIN, &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) {
        run.status = -1;
        return run;
    }
    bool ended = false;
    if (killAfterMs > 0) {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(killAfterMs);
        while (!ended && std::chrono::steady_clock::now() < until) {
            ended = waitpid(pid, &run.status, WNOHANG) == pid;
            if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!ended) {
            kill(pid, SIGKILL);
            run.killed = true;
        }
    }
    if (!ended) waitpid(pid, &run.status, 0);

    std::stringstream lines(ReadAll(outPath));
    for (std::string line; std::getline(lines, line);) {
        Json r = Json::parse(line, nullptr, false);
        if (r.is_object()) run.results.push_back(std::move(r));
    }
    std::string log = ReadAll(errPath);
    for (size_t at = log.find("bot: buys "); at != std::string::npos; at = log.find("bot: buys ", at + 1)) {
        size_t price = log.find(" for ", at);
        if (price != std::string::npos) run.buys.push_back(std::atoi(log.c_str() + price + 5));
    }
    return run;
}

struct Saved {
    bool readable = true;
    int level = 1;  // the level the save starts on
    long long coins = 0;
    int payoutLevel = 0;  // the level whose payout is owed, 0: none
    bool eventsUnlogged = false;
};

Saved ReadSave(const std::string& dataDir) {
    Saved s;
    std::string text = ReadAll(dataDir + "/store.json");
    if (text.empty()) return s;
    Json store = Json::parse(text, nullptr, false);
    if (!store.is_object()) {
        s.readable = false;
        return s;
    }
    if (store.contains("PendingPayout")) {
        Json p = Json::parse(store["PendingPayout"].get<std::string>(), nullptr, false);
        s.payoutLevel = p.is_object() ? p.value("Level", -1) : -1;
    }
    s.eventsUnlogged = store.contains("UnloggedEvents");
    if (!store.contains("com.zo..gamedata")) return s;
    Json data = Json::parse(store["com.zo..gamedata"].get<std::string>(), nullptr, false);
    if (!data.is_object()) {
        s.readable = false;
        return s;
    }
    s.coins = data.value("Coin", 0LL);
    s.level = std::max(1, data.value("LevelIndex", 1));
    return s;
}

// What the event log says about the progress.
struct Logged {
    long long earned = 0;
    std::multiset<std::string> completed, skipped, checkpoints;
};

Logged ReadLog(const std::string& dataDir) {
    std::vector<eng::AnalyticsRecord> events;
    eng::ReadAnalyticsLog(dataDir + "/analytics.jsonl", events);
    Logged l;
    for (const auto& e : events) {
        if (e.service != "analytics") continue;
        if (e.name == "earn_virtual_currency") l.earned += e.params.value("value", 0LL);
        else if (e.name == "level_complete") l.completed.insert(e.params.value("level", std::string()));
        else if (e.name.rfind("skip_", 0) == 0) l.skipped.insert(e.name.substr(5));
        else if (e.name.rfind("checkpoint_", 0) == 0) l.checkpoints.insert(e.name.substr(11));
    }
    return l;
}

std::string Padded(int level) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%03d", level);
    return buf;
}

// One data folder killed and restarted `kills` times; the problems found, each with where.
std::vector<std::string> KillChain(const std::string& dir, uint64_t seed, int kills, int killSpanMs, int& levelReached) {
    std::vector<std::string> problems;
    std::string data = dir + "/data";
    std::filesystem::create_directories(data);
    std::ofstream(data + "/settings.json") << kAdsOn;
    std::mt19937_64 rng(seed);
    int level = 1;             // the saved level before the run
    long long spent = 0;       // coins the shop surely took
    int promisedCoins = 0;     // the coins the last printed result showed
    for (int k = 0; k < kills; ++k) {
        int ms = std::uniform_int_distribution<int>(1, killSpanMs)(rng);
        uint64_t gameSeed = rng() % 1000000;
        std::string where = "seed " + std::to_string(seed) + ", kill " + std::to_string(k) + " (game seed " +
                            std::to_string(gameSeed) + ", after " + std::to_string(ms) + " ms): ";
        auto expect = [&](bool ok, const std::string& what) {
            if (!ok) problems.push_back(where + what);
            return ok;
        };
        std::vector<int> uncertain;  // the last purchase each run announced may not have been made
        // The level the printed results promise is saved, and whether a skip may follow it (a loss
        // is printed the same whether it was replayed or skipped).
        bool mayHaveSkipped = false;
        auto account = [&](const Run& run, const char* which) {
            for (int price : run.buys) spent += price;
            if (!run.buys.empty()) uncertain.push_back(run.buys.back());
            int promised = level;
            mayHaveSkipped = false;
            for (const Json& r : run.results) {
                int at = r["level"].get<int>();
                expect(at == promised || (mayHaveSkipped && at == promised + 1),
                       std::string("the ") + which + " did not carry on from the level before: " + r.dump());
                mayHaveSkipped = r["result"] != "win";
                promised = at + (mayHaveSkipped ? 0 : 1);
                promisedCoins = r["coins"].get<int>();
            }
            return promised;
        };
        auto levelKept = [&](int saved, int promised) { return saved >= promised && saved <= promised + 1 + (mayHaveSkipped ? 1 : 0); };

        Run killed = RunBot(data, dir + "/out.txt", gameSeed, ms, 0);
        if (!killed.killed) {
            // Its last words say why (the auto-player names the screen and level it was stuck on).
            std::string err = ReadAll(dir + "/out.txt.err");
            size_t at = err.find("the game is stuck");
            std::string why = at == std::string::npos ? "" : err.substr(at, err.find('\n', at) - at);
            expect(false, "the run ended by itself, status " + std::to_string(killed.status) + ": " + why);
            break;
        }
        int promised = account(killed, "killed run");
        // Right after the kill: what was printed was saved, and the log never runs ahead of the save.
        Saved saved = ReadSave(data);
        if (!expect(saved.readable, "store.json is not readable after the kill")) break;
        expect(levelKept(saved.level, promised), "saved level " + std::to_string(saved.level) + ", printed up to " + std::to_string(promised));
        Logged logged = ReadLog(data);
        expect(logged.earned <= saved.coins + spent, "the log has coins the save never got");
        expect(static_cast<int>(logged.completed.size() + logged.skipped.size()) <= saved.level - 1,
               "the log has a level the save has not passed");

        Run restart = RunBot(data, dir + "/restart.txt", gameSeed + 1, 0, 900);
        expect(WIFEXITED(restart.status) && WEXITSTATUS(restart.status) == 0,
               "the restart failed, status " + std::to_string(restart.status));
        level = saved.level;
        promised = account(restart, "restart");
        saved = ReadSave(data);
        if (!expect(saved.readable, "store.json is not readable after the restart")) break;
        // It stops at its last frame, perhaps on a reward screen: that payout is owed, not lost.
        expect(levelKept(saved.level, promised),
               "saved level " + std::to_string(saved.level) + " after the restart printed up to " + std::to_string(promised));
        expect(!saved.eventsUnlogged, "events are still unlogged after a clean exit");
        expect(saved.payoutLevel == 0 || saved.payoutLevel >= level,
               "level " + std::to_string(saved.payoutLevel) + "'s payout was not paid at the restart");
        level = saved.level;
        logged = ReadLog(data);
        // The coins: earned less spent, where a purchase announced just before a stop may not have
        // happened.
        long long expected = logged.earned - spent;
        bool matched = false;
        for (unsigned mask = 0; mask < (1u << uncertain.size()) && !matched; ++mask) {
            long long undone = 0;
            for (size_t i = 0; i < uncertain.size(); ++i)
                if (mask & (1u << i)) undone += uncertain[i];
            if (saved.coins == expected + undone) {
                matched = true;
                spent -= undone;
            }
        }
        expect(matched, "saved coins " + std::to_string(saved.coins) + ", the log earned " + std::to_string(logged.earned) +
                            " and the shop took " + std::to_string(spent));
        expect(saved.coins + spent >= promisedCoins, "fewer coins than the last printed result");
        // Every level passed is in the log once: won (with its checkpoint) or skipped.
        expect(static_cast<int>(logged.completed.size() + logged.skipped.size()) == saved.level - 1,
               std::to_string(logged.completed.size()) + " wins and " + std::to_string(logged.skipped.size()) +
                   " skips logged for saved level " + std::to_string(saved.level));
        for (const auto& l : std::set<std::string>(logged.completed.begin(), logged.completed.end()))
            expect(logged.completed.count(l) == 1, "level " + l + " logged as won more than once");
        for (const auto& l : std::set<std::string>(logged.skipped.begin(), logged.skipped.end()))
            expect(logged.skipped.count(l) == 1, "level " + l + " logged as skipped more than once");
        expect(logged.checkpoints == logged.completed, "a checkpoint for each win");
        for (const Run* run : {&killed, &restart})
            for (const Json& r : run->results)
                if (r["result"] == "win")
                    expect(logged.completed.count(Padded(r["level"].get<int>())) == 1, "printed win not logged: " + r.dump());
        for (const auto& f : std::filesystem::directory_iterator(data))
            expect(f.path().filename().string().find("corrupt") == std::string::npos, "kept aside: " + f.path().string());
        if (!problems.empty()) break;  // the rest would only repeat it
        uncertain.clear();
    }
    levelReached = level;
    return problems;
}

TEST(Durability, AKilledGameLosesAtMostTheLevelInPlayAndItsLogAgrees) {
    constexpr int kChains = 4, kKillsPerChain = 25;
    uint64_t seed = 20261225;
    if (const char* s = std::getenv("RECESS_KILL_SEED")) seed = std::strtoull(s, nullptr, 10);
    std::string dir = MakeTempDir();
    // The kill instants are spread over about four levels' time on this machine and build (a
    // sanitizer build is several times slower): a calibration run of about two levels' frames.
    std::filesystem::create_directories(dir + "/calibrate");
    std::ofstream(dir + "/calibrate/settings.json") << kAdsOn;
    auto t0 = std::chrono::steady_clock::now();
    RunBot(dir + "/calibrate", dir + "/calibrate.txt", 99, 0, 2 * 4000);
    int twoLevelsMs = static_cast<int>(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    int span = std::max(50, 2 * twoLevelsMs);
    if (const char* s = std::getenv("RECESS_KILL_SPAN")) span = std::atoi(s);  // to replay a failure's kills

    std::vector<std::vector<std::string>> problems(kChains);
    std::vector<int> reached(kChains, 1);
    std::vector<std::thread> chains;
    for (int c = 0; c < kChains; ++c)
        chains.emplace_back([&, c] {
            std::string chainDir = dir + "/chain" + std::to_string(c);
            problems[c] = KillChain(chainDir, seed * 16 + c, kKillsPerChain, span, reached[c]);
        });
    for (auto& t : chains) t.join();
    for (int c = 0; c < kChains; ++c) {
        for (const std::string& p : problems[c]) ADD_FAILURE() << p << " (RECESS_KILL_SEED=" << seed << ", RECESS_KILL_SPAN=" << span << ")";
        EXPECT_GT(reached[c], 3) << "chain " << c << " made little progress across its kills";
    }
    // A failed chain's folder stays for a look (the data folder, the runs' output and logs).
    if (!HasFailure()) (void)std::system(("rm -rf '" + dir + "'").c_str());
    else std::printf("kept %s\n", dir.c_str());
}

}  // namespace
}  // namespace game::testing
