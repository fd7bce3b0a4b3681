/*
 * Translates between layer names and indices by scanning one table; names must match exactly, case
 * included.
 */
#include "engine/core/Layers.h"

namespace engine::Layers {

namespace {
struct Named {
    std::string_view name;
    int layer;
};
// Indices not listed, such as 1 to 4, yield an empty name.
constexpr Named kNames[] = {{"Default", Default}, {"UI", UI}, {"Car", Car}, {"Road", Road}};
}  // namespace

int NameToLayer(std::string_view name) {
    for (const auto& n : kNames)
        if (n.name == name) return n.layer;
    return -1;
}

std::string_view LayerToName(int layer) {
    for (const auto& n : kNames)
        if (n.layer == layer) return n.name;
    return {};
}

}  // namespace engine::Layers
