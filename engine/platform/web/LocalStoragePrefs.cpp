#if defined(__EMSCRIPTEN__)
// Preferences in the page's localStorage: synchronous, and kept by the browser
// once setItem returns. Each entry is "<app id>/<key>" -> "i:<int>" or
// "s:<text>", so an int and a string under one key stay apart as they do in
// the other stores. Keys and values go to JS as (pointer, length) and are
// decoded there as UTF-8; values come back through a byte buffer sized first,
// so text with any characters (even NUL) round-trips.
//
// No storage at all (disabled, sandboxed frame): the memory store, one log
// line. Storage that is full at start is still read: the saved profile plays
// on, new values wait, SavesFailing() is true. A damaged entry is moved aside to "<app
// id>/damaged/<key>", one log line. A write the storage refuses (full) waits with the latest value
// of its key and is tried again from the frame loop.
#include <emscripten.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "engine/platform/Log.h"
#include "engine/platform/PendingWrites.h"
#include "engine/platform/Prefs.h"

// clang-format off
// 2: reads and writes work; 1: reads work but a write is refused (the
// storage is full); 0: no storage at all.
EM_JS(int, carpark_storage_usable, (), {
    var storage = null;
    try {
        storage = window.localStorage;
        storage.getItem('__carpark_probe__');
    } catch (e) {
        return 0;
    }
    try {
        var probe = '__carpark_probe__';
        storage.setItem(probe, probe);
        storage.removeItem(probe);
        return 2;
    } catch (e) {
        return 1;
    }
});
// clang-format on

// The byte length of the stored UTF-8 value, or -1 when the key is absent.
// The bytes wait in Module until carpark_storage_take copies them.
// clang-format off
EM_JS(int, carpark_storage_get, (const char* key, int keyLength), {
    var k = new TextDecoder().decode(HEAPU8.subarray(key, key + keyLength));
    var v = null;
    try {
        v = window.localStorage.getItem(k);
    } catch (e) {
    }
    if (v === null) return -1;
    Module.carparkStoragePending = new TextEncoder().encode(v);
    return Module.carparkStoragePending.length;
});
// clang-format on

// clang-format off
EM_JS(void, carpark_storage_take, (char* out), {
    HEAPU8.set(Module.carparkStoragePending, out);
    Module.carparkStoragePending = null;
});
// clang-format on

