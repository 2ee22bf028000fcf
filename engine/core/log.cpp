#include "core/log.h"

#include <cstdio>
#include <vector>

namespace eng::Log {
namespace {
struct State {
    FILE* file = nullptr;
    LogLevel consoleLevel = LogLevel::Info;
    std::function<void(LogLevel, const std::string&)> sink;
};
State& S() {
    static State s;
    return s;
}

std::string Format(const char* fmt, va_list args) {
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n <= 0) return {};
    std::string out(static_cast<size_t>(n), '\0');
    std::vsnprintf(out.data(), out.size() + 1, fmt, args);
    return out;
}
}  // namespace

void Write(LogLevel level, const std::string& line) {
    State& s = S();
    const char* prefix = level == LogLevel::Error ? "error: " : "";
    if (level >= s.consoleLevel) std::fprintf(stderr, "%s%s\n", prefix, line.c_str());
    if (s.file) {
        std::fprintf(s.file, "%s%s\n", prefix, line.c_str());
        std::fflush(s.file);
    }
    if (s.sink) s.sink(level, line);
}

void Info(const char* fmt, ...) {
    va_list a;
    va_start(a, fmt);
    Write(LogLevel::Info, Format(fmt, a));
    va_end(a);
}

void Error(const char* fmt, ...) {
    va_list a;
    va_start(a, fmt);
    Write(LogLevel::Error, Format(fmt, a));
    va_end(a);
}

void SetFile(const std::string& path) {
    State& s = S();
    if (s.file) std::fclose(s.file);
    s.file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
}

void SetConsoleLevel(LogLevel level) { S().consoleLevel = level; }

void SetSink(std::function<void(LogLevel, const std::string&)> sink) { S().sink = std::move(sink); }

}  // namespace eng::Log
