#include "core/log.h"

#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

namespace eng::Log {
namespace {
struct State {
    // Guards the file alone: the file access and the analytics log may say something from a worker.
    std::mutex fileMutex;
    LogFile file;
    bool fileFailing = false;  // said once; quiet until a line reaches the file again
    LogLevel consoleLevel = LogLevel::Info;
    std::function<void(LogLevel, const std::string&)> sink;
};
State& S() {
    static State s;
    return s;
}

// Formats into `out`, which keeps its room: a line no longer than the longest before it takes no
// allocation.
void FormatInto(std::string& out, const char* fmt, va_list args) {
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    if (n > 0) std::vsnprintf(out.data(), out.size() + 1, fmt, args);
}

std::string Format(const char* fmt, va_list args) {
    std::string out;
    FormatInto(out, fmt, args);
    return out;
}

// Info and Error format into this thread's line; a line logged while one is being written (from
// a sink) gets a string of its own.
struct LineBuffer {
    std::string text;
    bool busy = false;
};
thread_local LineBuffer tLine;

std::string Printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* fmt, ...) {
    va_list a;
    va_start(a, fmt);
    std::string out = Format(fmt, a);
    va_end(a);
    return out;
}

const char* Prefix(LogLevel level) { return level == LogLevel::Error ? "error: " : ""; }

using Notes = std::vector<std::pair<LogLevel, std::string>>;

// What the file itself has to say (it pauses, resumes, fails) goes to the console and the sink
// like any line, and into the file where it can, so that a reader of the file sees why it stops.
void ToFile(State& s, LogLevel level, const std::string& line, Notes& notes) {
    LogFile& f = s.file;
    LogFile::Admission admit = f.Admit();
    if (admit.changed) {
        std::string note =
            admit.allowed ? Printf("log: the disk has room again; %lld lines were left out of this file", admit.held)
                          : Printf("log: less than %g MB free on the disk: this file pauses so the save keeps its room",
                                   static_cast<double>(f.Settings().reserveBytes) / (1 << 20));
        LogLevel noteLevel = admit.allowed ? LogLevel::Info : LogLevel::Error;
        f.Append(Prefix(noteLevel) + note);
        notes.emplace_back(noteLevel, std::move(note));
    }
    if (!admit.allowed) return;
    // An error's line carries its prefix; any other goes as it is, with no copy.
    const char* prefix = Prefix(level);
    std::string prefixed = *prefix ? prefix + line : std::string();
    const std::string& text = *prefix ? prefixed : line;
    LogFile::Result result = f.Append(text);
    if (result == LogFile::Result::TooLong) {
        std::string cut = Printf(" [cut from %zu bytes]", text.size());
        long long room = f.Settings().maxBytes - static_cast<long long>(cut.size()) - 1;
        if (room > 0) result = f.Append(text.substr(0, static_cast<size_t>(room)) + cut);
    }
    if (result == LogFile::Result::Failed) {
        if (!s.fileFailing) notes.emplace_back(LogLevel::Error, "log: " + f.Error() + "; lines go to standard error only until it works");
        s.fileFailing = true;
        return;
    }
    s.fileFailing = false;
    if (result == LogFile::Result::Restarted) notes.emplace_back(LogLevel::Error, "log: " + f.Error());
}

void Show(State& s, LogLevel level, const std::string& line) {
    if (level >= s.consoleLevel) std::fprintf(stderr, "%s%s\n", Prefix(level), line.c_str());
    if (s.sink) s.sink(level, line);
}
}  // namespace

void Write(LogLevel level, const std::string& line) {
    State& s = S();
    Notes notes;
    {
        std::lock_guard<std::mutex> lock(s.fileMutex);
        if (s.file.IsOpen()) ToFile(s, level, line, notes);
    }
    for (const auto& [noteLevel, note] : notes) Show(s, noteLevel, note);
    Show(s, level, line);
}

namespace {
void WriteFormatted(LogLevel level, const char* fmt, va_list args) {
    if (tLine.busy) {
        Write(level, Format(fmt, args));
        return;
    }
    tLine.busy = true;
    FormatInto(tLine.text, fmt, args);
    Write(level, tLine.text);
    tLine.busy = false;
}
}  // namespace

void Info(const char* fmt, ...) {
    va_list a;
    va_start(a, fmt);
    WriteFormatted(LogLevel::Info, fmt, a);
    va_end(a);
}

void Error(const char* fmt, ...) {
    va_list a;
    va_start(a, fmt);
    WriteFormatted(LogLevel::Error, fmt, a);
    va_end(a);
}

void SetFile(const std::string& path, const LogFileSettings& settings) {
    State& s = S();
    std::string failed;
    {
        std::lock_guard<std::mutex> lock(s.fileMutex);
        s.fileFailing = false;
        if (!s.file.Open(path, settings)) failed = "log: " + s.file.Error();
    }
    if (!failed.empty()) Show(s, LogLevel::Error, failed);
}

void SetConsoleLevel(LogLevel level) { S().consoleLevel = level; }

void SetSink(std::function<void(LogLevel, const std::string&)> sink) { S().sink = std::move(sink); }

}  // namespace eng::Log
