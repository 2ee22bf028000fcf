#include "store/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "core/log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace eng::FileIO {
namespace {

struct Observing {
    std::atomic<bool> on{false};  // the common case, no observer, takes no lock
    std::mutex mutex;
    StepObserver observer;
};
Observing& Obs() {
    static Observing o;
    return o;
}

void Report(Step step, const std::string& path) {
    Observing& o = Obs();
    if (!o.on.load(std::memory_order_acquire)) return;
    StepObserver copy;
    {
        std::lock_guard<std::mutex> lock(o.mutex);
        copy = o.observer;
    }
    if (copy) copy(step, path);
}

int OpenRetry(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(path, flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool WriteAll(int fd, std::string_view data, const std::string& path) {
    Report(Step::Write, path);
    return WriteWhole(fd, data);
}

bool SyncFd(int fd, Step step, const std::string& path) {
    Report(step, path);
    while (::fsync(fd) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

// Without this the rename itself may not survive a power cut, even though the data would.
bool SyncFolderOf(const std::string& path) {
#if defined(__EMSCRIPTEN__)
    // Browser storage is persisted as a whole by the web host; folders have nothing to sync.
    (void)path;
    return true;
#else
    size_t slash = path.find_last_of('/');
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    int fd = OpenRetry(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) {
        Log::Error("file: cannot open folder %s to sync it: %s", dir.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = SyncFd(fd, Step::SyncFolder, dir);
    // Some file systems cannot sync a folder at all; the rename is as durable as they allow.
    if (!ok && errno == EINVAL) ok = true;
    if (!ok) Log::Error("file: cannot sync folder %s: %s", dir.c_str(), std::strerror(errno));
    ::close(fd);
    return ok;
#endif
}

bool IsFolder(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// -1 when `path` cannot be opened for reading, with `status` Missing, or Failed (and logged).
// Only a regular file is read: a pipe would wait for a writer and a device such as /dev/zero
// never ends. `size` is the file's size when it was opened.
int OpenToRead(const std::string& path, ReadStatus& status, off_t& size) {
    // Without O_NONBLOCK, opening a pipe that has no writer waits for one forever.
    int fd = OpenRetry(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        status = errno == ENOENT ? ReadStatus::Missing : ReadStatus::Failed;
        if (status == ReadStatus::Failed) Log::Error("file: cannot open %s: %s", path.c_str(), std::strerror(errno));
        return -1;
    }
    struct stat st;
    const char* refused = nullptr;
    if (::fstat(fd, &st) != 0) refused = std::strerror(errno);
    else if (!S_ISREG(st.st_mode)) refused = "not a regular file";
    // Reads of a regular file never block; clearing the flag keeps it so on any file system.
    else if (int flags = ::fcntl(fd, F_GETFL); flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        refused = std::strerror(errno);
    if (refused) {
        Log::Error("file: cannot read %s: %s", path.c_str(), refused);
        ::close(fd);
        status = ReadStatus::Failed;
        return -1;
    }
    size = st.st_size;
    return fd;
}

ReadStatus TooLarge(const std::string& path, int fd, size_t maxBytes, std::string& out) {
    Log::Error("file: cannot read %s: larger than %zu bytes", path.c_str(), maxBytes);
    ::close(fd);
    out.clear();
    out.shrink_to_fit();
    return ReadStatus::Failed;
}

}  // namespace

ReadStatus ReadFile(const std::string& path, std::string& out, size_t maxBytes) {
    out.clear();
    ReadStatus status = ReadStatus::Ok;
    off_t size = 0;
    int fd = OpenToRead(path, status, size);
    if (fd < 0) return status;
    if (static_cast<unsigned long long>(size) > maxBytes) return TooLarge(path, fd, maxBytes, out);
    out.reserve(static_cast<size_t>(size));
    char buf[16384];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            Log::Error("file: cannot read %s: %s", path.c_str(), std::strerror(errno));
            ::close(fd);
            out.clear();
            return ReadStatus::Failed;
        }
        // The size checked above may have grown since, while another program writes the file.
        if (static_cast<size_t>(n) > maxBytes - out.size()) return TooLarge(path, fd, maxBytes, out);
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return ReadStatus::Ok;
}

ReadStatus ReadTail(const std::string& path, size_t bytes, std::string& out) {
    out.clear();
    ReadStatus status = ReadStatus::Ok;
    off_t size = 0;
    int fd = OpenToRead(path, status, size);
    if (fd < 0) return status;
    // `bytes` is this call's cap on what is read; compared unsigned, so a huge cap means "all".
    size_t want = static_cast<unsigned long long>(size) > bytes ? bytes : static_cast<size_t>(size);
    off_t from = size - static_cast<off_t>(want);
    out.resize(want);
    size_t got = 0;
    while (got < out.size()) {
        ssize_t n = ::pread(fd, out.data() + got, out.size() - got, from + static_cast<off_t>(got));
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            Log::Error("file: cannot read %s: %s", path.c_str(), std::strerror(errno));
            ::close(fd);
            out.clear();
            return ReadStatus::Failed;
        }
        got += static_cast<size_t>(n);
    }
    out.resize(got);
    ::close(fd);
    return ReadStatus::Ok;
}

bool WriteFileAtomic(const std::string& path, std::string_view data) {
    const std::string tmp = path + ".tmp";
    // O_TRUNC reuses a temporary left by an earlier crash instead of failing on it.
    int fd = OpenRetry(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        Log::Error("file: cannot create %s: %s", tmp.c_str(), std::strerror(errno));
        return false;
    }
    const char* failed = nullptr;
    if (!WriteAll(fd, data, tmp)) failed = "write";
    else if (!SyncFd(fd, Step::Sync, tmp)) failed = "sync";
    int err = errno;
    if (::close(fd) != 0 && !failed) {
        failed = "close";
        err = errno;
    }
    if (!failed) {
        Report(Step::Rename, path);
        if (::rename(tmp.c_str(), path.c_str()) != 0) {
            failed = "rename";
            err = errno;
        }
    }
    if (failed) {
        Log::Error("file: cannot %s %s: %s", failed, tmp.c_str(), std::strerror(err));
        ::unlink(tmp.c_str());
        return false;
    }
#ifdef __EMSCRIPTEN__
    // The page's files live in memory until the page copies them to the browser's storage; a
    // whole-file write is a save, so it asks for that copy now rather than at the next round.
    EM_ASM({ if (Module.onFileWritten) Module.onFileWritten(); });
#endif
    return SyncFolderOf(path);
}

bool MakeDirs(const std::string& path) {
    if (path.empty()) {
        Log::Error("file: cannot create a folder with an empty name");
        return false;
    }
    size_t pos = 0;
    while (pos != std::string::npos) {
        pos = path.find('/', pos + 1);
        std::string part = path.substr(0, pos);
        if (part.empty() || part.back() == '/') continue;  // leading or doubled slash
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
            Log::Error("file: cannot create folder %s: %s", part.c_str(), std::strerror(errno));
            return false;
        }
    }
    if (!IsFolder(path)) {
        Log::Error("file: %s exists but is not a folder", path.c_str());
        return false;
    }
    return true;
}

bool AppendLine(const std::string& path, std::string_view text, bool sync) {
    // One write call per line: with O_APPEND the line lands whole even if another writer appends.
    std::string line;
    line.reserve(text.size() + 1);
    line.append(text);
    line.push_back('\n');
    int fd = OpenRetry(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0) {
        Log::Error("file: cannot open %s to append: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = WriteAll(fd, line, path) && (!sync || SyncFd(fd, Step::Sync, path));
    if (!ok) Log::Error("file: cannot append to %s: %s", path.c_str(), std::strerror(errno));
    ::close(fd);
    return ok;
}

bool FileExists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

bool RenameNoReplace(const std::string& from, const std::string& to) {
    // Check-then-rename is enough: the game is the only writer in its data folder.
    if (FileExists(to)) {
        Log::Error("file: cannot move %s to %s: the name is taken", from.c_str(), to.c_str());
        return false;
    }
    if (::rename(from.c_str(), to.c_str()) != 0) {
        Log::Error("file: cannot move %s to %s: %s", from.c_str(), to.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

void SetStepObserver(StepObserver observer) {
    Observing& o = Obs();
    std::lock_guard<std::mutex> lock(o.mutex);
    o.on.store(static_cast<bool>(observer), std::memory_order_release);
    o.observer = std::move(observer);
}

bool WriteWhole(int fd, std::string_view data) {
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace eng::FileIO
