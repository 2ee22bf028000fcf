// Small building blocks the whole game shares: the single-instance behaviour base, value ranges
// drawn at random, enumeration helpers and the start-up object pool.
#pragma once
#include <string>
#include <vector>

#include "core/archive.h"
#include "core/content.h"
#include "core/random.h"
#include "core/world.h"
#include "frame/singleton.h"

namespace game {

namespace Ranged {

// Whole-number range for tuning values; RandomValue includes both ends.
struct rint {
    int Min = 0, Max = 0;
    rint() = default;
    rint(int min, int max) : Min(min), Max(max) {}
    int RandomValue() const { return eng::Rng().RangeInclusive(Min, Max); }
    int Value() const { return Clamp(value); }
    void SetValue(int v) { value = Clamp(v); }
    bool IsMin() const { return Value() == Min; }
    bool IsMax() const { return value > Max || Value() == Max; }
    float Percent() const { return Max != 0 ? static_cast<float>(Value()) / static_cast<float>(Max) : 0.0f; }
    void Serialize(eng::Archive& a) { a("Min", Min); a("Max", Max); }

private:
    int Clamp(int v) const { v = v > Max ? Max : v; return v < Min ? Min : v; }
    int value = 0;
};

struct rfloat {
    float Min = 0, Max = 0;
    rfloat() = default;
    rfloat(float min, float max) : Min(min), Max(max) {}
    float RandomValue() const { return eng::Rng().Range(Min, Max); }
    float Value() const { return Clamp(value); }
    void SetValue(float v) { value = Clamp(v); }
    bool IsMin() const { return Value() == Min; }
    bool IsMax() const { return value > Max || Value() == Max; }
    void Serialize(eng::Archive& a) { a("Min", Min); a("Max", Max); }

private:
    float Clamp(float v) const { v = v > Max ? Max : v; return v < Min ? Min : v; }
    float value = 0;
};

}  // namespace Ranged
using Ranged::rfloat;
using Ranged::rint;

namespace Utility {
// Enumerations that take part declare a trailing Count value.
template <class E>
int GetEnumLength() { return static_cast<int>(E::Count); }
}  // namespace Utility

namespace Extensions {
template <class T>
void Shuffle(std::vector<T>& list) { eng::Shuffle(list); }
}  // namespace Extensions

// A plain pool of template copies, filled at start.
class ObjectPool {
public:
    ObjectPool(const eng::Object* prefab, int capacity) : prefab_(prefab) { items_.reserve(capacity > 0 ? capacity : 0); }
    // A copy under `parent`; a pooled idle one when there is one, a new one otherwise.
    eng::Object* Take(eng::Transform* parent);

private:
    const eng::Object* prefab_;
    std::vector<eng::Ref<eng::Object>> items_;
};

struct PoolAndInstantiate {
    int Size = 0;
    eng::Asset<eng::Prefab> Template;
    eng::Ref<eng::Object> Parent;
    void Serialize(eng::Archive& a) { a("Size", Size); a("Prefab", Template); a("Parent", Parent); }
};

class ObjectPoolManager : public eng::Behaviour<ObjectPoolManager, Singleton<ObjectPoolManager>> {
public:
    static constexpr const char* kTypeName = "ObjectPoolManager";
    std::vector<PoolAndInstantiate> lstPool;
    void Serialize(eng::Archive& a) override { a("lstPool", lstPool); }
    void Awake() override;

private:
    std::vector<ObjectPool> pools_;
};

}  // namespace game
