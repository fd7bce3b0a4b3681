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

void FileRecordStore::Warn(const std::string& what) {
    if (!failed_) log::Warn("records: " + what);
    failed_ = true;
}

void FileRecordStore::Flush() {
    if (pendingLines_ == 0) return;
    // Plain POSIX calls on the kept path: a flush in the middle of play
    // allocates nothing (only a rotation, every few megabytes, does).
    struct stat st {};
    if (::stat(path_.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        std::size_t(st.st_size) >= rotateBytes_) {
        std::error_code ec;
        std::filesystem::rename(path_, RotatedPath(path_), ec);
        if (ec) {
            // The older file cannot be replaced: start the live one again
            // rather than let it grow without end.
            if (!rotateFailed_)
                log::Warn("records: cannot rotate " + path_ + ": " + ec.message() +
                          "; starting it again instead");
            rotateFailed_ = true;
            if (::truncate(path_.c_str(), 0) != 0)
                log::Warn("records: cannot start " + path_ + " again: " + std::strerror(errno));
        }
    }
    // Only a plain file, never through a link and never waiting on a pipe.
    const int fd = ::open(path_.c_str(),
                          O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
    if (fd < 0) {
        Warn("cannot append to " + path_ + ": " + std::strerror(errno));
    } else if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        Warn("cannot append to " + path_ + ": it is not a regular file");
    } else {
        const off_t start = st.st_size;
        // A line torn by an earlier full disk or a kill: this batch starts on a fresh line.
        char last = '\n';
        if (start > 0 && ::pread(fd, &last, 1, start - 1) != 1) last = '\n';
        bool written = last == '\n' || WriteAll(fd, "\n", 1);
        written = written && WriteAll(fd, pending_.data(), pending_.size());
        const int err = errno;
        if (!written) {
            // Cut what this batch managed to write: no torn line is left for the next run.
            const bool cut = ::ftruncate(fd, start) == 0;
            Warn("cannot append to " + path_ + ": " + std::strerror(err) +
                 (cut ? "" : " (and cannot cut the torn line)"));
        } else {
            failed_ = false;
        }
    }
    if (fd >= 0) ::close(fd);
    // Written or not, the batch goes: a full disk must not grow memory without end.
    pending_.clear();
    pendingLines_ = 0;
}

bool FileRecordStore::WriteAll(int fd, const char* p, std::size_t left) {
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        p += n;
        left -= std::size_t(n);
    }
    return true;
}

}  // namespace engine
#endif
