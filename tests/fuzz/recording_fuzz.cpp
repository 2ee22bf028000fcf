// A recorded run handed over by a player. Whatever the file holds, the reader takes it or refuses
// it with a line number, and what it took writes out again to a file that reads back the same.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "shell/recording.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    game::Recording r;
    std::string error;
    if (!game::ParseRecording(text, r, error)) {
        fuzz::Check(error.rfind("line ", 0) == 0 || error.rfind("empty file", 0) == 0, "a refusal names its line");
        fuzz::Check(r.events.empty(), "a refused file keeps no events");
        return 0;
    }
    long last = 0;
    for (const game::RecordedEvent& e : r.events) {
        fuzz::Check(e.frame >= last && e.frame <= game::kMostRecordedFrames, "frames never go down or past the limit");
        last = e.frame;
    }
    std::string again = game::HeaderLine(r.header) + "\n";
    for (const game::RecordedEvent& e : r.events) again += game::EventLine(e) + "\n";
    if (r.endFrames >= 0) again += game::EndLine(last, r.endFrames, r.endCode) + "\n";
    game::Recording back;
    fuzz::Check(game::ParseRecording(again, back, error), "what the reader took writes out to a readable file");
    fuzz::Check(back.events.size() == r.events.size() && back.endFrames == r.endFrames && back.header.seed == r.header.seed,
                "and reads back the same");
    return 0;
}
