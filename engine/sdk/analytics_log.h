// The local stand-in for the analytics, game-analytics and attribution services: every event
// becomes one JSON line, {"service":..,"name":..,"params":{..}}, appended to a file in the data
// folder. Writing is safe from any thread; each line reaches the file before Write returns.
#pragma once
#include <mutex>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {

// A parameter's value: text, whole number or double, as the services take them.
using AnalyticsValue = std::variant<std::string, long long, double>;
// Parameters in the order they were given; the line keeps that order.
using AnalyticsParams = std::vector<std::pair<std::string, AnalyticsValue>>;

class AnalyticsLog {
public:
    static constexpr const char* kFileName = "analytics.jsonl";

    // Sends events to `path` from now on (empty: events are dropped). A file whose last line was
    // cut short by a crash gets its line ended first, so the next event starts a line of its own.
    void Open(const std::string& path);
    void Close() { Open(""); }
    const std::string& Path() const { return path_; }

    // One line per event. False (and logged) when the line could not be written, or no file is open.
    bool Write(const std::string& service, const std::string& name, const AnalyticsParams& params = {});

private:
    std::mutex mutex_;
    std::string path_;
};

// The game's event file, opened at boot.
AnalyticsLog& AnalyticsEvents();

struct AnalyticsRecord {
    std::string service, name;
    nlohmann::ordered_json params;  // an object
};

// Reads every whole line of an event file into `out` (cleared first). A trailing line without
// its newline is a write cut short and is skipped; so is any line that is not an event. Returns
// the number of lines skipped; a missing file reads as empty.
int ReadAnalyticsLog(const std::string& path, std::vector<AnalyticsRecord>& out);

}  // namespace eng
