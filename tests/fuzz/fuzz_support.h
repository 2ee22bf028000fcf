// What the fuzz targets share: a scratch folder of this process for the readers that take only a
// file, and a quiet log (most inputs are bad files, and a reader's error line for each would drown
// the fuzzer's own output; RECESS_FUZZ_LOG=1 shows them while replaying one input).
#pragma once
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/log.h"

namespace fuzz {

// In /dev/shm when there is one: the store syncs every file it writes, which a RAM disk makes free.
// Removed when the fuzzer exits normally; one that crashed leaves its folder, which the next
// target to start removes.
class Scratch {
public:
    Scratch() {
        const char* tmp = std::getenv("TMPDIR");
        std::string base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : tmp && *tmp ? tmp : "/tmp";
        const std::string prefix = "recess-fuzz-";
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(base, ec)) {
            std::string name = e.path().filename().string();
            if (name.rfind(prefix, 0) != 0) continue;
            long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
            if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) std::filesystem::remove_all(e.path(), ec);
        }
        dir_ = base + "/" + prefix + std::to_string(::getpid());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    const std::string& Dir() const { return dir_; }

private:
    std::string dir_;
};

inline const std::string& ScratchDir() {
    static Scratch s;
    return s.Dir();
}

// A folder of the scratch folder, emptied of what the last input left there.
inline std::string FreshDir(const std::string& name) {
    std::string dir = ScratchDir() + "/" + name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

inline void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || (size && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0) {
        std::perror(path.c_str());
        std::abort();
    }
}

inline void QuietLog() {
    if (std::getenv("RECESS_FUZZ_LOG")) return;
    // A level above every real one: nothing reaches standard error.
    eng::Log::SetConsoleLevel(static_cast<eng::LogLevel>(static_cast<int>(eng::LogLevel::Error) + 1));
}

// A broken promise of the reader: reported and turned into a crash the fuzzer keeps.
inline void Check(bool ok, const char* promise) {
    if (ok) return;
    std::fprintf(stderr, "fuzz: broken promise: %s\n", promise);
    std::abort();
}

}  // namespace fuzz
