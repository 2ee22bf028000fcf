/*
 * Runs the calls a UI event holds and turns their configured argument into the type a method asks
 * for. PersistentCall::Serialize picks the argument's kind from the JSON value's own type.
 * UiEvent::Invoke then looks up each call by component and method name in a process-wide registry,
 * finds the component on the target object and passes it the argument. Game code must have
 * registered a method before the event fires, or the call is logged and skipped.
 */
#include "ui/ui_event.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>
#include <utility>

#include "core/log.h"

namespace eng {

// A float loses its fraction toward zero (2.9 gives 2, -2.9 gives -2). A text is read up to its
// first non-digit, so "12px" gives 12 and "abc" gives 0.
int CallArg::AsInt() const {
    switch (kind) {
        case Kind::Int: return intValue;
        case Kind::Float: return static_cast<int>(floatValue);
        case Kind::Bool: return boolValue ? 1 : 0;
        case Kind::Text: return std::atoi(text.c_str());
        case Kind::None: break;
    }
    return 0;
}

float CallArg::AsFloat() const {
    switch (kind) {
        case Kind::Int: return static_cast<float>(intValue);
        case Kind::Float: return floatValue;
        case Kind::Bool: return boolValue ? 1.0f : 0.0f;
        case Kind::Text: return static_cast<float>(std::atof(text.c_str()));
        case Kind::None: break;
    }
    return 0;
}

bool CallArg::AsBool() const {
    switch (kind) {
        case Kind::Int: return intValue != 0;
        case Kind::Float: return floatValue != 0;
        case Kind::Bool: return boolValue;
        // Exact match only: "True", "yes" and "2" all read as false, though the number 2 reads as
        // true.
        case Kind::Text: return text == "true" || text == "1";
        case Kind::None: break;
    }
    return false;
}

void PersistentCall::Serialize(Archive& a) {
    a("target", target);
    a("component", component);
    a("method", method);
    const Json* it = a.Find("arg");
    // With no argument given, arg keeps what it held, which is kind None for a fresh call.
    if (!it || it->is_null()) return;
    const Json& j = *it;
    if (j.is_boolean()) {
        arg.kind = CallArg::Kind::Bool;
        arg.boolValue = j.get<bool>();
    } else if (j.is_number_integer() && j.get<long long>() >= INT_MIN && j.get<long long>() <= INT_MAX) {
        arg.kind = CallArg::Kind::Int;
        arg.intValue = static_cast<int>(j.get<long long>());
    } else if (j.is_number_float() && std::fabs(j.get<double>()) <= FLT_MAX) {
        arg.kind = CallArg::Kind::Float;
        arg.floatValue = static_cast<float>(j.get<double>());
    } else if (j.is_string()) {
        arg.kind = CallArg::Kind::Text;
        arg.text = j.get<std::string>();
    } else if (a.Context()) {
        // Also reached by numbers that do not fit: 3000000000 is too big for an int and is not a
        // float in JSON terms, so it is reported, not wrapped.
        a.Context()->Error("arg", "expected a number (within an int or a float), true/false or a text");
    }
}

namespace {
std::map<std::pair<std::string, std::string>, MethodRegistry::Entry>& Methods() {
    // Built on first use, so registering from another file's static initialiser works whatever the
    // start-up order.
    static std::map<std::pair<std::string, std::string>, MethodRegistry::Entry> m;
    return m;
}
}  // namespace

void MethodRegistry::Add(const std::string& type, const std::string& method, Method fn, Accepts accepts) {
    // A second registration under the same pair of names replaces the first.
    Methods()[{type, method}] = Entry{std::move(fn), accepts};
}

const MethodRegistry::Entry* MethodRegistry::Find(const std::string& type, const std::string& method) {
    auto& m = Methods();
    auto it = m.find({type, method});
    return it == m.end() ? nullptr : &it->second;
}

void MethodRegistry::Clear() { Methods().clear(); }

void UiEvent::Invoke() {
    // Index loops and copies: a call may add listeners or change the calls while this runs.
    for (size_t i = 0; i < calls.size(); ++i) {
        PersistentCall call = calls[i];
        Object* o = call.target.Get();
        if (!o) continue;
        const MethodRegistry::Entry* entry = MethodRegistry::Find(call.component, call.method);
        if (!entry) {
            Log::Error("ui: no method %s.%s is registered", call.component.c_str(), call.method.c_str());
            continue;
        }
        Component* target = nullptr;
        // The first match in component order gets the call; later components of the same type are
        // not called.
        for (const auto& c : o->Components())
            if (entry->accepts ? entry->accepts(*c) : call.component == c->TypeName()) {
                target = c.get();
                break;
            }
        if (!target) {
            Log::Error("ui: %s has no %s for the call %s", o->name.c_str(), call.component.c_str(), call.method.c_str());
            continue;
        }
        Id id = target->GetId();
        // entry points into the registry's map, and the call itself may replace or clear that
        // entry while it runs.
        MethodRegistry::Method copy = entry->fn;
        if (IsAlive(id)) copy(*target, call.arg);
    }
    // The size is read again each round, so a listener added by a call or by another listener
    // still runs in this Invoke.
    for (size_t i = 0; i < listeners_.size(); ++i) {
        std::function<void()> fn = listeners_[i];
        if (fn) fn();
    }
}

}  // namespace eng
