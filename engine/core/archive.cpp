/*
 * Reads JSON values for Archive and reports keys that no field asked for. Find records the address
 * of each value it hands out on the stack in the ReadContext, and the destructor compares that
 * record with the node's keys. Archives sharing a context must end in reverse order of creation,
 * since each one cuts the stack back to its own base.
 */
#include "core/archive.h"

#include <cmath>
#include <limits>

#include "core/log.h"

namespace eng {

bool FloatOf(const Json& j, float& out) {
    if (!j.is_number()) return false;
    double d = j.get<double>();
    if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max()))) return false;  // NaN fails too
    out = static_cast<float>(d);
    return true;
}

void ReadContext::Error(const std::string& field, const std::string& message) {
    // Counts and logs without throwing, so a load can go on and report further errors.
    ++errors;
    Log::Error("%s: %s.%s: %s", file.c_str(), where.c_str(), field.c_str(), message.c_str());
}

Archive::~Archive() {
    if (mode_ != Mode::Read) return;
    // Must come before the resize, which drops the record it checks.
    ReportUnread();
    ctx_->read.resize(readBase_);
}

const Json* Archive::Find(const char* name) {
    if (mode_ != Mode::Read || !node_->is_object()) return nullptr;
    auto it = node_->find(name);
    if (it == node_->end()) return nullptr;
    const Json* value = &*it;
    auto& read = ctx_->read;
    bool seen = false;
    // Starts at this archive's base, and skips repeats because ReportUnread relies on one entry
    // per value.
    for (size_t i = readBase_; i < read.size() && !seen; ++i) seen = read[i] == value;
    if (!seen) read.push_back(value);
    return value;
}

void Archive::ReportUnread() {
    if (!node_->is_object()) return;
    // Each read value is pushed once, so equal counts mean every key was read: the usual case costs
    // no walk over the keys.
    size_t readCount = ctx_->read.size() - readBase_;
    if (readCount == node_->size()) return;
    for (auto it = node_->begin(); it != node_->end(); ++it) {
        const Json* value = &*it;
        bool seen = false;
        for (size_t i = readBase_; i < ctx_->read.size() && !seen; ++i) seen = ctx_->read[i] == value;
        if (!seen) ctx_->Error(it.key(), "unknown key");
    }
}

// A failure partway leaves the earlier elements of `out` written, so callers pass a temporary
// array.
bool Archive::Floats(const Json& j, float* out, size_t n) {
    if (!j.is_array() || j.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (!FloatOf(j[i], out[i])) return false;
    }
    return true;
}

bool Archive::WholeNumber(const Json& j, long long& out) {
    // Tested first because the JSON library counts unsigned numbers as integers too, and one above
    // the long long range must be refused, not converted.
    if (j.is_number_unsigned()) {
        if (j.get<unsigned long long>() > static_cast<unsigned long long>(std::numeric_limits<long long>::max())) return false;
        out = static_cast<long long>(j.get<unsigned long long>());
        return true;
    }
    if (j.is_number_integer()) {
        out = j.get<long long>();
        return true;
    }
    if (!j.is_number_float()) return false;
    double d = j.get<double>();
    // 2^63 is the first double past a long long; below it every double converts exactly.
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0) || d != std::trunc(d)) return false;
    out = static_cast<long long>(d);
    return true;
}

bool Archive::ReadColor(const Json& j, Color& c, const std::string& field) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (!s.empty() && s[0] == '#') s = s.substr(1);
        if (s.size() != 6 && s.size() != 8) return Bad(field, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        // Alpha stays 255 when there are six digits: "#FF8000" gives 255, 128, 0, 255.
        unsigned v[4] = {0, 0, 0, 255};
        for (size_t i = 0; i < s.size() / 2; ++i) {
            char* end = nullptr;
            std::string byte = s.substr(i * 2, 2);
            v[i] = static_cast<unsigned>(std::strtoul(byte.c_str(), &end, 16));
            if (!end || *end) return Bad(field, "bad hex digits in colour");
        }
        c = Color::Rgb255(static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]), static_cast<int>(v[3]));
        return true;
    }
    float f[4] = {1, 1, 1, 1};
    if (j.is_array() && (j.size() == 3 || j.size() == 4) && Floats(j, f, j.size())) {
        c = {f[0], f[1], f[2], f[3]};
        return true;
    }
    return Bad(field, "expected a colour");
}

// Returns false so that a reader can report and fail in one statement.
bool Archive::Bad(const std::string& field, const std::string& message) {
    if (ctx_) ctx_->Error(field, message);
    return false;
}

}  // namespace eng
