#pragma once
// A field that everyone reads and only its owner class writes:
//
//   class Slot { public: engine::ReadOnly<bool, SlotManager> isEmpty{true}; };
//
// Reads look like a plain field (`if (slot->isEmpty)`, `slot->carInSlot->...`);
// an assignment outside `Owner` does not compile.
#include <type_traits>

namespace engine {

template <class T, class Owner>
class ReadOnly {
  public:
    constexpr ReadOnly() = default;
    constexpr explicit ReadOnly(T value) : value_(value) {}
    ReadOnly(const ReadOnly&) = delete;

    constexpr operator const T&() const { return value_; }
    constexpr const T& get() const { return value_; }
    constexpr T operator->() const requires std::is_pointer_v<T> { return value_; }

  private:
    friend Owner;
    ReadOnly& operator=(const ReadOnly&) = default;
    ReadOnly& operator=(const T& value) {
        value_ = value;
        return *this;
    }
    T value_{};
};

}  // namespace engine
