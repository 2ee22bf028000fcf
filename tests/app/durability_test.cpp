// The save survives a killed process: the auto-player is killed with SIGKILL at moments spread
// over boot, play, payouts and scene reloads, and after each kill the store must read cleanly and
// hold at least the progress the run had already printed; the next run picks up from it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../shell/game_fixture.h"

namespace game::testing {
namespace {

using Json = nlohmann::json;

// Starts the bot on `dataDir` for `levels` results with its standard output in `outPath`; kills it
// after `ms` milliseconds unless it ended first. True when it was killed.
bool RunAndKill(const std::string& dataDir, const std::string& outPath, int seed, int ms, int levels = 40) {
    pid_t pid = fork();
    if (pid == 0) {
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The log beside the output: it names the bot's shop purchases.
        int err = open((outPath + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(err, 2);
        std::string s = std::to_string(seed), n = std::to_string(levels);
        execl(RECESS_BIN, RECESS_BIN, "--headless", "--bot", "--levels", n.c_str(), "--bot-skill", "0.8", "--seed", s.c_str(),
              "--data-dir", dataDir.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    int status = 0;
    while (std::chrono::steady_clock::now() < until) {
        if (waitpid(pid, &status, WNOHANG) == pid) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return true;
}

// The level the saved progress would start on: 1 on a fresh save.
int SavedLevel(const std::string& dataDir, int& coins) {
    coins = 0;
    std::string text = ReadAll(dataDir + "/store.json");
    if (text.empty()) return 1;
    Json store = Json::parse(text, nullptr, false);
    EXPECT_TRUE(store.is_object()) << "store.json is not readable after a kill";
    if (!store.is_object() || !store.contains("com.zo..gamedata")) return 1;
    Json data = Json::parse(store["com.zo..gamedata"].get<std::string>(), nullptr, false);
    EXPECT_TRUE(data.is_object());
    coins = data.value("Coin", 0);
    return std::max(1, data.value("LevelIndex", 1));
}

TEST(Durability, AKilledGameLosesAtMostTheLevelInPlay) {
    std::string dir = MakeTempDir();
    std::string data = dir + "/data";
    int level = 1, coins = 0;
    // Kill moments spread over boot, the first levels, payouts and reloads, scaled to how long two
    // levels take on this machine and build (a sanitizer build is several times slower).
    auto t0 = std::chrono::steady_clock::now();
    RunAndKill(dir + "/calibrate", dir + "/calibrate.txt", 99, 600000, 2);
    double twoLevelsMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    int seed = 1;
    for (double share : {0.01, 0.1, 0.3, 0.6, 1.0, 1.4, 1.8, 2.2, 2.6, 3.0}) {
        int ms = std::max(1, static_cast<int>(share * twoLevelsMs));
        SCOPED_TRACE("killed after " + std::to_string(ms) + " ms");
        std::string outPath = dir + "/out.txt";
        RunAndKill(data, outPath, seed++, ms);
        // What the run printed had been saved: a printed win is never lost.
        int promised = level, promisedCoins = coins;
        std::stringstream lines(ReadAll(outPath));
        for (std::string line; std::getline(lines, line);) {
            Json r = Json::parse(line, nullptr, false);
            if (!r.is_object()) continue;  // the line being written when it died
            EXPECT_EQ(r["level"].get<int>(), promised) << line;  // it carried on from the saved level
            promised = r["level"].get<int>() + (r["result"] == "win" ? 1 : 0);
            promisedCoins = r["coins"].get<int>();
        }
        int savedCoins = 0;
        int saved = SavedLevel(data, savedCoins);
        EXPECT_GE(saved, promised);
        EXPECT_LE(saved, promised + 1);  // the level in play may have been won just before the kill
        // Coins the bot spent in the shop after its last printed result are gone on purpose.
        std::string log = ReadAll(outPath + ".err");
        int spent = 0;
        for (size_t at = log.find("bot: buys "); at != std::string::npos; at = log.find("bot: buys ", at + 1)) {
            size_t price = log.find(" for ", at);
            if (price != std::string::npos) spent += std::atoi(log.c_str() + price + 5);
        }
        EXPECT_GE(savedCoins + spent, promisedCoins);
        if (std::filesystem::exists(data)) {
            for (const auto& f : std::filesystem::directory_iterator(data))
                EXPECT_EQ(f.path().filename().string().find("corrupt"), std::string::npos) << f.path();
        }
        level = saved;
        coins = savedCoins;
    }
    EXPECT_GT(level, 1);  // progress was made across the kills
    (void)std::system(("rm -rf '" + dir + "'").c_str());
}

}  // namespace
}  // namespace game::testing
