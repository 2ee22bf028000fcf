// Editor values of a component, declared once in its Serialize(Archive&):
//
//   void Serialize(Archive& a) override { a("levelLimit", levelLimit); a("rewardRoom", rewardRoom); }
//
// The same declaration reads the values from a content file (with an error naming the file and the
// field for a bad value, or for a key no field reads) and remaps references when a template is cloned.
#pragma once
#include <array>
#include <cmath>
#include <limits>
#include <functional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/asset.h"
#include "core/math.h"
#include "core/object.h"
#include "core/ref.h"

namespace eng {

using Json = nlohmann::json;

// `j` as a float, when it is a number within a float's range (not NaN, not infinite); otherwise
// false and `out` untouched. Every float read from content goes through here.
bool FloatOf(const Json& j, float& out);

struct ReadContext {
    std::string file;   // content file being read
    std::string where;  // object path and component type, for messages
    // Finds an object by "#id" or by a path from the file's roots.
    std::function<Object*(const std::string&)> resolve;
    int errors = 0;
    // Set while a template copy's overrides are read: a field they leave out keeps the template's
    // value, so a required one is not missing.
    bool overriding = false;
    // Values the archives of this load have read, as a stack: each archive pushes above the one
    // that made it and pops when it goes, so one buffer serves the whole file.
    std::vector<const Json*> read;
    void Error(const std::string& field, const std::string& message);
};

using RemapTable = std::unordered_map<const Tracked*, Tracked*>;

class Archive;

namespace detail {
template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type { using Type = T; };
template <class T> struct IsAsset : std::false_type {};
template <class T> struct IsAsset<Asset<T>> : std::true_type { using Type = T; };
template <class T> struct IsVector : std::false_type {};
template <class T> struct IsVector<std::vector<T>> : std::true_type { using Type = T; };
template <class T> struct IsArray : std::false_type {};
template <class T, size_t N> struct IsArray<std::array<T, N>> : std::true_type { using Type = T; };
template <class T>
concept Serializable = requires(T& t, Archive& a) { t.Serialize(a); };
}  // namespace detail

class Archive {
public:
    enum class Mode { Read, Remap };
    Archive(const Json& node, ReadContext& ctx)
        : mode_(Mode::Read), node_(&node), ctx_(&ctx), readBase_(ctx.read.size()) {}
    explicit Archive(const RemapTable& table) : mode_(Mode::Remap), table_(&table) {}
    // Reading, a key of the node that no field read is reported here, as unknown.
    ~Archive();
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;
    Mode GetMode() const { return mode_; }
    bool Reading() const { return mode_ == Mode::Read; }

    template <class T>
    void operator()(const char* name, T& value) {
        if (mode_ == Mode::Remap) {
            Remap(value);
            return;
        }
        if (const Json* j = Find(name)) Read(*j, value, name);  // absent: the field keeps its default
    }

    // A field the component cannot work without (a scene link, most often): absent from the
    // content, or set to null, it is an error naming the file, the object path and the field.
    template <class T>
    void Required(const char* name, T& value) {
        if (mode_ == Mode::Read && node_->is_object()) {
            const Json* j = Find(name);
            if (j ? j->is_null() : !ctx_->overriding) {
                Bad(name, "required, but not set");
                return;
            }
        }
        (*this)(name, value);
    }

    // The value of key `name` for a field read by hand, counted as read; nullptr when absent (and
    // always when remapping).
    const Json* Find(const char* name);

    // The raw node being read; a key taken from it directly is reported as unknown unless Find
    // took it too.
    const Json* Node() const { return node_; }
    ReadContext* Context() const { return ctx_; }

private:
    template <class T>
    void Remap(T& v) {
        if constexpr (detail::IsRef<T>::value) {
            auto it = table_->find(v.Raw());
            if (it != table_->end()) v = Ref<typename detail::IsRef<T>::Type>(static_cast<typename detail::IsRef<T>::Type*>(it->second));
        } else if constexpr (detail::IsVector<T>::value || detail::IsArray<T>::value) {
            for (auto& e : v) Remap(e);
        } else if constexpr (detail::Serializable<T>) {
            v.Serialize(*this);
        }
    }

