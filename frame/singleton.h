// The one way the game keeps a single instance of a behaviour: derive from Singleton<T> and reach
// it through T::Instance(). The first instance created registers itself; a second one in the
// same run destroys its own object. Instance() finds the first active T in the loaded scenes
// when none is registered yet, and tests false once the registered one is destroyed.
#pragma once
#include "core/object.h"
#include "core/ref.h"
#include "core/world.h"

namespace game {

template <class T>
class Singleton : public eng::Component {
public:
    static T* Instance() {
        if (!mInstance) mInstance = eng::GameWorld().FindObjectOfType<T>();
        return mInstance.Get();
    }
    static void SetInstance(T* t) { mInstance = t; }
    static bool HasInstance() { return static_cast<bool>(mInstance); }
    void Awake() override { Register(); }
    void OnDestroy() override { Unregister(); }

protected:
    // Registers this one; false (and its object destroyed) when another is already registered.
    bool Register() {
        if (mInstance && mInstance.Get() != static_cast<T*>(this)) {
            GetObject()->GetWorld().Destroy(GetObject());
            return false;
        }
        mInstance = static_cast<T*>(this);
        return true;
    }
    void Unregister() {
        if (mInstance.Get() == static_cast<T*>(this)) mInstance.Reset();
    }
    static inline eng::Ref<T> mInstance;
};

}  // namespace game
