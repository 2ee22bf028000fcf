/*
 * Writes and reads a recorded run as text with one JSON object a line: a header, then events in
 * frame order, then at most one end line. HeaderLine, EventLine, MovesLine and EndLine make the
 * lines. ParseRecording splits the text, bounds each line's size and depth, and passes the first
 * to ReadHeader and the rest to ReadEvent. The readers may leave their output half filled when
 * they fail, and ParseRecording then empties it. RecordingMismatch tells whether a parsed header
 * fits the running game.
 */
#include "shell/recording.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "core/bounded_json.h"

namespace game {

namespace {
using Json = nlohmann::ordered_json;

// The header carries the save it started from, which may be as large as a save gets (16 MB) and
// grows when escaped; an event line is a few dozen bytes.
constexpr size_t kMostHeaderBytes = 48u << 20;
// The room is for "moves" lines, which hold many frames: a pair such as [512.5,300.25] takes 15
// bytes with its comma, so over 4000 fit.
constexpr size_t kMostEventBytes = 64u << 10;
// Screen pixels a pointer may report: a finger dragged past the window's edge goes negative or
// beyond the size, but never this far.
constexpr float kMostPixel = 100000;

// No indent keeps the output on one line, as the format needs, and line breaks inside texts come
// out escaped. Bytes that are not valid UTF-8 are replaced, where the default handler would throw.
std::string Dump(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

// The shortest text that reads back as the very same float: a replay must see the same pixels.
std::string Number(float v) {
    char buf[32];
    // 0.1f is done at 6 digits as "0.1", while 1234.5678f needs 8 and gives "1234.5677". Nine
    // significant digits are enough for any finite float, so the loop needs to go no further.
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
        if (std::strtof(buf, nullptr) == v) break;
    }
    return buf;
}

const char* PhaseName(eng::PointerPhase p) {
    switch (p) {
        case eng::PointerPhase::Down: return "down";
        case eng::PointerPhase::Move: return "move";
        case eng::PointerPhase::Up: return "up";
    }
    return "move";
}

// Field readers: each says what is wrong in `why` and returns false.
struct Fields {
    const Json& obj;
    std::string& why;

