// The strict JSON reader every authored file goes through.
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "game/JsonReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::string_view kFile = "config/fuzz.json";
    auto doc = ParseJsonStrict(std::string_view(reinterpret_cast<const char*>(data), size), kFile);
    if (!doc.ok()) fuzz::ExpectNamesFile(doc.error(), {kFile});
    return 0;
}