    template <class T>
    bool Read(const Json& j, T& v, const std::string& field) {
        if constexpr (std::is_same_v<T, bool>) {
            if (j.is_boolean()) { v = j.get<bool>(); return true; }
            if (j.is_number_integer()) { v = j.get<long long>() != 0; return true; }
            return Bad(field, "expected true or false");
        } else if constexpr (std::is_enum_v<T>) {
            long long n;
            if (!WholeNumber(j, n)) return Bad(field, "expected a whole number");
            v = static_cast<T>(n);
            return true;
        } else if constexpr (std::is_integral_v<T>) {
            long long n;
            if (!WholeNumber(j, n)) return Bad(field, "expected a whole number");
            if (!std::in_range<T>(n))
                return Bad(field, "expected a whole number from " + std::to_string(std::numeric_limits<T>::min()) + " to " +
                                      std::to_string(std::numeric_limits<T>::max()));
            v = static_cast<T>(n);
            return true;
        } else if constexpr (std::is_floating_point_v<T>) {
            if (!j.is_number()) return Bad(field, "expected a number");
            double d = j.get<double>();
            if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max()))
                return Bad(field, "expected a number within the range of a float");
            v = static_cast<T>(d);
            return true;
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (!j.is_string()) return Bad(field, "expected a text");
            v = j.get<std::string>();
            return true;
        } else if constexpr (std::is_same_v<T, Vec2>) {
            float f[2];
            if (!Floats(j, f, 2)) return Bad(field, "expected [x, y]");
            v = {f[0], f[1]};
            return true;
        } else if constexpr (std::is_same_v<T, Vec3>) {
            float f[3];
            if (!Floats(j, f, 3)) return Bad(field, "expected [x, y, z]");
            v = {f[0], f[1], f[2]};
            return true;
        } else if constexpr (std::is_same_v<T, Vec4>) {
            float f[4];
            if (!Floats(j, f, 4)) return Bad(field, "expected [x, y, z, w]");
            v = {f[0], f[1], f[2], f[3]};
            return true;
        } else if constexpr (std::is_same_v<T, Color>) {
            return ReadColor(j, v, field);
        } else if constexpr (detail::IsRef<T>::value) {
            return ReadRef(j, v, field);
        } else if constexpr (detail::IsAsset<T>::value) {
            using A = typename detail::IsAsset<T>::Type;
            if (j.is_null()) { v = T(); return true; }
            if (!j.is_string()) return Bad(field, "expected an asset name");
            const A* a = AssetTable<A>::Find(j.get<std::string>());
            if (!a) return Bad(field, "no asset named \"" + j.get<std::string>() + "\"");
            v = T(a, j.get<std::string>());
            return true;
        } else if constexpr (detail::IsVector<T>::value) {
            if (!j.is_array()) return Bad(field, "expected a list");
            v.clear();
            for (size_t i = 0; i < j.size(); ++i) {
                typename detail::IsVector<T>::Type e{};
                if (Read(j[i], e, field + "[" + std::to_string(i) + "]")) v.push_back(std::move(e));
            }
            return true;
        } else if constexpr (detail::IsArray<T>::value) {
            if (!j.is_array()) return Bad(field, "expected a list");
            for (size_t i = 0; i < j.size() && i < v.size(); ++i) Read(j[i], v[i], field + "[" + std::to_string(i) + "]");
            return true;
        } else if constexpr (detail::Serializable<T>) {
            if (!j.is_object()) return Bad(field, "expected an object");
            std::string saved = ctx_->where;
            ctx_->where += "." + field;
            {
                Archive nested(j, *ctx_);
                v.Serialize(nested);
            }  // its unknown keys are reported under the nested path
            ctx_->where = saved;
            return true;
        } else {
            static_assert(sizeof(T) == 0, "this field type cannot be read from content");
        }
    }

    template <class U>
    bool ReadRef(const Json& j, Ref<U>& v, const std::string& field) {
        if (j.is_null()) { v.Reset(); return true; }
        if (!j.is_string()) return Bad(field, "expected an object path");
        std::string path = j.get<std::string>();
        Object* o = ctx_->resolve ? ctx_->resolve(path) : nullptr;
        if (!o) return Bad(field, "no object at \"" + path + "\"");
        if constexpr (std::is_same_v<U, Object>) {
            v = o;
        } else {
            U* c = o->GetComponent<U>();
            if (!c) return Bad(field, "the object at \"" + path + "\" has no such component");
            v = c;
        }
        return true;
    }

    static bool Floats(const Json& j, float* out, size_t n);
    // A whole number that fits a long long, written as an integer or as a float with nothing after the point.
    static bool WholeNumber(const Json& j, long long& out);
    bool ReadColor(const Json& j, Color& c, const std::string& field);
    bool Bad(const std::string& field, const std::string& message);
    void ReportUnread();

    Mode mode_;
    const Json* node_ = nullptr;
    ReadContext* ctx_ = nullptr;
    const RemapTable* table_ = nullptr;
    size_t readBase_ = 0;  // this archive's part of ctx_->read starts here
};

}  // namespace eng
