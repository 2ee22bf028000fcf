#include "store/kv_store.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <nlohmann/json.hpp>
#include <vector>

#include "core/bounded_json.h"
#include "core/log.h"
#include "store/file_io.h"

namespace eng {
namespace {

using Json = nlohmann::json;

// Reads the store with SAX events rather than a parsed tree: errors arrive as values, not
// exceptions (the web build may run without exception support), and a nested member can be
// skipped on its own while the rest of the file is kept.
class StoreReader final : public nlohmann::json_sax<Json> {
public:
    using Map = std::map<std::string, std::variant<int, float, std::string>, std::less<>>;

    Map values;
    std::string problem;              // set when the whole file has to be rejected
    std::vector<std::string> skipped;  // one line per member that was dropped

    bool null() override { return Unsupported("null"); }
    bool boolean(bool) override { return Unsupported("a boolean"); }
    bool number_integer(number_integer_t v) override {
        if (v < INT_MIN || v > INT_MAX) return Unsupported("an integer beyond the int range");
        return Member(static_cast<int>(v));
    }
    bool number_unsigned(number_unsigned_t v) override {
        if (v > static_cast<number_unsigned_t>(INT_MAX)) return Unsupported("an integer beyond the int range");
        return Member(static_cast<int>(v));
    }
    bool number_float(number_float_t v, const string_t&) override {
        if (std::fabs(v) > FLT_MAX) return Unsupported("a number beyond the float range");
        return Member(static_cast<float>(v));
    }
    bool string(string_t& v) override { return Member(std::move(v)); }
    bool binary(binary_t&) override { return Unsupported("binary data"); }

    bool start_object(std::size_t) override {
        if (depth_ == 1) Unsupported("an object");
        ++depth_;
        return true;
    }
    bool start_array(std::size_t) override {
        if (depth_ == 0) return Reject("the top level is an array, not an object");
        if (depth_ == 1) Unsupported("an array");
        ++depth_;
        return true;
    }
    bool end_object() override { return --depth_, true; }
    bool end_array() override { return --depth_, true; }
    bool key(string_t& k) override {
        if (depth_ == 1) key_ = std::move(k);
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
        // Drop the library's "[json.exception.parse_error.101] " tag; the rest says where and why.
        std::string what = ex.what();
        size_t tagEnd = what.find("] ");
        return Reject(tagEnd == std::string::npos ? what : what.substr(tagEnd + 2));
    }

private:
    bool Reject(std::string why) {
        problem = std::move(why);
        return false;
    }
    bool Member(std::variant<int, float, std::string> v) {
        if (depth_ == 0) return Reject("the top level is a single value, not an object");
        if (depth_ == 1) values[key_] = std::move(v);
        return true;
    }
    bool Unsupported(const char* what) {
        if (depth_ == 0) return Reject(std::string("the top level is ") + what + ", not an object");
        if (depth_ == 1) skipped.push_back("\"" + key_ + "\" holds " + what);
        return true;
    }

    int depth_ = 0;  // 1 = inside the top-level object
    std::string key_;
};

// The shortest decimal that reads back as the same float, so 0.1f is saved as 0.1 rather than
// as the 0.10000000149011612 its double widening would print.
double ShortestDecimal(float f) {
    char buf[32];
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(f));
        if (std::strtof(buf, nullptr) == f) return std::strtod(buf, nullptr);
    }
    return static_cast<double>(f);
}

// Finds a name next to the store that no earlier damaged file holds, so none is ever overwritten.
std::string KeptAsideName(const std::string& path) {
    const std::string base = path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::string name = base;
    for (int n = 1; FileIO::FileExists(name); ++n) name = base + "-" + std::to_string(n);
    return name;
}

}  // namespace

