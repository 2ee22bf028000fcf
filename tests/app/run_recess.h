// The game binary run from a test as a shell runs it: its exit code, standard output and standard
// error, kept apart.
#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/shell/game_fixture.h"

namespace game::testing {

struct BinRun {
    int exitCode = -1;
    std::string out, err;
};

// Runs `recess args`; a run that never ends is stopped after `limitSeconds` (exit code 124).
inline BinRun RunRecess(const std::string& args, int limitSeconds = 300) {
    BinRun r;
    std::string scratch = MakeTempDir(), errPath = scratch + "/stderr.txt";
    std::string cmd = "timeout -k 5 " + std::to_string(limitSeconds) + " " + std::string(RECESS_BIN) + " " + args + " 2>'" +
                      errPath + "'";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) {
        std::error_code ignored;
        std::filesystem::remove_all(scratch, ignored);
        return r;
    }
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = ReadAll(errPath);
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    return r;
}

}  // namespace game::testing
