// The analytics event file: opening it mends a line cut short, and the reader then accounts for
// every line as an event or a skipped line.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "sdk/analytics_log.h"
#include "store/file_io.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = fuzz::FreshDir("events") + "/" + eng::AnalyticsLog::kFileName;
    fuzz::WriteFile(path, data, size);
    {
        eng::AnalyticsLog log;
        log.Open(path);
    }
    std::string text;
    fuzz::Check(eng::FileIO::ReadFile(path, text) == eng::FileIO::ReadStatus::Ok, "the event file reads");
    fuzz::Check(text.empty() || text.back() == '\n', "an opened event file ends with a whole line");

    std::vector<eng::AnalyticsRecord> events;
    int skipped = eng::ReadAnalyticsLog(path, events);
    // Only a file past its cap has older lines moved aside, and the reader takes those too.
    if (!eng::FileIO::FileExists(path + ".1")) {
        size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
        fuzz::Check(events.size() + static_cast<size_t>(skipped) == lines, "every line is an event or a skipped line");
    }
    for (const eng::AnalyticsRecord& e : events) fuzz::Check(e.params.is_object(), "an event's params are an object");
    return 0;
}
