// Things a reader of the game's own files may find where it expects a JSON file: a pipe, an
// endless device, a file too big to be one of ours, a text nested beyond any parser's stack. Every
// reader must refuse each with a message naming the file and the reason, and never hang or crash.
#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace badfiles {

enum class Kind { Pipe, EndlessDevice, TooBig, DeeplyNested };

struct BadFile {
    const char* what;
    Kind kind;
    const char* reason;  // part of the message that refuses it
};

inline const BadFile kAll[] = {
    {"a pipe with no writer", Kind::Pipe, "not a regular file"},
    {"/dev/zero", Kind::EndlessDevice, "not a regular file"},
    {"a file of 16 MB and one byte", Kind::TooBig, "larger than 16777216 bytes"},
    {"an object 200000 brackets deep", Kind::DeeplyNested, "nested deeper than 64 levels"},
};

// A valid JSON object whose one member nests `depth` arrays.
inline std::string DeepJson(int depth = 200000) {
    return "{\"x\":" + std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']') + "}";
}

// Puts the bad file at `path`, replacing what is there.
inline void Make(const BadFile& bad, const std::string& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
    switch (bad.kind) {
        case Kind::Pipe: ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << path; break;
        case Kind::EndlessDevice: std::filesystem::create_symlink("/dev/zero", path); break;
        case Kind::TooBig:  // sparse: takes no room on the disk
            std::ofstream(path, std::ios::binary) << "{";
            std::filesystem::resize_file(path, (16u << 20) + 1);
            break;
        case Kind::DeeplyNested: std::ofstream(path, std::ios::binary) << DeepJson(); break;
    }
}

// Runs `read`, which may wait on the pipe at `path`. A reader that would wait forever is let go
// after a while (a writer opens and closes the pipe, so it reads an empty file) and the test fails,
// rather than the whole run stalling.
inline void WithoutHanging(const std::string& path, const std::function<void()>& read) {
    auto done = std::async(std::launch::async, read);
    if (done.wait_for(std::chrono::seconds(20)) == std::future_status::ready) return done.get();
    ADD_FAILURE() << "reading " << path << " hangs";
    int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
    done.get();
}

// True when one of `lines` names both `path` and `reason`.
inline bool Told(const std::vector<std::string>& lines, const std::string& path, const std::string& reason) {
    for (const std::string& l : lines)
        if (l.find(path) != std::string::npos && l.find(reason) != std::string::npos) return true;
    return false;
}

}  // namespace badfiles
