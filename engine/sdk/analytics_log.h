// The local stand-in for the analytics, game-analytics and attribution services: every event
// becomes one JSON line, {"service":..,"name":..,"params":{..}}, appended to a file in the data
// folder. Writing is safe from any thread; each line reaches the file before Write returns.
// The file keeps to a cap (1 MB): past it the older events move to `<file>.1`, replacing the
// ones before them, so the newest are always kept. While the disk is nearly full events are
// dropped, so the save keeps its room; the log says once when that starts and when it ends.
#pragma once
#include <mutex>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "store/log_file.h"

namespace eng {

// A parameter's value: text, whole number or double, as the services take them.
using AnalyticsValue = std::variant<std::string, long long, double>;
// Parameters in the order they were given; the line keeps that order.
using AnalyticsParams = std::vector<std::pair<std::string, AnalyticsValue>>;

class AnalyticsLog {
public:
    static constexpr const char* kFileName = "analytics.jsonl";

    // Sends events to `path` from now on (empty: events are dropped), within `settings` (the cap,
    // the disk's reserve). A file whose last line was cut short by a crash gets its line ended
    // first, so the next event starts a line of its own. The file is opened for each event, so one
    // moved away to be sent off is started afresh.
    void Open(const std::string& path, LogFileSettings settings = {});
    void Close() { Open(""); }
    std::string Path() const;

    // One line per event. False when the line was not written: no file is open, the disk is
    // nearly full, or the write failed (logged once until a line goes through again).
    bool Write(const std::string& service, const std::string& name, const AnalyticsParams& params = {});

private:
    mutable std::mutex mutex_;
    LogFile file_;
    bool failing_ = false;
};

// The game's event file, opened at boot.
AnalyticsLog& AnalyticsEvents();

struct AnalyticsRecord {
    std::string service, name;
    nlohmann::ordered_json params;  // an object
};

// Reads every whole line of an event file into `out` (cleared first), oldest first: the lines
// rotated out to `<path>.1`, then those of `path`. A trailing line without its newline is a
// write cut short and is skipped; so is any line that is not an event, or nests too deep to be
// read safely. Returns the number of lines skipped; a missing file reads as empty.
int ReadAnalyticsLog(const std::string& path, std::vector<AnalyticsRecord>& out);

}  // namespace eng
