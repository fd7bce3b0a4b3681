#pragma once
// Records in the page's localStorage: a ring of the newest `capacity` JSON
// lines under one key (a JSON array of the records), written once per batch.
// The page's script reads them with window.carparkRecords(name), e.g.
// carparkRecords("analytics"); carparkRecordsText() joins every kind into one
// JSON-lines text and carparkDownloadRecords() saves it as a file.
#if defined(__EMSCRIPTEN__)
#include <string>
#include <vector>

#include "engine/platform/RecordStore.h"

namespace engine {

class LocalStorageRecordStore final : public RecordStore {
  public:
    /// `name` picks the key: "com.carpark.game/records/<name>".
    explicit LocalStorageRecordStore(std::string name, int capacity = 3000, std::size_t batch = 16);
    ~LocalStorageRecordStore() override;
    void Append(std::string_view line) override;
    void Flush() override;

  private:
    std::string key_;
    int capacity_;
    std::size_t batch_;
    std::string pending_;  // the batch's lines joined by '\n', its buffer reused
    std::size_t pendingLines_ = 0;
};

}  // namespace engine
#endif
