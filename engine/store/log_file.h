// An append-only file of text lines, for the game's log and its analytics events, kept from
// taking the room the save needs. It never grows past a cap: the line that would pass it first
// turns the file into `<path>.1` (replacing the older one) and starts a fresh file, so at most
// about twice the cap is on disk and the newest lines are always kept. And it tells its caller to
// hold lines back while the disk has less free space than a reserve, asking the disk only every
// so many lines, bytes or seconds. Nothing here logs, since the log itself stands on it: callers
// learn what happened from the results and say it in their own words. One thread at a time.
#pragma once
#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace eng {

struct LogFileSettings {
    long long maxBytes = 1 << 20;           // a line that would take the file past this rotates it first
    long long reserveBytes = 4 << 20;       // lines are held back while the disk has less free than this,
    long long resumeMarginBytes = 1 << 20;  // and until it has this much more, so a disk at the edge
                                            // does not flip between the two with every check
    int checkEveryLines = 64;               // the free space is asked again after this many lines,
    long long checkEveryBytes = 64 << 10;   // this many bytes written,
    double checkEverySeconds = 1.0;         // or this much wall time, whichever comes first
    bool keepOpen = true;                   // false: opened for each line, so a file moved away (to be
                                            // sent off) is started afresh instead of written on
    // The free bytes of the folder that holds the file (-1: unknown, never held back); null asks
    // the disk (FreeDiskBytes). Tests put a low figure here instead of filling a disk.
    std::function<long long(const std::string& folder)> freeSpace;
};

class LogFile {
public:
    LogFile() = default;
    ~LogFile() { Close(); }
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Appends to `path` from now on. A last line cut short by a crash is ended first, so the next
    // line starts on its own. Kept open, the file is created now and false (with Error()) says it
    // cannot be; opened for each line, it appears with its first line.
    bool Open(const std::string& path, const LogFileSettings& settings = {});
    void Close();
    bool IsOpen() const { return !path_.empty(); }
    const std::string& Path() const { return path_; }
    const LogFileSettings& Settings() const { return settings_; }

    // Whether the next line may be written, from the free space the disk last reported. Each call
    // stands for one line: a refused one is counted as held back.
    struct Admission {
        bool allowed = true;
        bool changed = false;  // holding back begins (not allowed) or ends (allowed) with this line
        long long held = 0;    // when it ends: the lines refused meanwhile
    };
    Admission Admit();

    enum class Result {
        Written,
        Restarted,  // written, but the old lines could not be kept as `.1` and are gone (Error() says why)
        TooLong,    // the line alone is longer than the cap; nothing written
        Failed,     // nothing written (Error() says why)
    };
    // Appends `text` and a newline in one write, rotating first when the line would pass the cap.
    // It does not ask Admit, so a caller can still write the one line saying that it holds back. A
    // write that fails half way is taken back: no half line is left for the next one to run into.
    Result Append(std::string_view text);
    const std::string& Error() const { return error_; }

private:
    int OpenFd(bool create);
    Result Rotate(int& fd, long long& size);

    std::string path_, folder_, error_;
    std::string lineBuf_;  // the line being written, with its newline
    LogFileSettings settings_;
    int fd_ = -1;
    long long size_ = 0;  // kept open: what this file holds
    // The reserve: what the disk said last, and what was done since.
    bool asked_ = false, holding_ = false;
    long long held_ = 0, linesSince_ = 0, bytesSince_ = 0;
    std::chrono::steady_clock::time_point askedAt_;
};

}  // namespace eng