// 1 stored, 0 refused (quota).
// clang-format off
EM_JS(int, carpark_storage_set, (const char* key, int keyLength, const char* value, int valueLength), {
    var decoder = new TextDecoder();
    var k = decoder.decode(HEAPU8.subarray(key, key + keyLength));
    var v = decoder.decode(HEAPU8.subarray(value, value + valueLength));
    try {
        window.localStorage.setItem(k, v);
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

// clang-format off
EM_JS(void, carpark_storage_remove, (const char* key, int keyLength), {
    var k = new TextDecoder().decode(HEAPU8.subarray(key, key + keyLength));
    try {
        window.localStorage.removeItem(k);
    } catch (e) {
    }
});
// clang-format on

namespace engine {

namespace {

std::string StorageKey(std::string_view key) {
    std::string k = CARPARK_APP_ID "/";
    k.append(key);
    return k;
}

std::optional<std::string> Read(const std::string& key) {
    int n = carpark_storage_get(key.data(), int(key.size()));
    if (n < 0) return std::nullopt;
    std::string v(size_t(n), '\0');
    carpark_storage_take(v.data());
    return v;
}

bool Write(const std::string& key, const std::string& value) {
    return carpark_storage_set(key.data(), int(key.size()), value.data(), int(value.size())) != 0;
}

bool ParseInt(std::string_view text, int* out) {
    if (text.empty() || text.size() > 11) return false;
    std::string s(text);
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(s.c_str(), &end, 10);
    if (errno != 0 || end != s.c_str() + s.size() || v < INT_MIN || v > INT_MAX) return false;
    *out = int(v);
    return true;
}

class LocalStoragePrefs final : public PrefsBackend {
  public:
    explicit LocalStoragePrefs(bool full) : pending_("the browser's storage"), full_(full) {}
    ~LocalStoragePrefs() override { Flush(); }

    bool HasKey(std::string_view key) const override {
        if (const PendingWrites::Change* c = pending_.Find(key)) return c->has_value();
        return Load(key).has_value();
    }

    std::optional<int> GetInt(std::string_view key) const override {
        if (const PendingWrites::Change* c = pending_.Find(key)) {
            const int* i = *c ? std::get_if<int>(&**c) : nullptr;
            return i ? std::optional<int>(*i) : std::nullopt;
        }
        auto v = Load(key);
        if (!v || v->rfind("i:", 0) != 0) return std::nullopt;
        int n = 0;
        ParseInt(std::string_view(*v).substr(2), &n);  // checked in Load
        return n;
    }

    std::optional<std::string> GetString(std::string_view key) const override {
        if (const PendingWrites::Change* c = pending_.Find(key)) {
            const std::string* t = *c ? std::get_if<std::string>(&**c) : nullptr;
            return t ? std::optional<std::string>(*t) : std::nullopt;
        }
        auto v = Load(key);
        if (!v || v->rfind("s:", 0) != 0) return std::nullopt;
        return v->substr(2);
    }

    void SetInt(std::string_view key, int value) override {
        Change(key, PendingWrites::Value(value));
    }
    void SetString(std::string_view key, std::string_view value) override {
        Change(key, PendingWrites::Value(std::string(value)));
    }
    void DeleteKey(std::string_view key) override { Change(key, std::nullopt); }

    void Retry(double now) override {
        now_ = now;
        if (pending_.RetryDue(now)) Save();
    }
    bool Flush() override { return pending_.empty() || Save(); }
    bool SavesFailing() const override { return full_ || pending_.failing(); }

  private:
    // The raw entry, or nothing when absent or damaged (then it is moved aside).
    std::optional<std::string> Load(std::string_view key) const {
        const std::string k = StorageKey(key);
        auto v = Read(k);
        if (!v) return std::nullopt;
        int n = 0;
        if (v->rfind("s:", 0) == 0 ||
            (v->rfind("i:", 0) == 0 && ParseInt(std::string_view(*v).substr(2), &n)))
            return v;
        std::string aside = StorageKey("damaged/");
        aside.append(key);
        log::Warn("prefs: the stored value of '" + std::string(key) +
                  "' is damaged; moved aside to '" + aside + "'");
        Write(aside, *v);
        carpark_storage_remove(k.data(), int(k.size()));
        return std::nullopt;
    }

    void Change(std::string_view key, PendingWrites::Change change) {
        const bool queued = !pending_.empty();
        pending_.Put(key, std::move(change));
        // While the storage refuses (full), new values wait for the next retry.
        if (!queued || pending_.RetryDue(now_)) Save();
    }

    /// Writes every waiting change; those the storage refuses wait on.
    bool Save() {
        for (const auto& [key, change] : pending_.changes()) {
            const std::string k = StorageKey(key);
            if (!change) {
                carpark_storage_remove(k.data(), int(k.size()));
            } else if (const int* i = std::get_if<int>(&*change)) {
                if (!Write(k, "i:" + std::to_string(*i))) return Refused();
            } else if (const std::string* t = std::get_if<std::string>(&*change)) {
                if (!Write(k, "s:" + *t)) return Refused();
            }
        }
        pending_.Saved();
        full_ = false;  // something was written: there is room again
        return true;
    }

    bool Refused() {
        pending_.Refused("it is full", now_);
        return false;
    }

    PendingWrites pending_;
    bool full_;  // full at start, until a write goes through
    double now_ = 0;
};

}  // namespace

std::unique_ptr<PrefsBackend> MakeLocalStoragePrefs() {
    const int usable = carpark_storage_usable();
    if (usable == 0) {
        log::Warn(
            "prefs: this page cannot use localStorage; progress is kept only until it closes");
        return MakeMemoryPrefs();
    }
    // Full: what is saved is still read and played on; new values wait and
    // are tried again, and the player is told they cannot be saved now.
    if (usable == 1)
        log::Warn(
            "prefs: the browser's storage is full; playing on what is saved, new "
            "progress waits until there is room");
    return std::make_unique<LocalStoragePrefs>(usable == 1);
}

}  // namespace engine
#endif
