#if !defined(__EMSCRIPTEN__)
#include "engine/platform/FileRecordStore.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/platform/Log.h"

namespace engine {

FileRecordStore::FileRecordStore(std::string path, std::size_t batch, std::size_t rotateBytes)
    : path_(std::move(path)), batch_(batch ? batch : 1), rotateBytes_(rotateBytes) {}

FileRecordStore::~FileRecordStore() {
    Flush();
}

std::string FileRecordStore::RotatedPath(const std::string& path) {
    const std::filesystem::path p(path);
    return (p.parent_path() / (p.stem().string() + ".1" + p.extension().string())).string();
}

void FileRecordStore::Append(std::string line) {
    pending_.push_back(std::move(line));
    if (pending_.size() >= batch_) Flush();
}

void FileRecordStore::Flush() {
    if (pending_.empty()) return;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path_, ec);
    if (!ec && size >= rotateBytes_) {
        std::filesystem::rename(path_, RotatedPath(path_), ec);
        if (ec) log::Warn("records: cannot rotate " + path_ + ": " + ec.message());
    }
    std::FILE* f = std::fopen(path_.c_str(), "ab");
    if (!f) {
        if (!failed_) log::Warn("records: cannot append to " + path_ + ": " + std::strerror(errno));
        failed_ = true;
        pending_.clear();  // a full disk must not grow memory without end
        return;
    }
    failed_ = false;
    for (const std::string& l : pending_) {
        std::fwrite(l.data(), 1, l.size(), f);
        std::fputc('\n', f);
    }
    std::fflush(f);
    std::fclose(f);
    pending_.clear();
}

}  // namespace engine
#endif
