#pragma once
// A fast 64-bit hash of what a frame draws, to tell an unchanged frame from a
// new one. Not for security: only equal inputs must give equal hashes.
#include <cstdint>
#include <cstring>
#include <vector>

namespace engine::render {

class FrameHash {
  public:
    void Bytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (; size >= 8; size -= 8, p += 8) {
            std::uint64_t w;
            std::memcpy(&w, p, 8);
            Mix(w);
        }
        std::uint64_t tail = size;
        for (size_t i = 0; i < size; ++i) tail = tail << 8 | p[i];
        Mix(tail);
    }
    /// A list's length goes in too, so moving an item between two lists changes the hash.
    template <typename T>
    void List(const std::vector<T>& v) {
        Mix(v.size());
        Bytes(v.data(), v.size() * sizeof(T));
    }
    void Mix(std::uint64_t w) {
        h_ = (h_ ^ w) * 0x9E3779B97F4A7C15ull;
        h_ ^= h_ >> 29;
    }
    std::uint64_t value() const { return h_; }

  private:
    std::uint64_t h_ = 0xCBF29CE484222325ull;
};

}  // namespace engine::render
