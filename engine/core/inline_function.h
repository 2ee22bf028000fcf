// A callable stored inside the object itself (no heap), for setters and callbacks kept in pools.
// The buffer holds captures of up to Size bytes: a pointer, an Id, a few floats. A larger capture
// fails to compile, which is the point: capture a pointer to the big thing instead.
#pragma once
#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace eng {

template <class Sig, std::size_t Size = 48>
class InlineFunction;

template <class R, class... Args, std::size_t Size>
class InlineFunction<R(Args...), Size> {
public:
    InlineFunction() = default;
    InlineFunction(std::nullptr_t) {}  // NOLINT: implicit, like an empty std::function
    // Holds `f` (a lambda, a function pointer, a std::function...).
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, InlineFunction> &&
                                                !std::is_same_v<std::decay_t<F>, std::nullptr_t>>>
    InlineFunction(F&& f) {  // NOLINT: implicit, so a lambda can be passed where one is taken
        Emplace(std::forward<F>(f));
    }
    InlineFunction(const InlineFunction&) = delete;
    InlineFunction& operator=(const InlineFunction&) = delete;
    InlineFunction(InlineFunction&& o) noexcept { TakeFrom(o); }
    InlineFunction& operator=(InlineFunction&& o) noexcept {
        if (this != &o) {
            Reset();
            TakeFrom(o);
        }
        return *this;
    }
    ~InlineFunction() { Reset(); }

    template <class F>
    void Emplace(F&& f) {
        using Fn = std::decay_t<F>;
        static_assert(sizeof(Fn) <= Size, "callable captures too much for the inline buffer; capture a pointer or an id");
        static_assert(alignof(Fn) <= alignof(std::max_align_t), "callable is over-aligned");
        static_assert(std::is_invocable_r_v<R, Fn&, Args...>, "callable has the wrong signature");
        static_assert(std::is_nothrow_move_constructible_v<Fn>, "callable must be nothrow movable");
        Reset();
        // An empty pointer or std::function is held as nothing.
        if constexpr (std::is_constructible_v<bool, const Fn&>) {
            if (!static_cast<bool>(f)) return;
        }
        ::new (static_cast<void*>(buf_)) Fn(std::forward<F>(f));
        invoke_ = [](void* p, Args... a) -> R { return (*static_cast<Fn*>(p))(std::forward<Args>(a)...); };
        // Trivial callables (the usual lambda of pointers and numbers) move by memcpy and need no
        // destructor, so they carry no manager at all.
        if constexpr (!std::is_trivially_copyable_v<Fn>) {
            manage_ = [](void* self, void* from) {
                if (from) {
                    ::new (self) Fn(std::move(*static_cast<Fn*>(from)));
                    static_cast<Fn*>(from)->~Fn();
                } else {
                    static_cast<Fn*>(self)->~Fn();
                }
            };
        }
    }

    void Reset() {
        if (manage_) manage_(buf_, nullptr);
        invoke_ = nullptr;
        manage_ = nullptr;
    }
    explicit operator bool() const { return invoke_ != nullptr; }
    R operator()(Args... a) { return invoke_(buf_, std::forward<Args>(a)...); }

private:
    void TakeFrom(InlineFunction& o) {
        if (!o.invoke_) return;
        if (o.manage_)
            o.manage_(buf_, o.buf_);
        else
            std::memcpy(buf_, o.buf_, Size);
        invoke_ = o.invoke_;
        manage_ = o.manage_;
        o.invoke_ = nullptr;
        o.manage_ = nullptr;
    }

    alignas(std::max_align_t) unsigned char buf_[Size];
    R (*invoke_)(void*, Args...) = nullptr;
    void (*manage_)(void* self, void* from) = nullptr;  // from null: destroy self; else move from -> self
};

// An InlineFunction member of something copied as a whole (a component cloned from its template):
// the copy starts empty, as a fresh object would, rather than refusing to be copied.
template <class Sig, std::size_t Size = 48>
class UncopiedFunction : public InlineFunction<Sig, Size> {
public:
    using Base = InlineFunction<Sig, Size>;
    UncopiedFunction() = default;
    UncopiedFunction(const UncopiedFunction&) : Base() {}
    UncopiedFunction& operator=(const UncopiedFunction&) {
        this->Reset();
        return *this;
    }
    UncopiedFunction(UncopiedFunction&&) noexcept = default;
    UncopiedFunction& operator=(UncopiedFunction&&) noexcept = default;
    UncopiedFunction& operator=(Base&& f) noexcept {
        Base::operator=(std::move(f));
        return *this;
    }
};

}  // namespace eng
