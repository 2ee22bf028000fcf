// What a button does when clicked, wired in content without code: a list of persistent calls
//   "onClick": [{"target": "#stage", "component": "StageController", "method": "Next", "arg": 3}]
// each naming an object, one of its components by type name and a method that game code has
// registered in the MethodRegistry, plus listeners that code adds at run time.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/archive.h"
#include "core/ref.h"

namespace eng {

// The one argument a persistent call passes: none, a whole number, a number, a flag or a text.
struct CallArg {
    enum class Kind : uint8_t { None, Int, Float, Bool, Text };
    Kind kind = Kind::None;
    int intValue = 0;
    float floatValue = 0;
    bool boolValue = false;
    std::string text;
    // Read as the caller wants it (an int arg read as a float, a float as an int...).
    int AsInt() const;
    float AsFloat() const;
    bool AsBool() const;
};

struct PersistentCall {
    Ref<Object> target;
    std::string component;
    std::string method;
    CallArg arg;
    void Serialize(Archive& a);
};

class MethodRegistry {
public:
    using Method = std::function<void(Component&, const CallArg&)>;
    // Whether a component is of the registered type (or derives from it).
    using Accepts = bool (*)(const Component&);
    struct Entry {
        Method fn;
        Accepts accepts = nullptr;  // null: the component's type name must match exactly
    };
    static void Add(const std::string& componentType, const std::string& method, Method fn, Accepts accepts = nullptr);
    // A call that names a base class reaches every component derived from T:
    //   MethodRegistry::Add<SingleLevelController>("SingleLevelController", "SkipRevive", ...)
    template <class T>
    static void Add(const std::string& componentType, const std::string& method, Method fn) {
        Add(componentType, method, std::move(fn), [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; });
    }
    static const Entry* Find(const std::string& componentType, const std::string& method);
    static void Clear();
};

class UiEvent {
public:
    UiEvent() = default;
    // Copies (cloning a template) keep the persistent calls; run-time listeners stay behind,
    // since they usually capture the original's owner.
    UiEvent(const UiEvent& o) : calls(o.calls) {}
    UiEvent& operator=(const UiEvent& o) {
        calls = o.calls;
        return *this;
    }

    std::vector<PersistentCall> calls;

    void AddListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t ListenerCount() const { return listeners_.size(); }
    // Persistent calls in order, then listeners. A missing target is skipped; a component or
    // method that cannot be found is logged.
    void Invoke();

private:
    std::vector<std::function<void()>> listeners_;
};

}  // namespace eng
