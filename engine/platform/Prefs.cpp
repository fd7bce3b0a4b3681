/*
 * Implements the in-memory preference store and the free functions that reach the current engine's
 * store. Each Prefs function asks Engine::Current() for its backend on every call and keeps no
 * reference, so a call acts on whichever engine is current at that moment. Both factories build
 * the same class; one flag decides whether it reports its values as unsaved.
 */
#include "engine/platform/Prefs.h"

#include <functional>
#include <map>
#include <variant>

#include "engine/core/Engine.h"

namespace engine {

namespace {

class MemoryPrefs final : public PrefsBackend {
  public:
    explicit MemoryPrefs(bool unsaved = false) : unsaved_(unsaved) {}
    bool SavesFailing() const override { return unsaved_; }
    // With the flag set, an empty map still counts as saved because nothing would be lost; one
    // stored value turns the result false.
    bool Flush() override { return !unsaved_ || values_.empty(); }
    bool HasKey(std::string_view key) const override { return values_.find(key) != values_.end(); }

    std::optional<int> GetInt(std::string_view key) const override {
        auto it = values_.find(key);
        if (it == values_.end()) return std::nullopt;
        // Types are not converted: after SetString("k", "5") this returns nullopt, although
        // HasKey("k") is true.
        if (const int* v = std::get_if<int>(&it->second)) return *v;
        return std::nullopt;
    }

    std::optional<std::string> GetString(std::string_view key) const override {
        auto it = values_.find(key);
        if (it == values_.end()) return std::nullopt;
        if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
        return std::nullopt;
    }

    void SetInt(std::string_view key, int value) override { Put(key, value); }
    void SetString(std::string_view key, std::string_view value) override {
        Put(key, std::string(value));
    }

    void DeleteKey(std::string_view key) override {
        auto it = values_.find(key);
        if (it != values_.end()) values_.erase(it);
    }

  private:
    using Value = std::variant<int, std::string>;

    // Replaces the whole variant, so a key can change between int and string. A std::string key is
    // built only for a new entry.
    void Put(std::string_view key, Value value) {
        auto it = values_.find(key);
        if (it != values_.end())
            it->second = std::move(value);
        else
            values_.emplace(std::string(key), std::move(value));
    }

    // std::less<> lets find() take a string_view without a temporary string.
    std::map<std::string, Value, std::less<>> values_;
    bool unsaved_;
};

PrefsBackend& Store() {
    return Engine::Current().prefs();
}

}  // namespace

std::unique_ptr<PrefsBackend> MakeMemoryPrefs() {
    return std::make_unique<MemoryPrefs>();
}

std::unique_ptr<PrefsBackend> MakeUnsavedPrefs() {
    return std::make_unique<MemoryPrefs>(true);
}

namespace Prefs {

bool HasKey(std::string_view key) {
    return Store().HasKey(key);
}

int GetInt(std::string_view key, int fallback) {
    return Store().GetInt(key).value_or(fallback);
}

void SetInt(std::string_view key, int value) {
    Store().SetInt(key, value);
}

std::string GetString(std::string_view key, std::string_view fallback) {
    // A stored empty string is still a value, so it wins over the fallback.
    if (auto v = Store().GetString(key)) return std::move(*v);
    return std::string(fallback);
}

void SetString(std::string_view key, std::string_view value) {
    Store().SetString(key, value);
}

void DeleteKey(std::string_view key) {
    Store().DeleteKey(key);
}

bool SavesFailing() {
    return Store().SavesFailing();
}

}  // namespace Prefs

}  // namespace engine
