/*
 * Keeps the last applied JSON object in one function-local static, beside the apply count and the
 * subscriber table. Apply swaps the object in and raises the count before it calls the
 * subscribers, so a callback that reads a getter sees the new values.
 */
#include "services/remote_settings.h"

#include <map>

namespace game::RemoteSettings {
namespace {
struct State {
    nlohmann::json values = nlohmann::json::object();
    int applied = 0;
    int nextId = 1;
    std::map<int, std::function<void()>> listeners;
};
State& S() {
    static State s;
    return s;
}
const nlohmann::json* Find(const std::string& key) {
    const nlohmann::json& v = S().values;
    auto it = v.find(key);
    return it == v.end() ? nullptr : &*it;
}
}  // namespace

long long GetLong(const std::string& key, long long defaultValue) {
    const nlohmann::json* v = Find(key);
    // A value of 30.0 or "30" is no integer to this test, so the caller gets its default instead
    // of a conversion.
    return v && v->is_number_integer() ? v->get<long long>() : defaultValue;
}

bool GetBool(const std::string& key, bool defaultValue) {
    const nlohmann::json* v = Find(key);
    return v && v->is_boolean() ? v->get<bool>() : defaultValue;
}

int AppliedCount() { return S().applied; }

int Subscribe(std::function<void()> fn) {
    int id = S().nextId++;
    S().listeners[id] = std::move(fn);
    return id;
}

void Unsubscribe(int id) { S().listeners.erase(id); }

void Apply(nlohmann::json values) {
    S().values = values.is_object() ? std::move(values) : nlohmann::json::object();
    ++S().applied;
    // A listener may unsubscribe itself; call a copy.
    auto listeners = S().listeners;
    for (auto& [id, fn] : listeners)
        if (fn) fn();
}

void Reset() { S() = State{}; }

}  // namespace game::RemoteSettings