    const Json* Get(const char* key) const {
        auto it = obj.find(key);
        return it == obj.end() ? nullptr : &*it;
    }
    // Reads an integer within [least, most]; a number written with a fraction, such as 3.0, is
    // refused. An absent optional field succeeds and leaves `out` as the caller set it. `most`
    // must not be negative, since it is also compared as unsigned.
    bool Whole(const char* key, long long least, long long most, long long& out, bool required = true) const {
        const Json* v = Get(key);
        if (!v) {
            if (required) why = std::string("no \"") + key + "\"";
            return !required;
        }
        bool ok = false;
        // Each kind is compared with `most` in its own type before it is converted. Converted
        // first, 18446744073709551615 would turn into -1 and could slip under the upper limit.
        if (v->is_number_unsigned()) {
            uint64_t u = v->get<uint64_t>();
            ok = u <= static_cast<uint64_t>(most);
            if (ok) out = static_cast<long long>(u);
        } else if (v->is_number_integer()) {
            long long s = v->get<long long>();
            ok = s <= most;
            if (ok) out = s;
        }
        if (!ok || out < least) {
            why = std::string("\"") + key + "\" is not a whole number from " + std::to_string(least) + " to " + std::to_string(most);
            return false;
        }
        return true;
    }
    bool Real(const char* key, double least, double most, double& out) const {
        const Json* v = Get(key);
        // The type test stands first because get<double> throws on a value that is not a number.
        if (!v || !v->is_number() || !std::isfinite(v->get<double>()) || v->get<double>() < least || v->get<double>() > most) {
            why = std::string("\"") + key + "\" is not a number from " + Number(static_cast<float>(least)) + " to " +
                  Number(static_cast<float>(most));
            return false;
        }
        out = v->get<double>();
        return true;
    }
    bool Text(const char* key, std::string& out) const {
        const Json* v = Get(key);
        if (!v || !v->is_string()) {
            why = std::string("\"") + key + "\" is not a text";
            return false;
        }
        out = v->get<std::string>();
        return true;
    }
    bool Flag(const char* key, bool& out) const {
        const Json* v = Get(key);
        if (!v || !v->is_boolean()) {
            why = std::string("\"") + key + "\" is not true or false";
            return false;
        }
        out = v->get<bool>();
        return true;
    }
    // A text or null/absent (a file the run did not find).
    bool OptionalText(const char* key, std::optional<std::string>& out) const {
        const Json* v = Get(key);
        if (!v || v->is_null()) {
            out.reset();
            return true;
        }
        if (!v->is_string()) {
            why = std::string("\"") + key + "\" is not a text or null";
            return false;
        }
        out = v->get<std::string>();
        return true;
    }
};

bool IsDate(const std::string& d) {
    // The length test comes first so that positions 4 and 7 exist. Only the shape is checked, not
    // the calendar: 2024-99-99 passes.
    if (d.size() != 10 || d[4] != '-' || d[7] != '-') return false;
    for (size_t i = 0; i < d.size(); ++i)
        if (i != 4 && i != 7 && (d[i] < '0' || d[i] > '9')) return false;
    return true;
}

bool ReadHeader(const Json& j, RecordingHeader& h, std::string& why) {
    if (!j.is_object()) {
        why = "the first line is not a recording's header (a JSON object)";
        return false;
    }
    Fields f{j, why};
    long long format = 0;
    if (!f.Get("recording")) {
        why = "the first line is not a recording's header (no \"recording\")";
        return false;
    }
    if (!f.Whole("recording", 0, 1000000, format)) return false;
    // The format is settled before the other fields are read, so a file of another format is
    // reported as such and not as one with a missing field.
    if (format != 1) {
        why = "\"recording\" is format " + std::to_string(format) + "; this game reads format 1";
        return false;
    }
    h.format = 1;
    if (!f.Text("version", h.version) || !f.Text("content", h.content) || !f.Text("date", h.date)) return false;
    if (!IsDate(h.date)) {
        why = "\"date\" is not YYYY-MM-DD";
        return false;
    }
    // A seed may use all 64 bits, more than the long long that Whole returns, so it is checked
    // here by hand.
    const Json* seed = f.Get("seed");
    if (!seed || !(seed->is_number_unsigned() || (seed->is_number_integer() && seed->get<long long>() >= 0))) {
        why = "\"seed\" is not a whole number from 0 to 18446744073709551615";
        return false;
    }
    h.seed = seed->get<uint64_t>();
    if (!f.OptionalText("store", h.store) || !f.OptionalText("settings", h.settings) ||
        !f.OptionalText("remoteSettings", h.remoteSettings))
        return false;
    const Json* o = f.Get("options");
    if (!o || !o->is_object()) {
        why = "\"options\" is not an object";
        return false;
    }
    // Shares `why` with the outer reader; the "options: " prefix is added below, once the message
    // is known.
    Fields of{*o, why};
    double skill = 1;
    long long level = 0, levels = 0, w = 0, h2 = 0;
    if (!of.Flag("bot", h.options.bot) || !of.Real("botSkill", 0, 1, skill) || !of.Whole("level", 0, 1000000, level) ||
        !of.Whole("levels", 0, kMostRecordedFrames, levels) || !of.Whole("width", 64, 8192, w) || !of.Whole("height", 64, 8192, h2)) {
        why = "options: " + why;
        return false;
    }
    // The values were read into wide types and checked against their limits first, so the width,
    // height and level fit the narrower fields.
    h.options.botSkill = static_cast<float>(skill);
    h.options.level = static_cast<int>(level);
    h.options.levels = static_cast<long>(levels);
    h.options.width = static_cast<int>(w);
    h.options.height = static_cast<int>(h2);
    return true;
}

// One line after the header. `ended` is set by the end line, after which nothing may follow.
bool ReadEvent(const Json& j, Recording& r, long lastFrame, std::string& why) {
    if (!j.is_object()) {
        why = "not a JSON object";
        return false;
    }
    Fields f{j, why};
    long long frame = 0;
    if (!f.Whole("f", 0, kMostRecordedFrames, frame)) return false;
    // Several events may share a frame; only a step back is refused.
    if (frame < lastFrame) {
        why = "frame " + std::to_string(frame) + " comes after frame " + std::to_string(lastFrame);
        return false;
    }
    // The key that is present decides the kind of line, tested in the order end, moves, phase,
    // pause, size, result, check. A line with two of them is read as the earlier kind.
    if (f.Get("end")) {
        long long frames = 0, code = 0;
        // The frame count may not be below the line's own frame. A missing "code" leaves 0.
        if (!f.Whole("end", frame, kMostRecordedFrames, frames) || !f.Whole("code", 0, 255, code, false)) return false;
        r.endFrames = static_cast<long>(frames);
        r.endCode = static_cast<int>(code);
        return true;
    }
    RecordedEvent e;
    e.frame = static_cast<long>(frame);
    // Unpacks one line into a Move event for each position, on consecutive frames: "f":100 with
    // three pairs gives events at frames 100, 101 and 102.
    if (f.Get("moves")) {
        const Json& moves = *f.Get("moves");
        long long finger = 0;
        if (!f.Whole("finger", 0, kMostFingers - 1, finger) || !f.Text("by", e.by)) return false;
        // The length limit depends on the first frame, so the last unpacked frame also stays
        // within kMostRecordedFrames.
        if (!moves.is_array() || moves.empty() || static_cast<long long>(moves.size()) > kMostRecordedFrames - frame) {
            why = "\"moves\" is not a list of [x, y] pixels, one a frame";
            return false;
        }
        e.kind = RecordedEvent::Kind::Pointer;
        e.phase = eng::PointerPhase::Move;
        e.finger = static_cast<int>(finger);
        for (const Json& m : moves) {
            if (!m.is_array() || m.size() != 2 || !m[0].is_number() || !m[1].is_number() || !std::isfinite(m[0].get<double>()) ||
                !std::isfinite(m[1].get<double>()) || std::fabs(m[0].get<double>()) > kMostPixel ||
                std::fabs(m[1].get<double>()) > kMostPixel) {
                why = "a move in \"moves\" is not [x, y] in pixels";
                return false;
            }
            e.pixel = {static_cast<float>(m[0].get<double>()), static_cast<float>(m[1].get<double>())};
            r.events.push_back(e);
            ++e.frame;
        }
        return true;
    }
    if (f.Get("phase")) {
        std::string phase;
        if (!f.Text("phase", phase)) return false;
        if (phase == "down") e.phase = eng::PointerPhase::Down;
        else if (phase == "move") e.phase = eng::PointerPhase::Move;
        else if (phase == "up") e.phase = eng::PointerPhase::Up;
        else {
            why = "unknown phase \"" + phase + "\" (down, move or up)";
            return false;
        }
        long long finger = 0;
        double x = 0, y = 0;
        if (!f.Whole("finger", 0, kMostFingers - 1, finger) || !f.Real("x", -kMostPixel, kMostPixel, x) ||
            !f.Real("y", -kMostPixel, kMostPixel, y) || !f.Text("by", e.by))
            return false;
        e.kind = RecordedEvent::Kind::Pointer;
        e.finger = static_cast<int>(finger);
        e.pixel = {static_cast<float>(x), static_cast<float>(y)};
    } else if (f.Get("pause")) {
        // Get asks whether the key is there, not what it holds, so "pause":false arrives here too
        // and is kept as the end of a pause.
        e.kind = RecordedEvent::Kind::Pause;
        if (!f.Flag("pause", e.paused)) return false;
    } else if (f.Get("size")) {
        const Json& s = *f.Get("size");
        if (!s.is_array() || s.size() != 2 || !s[0].is_number_integer() || !s[1].is_number_integer() || s[0].get<long long>() < 1 ||
            s[0].get<long long>() > 16384 || s[1].get<long long>() < 1 || s[1].get<long long>() > 16384) {
            why = "\"size\" is not [width, height] in pixels (1 to 16384)";
            return false;
        }
        e.kind = RecordedEvent::Kind::Size;
        e.width = s[0].get<int>();
        e.height = s[1].get<int>();
    } else if (f.Get("result")) {
        const Json& res = *f.Get("result");
        if (!res.is_object()) {
            why = "\"result\" is not an object";
            return false;
        }
        e.kind = RecordedEvent::Kind::Result;
        // Kept as JSON text on one line, the form in which EventLine puts it back without quoting.
        e.text = Dump(res);
    } else if (f.Get("check")) {
        e.kind = RecordedEvent::Kind::Check;
        if (!f.Text("check", e.text)) return false;
    } else {
        why = "neither a pointer event, a pause, a size, a result, a check nor the end";
        return false;
    }
    r.events.push_back(std::move(e));
    return true;
}
}  // namespace

// The ordered JSON type writes the keys in the order they are set here, so "recording" opens the
// line.
std::string HeaderLine(const RecordingHeader& h) {
    nlohmann::ordered_json j;
    j["recording"] = h.format;
    j["version"] = h.version;
    j["content"] = h.content;
    j["seed"] = h.seed;
    j["date"] = h.date;
    j["options"] = {{"bot", h.options.bot},        {"botSkill", h.options.botSkill}, {"level", h.options.level},
                    {"levels", h.options.levels},  {"width", h.options.width},       {"height", h.options.height}};
    // Null stands for a file that was not found, which keeps it apart from an empty one, written
    // as "". OptionalText reads both back the same way.
    j["store"] = h.store ? nlohmann::ordered_json(*h.store) : nlohmann::ordered_json(nullptr);
    j["settings"] = h.settings ? nlohmann::ordered_json(*h.settings) : nlohmann::ordered_json(nullptr);
    j["remoteSettings"] = h.remoteSettings ? nlohmann::ordered_json(*h.remoteSettings) : nlohmann::ordered_json(nullptr);
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Builds the line by hand so that pixels go through Number. Texts pass through Dump for quotes and
// escapes, but a Result's text goes in as it is and must already be JSON on one line. A pause at
// frame 120 gives {"f":120,"pause":true}.
std::string EventLine(const RecordedEvent& e) {
    std::string f = "{\"f\":" + std::to_string(e.frame);
    switch (e.kind) {
        case RecordedEvent::Kind::Pointer:
            return f + ",\"by\":" + Dump(Json(e.by)) + ",\"finger\":" + std::to_string(e.finger) + ",\"phase\":\"" + PhaseName(e.phase) +
                   "\",\"x\":" + Number(e.pixel.x) + ",\"y\":" + Number(e.pixel.y) + "}";
        case RecordedEvent::Kind::Pause: return f + ",\"pause\":" + (e.paused ? "true" : "false") + "}";
        case RecordedEvent::Kind::Size: return f + ",\"size\":[" + std::to_string(e.width) + "," + std::to_string(e.height) + "]}";
        case RecordedEvent::Kind::Result: return f + ",\"result\":" + e.text + "}";
        case RecordedEvent::Kind::Check: return f + ",\"check\":" + Dump(Json(e.text)) + "}";
    }
    return f + "}";
}

// Position i belongs to frame first + i, so the positions must come from consecutive frames.
// ParseRecording refuses an empty list and a line above kMostEventBytes, so the caller has to keep
// `at` between those bounds.
std::string MovesLine(long first, const std::string& by, int finger, const std::vector<eng::Vec2>& at) {
    std::string line = "{\"f\":" + std::to_string(first) + ",\"by\":" + Dump(Json(by)) + ",\"finger\":" + std::to_string(finger) +
                       ",\"moves\":[";
    for (size_t i = 0; i < at.size(); ++i) {
        if (i) line += ',';
        line += '[';
        line += Number(at[i].x);
        line += ',';
        line += Number(at[i].y);
        line += ']';
    }
    return line + "]}";
}

// To be read back, `lastFrame` may not lie before the last event's frame, nor `frames` below
// `lastFrame`.
std::string EndLine(long lastFrame, long frames, int code) {
    return "{\"f\":" + std::to_string(lastFrame) + ",\"end\":" + std::to_string(frames) + ",\"code\":" + std::to_string(code) + "}";
}

// Returns false at the first bad line, with `out` emptied and the line's number in `error`.
bool ParseRecording(std::string_view text, Recording& out, std::string& error) {
    out = {};
    size_t at = 0;
    long lineNo = 0;
    bool haveHeader = false;
    long lastFrame = 0;
    while (at < text.size()) {
        size_t nl = text.find('\n', at);
        std::string_view line = text.substr(at, nl == std::string_view::npos ? std::string_view::npos : nl - at);
        // The last line may lack its line break; the position then moves to the end of the text
        // and the loop stops.
        at = nl == std::string_view::npos ? text.size() : nl + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Blank lines are skipped but already counted, so the numbers in errors match those of a
        // text editor.
        if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(lineNo) + ": " + why;
            out = {};
            return false;
        };
        // A count of 0 or more means the end line was read. This relies on endFrames starting out
        // negative; otherwise the very first line would be refused.
        if (out.endFrames >= 0) return fail("comes after the end line");
        Json j;
        std::string why;
        eng::JsonLimits limits;
        limits.maxBytes = haveHeader ? kMostEventBytes : kMostHeaderBytes;
        limits.maxDepth = 8;
        if (!eng::ParseJsonBounded(line, j, why, limits)) return fail(why);
        if (!haveHeader) {
            if (!ReadHeader(j, out.header, why)) return fail(why);
            haveHeader = true;
            continue;
        }
        if (!ReadEvent(j, out, lastFrame, why)) return fail(why);
        // Taken from the last event and not from the line's "f", since a "moves" line ends later
        // than it starts: after one covering frames 100 to 102, a line for frame 101 is refused.
        if (!out.events.empty()) lastFrame = out.events.back().frame;
        // What was seen after the last frame is numbered with the frame that never came.
        if (out.endFrames >= 0 && !out.events.empty() && out.events.back().frame > out.endFrames)
            return fail("the run ended at frame " + std::to_string(out.endFrames) + ", before its last event");
    }
    if (!haveHeader) {
        error = "empty file: no header line";
        return false;
    }
    // A recording without an end line is accepted too; endFrames then keeps its negative start
    // value.
    return true;
}

// Empty when both match. The version is compared first, so when both differ only the version is
// named.
std::string RecordingMismatch(const RecordingHeader& h, const std::string& version, const std::string& content) {
    if (h.version != version) return "\"version\": it was made by version " + h.version + ", this game is version " + version;
    if (h.content != content)
        return "\"content\": it was made on other content (" + h.content + "), this game's content is " + content;
    return {};
}

}  // namespace game
