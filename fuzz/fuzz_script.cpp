// The driver's script parser, run on the real game: any script either runs or
// stops at a bad line with an error that names the script and the line.
// A fresh game per input, so a finding replays on its own.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "app/driver/HeadlessGame.h"
#include "app/driver/Script.h"
#include "engine/platform/Log.h"

namespace {
// Game time an input may ask for in all: beyond it an input only costs time.
constexpr double kMaxSeconds = 30;

double SecondsAsked(std::string_view text) {
    double total = 0;
    std::istringstream in{std::string(text)};
    std::string word;
    while (in >> word) {
        if (word != "advance") continue;
        std::string n;
        if (!(in >> n)) break;
        const double s = std::strtod(n.c_str(), nullptr);
        if (std::isfinite(s) && s > 0) total += s;
    }
    return total;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::log::SetMinimumLevel(engine::log::Level::Error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (size > 4096 || SecondsAsked(text) > kMaxSeconds) return -1;  // not added to the corpus
    HeadlessOptions o;
    o.assetsDir = fuzz::AssetsDir();
    const char* levels = std::getenv("CARPARK_FUZZ_LEVELS");
    o.levelsDir = levels && *levels ? levels : CARPARK_SOURCE_DIR "/tests/fixtures/levels";
    auto game = HeadlessGame::Create(o);
    if (!game.ok()) {
        std::fprintf(stderr, "fuzz_script: the game does not start: %s\n", game.error().c_str());
        std::abort();
    }
    constexpr std::string_view kFile = "solutions/fuzz.txt";
    std::istringstream in{std::string(text)};
    std::ostringstream out, err;
    if (RunScript(*game.value(), in, out, err, {}, kFile) != 0) {
        std::string e = err.str();
        while (!e.empty() && e.back() == '\n') e.pop_back();
        fuzz::ExpectNamesFile(e, {kFile});
    }
    return 0;
}
