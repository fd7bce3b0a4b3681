/*
 * Hides the type of a callable by building it in a byte buffer and keeping two function pointers
 * made for that type: one calls it, the other moves or destroys it. The two are set and cleared
 * together, and both are null in an empty object. A move hands the callable over and leaves the
 * source empty, so it is destroyed only by its last holder.
 */
#pragma once
// A move-only callable stored in place (no heap), for callbacks that are made
// every frame: tween completions, delayed calls. A capture that does not fit
// is a compile error: capture pointers, not containers.
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <typename Sig, std::size_t Capacity = 48>
class InplaceFunction;

template <typename R, typename... Args, std::size_t Capacity>
class InplaceFunction<R(Args...), Capacity> {
  public:
    InplaceFunction() = default;
    InplaceFunction(std::nullptr_t) {}

    // Leaves out InplaceFunction itself, or a copy from a non-const object would match this
    // template instead of the deleted copy constructor.
    template <typename F,
              typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, InplaceFunction>>>
    InplaceFunction(F&& f) {
        using Fn = std::decay_t<F>;
        // With the default 48 bytes, six 8-byte pointers fit and a seventh does not compile.
        static_assert(sizeof(Fn) <= Capacity,
                      "callback capture too large: capture a pointer or an index instead");
        static_assert(alignof(Fn) <= alignof(std::max_align_t), "callback over-aligned");
        new (storage_) Fn(std::forward<F>(f));
        invoke_ = [](void* s, Args... a) -> R {
            return (*static_cast<Fn*>(s))(std::forward<Args>(a)...);
        };
        // When destroyOnly is set, dst is not used and may be null, as in Reset.
        manage_ = [](void* dst, void* src, bool destroyOnly) {
            if (destroyOnly) {
                static_cast<Fn*>(src)->~Fn();
            } else {
                new (dst) Fn(std::move(*static_cast<Fn*>(src)));
                static_cast<Fn*>(src)->~Fn();
            }
        };
    }

    InplaceFunction(InplaceFunction&& o) noexcept { MoveFrom(o); }
    InplaceFunction& operator=(InplaceFunction&& o) noexcept {
        if (this != &o) {
            Reset();
            MoveFrom(o);
        }
        return *this;
    }
    InplaceFunction(const InplaceFunction&) = delete;
    InplaceFunction& operator=(const InplaceFunction&) = delete;
    ~InplaceFunction() { Reset(); }

    explicit operator bool() const { return invoke_ != nullptr; }
    // Must not be called when empty: invoke_ is not checked. The cast lets a callable with mutable
    // state run through a const object.
    R operator()(Args... a) const {
        return invoke_(const_cast<unsigned char*>(storage_), std::forward<Args>(a)...);
    }

    void Reset() {
        if (manage_) manage_(nullptr, storage_, true);
        invoke_ = nullptr;
        manage_ = nullptr;
    }

  private:
    // Expects this object to hold nothing, since storage_ is overwritten without a destructor
    // call; assignment therefore resets first.
    void MoveFrom(InplaceFunction& o) {
        if (o.manage_) {
            o.manage_(storage_, o.storage_, false);
            invoke_ = o.invoke_;
            manage_ = o.manage_;
            o.invoke_ = nullptr;
            o.manage_ = nullptr;
        }
    }

    alignas(std::max_align_t) unsigned char storage_[Capacity];
    R (*invoke_)(void*, Args...) = nullptr;
    void (*manage_)(void*, void*, bool) = nullptr;
};

using Callback = InplaceFunction<void()>;
using FloatSetter = InplaceFunction<void(float)>;

}  // namespace engine
