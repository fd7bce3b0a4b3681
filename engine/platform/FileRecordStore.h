#pragma once
// A JSON-lines file in the player's data folder (desktop). Lines are appended
// in batches: a Flush writes them and flushes the file, and an Append flushes
// by itself once `batch` lines wait. When the file has grown past
// `rotateBytes` it becomes <name>.1<ext> (replacing an older one) and a fresh
// file starts, so the folder holds at most two files of a few megabytes (when
// the older one cannot be replaced, the live file starts again). Only a plain
// file is written, never through a link or into a pipe; a batch that a full
// disk cuts short is cut off again, and a batch after a torn line starts on a
// line of its own, so no line is ever joined to another.
#if !defined(__EMSCRIPTEN__)
#include <string>

#include "engine/platform/RecordStore.h"

namespace engine {

class FileRecordStore final : public RecordStore {
  public:
    explicit FileRecordStore(std::string path, std::size_t batch = 32,
                             std::size_t rotateBytes = 4u << 20);
    ~FileRecordStore() override;
    FileRecordStore(const FileRecordStore&) = delete;
    FileRecordStore& operator=(const FileRecordStore&) = delete;

    void Append(std::string_view line) override;
    void Flush() override;

    const std::string& path() const { return path_; }
    /// The rotated file's path ("analytics.1.jsonl" for "analytics.jsonl").
    static std::string RotatedPath(const std::string& path);

  private:
    static bool WriteAll(int fd, const char* p, std::size_t left);
    void Warn(const std::string& what);  // one log line per run of failures
    std::string path_;
    std::size_t batch_;
    std::size_t rotateBytes_;
    std::string pending_;  // the batch, one line after another; its buffer is reused
    std::size_t pendingLines_ = 0;
    bool failed_ = false;        // one log line, not one per batch
    bool rotateFailed_ = false;  // the same for a rotation that cannot replace the old file
};

}  // namespace engine
#endif
