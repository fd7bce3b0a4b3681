/*
 * Copies the bound read framebuffer into memory with the top row first and writes such images as
 * PNG. Both steps report failure through Result and share one layout: four bytes per pixel, rows
 * without padding.
 */
#include "engine/render/Image.h"

#include <cstring>

#include "engine/render/GL.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace engine::render {

Result<void> ReadBoundFramebuffer(int width, int height, Image& out) {
    if (width <= 0 || height <= 0) return Fail("read pixels: empty framebuffer");
    out.width = width;
    out.height = height;
    out.rgba.resize(size_t(width) * size_t(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    // glGetError reports errors recorded since the last check, so one left by an earlier GL call
    // surfaces here too.
    if (GLenum e = glGetError(); e != GL_NO_ERROR)
        return Fail("read pixels: GL error " + std::to_string(e));
    // GL rows run bottom to top; images top to bottom.
    const size_t row = size_t(width) * 4;
    std::vector<std::uint8_t> tmp(row);
    // Swaps rows from the outside in; with height 5, rows 0 and 4, then 1 and 3, and row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = out.rgba.data() + size_t(y) * row;
        std::uint8_t* b = out.rgba.data() + size_t(height - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    return {};
}

Result<void> WritePng(const std::string& path, const Image& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() < size_t(image.width) * size_t(image.height) * 4)
        return Fail("png: empty image for " + path);
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(),
                        image.width * 4))
        return Fail("png: cannot write " + path);
    return {};
}

}  // namespace engine::render
