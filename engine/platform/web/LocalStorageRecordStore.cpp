#if defined(__EMSCRIPTEN__)
#include "engine/platform/web/LocalStorageRecordStore.h"

#include <emscripten.h>

// clang-format off
EM_JS(void, carpark_records_expose, (), {
    if (window.carparkRecords) return;
    window.carparkRecords = function(name) {
        try {
            var ring = JSON.parse(window.localStorage.getItem('com.carpark.game/records/' + name) || '[]');
            return Array.isArray(ring) ? ring : [];
        } catch (e) {
            return [];
        }
    };
    // Every kind the page keeps, as one JSON-lines text: one player's file for
    // `carpark --analytics FILE` (the report tells the kinds apart by their members).
    window.carparkRecordsText = function() {
        var out = '';
        ['analytics', 'adnetwork', 'attribution', 'play'].forEach(function(name) {
            window.carparkRecords(name).forEach(function(r) { out += JSON.stringify(r) + '\n'; });
        });
        return out;
    };
    // Saves that text as a download (from the browser's console).
    window.carparkDownloadRecords = function(fileName) {
        var blob = new Blob([window.carparkRecordsText()], {type: 'application/x-ndjson'});
        var a = document.createElement('a');
        a.href = URL.createObjectURL(blob);
        a.download = fileName || 'carpark-records.jsonl';
        document.body.appendChild(a);
        a.click();
        a.remove();
        setTimeout(function() { URL.revokeObjectURL(a.href); }, 1000);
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

void LocalStorageRecordStore::Append(std::string_view line) {
    if (pendingLines_ > 0) pending_ += '\n';
    pending_ += line;
    if (++pendingLines_ >= batch_) Flush();
}

void LocalStorageRecordStore::Flush() {
    if (pendingLines_ == 0) return;
    carpark_records_append(key_.c_str(), pending_.c_str(), capacity_);
    pending_.clear();
    pendingLines_ = 0;
}

}  // namespace engine
#endif
