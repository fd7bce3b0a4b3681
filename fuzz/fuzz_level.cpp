// The level reader with its table check: any text either parses and fits the
// shipped tables, or fails with an error that names the file. The quick path
// never takes a text the tree refuses, nor reads it differently.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "FuzzCheck.h"
#include "game/AssetCatalog.h"
#include "game/LevelData.h"
#include "game/LevelTextReader.h"

namespace {
const AssetCatalog& Tables() {
    static const AssetCatalog catalog = [] {
        auto c = LoadAssetCatalog(fuzz::AssetsDir());
        if (!c.ok()) {
            std::fprintf(stderr, "fuzz_level: shipped assets do not load: %s\n", c.error().c_str());
            std::abort();
        }
        return std::move(c.value());
    }();
    return catalog;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const AssetCatalog& tables = Tables();
    constexpr std::string_view kFile = "levels/level_fuzz.json";
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    LevelDataJson quick;
    if (LevelTextReader::Read(text, quick)) {
        auto tree = ParseLevelTree(text, kFile);
        if (!tree.ok() || !(tree.value() == quick)) {
            std::fprintf(stderr, "fuzz_level: the quick path and the tree disagree\n");
            std::abort();
        }
    }
    auto level = ParseLevelText(text, kFile);
    if (!level.ok()) {
        fuzz::ExpectNamesFile(level.error(), {kFile});
        return 0;
    }
    auto fits = CheckLevelAgainstTables(level.value(), kFile, tables);
    if (!fits.ok()) fuzz::ExpectNamesFile(fits.error(), {kFile});
    LevelScales(level.value().LevelData);
    return 0;
}
