#include "store/log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "store/disk_space.h"
#include "store/file_io.h"

namespace eng {
namespace {

long long SizeOf(int fd) {
    struct stat st;
    return ::fstat(fd, &st) == 0 ? static_cast<long long>(st.st_size) : 0;
}

std::string Reason(const char* what, const std::string& path, int err) {
    return std::string("cannot ") + what + " " + path + ": " + std::strerror(err);
}

}  // namespace

int LogFile::OpenFd(bool create) {
    int flags = O_RDWR | O_APPEND | O_CLOEXEC | (create ? O_CREAT : 0);
    int fd;
    do {
        fd = ::open(path_.c_str(), flags, 0644);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool LogFile::Open(const std::string& path, const LogFileSettings& settings) {
    Close();
    if (path.empty()) return true;
    path_ = path;
    settings_ = settings;
    size_t slash = path.find_last_of('/');
    folder_ = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    int fd = OpenFd(settings_.keepOpen);
    if (fd < 0) {
        // Opened for each line, the first line will say what is wrong, if it still is.
        if (!settings_.keepOpen) return true;
        error_ = Reason("open", path_, errno);
        path_.clear();
        return false;
    }
    long long size = SizeOf(fd);
    char last = '\n';
    if (size > 0 && ::pread(fd, &last, 1, size - 1) == 1 && last != '\n' && FileIO::WriteWhole(fd, "\n")) ++size;
    if (settings_.keepOpen) {
        fd_ = fd;
        size_ = size;
    } else {
        ::close(fd);
    }
    return true;
}

void LogFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    size_ = 0;
    path_.clear();
    asked_ = holding_ = false;
    held_ = linesSince_ = bytesSince_ = 0;
}

LogFile::Admission LogFile::Admit() {
    Admission a;
    auto now = std::chrono::steady_clock::now();
    bool due = !asked_ || linesSince_ >= settings_.checkEveryLines || bytesSince_ >= settings_.checkEveryBytes ||
               std::chrono::duration<double>(now - askedAt_).count() >= settings_.checkEverySeconds;
    if (due) {
        long long free = settings_.freeSpace ? settings_.freeSpace(folder_) : FreeDiskBytes(folder_);
        asked_ = true;
        askedAt_ = now;
        linesSince_ = bytesSince_ = 0;
        bool hold = free >= 0 && free < settings_.reserveBytes + (holding_ ? settings_.resumeMarginBytes : 0);
        if (hold != holding_) {
            a.changed = true;
            a.held = held_;
            holding_ = hold;
            held_ = 0;
        }
    }
    ++linesSince_;
    a.allowed = !holding_;
    if (holding_) ++held_;
    return a;
}

LogFile::Result LogFile::Rotate(int& fd, long long& size) {
    const std::string old = path_ + ".1";
    if (::rename(path_.c_str(), old.c_str()) == 0) {
        // The open descriptor went along with the rename; the fresh file takes its place.
        ::close(fd);
        fd = OpenFd(true);
        size = 0;
        if (fd >= 0) return Result::Written;
        error_ = Reason("open", path_, errno);
        return Result::Failed;
    }
    // Keeping the cap matters more than keeping the old lines: the disk is what is at stake.
    int err = errno;
    if (::ftruncate(fd, 0) != 0) {
        error_ = Reason("rotate", path_, err);
        return Result::Failed;
    }
    size = 0;
    error_ = Reason("keep the old lines as", old, err) + "; " + path_ + " starts afresh";
    return Result::Restarted;
}

LogFile::Result LogFile::Append(std::string_view text) {
    if (path_.empty()) {
        error_ = "no file is open";
        return Result::Failed;
    }
    const long long length = static_cast<long long>(text.size()) + 1;
    if (length > settings_.maxBytes) return Result::TooLong;
    int fd = settings_.keepOpen ? fd_ : -1;
    long long size = size_;
    if (fd < 0) {
        fd = OpenFd(true);
        if (fd < 0) {
            error_ = Reason("open", path_, errno);
            return Result::Failed;
        }
        // Opened for each line, the file's own size counts: it may have been moved away or emptied.
        size = SizeOf(fd);
    }
    Result result = Result::Written;
    if (size > 0 && size + length > settings_.maxBytes) result = Rotate(fd, size);
    if (result != Result::Failed) {
        // One write call for the line and its newline: with O_APPEND it lands whole even beside
        // another writer, and a reader sees either all of it or a cut tail it can skip.
        std::string& line = lineBuf_;  // keeps its room from line to line
        line.assign(text);
        line.push_back('\n');
        if (FileIO::WriteWhole(fd, line)) {
            size += length;
            bytesSince_ += length;
        } else {
            error_ = Reason("append to", path_, errno);
            // A full disk can take part of a line; without it the next line would start mid-line.
            if (::ftruncate(fd, size) != 0) size = SizeOf(fd);
            result = Result::Failed;
        }
    }
    if (settings_.keepOpen) {
        fd_ = fd;
        size_ = size;
    } else if (fd >= 0) {
        ::close(fd);
    }
    return result;
}

}  // namespace eng
