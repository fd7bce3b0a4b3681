#if defined(__EMSCRIPTEN__)
#include "engine/platform/web/LocalStorageRecordStore.h"

#include <emscripten.h>

// clang-format off
EM_JS(void, carpark_records_expose, (), {
    if (window.carparkRecords) return;
    window.carparkRecords = function(name) {
        try {
            return JSON.parse(window.localStorage.getItem('com.carpark.game/records/' + name) || '[]');
        } catch (e) {
            return [];
        }
    };
});
// Appends the lines (joined by '\n') to the ring and keeps the newest `capacity`.
EM_JS(void, carpark_records_append, (const char* key, const char* lines, int capacity), {
    var k = UTF8ToString(key);
    var added = UTF8ToString(lines).split('\n').map(function(l) { return JSON.parse(l); });
    var ring = [];
    try {
        ring = JSON.parse(window.localStorage.getItem(k) || '[]');
        if (!Array.isArray(ring)) ring = [];
    } catch (e) {
        ring = [];
    }
    ring = ring.concat(added);
    if (ring.length > capacity) ring = ring.slice(ring.length - capacity);
    for (;;) {
        try {
            window.localStorage.setItem(k, JSON.stringify(ring));
            return;
        } catch (e) {
            if (ring.length < 2) return;  // no room at all: the records are dropped
            ring = ring.slice(ring.length >> 1);  // over quota: keep the newer half
        }
    }
});
// clang-format on

namespace engine {

LocalStorageRecordStore::LocalStorageRecordStore(std::string name, int capacity, std::size_t batch)
    : key_("com.carpark.game/records/" + name), capacity_(capacity), batch_(batch ? batch : 1) {
    carpark_records_expose();
}

LocalStorageRecordStore::~LocalStorageRecordStore() {
    Flush();
}

void LocalStorageRecordStore::Append(std::string line) {
    pending_.push_back(std::move(line));
    if (pending_.size() >= batch_) Flush();
}

void LocalStorageRecordStore::Flush() {
    if (pending_.empty()) return;
    std::string joined;
    for (const std::string& l : pending_) {
        if (!joined.empty()) joined += '\n';
        joined += l;
    }
    pending_.clear();
    carpark_records_append(key_.c_str(), joined.c_str(), capacity_);
}

}  // namespace engine
#endif
