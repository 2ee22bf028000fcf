#include "sdk/analytics_log.h"

#include "core/log.h"
#include "store/file_io.h"

namespace eng {

void AnalyticsLog::Open(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    path_ = path;
    if (path.empty()) return;
    // A line cut short by a kill is ended, so the next event starts on a line of its own.
    std::string last;
    if (FileIO::ReadTail(path, 1, last) == FileIO::ReadStatus::Ok && !last.empty() && last.back() != '\n')
        FileIO::AppendLine(path, "");
}

// No sync per line: once write() returns the line is in the kernel's hands and survives the game
// being killed; only a power cut can still lose the last lines, and a phone's disk is too slow to
// wait on for every event. AppendLine hands the line and its newline to one write call, so a
// reader sees either the whole line or, at worst, a cut tail that it skips.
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
    std::lock_guard<std::mutex> lock(mutex_);
    if (path_.empty()) return false;
    return FileIO::AppendLine(path_, text);
}

AnalyticsLog& AnalyticsEvents() {
    static AnalyticsLog log;
    return log;
}

int ReadAnalyticsLog(const std::string& path, std::vector<AnalyticsRecord>& out) {
    out.clear();
    std::string text;
    if (FileIO::ReadFile(path, text) != FileIO::ReadStatus::Ok) return 0;
    int skipped = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            ++skipped;
            break;
        }
        auto j = nlohmann::ordered_json::parse(text.begin() + static_cast<long>(start), text.begin() + static_cast<long>(end), nullptr, false);
        start = end + 1;
        if (j.is_discarded() || !j.is_object() || !j.contains("service") || !j["service"].is_string() ||
            !j.contains("name") || !j["name"].is_string() || !j.contains("params") || !j["params"].is_object()) {
            ++skipped;
            continue;
        }
        out.push_back({j["service"].get<std::string>(), j["name"].get<std::string>(), j["params"]});
    }
    return skipped;
}

}  // namespace eng
