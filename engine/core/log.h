// One-line log messages at info or error level. Lines go to standard error and, once a file is
// set, to the log file as well; tests can capture them with a sink.
#pragma once
#include <cstdarg>
#include <functional>
#include <string>

#include "store/log_file.h"

namespace eng {

enum class LogLevel { Info, Error };

namespace Log {
void Info(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void Error(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void Write(LogLevel level, const std::string& line);
// Appends every line to `path` from now on (empty path: stop). The file keeps to `settings`: past
// its cap it becomes `<path>.1` and a fresh one starts, and while the disk is nearly full lines
// stay out of it (one line in it says so) but still reach standard error and the sink.
void SetFile(const std::string& path, const LogFileSettings& settings = {});
// Lines below `level` are not printed to standard error (they still reach the file and sinks).
void SetConsoleLevel(LogLevel level);
// Receives every line; used by tests to check what was logged. Pass nullptr to remove.
void SetSink(std::function<void(LogLevel, const std::string&)> sink);
}  // namespace Log

}  // namespace eng
