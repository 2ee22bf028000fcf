// A reference to an object or component that tests false once its target has been destroyed.
// Content files set Refs by path or "#id"; cloning a template remaps Refs that point inside it.
#pragma once
#include "core/id.h"

namespace eng {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* p) : ptr_(p), id_(p ? p->GetId() : Id{}) {}  // NOLINT: implicit on purpose
    T* Get() const { return ptr_ && IsAlive(id_) ? ptr_ : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    bool operator==(const Ref& o) const { return ptr_ == o.ptr_ && id_ == o.id_; }
    bool operator==(const T* p) const { return Get() == p; }
    void Reset() { ptr_ = nullptr; id_ = {}; }
    // The pointer as stored, alive or not (only for remapping while cloning).
    T* Raw() const { return ptr_; }

private:
    T* ptr_ = nullptr;
    Id id_;
};

}  // namespace eng
