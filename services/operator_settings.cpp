/*
 * Turns the operator's JSON file into an OperatorSettings and holds the one in force for the run.
 * Load starts from the defaults and lets a FieldReader overwrite each field that passes its check,
 * gathering the complaints into one error text. Load does not put its result into force: the
 * caller hands it to SetOperator, after which Operator returns it.
 */
#include "services/operator_settings.h"

#include <set>

#include <nlohmann/json.hpp>

#include "core/bounded_json.h"
#include "store/file_io.h"
#include "frame/global_controller.h"

namespace game {
namespace {

using Json = nlohmann::json;

// Reads one field into `out` when present; a field of the wrong kind or out of range is named in
// `errors` (never with its value: it may be a key) and `out` keeps its default.
class FieldReader {
public:
    // Keeps a reference to `root`, which must outlive the reader.
    FieldReader(const Json& root, std::string file) : root_(root), file_(std::move(file)) {}

    void Text(const char* key, std::string& out) {
        if (const Json* v = Find(key)) {
            if (v->is_string()) out = v->get<std::string>();
            else Bad(key, "text");
        }
    }
    void Bool(const char* key, bool& out) {
        if (const Json* v = Find(key)) {
            if (v->is_boolean()) out = v->get<bool>();
            else Bad(key, "true or false");
        }
    }
    void Int(const char* key, int& out, int lo, int hi, const char* expected) {
        if (const Json* v = Find(key)) {
            // The range is tested on the wide value before narrowing: 4294967297 would become 1 as
            // an int, but is refused here. A number written as 1.0 is not an integer and is
            // refused too.
            if (v->is_number_integer() && v->get<long long>() >= lo && v->get<long long>() <= hi) out = v->get<int>();
            else Bad(key, expected);
        }
    }
    void Float(const char* key, float& out, float lo, float hi, const char* expected) {
        if (const Json* v = Find(key)) {
            // Whole numbers are accepted as well, and both ends of the range count as inside.
            if (v->is_number() && v->get<double>() >= lo && v->get<double>() <= hi) out = v->get<float>();
            else Bad(key, expected);
        }
    }
    // Call it after the last read: a field not yet asked for would be reported as unknown.
    void Unknown() {
        for (auto it = root_.begin(); it != root_.end(); ++it)
            if (!known_.count(it.key())) Add("unknown field \"" + Printable(it.key()) + "\" is ignored");
    }
    void Bad(const char* key, const std::string& expected) { Add("field \"" + std::string(key) + "\" must be " + expected + "; the default is kept"); }
    std::string errors;

private:
    const Json* Find(const char* key) {
        // Noted even when the file lacks the key, so known_ lists what the code asks for, not what
        // was found.
        known_.insert(key);
        auto it = root_.find(key);
        return it == root_.end() ? nullptr : &*it;
    }
    void Add(const std::string& what) {
        if (!errors.empty()) errors += "; ";
        errors += file_ + ": " + what;
    }
    // An unknown key comes from the file; keep it to one readable line.
    static std::string Printable(const std::string& s) {
        std::string out;
        // Cuts at 40 bytes and turns control characters and quotes into '?', so a"b is shown as
        // a?b.
        for (unsigned char c : s.substr(0, 40)) out.push_back(c < 0x20 || c == 0x7f || c == '"' ? '?' : static_cast<char>(c));
        return out;
    }
    const Json& root_;
    std::string file_;
    std::set<std::string> known_;
};

// The fetch may only read a file of the data folder: no folder part, no hidden or special name.
bool PlainFileName(const std::string& name) {
    // The empty test comes first so that name[0] exists; the leading dot rules out "..", as well
    // as hidden files.
    if (name.empty() || name.size() > 128 || name[0] == '.') return false;
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
    return true;
}

std::string FolderOf(const std::string& path) {
    // "/data/settings.json" gives "/data", "settings.json" gives "." and "/settings.json" gives
    // "/".
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

OperatorSettings& Current() {
    // Built on first use, so reading it before SetOperator gives the built-in defaults with an
    // empty dataDir.
    static OperatorSettings s;
    return s;
}

}  // namespace

OperatorSettings OperatorSettings::Load(const std::string& path, std::string& error) {
    error.clear();
    OperatorSettings s;
    // Set before any early return, so RemoteSettingsPath has its folder even when the file is
    // missing or bad.
    s.dataDir = FolderOf(path);
    std::string text;
    eng::FileIO::ReadStatus status = eng::FileIO::ReadFile(path, text);
    // A missing file is no error: `error` stays empty.
    if (status == eng::FileIO::ReadStatus::Missing) return s;
    if (status == eng::FileIO::ReadStatus::Failed) {
        error = path + ": cannot be read; every setting keeps its default";
        return s;
    }
    std::string beyond;
    if (!eng::WithinJsonLimits(text, beyond)) {
        error = path + ": " + beyond + "; every setting keeps its default";
        return s;
    }
    // With exceptions off, a syntax fault yields a discarded value, which is not an object, so the
    // one test below covers both cases.
    Json root = Json::parse(text, nullptr, false);
    if (!root.is_object()) {
        // The parser's own message quotes the text around the fault, which may be the key.
        error = path + ": not a JSON object; every setting keeps its default";
        return s;
    }
    FieldReader r(root, path);
    r.Text("sdkKey", s.sdkKey);
    r.Text("interstitialUnitId", s.interstitialUnitId);
    r.Text("rewardedUnitId", s.rewardedUnitId);
    r.Text("bannerUnitId", s.bannerUnitId);
    r.Text("adPlatform", s.adPlatform);
    r.Text("appOpenAppId", s.appOpenAppId);
    r.Text("appOpenUnitId", s.appOpenUnitId);
    r.Bool("appOpenEnabled", s.appOpenEnabled);
    r.Int("appOpenOverride", s.appOpenOverride, -1, 1, "-1, 0 or 1");
    r.Bool("ForTesting", s.ForTesting);
    r.Float("testFillRate", s.testFillRate, 0, 1, "a number from 0 to 1");
    r.Float("testLoadDelay", s.testLoadDelay, 0, 600, "seconds from 0 to 600");
    r.Float("testRewardedLength", s.testRewardedLength, 0, 600, "seconds from 0 to 600");
    // Read into a local first, so a refused name never reaches the settings and the field stays
    // empty.
    std::string remote;
    r.Text("remoteSettingsFile", remote);
    if (remote.empty() || PlainFileName(remote)) s.remoteSettingsFile = remote;
    else r.Bad("remoteSettingsFile", "a file name inside the data folder");
    r.Bool("analyticsAvailable", s.analyticsAvailable);
    r.Unknown();
    error = r.errors;
    return s;
}

std::string OperatorSettings::RemoteSettingsPath() const {
    // With dataDir "/data" and no name set, this gives "/data/remote_settings.json".
    return dataDir + "/" + (remoteSettingsFile.empty() ? std::string("remote_settings.json") : remoteSettingsFile);
}

// Identifiers and the key come from the operator's file: the log says only which are set.
std::string OperatorSettings::Summary() const {
    auto set = [](const std::string& v) { return v.empty() ? "not set" : "set"; };
    return std::string("operator settings: sdk key ") + set(sdkKey) + ", ad units " + set(interstitialUnitId) + "/" +
           set(rewardedUnitId) + "/" + set(bannerUnitId) + ", app-open " + (appOpenEnabled ? "on" : "off") +
           ", test mode " + (ForTesting ? "on" : "off") + ", analytics " + (analyticsAvailable ? "available" : "unavailable");
}

const OperatorSettings& Operator() { return Current(); }
void SetOperator(OperatorSettings s) {
    // GlobalController holds its own copy of the test switch; setting both here keeps them in
    // step. References from Operator() stay valid and see the new values.
    GlobalController::OperatorTestMode = s.ForTesting;
    Current() = std::move(s);
}

}  // namespace game
