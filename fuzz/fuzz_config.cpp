// The configuration readers and the scene layout. The first byte picks the
// file the rest replaces; the whole catalog is then loaded and checked, so
// the cross-file checks (templates named by the size table, levels against
// the tables) run on the fuzzed file too.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "game/AssetCatalog.h"
#include "game/SceneLayout.h"

namespace {
const AssetTexts& Shipped() {
    static const AssetTexts texts = [] {
        auto t = ReadAssetTexts(fuzz::AssetsDir());
        if (!t.ok()) {
            std::fprintf(stderr, "fuzz_config: shipped assets unreadable: %s\n", t.error().c_str());
            std::abort();
        }
        return std::move(t.value());
    }();
    return texts;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const int which = data[0] % 7;
    if (which == 6) {
        constexpr std::string_view kLayout = "config/layout.json";
        auto layout = ParseSceneLayout(text, kLayout);
        if (!layout.ok()) fuzz::ExpectNamesFile(layout.error(), {kLayout});
        return 0;
    }
    AssetTexts texts = Shipped();
    AssetText* slots[] = {&texts.coins,     &texts.sizes,     &texts.directions,
                          &texts.materials, &texts.templates, &texts.garageBelt};
    slots[which]->text = std::string(text);
    auto catalog = LoadAssetCatalogFromMemory(texts);
    if (catalog.ok()) return 0;
    // A fuzzed table may make shipped levels fail its checks: those lines name the level.
    const std::string& e = catalog.error();
    size_t start = 0;
    while (start <= e.size()) {
        size_t end = e.find('\n', start);
        if (end == std::string::npos) end = e.size();
        const std::string_view line(e.data() + start, end - start);
        bool named = false;
        for (const AssetText* t : slots) named = named || line.rfind(t->fileName + ": ", 0) == 0;
        for (const AssetText& l : texts.levels)
            named = named || line.rfind(l.fileName + ": ", 0) == 0;
        if (!named) fuzz::ExpectNamesFile(line, {});
        start = end + 1;
    }
    return 0;
}
