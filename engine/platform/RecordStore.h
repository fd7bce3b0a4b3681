#pragma once
// Where the local analytics and attribution services keep their records: one
// JSON object a line. Appends may be buffered; Flush makes them durable (as far
// as the backend can). Used from the main thread only.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class RecordStore {
  public:
    virtual ~RecordStore() = default;
    /// Takes a copy of the line (without its newline); the caller may reuse its buffer.
    virtual void Append(std::string_view line) = 0;
    virtual void Flush() = 0;
};

/// Keeps the lines in memory (headless), the newest `capacity` of them.
class MemoryRecordStore final : public RecordStore {
  public:
    explicit MemoryRecordStore(std::size_t capacity = 20000) : capacity_(capacity) {}
    void Append(std::string_view line) override;
    void Flush() override {}
    const std::vector<std::string>& lines() const { return lines_; }

  private:
    std::size_t capacity_;
    std::vector<std::string> lines_;
};

}  // namespace engine
