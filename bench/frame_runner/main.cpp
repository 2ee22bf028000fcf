// The level frame benchmark without a benchmark library, so that the same measurement builds both
// natively and to WebAssembly (run in node by tools/bench-web): every kind's level, warmed up by
// the auto-player, then a fixed number of frames timed one by one on a steady clock.
//   recess-frame-bench [--kinds A,B] [--frames N] [--json] [--trace-allocs FILE]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../level_frame.h"

namespace {

// An empty list admits every kind. Otherwise each comma-separated entry must equal the name in
// full, case and spaces included, so a prefix does not match. With "A,B" the entries start at 0
// and 2; the last one ends at the string's size, 3, which moves start to 4 and ends the loop.
bool Listed(const std::string& kinds, const char* game) {
    if (kinds.empty()) return true;
    size_t start = 0;
    while (start <= kinds.size()) {
        size_t comma = kinds.find(',', start);
        if (comma == std::string::npos) comma = kinds.size();
        if (kinds.compare(start, comma - start, game) == 0) return true;
        start = comma + 1;
    }
    return false;
}

// The return value is main's exit status: 2 after a bad option, 0 when help was asked for. Both
// print to stderr, so stdout carries results only.
int Usage(const char* error) {
    if (error) std::fprintf(stderr, "recess-frame-bench: %s\n", error);
    std::fprintf(stderr,
                 "usage: recess-frame-bench [--kinds A,B] [--frames N] [--json] [--trace-allocs FILE]\n"
                 "  --kinds         only these kinds (names as the table prints them)\n"
                 "  --frames        frames measured per kind once warm (default %d)\n"
                 "  --json          a JSON line per kind instead of the table\n"
                 "  --trace-allocs  the call stack of every allocation over the measured frames, as\n"
                 "                  offsets for addr2line (native only)\n",
                 bench::kLevelFrames);
    return error ? 2 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string kinds, tracePath;
    int frames = bench::kLevelFrames;
    bool json = false;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        // Advances the loop's own i, so the value is not read again as an option; null when the
        // option came last.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (!std::strcmp(a, "--kinds")) {
            const char* v = value();
            if (!v) return Usage("--kinds needs a list of kinds");
            kinds = v;
        } else if (!std::strcmp(a, "--frames")) {
            const char* v = value();
            char* end = nullptr;
            long n = v ? std::strtol(v, &end, 10) : 0;
            // The null test must come first, since end is only set when there was a value to
            // parse. "12x" leaves end at the x and is refused; an empty string parses as 0 and
            // fails the lower bound.
            if (!v || *end || n < 1 || n > 100000) return Usage("--frames needs a number from 1 to 100000");
            frames = static_cast<int>(n);
        } else if (!std::strcmp(a, "--json")) {
            json = true;
        } else if (!std::strcmp(a, "--trace-allocs")) {
            const char* v = value();
            if (!v) return Usage("--trace-allocs needs a file name");
            tracePath = v;
        } else if (!std::strcmp(a, "--help") || !std::strcmp(a, "-h")) {
            return Usage(nullptr);
        } else {
            return Usage((std::string("unknown option ") + a).c_str());
        }
    }
    std::FILE* trace = nullptr;
    if (!tracePath.empty() && !(trace = std::fopen(tracePath.c_str(), "w"))) {
        std::fprintf(stderr, "recess-frame-bench: cannot write %s\n", tracePath.c_str());
        return 1;
    }

    std::vector<bench::LevelFrameResult> results;
    for (const bench::LevelFrameRow& row : bench::LevelFrameRows()) {
        // Rows at level 0 are passed over even when named, so they can leave the results empty.
        if (!Listed(kinds, row.game) || bench::LevelOfRow(row) == 0) continue;
        // Written before measuring, so the trace lines that follow belong to this kind.
        if (trace) std::fprintf(trace, "kind %s\n", row.game);
        bench::LevelFrameResult r = bench::MeasureLevelFrames(row, frames, trace);
        if (json) {
            std::printf("{\"game\":\"%s\",\"level\":%d,\"ready\":%s,\"frames\":%d,\"meanMs\":%.5f,\"worstMs\":%.5f,"
                        "\"allocsPerFrame\":%.4f,\"endedInside\":%s}\n",
                        r.game.c_str(), r.level, r.ready ? "true" : "false", r.frames, r.meanMs, r.worstMs,
                        r.allocsPerFrame, r.endedInside ? "true" : "false");
            // Sends each line out as its kind finishes, even when stdout is a buffered pipe.
            std::fflush(stdout);
        }
        // Moves r's strings away, so the JSON line has to be printed first.
        results.push_back(std::move(r));
    }
    if (trace) std::fclose(trace);
    if (results.empty()) {
        std::fprintf(stderr, "recess-frame-bench: no kind matches --kinds %s\n", kinds.c_str());
        return 2;
    }
    if (!json) bench::PrintLevelFrames(results, stdout);
    bool allReady = true;
    // One kind that was not ready makes the exit status 1, though its result is still printed.
    for (const bench::LevelFrameResult& r : results) allReady = allReady && r.ready;
    return allReady ? 0 : 1;
}