bool KeyValueStore::Open(const std::string& dataDir) {
    values_.clear();
    dirty_ = false;
    std::string dir = dataDir.empty() ? "." : dataDir;
    path_ = dir + (dir.back() == '/' ? "" : "/") + kFileName;
    if (!FileIO::MakeDirs(dir)) {
        Log::Error("store: no data folder at %s; values will not be saved", dir.c_str());
        return false;
    }
    Load();
    return true;
}

void KeyValueStore::Load() {
    std::string text;
    FileIO::ReadStatus status = FileIO::ReadFile(path_, text);
    if (status == FileIO::ReadStatus::Missing) return;

    StoreReader reader;
    std::string beyond;
    if (status == FileIO::ReadStatus::Failed) {
        reader.problem = "it cannot be read";
    } else if (!WithinJsonLimits(text, beyond)) {
        // Nothing the store writes nests or grows like this; treat it as damage, kept aside.
        reader.problem = "it is " + beyond;
    } else if (!Json::sax_parse(text, &reader) && reader.problem.empty()) {
        reader.problem = "it is not valid JSON";
    }
    if (!reader.problem.empty()) {
        // Saving over it would destroy whatever the player had; keep it for a bug report instead.
        std::string kept = KeptAsideName(path_);
        if (FileIO::RenameNoReplace(path_, kept)) {
            Log::Error("store: %s is damaged (%s); kept it as %s and starting empty", path_.c_str(),
                       reader.problem.c_str(), kept.c_str());
        } else {
            Log::Error("store: %s is damaged (%s) and could not be kept aside; starting empty, the next "
                       "save replaces it",
                       path_.c_str(), reader.problem.c_str());
        }
        return;
    }
    for (const std::string& line : reader.skipped) {
        Log::Error("store: %s: skipped %s; only ints, floats and texts are stored", path_.c_str(), line.c_str());
    }
    values_ = std::move(reader.values);
}

int KeyValueStore::GetInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

float KeyValueStore::GetFloat(const std::string& key, float defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string KeyValueStore::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : defaultValue;
}

void KeyValueStore::Put(const std::string& key, Value value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(key, std::move(value));
    } else if (it->second != value) {
        it->second = std::move(value);
    } else {
        return;  // same kind and value: nothing new to write
    }
    dirty_ = true;
}

void KeyValueStore::SetInt(const std::string& key, int value) { Put(key, value); }

void KeyValueStore::SetFloat(const std::string& key, float value) {
    if (!std::isfinite(value)) {
        Log::Error("store: refused to set \"%s\" to %f; JSON has no form for it", key.c_str(),
                   static_cast<double>(value));
        return;
    }
    Put(key, value);
}

void KeyValueStore::SetString(const std::string& key, const std::string& value) { Put(key, value); }

bool KeyValueStore::HasKey(const std::string& key) const { return values_.find(key) != values_.end(); }

void KeyValueStore::DeleteKey(const std::string& key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

void KeyValueStore::DeleteAll() {
    if (values_.empty()) return;
    values_.clear();
    dirty_ = true;
}

bool KeyValueStore::Flush() {
    if (!dirty_) return true;
    if (path_.empty()) {
        Log::Error("store: Flush before Open; nothing was saved");
        return false;
    }
    Json doc = Json::object();
    for (const auto& [key, value] : values_) {
        if (const int* i = std::get_if<int>(&value)) doc[key] = *i;
        else if (const float* f = std::get_if<float>(&value)) doc[key] = ShortestDecimal(*f);
        else doc[key] = std::get<std::string>(value);
    }
    // Text that is not UTF-8 is saved with replacement characters rather than failing the save.
    std::string text = doc.dump(2, ' ', false, Json::error_handler_t::replace);
    text.push_back('\n');
    if (!FileIO::WriteFileAtomic(path_, text)) {
        Log::Error("store: could not save %s; values are kept in memory for the next try", path_.c_str());
        return false;
    }
    dirty_ = false;
    return true;
}

std::string DefaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/recess-run";
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return std::string(home) + "/.local/share/recess-run";
    return "./recess-data";
}

}  // namespace eng
