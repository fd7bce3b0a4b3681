#pragma once
// Named layers. A layer is an index 0..31; a mask is a bit set of layers.
#include <cstdint>
#include <string_view>

namespace engine {

using LayerMask = std::uint32_t;

namespace Layers {
inline constexpr int Default = 0;
inline constexpr int UI = 5;
inline constexpr int Car = 6;
inline constexpr int Road = 7;
inline constexpr LayerMask All = 0xFFFFFFFFu;

/// The layer index of a name ("Default", "Car", "Road", "UI"), or -1.
int NameToLayer(std::string_view name);
/// The name of a layer index, or "" for an unnamed one.
std::string_view LayerToName(int layer);
inline constexpr LayerMask Mask(int layer) {
    return layer >= 0 && layer < 32 ? (1u << layer) : 0u;
}
}  // namespace Layers

}  // namespace engine
