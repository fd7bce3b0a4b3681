#pragma once
// What every fuzz target asserts besides "no crash, no sanitizer report":
// each line of an error names the file it is about.
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>

namespace fuzz {

/// Aborts (a finding) unless every line of `error` starts with one of `files` + ": ".
inline void ExpectNamesFile(std::string_view error, std::initializer_list<std::string_view> files) {
    size_t start = 0;
    while (start <= error.size()) {
        size_t end = error.find('\n', start);
        if (end == std::string_view::npos) end = error.size();
        const std::string_view line = error.substr(start, end - start);
        bool named = false;
        for (std::string_view f : files) {
            named = named || (line.size() > f.size() + 1 && line.substr(0, f.size()) == f &&
                              line.substr(f.size(), 2) == ": ");
        }
        if (!named) {
            std::fprintf(stderr, "error line names no file: \"%.*s\"\n", int(line.size()),
                         line.data());
            std::abort();
        }
        start = end + 1;
    }
}

/// The shipped assets folder (the fuzz targets check levels against its tables).
inline std::string AssetsDir() {
    const char* env = std::getenv("CARPARK_ASSETS_DIR");
    return env && *env ? env : CARPARK_SOURCE_DIR "/assets";
}

}  // namespace fuzz
