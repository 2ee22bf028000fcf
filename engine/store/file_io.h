// The engine's only door to files on disk. The store, the analytics log and anything else that
// persists goes through these few calls, so the web build can swap in browser storage here alone.
// Failures are logged (path and reason) and reported as false; nothing here throws.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace eng::FileIO {

enum class ReadStatus { Ok, Missing, Failed };

// Nothing the game writes comes near this; a bigger file is someone else's, or damage.
constexpr size_t kDefaultMaxRead = 16u << 20;

// Reads the whole file into `out`. Missing is not logged: an absent file is a normal first run.
// Failed (and logged, naming the path) for anything that is not a regular file, such as a pipe
// or a device that would block or never end, and for a file larger than `maxBytes`.
ReadStatus ReadFile(const std::string& path, std::string& out, size_t maxBytes = kDefaultMaxRead);

// Reads at most the last `bytes` bytes of the file into `out` (the whole file when it is shorter).
// Refuses what is not a regular file as ReadFile does.
ReadStatus ReadTail(const std::string& path, size_t bytes, std::string& out);

// Replaces `path` so that a crash at any moment leaves either the old or the new content whole:
// writes `path` + ".tmp" in the same folder, syncs it, renames it over `path`, syncs the folder.
// On failure the old file is untouched and no temporary file is left behind.
bool WriteFileAtomic(const std::string& path, std::string_view data);

// Creates the folder and any missing parents (mode 0755). True if it exists as a folder afterwards.
bool MakeDirs(const std::string& path);

// Appends `text` and a newline in a single write, for JSON-lines logs. `sync` waits for the disk,
// which costs milliseconds on a phone: use it for lines that must survive a crash.
bool AppendLine(const std::string& path, std::string_view text, bool sync = false);

bool FileExists(const std::string& path);

// Writes all of `data` to an open descriptor, going on after signals; false (errno set) when the
// disk refuses. It logs nothing, so the log's own file writer can stand on it.
bool WriteWhole(int fd, std::string_view data);

// Moves a file to a name that must not exist yet; false (and `to` untouched) if it does.
bool RenameNoReplace(const std::string& from, const std::string& to);

// The steps that make a write durable, reported as they are taken so a test can check their order
// (a sync dropped from WriteFileAtomic loses saves only on a power cut, which no test can stage).
enum class Step { Write, Sync, Rename, SyncFolder };
// `path` is the file written or synced, the name renamed to, or the folder synced.
using StepObserver = std::function<void(Step, const std::string& path)>;
// Receives every step from now on, from any thread; nullptr removes it.
void SetStepObserver(StepObserver observer);

}  // namespace eng::FileIO
