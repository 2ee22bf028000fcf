/*
 * Records a run's input and output as lines of text, and plays such a recording back while
 * checking that the run gives the same results. StartRecording or LoadReplay chooses the mode
 * before the run, and Finish closes it. Both modes share the counter frame_, which EndPump raises:
 * recorded events are stamped with it, and replayed ones are handed out once it reaches their
 * frame. Recorded lines gather in written_, and Flush appends to the file what lies past flushed_.
 * In replay the first difference is logged and remembered in diverged_, which decides the exit
 * code.
 */
#include "shell/replay.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <nlohmann/json.hpp>

#include "core/bounded_json.h"
#include "core/log.h"
#include "core/random.h"
#include "core/world.h"
#include "frame/data_controller.h"
#include "services/operator_settings.h"
#include "store/file_io.h"
#include "store/kv_store.h"

#ifndef RECESS_VERSION
// Stands in when the build sets no version. Two such builds carry the same text, so between them
// only the content identity can refuse a recording.
#define RECESS_VERSION "unversioned"
#endif

namespace game {

namespace {
using Json = nlohmann::json;

// A recording holds at most a save (16 MB) and a long run's events.
constexpr size_t kMostRecordingBytes = 64u << 20;
constexpr const char* kSettingsFile = "settings.json";

// A running 64-bit hash: each byte is xored in and the result multiplied, wrapping at 2^64, so the
// order of the bytes counts. Changing either constant changes every content identity and
// fingerprint, and recordings made before would be refused.
struct Fnv {
    uint64_t h = 1469598103934665603ull;
    void Add(const void* data, size_t n) {
        const unsigned char* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
    // The length goes in ahead of the bytes so that neighbouring strings keep their borders: "ab"
    // then "c" feeds other bytes than "a" then "bc".
    void Add(std::string_view s) {
        uint64_t n = s.size();
        Add(&n, sizeof n);
        Add(s.data(), s.size());
    }
    std::string Hex() const {
        // Sixteen digits, padded with zeros, and the closing null fill the 17 bytes exactly.
        // StateFingerprint relies on the fixed width when it cuts off the first eight.
        char buf[17];
        std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
        return buf;
    }
};

// The size test comes first because s.size() - n would wrap around for a string shorter than the
// tail.
bool EndsWith(const std::string& s, const char* tail) {
    size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// Every regular file below `dir`, as paths relative to `root`, in no particular order.
void ListFiles(const std::string& root, const std::string& rel, std::vector<std::string>& out, int depth = 0) {
    // The root is depth 0, so folders down to depth 16 are listed and deeper ones are left out
    // silently, as is a folder that cannot be opened.
    if (depth > 16) return;
    DIR* d = opendir((root + rel).c_str());
    if (!d) return;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        // The root's rel is empty, so each path begins with a slash and is joined to the root
        // without another: "/c" and "/ui/a.png" make "/c/ui/a.png".
        std::string path = rel + "/" + name;
        struct stat st {};
        // lstat does not follow links, so a symbolic link counts as neither folder nor file and is
        // skipped. A link back to a parent folder therefore cannot send the walk in circles.
        if (lstat((root + path).c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) ListFiles(root, path, out, depth + 1);
        else if (S_ISREG(st.st_mode)) out.push_back(path);
    }
    closedir(d);
}

std::string Today() { return CalendarDate::Today().ToText(); }

// The data folder's file `name`, if there is one the game could read.
std::optional<std::string> Found(const std::string& dir, const std::string& name) {
    std::string text;
    // A missing file and an unreadable one both come back as absent; the recording does not tell
    // them apart.
    if (eng::FileIO::ReadFile(dir + "/" + name, text) != eng::FileIO::ReadStatus::Ok) return std::nullopt;
    return text;
}

// The operator's settings as the run found them, with the account's key and the ad identifiers
// replaced: a recording is handed to others, and the test ad network only asks whether they are
// set. A file that does not read as JSON is kept as it is only when it holds no such field.
std::optional<std::string> MaskedSettings(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    Json j;
    std::string why;
    if (!eng::ParseJsonBounded(*text, j, why) || !j.is_object()) {
        // The search runs over the raw text, and the last two are endings of field names, so a hit
        // anywhere, even inside a value, replaces the whole file with an empty object.
        for (const char* key : {"sdkKey", "UnitId", "AppId"})
            if (text->find(key) != std::string::npos) return std::string("{}");
        return text;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        bool secret = key == "sdkKey" || EndsWith(key, "UnitId") || EndsWith(key, "AppId");
        // An empty string stays empty, so the replay still sees that field as not set. A filled
        // field named aUnitId becomes "recorded-aUnitId".
        if (secret && it->is_string() && !it->get<std::string>().empty()) *it = "recorded-" + key;
    }
    // Without the replace handler, dump throws on text that is not valid UTF-8; with it the bad
    // bytes become replacement characters.
    return j.dump(2, ' ', false, Json::error_handler_t::replace);
}

// The remote settings file the operator's settings name (a plain name inside the data folder).
std::string RemoteSettingsName(const std::string& dataDir) {
    std::string error;
    OperatorSettings s = OperatorSettings::Load(dataDir + "/" + kSettingsFile, error);
    return s.remoteSettingsFile.empty() ? std::string("remote_settings.json") : s.remoteSettingsFile;
}

// Returns an empty string when no folder could be made, which LoadReplay reports. mkdtemp writes
// the chosen letters over the six X's, so it needs a writable buffer that ends in a null.
std::string MakeReplayDir() {
    const char* tmp = std::getenv("TMPDIR");
    std::string base = tmp && *tmp ? tmp : "/tmp";
    std::string tmpl = base + "/recess-replay-XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    const char* d = mkdtemp(buf.data());
    return d ? d : std::string();
}
}  // namespace

const char* GameVersion() { return RECESS_VERSION; }

// Hashes each file's relative path along with its bytes, so the same content in another folder
// keeps its identity, while a renamed, added or edited file changes it.
std::string ContentIdentity(const std::string& contentDir) {
    std::vector<std::string> files;
    ListFiles(contentDir, "", files);
    // Only what the game reads: the templates, scenes and pictures. The code kept beside them and
    // whatever else lies in the folder (an editor's backup) make no other game.
    files.erase(std::remove_if(files.begin(), files.end(), [](const std::string& f) { return !EndsWith(f, ".json") && !EndsWith(f, ".png"); }),
                files.end());
    // The hash depends on order and a folder lists its files in none that can be relied on, so
    // without sorting the same content could get different identities on two machines.
    std::sort(files.begin(), files.end());
    Fnv hash;
    std::string bytes;
    for (const std::string& f : files) {
        hash.Add(f);
        bytes.clear();
        // An unreadable file still counts, by its path and this fixed text, rather than stopping
        // the hash.
        if (eng::FileIO::ReadFile(contentDir + f, bytes) != eng::FileIO::ReadStatus::Ok) bytes = "(unreadable)";
        hash.Add(bytes);
    }
    return hash.Hex();
}

std::string StateFingerprint() {
    // A copy, so that looking draws nothing from the game's own source.
    eng::Random rng = eng::Rng();
    // One number drawn from the copy sums up where the source stands: a run that has drawn once
    // more or once less will give another number here.
    Fnv draws;
    uint64_t next = rng.Next();
    draws.Add(&next, sizeof next);
    Fnv places;
    uint64_t objects = 0;
    eng::GameWorld().ForEachObject([&](eng::Object* o) {
        if (!o->ActiveInHierarchy()) return;
        eng::Vec3 p = o->GetTransform().Position();
        // Positions are hashed bit for bit, with no tolerance, so the smallest rounding difference
        // shows. The order in which ForEachObject visits the objects counts too.
        places.Add(&p, sizeof p);
        ++objects;
    });
    places.Add(&objects, sizeof objects);
    // Two halves, so a replay that strays can say whether the dice or the places went first.
    return draws.Hex().substr(0, 8) + "-" + places.Hex().substr(0, 8);
}

// The override is static and outlives the tape, so a tape that set it must clear it. A tape that
// never started leaves it alone.
InputTape::~InputTape() {
    if (mode_ != Mode::Off) CalendarDate::TodayOverride = nullptr;
}

bool InputTape::StartRecording(const std::string& path, const AppOptions& options, const std::string& dataDir, std::string& error) {
    RecordingHeader h;
    h.version = GameVersion();
    h.content = ContentIdentity(options.contentDir.empty() ? RECESS_CONTENT_DIR : options.contentDir);
    h.seed = options.seed;
    // Read once, for both the header and the override below, so midnight passing in between cannot
    // make the two differ.
    h.date = Today();
    h.options.bot = options.bot;
    h.options.botSkill = options.botSkill;
    h.options.level = options.level;
    h.options.levels = options.levels;
    h.options.width = options.width;
    h.options.height = options.height;
    h.store = Found(dataDir, eng::KeyValueStore::kFileName);
    h.settings = MaskedSettings(Found(dataDir, kSettingsFile));
    h.remoteSettings = Found(dataDir, RemoteSettingsName(dataDir));
    written_ = HeaderLine(h) + "\n";
    // "-" keeps the recording in memory only: the page offers it as a download.
    if (path != "-" && !eng::FileIO::WriteFileAtomic(path, written_)) {
        error = "--record: cannot write " + path;
        written_.clear();
        return false;
    }
    // The header is already in the file, so Flush must start behind it or the first line would be
    // written twice.
    flushed_ = written_.size();
    // The run keeps the day it started on, so a replay on another day meets the same daily reward.
    CalendarDate day;
    CalendarDate::Parse(h.date, day);
    // The lambda holds its own copy of the day, because it is called after this function has
    // returned.
    CalendarDate::TodayOverride = [day] { return day; };
    // An empty path_ marks a recording kept in memory: Flush then does nothing, and Snapshot is
    // the way to get the text.
    path_ = path == "-" ? std::string() : path;
    mode_ = Mode::Record;
    eng::Log::Info("recording the run to %s", path_.empty() ? "memory" : path.c_str());
    return true;
}

// The recording's text, version, content and date are all checked before a folder is made or a
// file written, so a refused recording leaves nothing on disk. The seed, size and bot options
// change only once the files are in place; dataDir may be filled in earlier.
bool InputTape::LoadReplay(const std::string& path, AppOptions& options, std::string& error) {
    std::string text;
    switch (eng::FileIO::ReadFile(path, text, kMostRecordingBytes)) {
        case eng::FileIO::ReadStatus::Ok: break;
        case eng::FileIO::ReadStatus::Missing: error = "--replay: no file " + path; return false;
        case eng::FileIO::ReadStatus::Failed: error = "--replay: cannot read " + path + " (not a file, or larger than 64 MB)"; return false;
    }
    Recording r;
    std::string why;
    if (!ParseRecording(text, r, why)) {
        error = "--replay: " + path + ": " + why;
        return false;
    }
    std::string content = ContentIdentity(options.contentDir.empty() ? RECESS_CONTENT_DIR : options.contentDir);
    std::string mismatch = RecordingMismatch(r.header, GameVersion(), content);
    if (!mismatch.empty()) {
        error = "--replay: " + path + " is refused: " + mismatch;
        return false;
    }
    CalendarDate day;
    if (!CalendarDate::Parse(r.header.date, day)) {
        error = "--replay: " + path + ": line 1: \"date\" is not a calendar day";
        return false;
    }

    // The data folder: one of the replay's own, since it starts from the recorded save.
    if (options.dataDir.empty()) {
        options.dataDir = MakeReplayDir();
        if (options.dataDir.empty()) {
            error = "--replay: cannot make a data folder for the replay; give one with --data-dir";
            return false;
        }
    }
    const std::string& dir = options.dataDir;
    std::string remoteName = "remote_settings.json";
    if (r.header.settings) {
        // The recorded settings name the remote file; read them as the game will.
        Json j;
        if (eng::ParseJsonBounded(*r.header.settings, j, why) && j.is_object() && j.contains("remoteSettingsFile") &&
            j["remoteSettingsFile"].is_string()) {
            std::string name = j["remoteSettingsFile"].get<std::string>();
            // The name is joined to the data folder and comes from the recording, so one with a
            // slash, "." or ".." is dropped for the default; otherwise the write below could land
            // outside the folder.
            if (!name.empty() && name.find('/') == std::string::npos && name != "." && name != "..") remoteName = name;
        }
    }
    // All three names are tested before the first write, so an existing save is never overwritten
    // and a refusal over the third name does not leave the first two files behind.
    for (const std::string& name : {std::string(eng::KeyValueStore::kFileName), std::string(kSettingsFile), remoteName}) {
        if (eng::FileIO::FileExists(dir + "/" + name)) {
            error = "--replay: the data folder " + dir + " already holds " + name +
                    "; a replay starts from the recorded one, so give it a folder of its own (--data-dir)";
            return false;
        }
    }
    if (!eng::FileIO::MakeDirs(dir)) {
        error = "--replay: cannot make the data folder " + dir;
        return false;
    }
    auto put = [&](const std::string& name, const std::optional<std::string>& body) {
        // An absent body counts as done and creates no file, so the replay finds it missing just
        // as the recorded run did.
        if (!body || eng::FileIO::WriteFileAtomic(dir + "/" + name, *body)) return true;
        error = "--replay: cannot write " + dir + "/" + name;
        return false;
    };
    if (!put(eng::KeyValueStore::kFileName, r.header.store) || !put(kSettingsFile, r.header.settings) ||
        !put(remoteName, r.header.remoteSettings))
        return false;

    options.seed = r.header.seed;
    options.level = r.header.options.level;
    options.width = r.header.options.width;
    options.height = r.header.options.height;
    // The auto-player only watches, to print the result lines the recorded run printed; the file
    // ends the run, not a count of results.
    options.bot = r.header.options.bot;
    options.botSkill = r.header.options.botSkill;
    options.levels = 0;

    // Each kind has its own queue because each is read at a different point of the frame. The
    // file's order is kept within a kind, and since frames never go down in the file, each queue
    // is ordered by frame too.
    for (RecordedEvent& e : r.events) {
        Queue* q = e.kind == RecordedEvent::Kind::Pointer ? &pointers_
                   : e.kind == RecordedEvent::Kind::Pause ? &pauses_
                   : e.kind == RecordedEvent::Kind::Size  ? &sizes_
                   : e.kind == RecordedEvent::Kind::Result ? &results_
                                                          : &checks_;
        q->events.push_back(std::move(e));
    }
    cutOff_ = r.endFrames < 0;
    // The loop above has moved the events out, but frame is a plain number and survives a move. A
    // cut-off recording whose last event is on frame 212 gives 213, so that frame 212 itself is
    // still played; one without events gives 1.
    replayFrames_ = cutOff_ ? (r.events.empty() ? 0 : r.events.back().frame) + 1 : r.endFrames;
    if (cutOff_)
        eng::Log::Info("replay: %s has no end line (the run was cut off); it plays up to its last event, frame %ld", path.c_str(),
                       replayFrames_ - 1);
    // LayoutSize answers with this size until the first recorded size event is due.
    replayWidth_ = options.width;
    replayHeight_ = options.height;
    CalendarDate::TodayOverride = [day] { return day; };
    mode_ = Mode::Replay;
    path_ = path;
    eng::Log::Info("replaying %s: %ld frames, data folder %s", path.c_str(), replayFrames_, dir.c_str());
    return true;
}

long InputTape::ReplayFrames() const { return replayFrames_; }

// Turns the held moves into one line. It has to run before any other line is added to written_, or
// a move would end up behind an event that came after it.
void InputTape::CloseMoves() {
    if (moves_.at.empty()) return;
    written_ += MovesLine(moves_.first, moves_.by, moves_.finger, moves_.at);
    written_ += '\n';
    moves_.at.clear();
}

void InputTape::Write(const RecordedEvent& e) {
    if (e.kind == RecordedEvent::Kind::Pointer && e.phase == eng::PointerPhase::Move) {
        // A move joins the held ones only with the same finger and source and on the very next
        // frame: with first at 213 and two moves held, only frame 215 fits. The line stores no
        // frame for each move, so a gap or a second move on one frame has to start a new line.
        bool goesOn = !moves_.at.empty() && moves_.finger == e.finger && moves_.by == e.by &&
                      moves_.first + static_cast<long>(moves_.at.size()) == e.frame;
        if (!goesOn) {
            CloseMoves();
            moves_.first = e.frame;
            moves_.by = e.by;
            moves_.finger = e.finger;
        }
        moves_.at.push_back(e.pixel);
        return;
    }
    CloseMoves();
    written_ += EventLine(e);
    written_ += '\n';
}

void InputTape::Flush() {
    // Moves still held in moves_ are not part of written_ yet, so they reach the file with a later
    // flush.
    if (mode_ != Mode::Record || path_.empty() || flushed_ >= written_.size()) return;
    // Everything added to written_ ends in a newline, so the last character can be cut blindly.
    // With 100 bytes flushed out of 160, fresh is the 59 bytes from offset 100.
    std::string_view fresh(written_.data() + flushed_, written_.size() - flushed_ - 1);  // AppendLine adds the last newline
    if (!eng::FileIO::AppendLine(path_, fresh)) eng::Log::Error("recording: cannot write to %s", path_.c_str());
    flushed_ = written_.size();
}

void InputTape::Pause(bool paused) {
    // Ignored in the other modes, so a caller need not ask whether the run is being recorded.
    if (mode_ != Mode::Record) return;
    RecordedEvent e;
    e.kind = RecordedEvent::Kind::Pause;
    e.frame = frame_;
    e.paused = paused;
    Write(e);
}

void InputTape::Pointer(const char* by, eng::PointerPhase phase, eng::Vec2 pixel, int finger) {
    if (mode_ != Mode::Record) return;
    RecordedEvent e;
    e.kind = RecordedEvent::Kind::Pointer;
    e.frame = frame_;
    e.by = by;
    e.phase = phase;
    e.pixel = pixel;
    e.finger = finger;
    Write(e);
}

// In replay, sends every recorded pointer event due by now, in the order of the file; a frame may
// hold several.
void InputTape::EndPump(const std::function<void(eng::PointerPhase, eng::Vec2, int)>& send) {
    if (mode_ == Mode::Replay)
        while (pointers_.Due(frame_)) {
            const RecordedEvent& e = pointers_.events[pointers_.next++];
            send(e.phase, e.pixel, e.finger);
        }
    // Raised in every mode, and only after the events are sent. Pointer events recorded before
    // this call at frame 212 are thus replayed while frame_ is still 212; whatever follows the
    // call is stamped 213.
    ++frame_;
}

// In replay the caller's size is overwritten with the recorded one, so the layout and the recorded
// pointer positions belong to the same screen. In recording the size passes through untouched and
// is written only when it differs from the last one seen.
void InputTape::LayoutSize(int& width, int& height) {
    if (mode_ == Mode::Replay) {
        // When several sizes are due at once, the last one wins.
        while (sizes_.Due(frame_)) {
            const RecordedEvent& e = sizes_.events[sizes_.next++];
            replayWidth_ = e.width;
            replayHeight_ = e.height;
        }
        width = replayWidth_;
        height = replayHeight_;
        return;
    }
    if (mode_ == Mode::Record && (width != lastWidth_ || height != lastHeight_)) {
        RecordedEvent e;
        e.kind = RecordedEvent::Kind::Size;
        e.frame = frame_;
        e.width = width;
        e.height = height;
        Write(e);
    }
    lastWidth_ = width;
    lastHeight_ = height;
}

void InputTape::Result(const std::string& line) {
    if (mode_ == Mode::Off) return;
    // Kept in the order it was printed, so the file reads like the run's output.
    nlohmann::ordered_json j;
    std::string why;
    eng::ParseJsonBounded(line, j, why);
    // Written without indentation, so that a result stays on a single line of the recording.
    std::string text = j.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (mode_ == Mode::Record) {
        RecordedEvent e;
        e.kind = RecordedEvent::Kind::Result;
        e.frame = frame_;
        e.text = text;
        Write(e);
        return;
    }
    ++resultsPrinted_;
    // Results are matched by position, the third printed against the third recorded, with no
    // search for an equal one further on.
    if (results_.next >= results_.events.size()) {
        Diverge(frame_, "a result line the recorded run never printed: " + line);
        return;
    }
    const RecordedEvent& want = results_.events[results_.next++];
    // The same values, in whatever order the recording's writer kept the keys.
    Json wanted, got;
    eng::ParseJsonBounded(want.text, wanted, why);
    eng::ParseJsonBounded(text, got, why);
    // The right values on the wrong frame count as straying too.
    if (wanted != got || want.frame != frame_)
        Diverge(frame_, "result " + std::to_string(resultsPrinted_) + " was " + want.text + " at frame " + std::to_string(want.frame) +
                            ", the replay printed " + text);
}

void InputTape::Checkpoint() {
    if (mode_ == Mode::Record) {
        RecordedEvent e;
        e.kind = RecordedEvent::Kind::Check;
        e.frame = frame_;
        e.text = StateFingerprint();
        Write(e);
        return;
    }
    while (checks_.next < checks_.events.size() && checks_.events[checks_.next].frame < frame_) ++checks_.next;
    // Checkpoints of frames already passed have been skipped above, and a frame without one is not
    // compared, so the recording's checkpoints need not fall on the same frames as this run's.
    if (!checks_.Due(frame_)) return;
    const RecordedEvent& want = checks_.events[checks_.next++];
    std::string now = StateFingerprint();
    if (want.text == now) return;
    // A fingerprint is eight digits for the random source, a dash and eight for the places.
    // 1a2b3c4d-00000001 against 1a2b3c4d-00000002 therefore means equal draws and moved objects.
    // When both halves differ, the random source is named.
    bool sameDraws = want.text.size() == now.size() && want.text.compare(0, 8, now, 0, 8) == 0;
    Diverge(frame_, std::string(sameDraws ? "the objects stand elsewhere than" : "the random source has drawn otherwise than") +
                        " in the recording (checkpoint " + want.text + ", now " + now + "; the one before matched)");
}

void InputTape::BetweenFrames(const std::function<void(bool paused)>& pause) {
    if (mode_ == Mode::Off) return;
    // Frame 0 is a multiple as well, so a call there takes a checkpoint. It comes before the
    // replayed pauses are handed out, so the state is read before they can change it.
    if (frame_ % kCheckEvery == 0) Checkpoint();
    if (mode_ == Mode::Replay)
        while (pauses_.Due(frame_)) pause(pauses_.events[pauses_.next++].paused);
    // Last, so that lines added since the previous flush, the checkpoint included, go out in one
    // append.
    Flush();
}

// The replay is not stopped here: it plays on, and Finish turns the flag into the exit code.
void InputTape::Diverge(long frame, const std::string& what) {
    if (diverged_) return;  // the first difference is the one worth reading; the rest follow from it
    diverged_ = true;
    eng::Log::Error("replay: strays from %s first at frame %ld: %s", path_.c_str(), frame, what.c_str());
}

int InputTape::Finish(int code) {
    if (mode_ == Mode::Record) {
        // Moves still held would otherwise be missing, as the end line is added to written_
        // directly and not through Write.
        CloseMoves();
        written_ += EndLine(frame_, frame_, code);
        written_ += '\n';
        Flush();
        eng::Log::Info("recording: %ld frames written to %s", frame_, path_.c_str());
        return code;
    }
    if (mode_ != Mode::Replay) return code;
    // Result catches lines too many; this catches lines too few, including those a replay stopped
    // early had no time to print.
    if (results_.next < results_.events.size())
        Diverge(frame_, "the recorded run printed " + std::to_string(results_.events.size()) + " result lines, the replay " +
                            std::to_string(resultsPrinted_));
    // Stopping early is only noted; by itself it does not count as straying.
    if (frame_ < replayFrames_)
        eng::Log::Info("replay: stopped at frame %ld of %ld", frame_, replayFrames_);
    else
        eng::Log::Info("replay: %ld frames played%s", frame_, diverged_ ? ", astray" : ", as recorded");
    // A strayed replay returns 4 whatever the run's own code was, so that code is seen only when
    // everything matched.
    return diverged_ ? 4 : code;
}

// Builds a complete recording of the run so far without changing the tape: the held moves and an
// end line with code 0 go only into the returned copy, so recording can carry on afterwards. Empty
// in the other modes.
std::string InputTape::Snapshot() const {
    if (mode_ != Mode::Record) return {};
    std::string open = moves_.at.empty() ? std::string() : MovesLine(moves_.first, moves_.by, moves_.finger, moves_.at) + "\n";
    return written_ + open + EndLine(frame_, frame_, 0) + "\n";
}

}  // namespace game
