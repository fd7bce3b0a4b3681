#pragma once
// A frame read back from GL, and writing it out as PNG (screenshots, tests).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace engine::render {

/// RGBA8 pixels, top row first.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

/// Reads `width` x `height` pixels of the bound read framebuffer into `out`, top row first.
Result<void> ReadBoundFramebuffer(int width, int height, Image& out);

/// Writes an image as PNG.
Result<void> WritePng(const std::string& path, const Image& image);

}  // namespace engine::render
