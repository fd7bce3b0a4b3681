// Bakes the font atlas at build time, from the fonts the renderer finds at
// run time, so a first start (no user cache yet) loads it instead of baking.
//   font_atlas OUT
// Without the fonts it leaves OUT empty: the renderer then bakes, or draws
// no text, as it would have.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/render/FontAtlas.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: font_atlas OUT\n");
        return 2;
    }
    const std::string out = argv[1];
    std::vector<std::string> files;
    for (const char* name : {"DejaVuSans-Bold.ttf", "DejaVuSans.ttf"}) {
        std::string path = engine::render::FindFontFile("", name);
        if (!path.empty()) files.push_back(path);
    }
    auto atlas = engine::render::FontAtlas::Bake(files);
    if (files.empty() || !atlas.ok()) {
        std::fprintf(stderr, "font_atlas: %s; the game bakes at its first start instead\n",
                     files.empty() ? "the DejaVu fonts are not installed" : atlas.error().c_str());
        std::FILE* f = std::fopen(out.c_str(), "wb");
        if (f) std::fclose(f);
        return f ? 0 : 1;
    }
    if (auto saved = atlas.value().Save(out, engine::render::FontAtlas::CacheKey(files));
        !saved.ok()) {
        std::fprintf(stderr, "font_atlas: %s\n", saved.error().c_str());
        return 1;
    }
    return 0;
}
