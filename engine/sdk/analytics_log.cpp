#include "sdk/analytics_log.h"

#include <cstdio>
#include <string_view>

#include "core/bounded_json.h"
#include "core/log.h"
#include "store/file_io.h"

namespace eng {
namespace {

using Said = std::vector<std::pair<LogLevel, std::string>>;

}  // namespace

void AnalyticsLog::Open(const std::string& path, LogFileSettings settings) {
    // Opened for each event, so a file moved away (to be sent off) is started afresh.
    // Such a file cannot fail to open: a fault shows, and is logged, with the first event.
    settings.keepOpen = false;
    std::lock_guard<std::mutex> lock(mutex_);
    failing_ = false;
    file_.Open(path, settings);
}

std::string AnalyticsLog::Path() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return file_.Path();
}

// No sync per line: once write() returns the line is in the kernel's hands and survives the game
// being killed; only a power cut can still lose the last lines, and a phone's disk is too slow to
// wait on for every event.
bool AnalyticsLog::Write(const std::string& service, const std::string& name, const AnalyticsParams& params) {
    nlohmann::ordered_json line;
    line["service"] = service;
    line["name"] = name;
    nlohmann::ordered_json p = nlohmann::ordered_json::object();
    for (const auto& [key, value] : params) {
        if (const auto* s = std::get_if<std::string>(&value)) p[key] = *s;
        else if (const auto* n = std::get_if<long long>(&value)) p[key] = *n;
        else p[key] = std::get<double>(value);
    }
    line["params"] = std::move(p);
    // Replacing bad UTF-8 keeps one odd name from throwing away the event.
    std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    bool written = false;
    Said said;  // logged once the lock is let go, since the log's sink may be anything
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!file_.IsOpen()) return false;
        LogFile::Admission admit = file_.Admit();
        if (admit.changed && admit.allowed) {
            said.emplace_back(LogLevel::Info, "analytics: the disk has room again; " + std::to_string(admit.held) +
                                                  " events were dropped meanwhile");
        } else if (admit.changed) {
            char buf[160];
            std::snprintf(buf, sizeof buf, "analytics: less than %g MB free on the disk: events are dropped so the save keeps its room",
                          static_cast<double>(file_.Settings().reserveBytes) / (1 << 20));
            said.emplace_back(LogLevel::Error, buf);
        }
        if (admit.allowed) {
            switch (file_.Append(text)) {
                case LogFile::Result::Written:
                    written = true;
                    failing_ = false;
                    break;
                case LogFile::Result::Restarted:
                    written = true;
                    failing_ = false;
                    said.emplace_back(LogLevel::Error, "analytics: " + file_.Error());
                    break;
                case LogFile::Result::TooLong:
                    said.emplace_back(LogLevel::Error, "analytics: event " + name + " is " + std::to_string(text.size()) +
                                                           " bytes, more than its file may hold; dropped");
                    break;
                case LogFile::Result::Failed:
                    if (!failing_) said.emplace_back(LogLevel::Error, "analytics: " + file_.Error() + "; events are dropped until it works");
                    failing_ = true;
                    break;
            }
        }
    }
    for (const auto& [level, text] : said) Log::Write(level, text);
    return written;
}

AnalyticsLog& AnalyticsEvents() {
    static AnalyticsLog log;
    return log;
}

namespace {

// Appends the events of one file's whole lines to `out`; returns the lines skipped.
int ReadEventLines(const std::string& path, std::vector<AnalyticsRecord>& out) {
    std::string text;
    if (FileIO::ReadFile(path, text) != FileIO::ReadStatus::Ok) return 0;
    const std::string_view all(text);
    int skipped = 0;
    size_t start = 0;
    nlohmann::ordered_json j;
    std::string error;
    while (start < all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string_view::npos) {
            ++skipped;
            break;
        }
        bool parsed = ParseJsonBounded(all.substr(start, end - start), j, error);
        start = end + 1;
        if (!parsed || !j.is_object() || !j.contains("service") || !j["service"].is_string() || !j.contains("name") ||
            !j["name"].is_string() || !j.contains("params") || !j["params"].is_object()) {
            ++skipped;
            continue;
        }
        out.push_back({j["service"].get<std::string>(), j["name"].get<std::string>(), std::move(j["params"])});
    }
    return skipped;
}

}  // namespace

int ReadAnalyticsLog(const std::string& path, std::vector<AnalyticsRecord>& out) {
    out.clear();
    int skipped = ReadEventLines(path + ".1", out);
    return skipped + ReadEventLines(path, out);
}

}  // namespace eng
