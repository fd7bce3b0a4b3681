#if !defined(__EMSCRIPTEN__)
#include "engine/platform/FileRecordStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

void FileRecordStore::Append(std::string_view line) {
    pending_ += line;
    pending_ += '\n';
    if (++pendingLines_ >= batch_) Flush();
}

void FileRecordStore::Flush() {
    if (pendingLines_ == 0) return;
    // Plain POSIX calls on the kept path: a flush in the middle of play
    // allocates nothing (only a rotation, every few megabytes, does).
    struct stat st {};
    if (::stat(path_.c_str(), &st) == 0 && std::size_t(st.st_size) >= rotateBytes_) {
        std::error_code ec;
        std::filesystem::rename(path_, RotatedPath(path_), ec);
        if (ec) log::Warn("records: cannot rotate " + path_ + ": " + ec.message());
    }
    const int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    bool written = fd >= 0;
    const char* p = pending_.data();
    std::size_t left = pending_.size();
    while (written && left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            written = false;
            break;
        }
        p += n;
        left -= std::size_t(n);
    }
    const int err = errno;
    if (fd >= 0) ::close(fd);
    if (!written && !failed_)
        log::Warn("records: cannot append to " + path_ + ": " + std::strerror(err));
    failed_ = !written;
    // Written or not, the batch goes: a full disk must not grow memory without end.
    pending_.clear();
    pendingLines_ = 0;
}

}  // namespace engine
#endif
