// Named, shared, read-only assets (sound clips, templates, materials) that content refers to by
// name. Each asset type has its own table; a loader may fill a table on first use.
#pragma once
#include <functional>
#include <map>
#include <string>

namespace eng {

template <class T>
class AssetTable {
public:
    static void Add(const std::string& name, const T* asset) { Map()[name] = asset; }
    static const T* Find(const std::string& name) {
        auto& m = Map();
        auto it = m.find(name);
        if (it != m.end()) return it->second;
        if (auto& load = Loader()) {
            const T* a = load(name);
            if (a) m[name] = a;
            return a;
        }
        return nullptr;
    }
    static void SetLoader(std::function<const T*(const std::string&)> fn) { Loader() = std::move(fn); }
    static void Clear() { Map().clear(); }

private:
    static std::map<std::string, const T*>& Map() {
        static std::map<std::string, const T*> m;
        return m;
    }
    static std::function<const T*(const std::string&)>& Loader() {
        static std::function<const T*(const std::string&)> f;
        return f;
    }
};

// A field that names an asset; content files give the name, code reads the asset.
template <class T>
class Asset {
public:
    Asset() = default;
    Asset(const T* a, std::string name = {}) : ptr_(a), name_(std::move(name)) {}  // NOLINT
    const T* Get() const { return ptr_; }
    const T* operator->() const { return ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }
    const std::string& Name() const { return name_; }

private:
    const T* ptr_ = nullptr;
    std::string name_;
};

}  // namespace eng
