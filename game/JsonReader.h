#pragma once
// Strict reading of the authored JSON files. Every failure names the file and
// the key as a JSON pointer ("levels/level_003.json: /LevelData/CarInfo/2/carSize:
// expected an integer"). Nothing throws: the parse is the non-throwing one and
// a value is only converted after its type has been checked.
#include <initializer_list>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "engine/core/Result.h"

using Json = nlohmann::json;

/// Parses a whole file. Fails on a syntax error (with line and column) and on
/// a key written twice in one object, which the plain parse would let the last
/// one win silently.
engine::Result<Json> ParseJsonStrict(std::string_view text, std::string_view fileName);

/// The pointer of a member or an element under `parent`; keys are escaped (~0, ~1).
std::string JsonChild(const std::string& parent, std::string_view key);
std::string JsonChild(const std::string& parent, size_t index);

/// Reads the values of one file and keeps the first error. Once it has failed
/// every further read fails too, so a reading function can run straight through
/// and test ok() at the end.
class JsonReader {
  public:
    enum Need { Required, Optional };

    explicit JsonReader(std::string_view fileName) : fileName_(fileName) {}

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    const std::string& fileName() const { return fileName_; }
    engine::Error TakeError() const { return engine::Fail(error_); }

    /// Records "file: pointer: what" unless an error is already held; returns false.
    bool Fail(const std::string& pointer, const std::string& what);

    /// A member of an object. A missing Required key is an error; a missing
    /// Optional one gives nullptr without one.
    const Json* Member(const Json& object, const std::string& at, std::string_view key, Need need);
    /// A member that must be an object / an array (nullptr when absent or on error).
    const Json* Object(const Json& object, const std::string& at, std::string_view key, Need need);
    const Json* Array(const Json& object, const std::string& at, std::string_view key, Need need);

    /// Scalar members; an Optional one that is absent leaves `out` unchanged.
    bool Int(const Json& object, const std::string& at, std::string_view key, int& out, Need need);
    bool Float(const Json& object, const std::string& at, std::string_view key, float& out,
               Need need);
    bool Bool(const Json& object, const std::string& at, std::string_view key, bool& out,
              Need need);
    bool String(const Json& object, const std::string& at, std::string_view key, std::string& out,
                Need need);
    /// An array of exactly three numbers.
    bool Vec3(const Json& object, const std::string& at, std::string_view key, engine::Vec3& out,
              Need need);

    /// Every file is one object.
    bool ExpectRoot(const Json& document);
    /// The same checks on a value already in hand; `at` is its own pointer.
    bool ExpectObject(const Json& value, const std::string& at);
    bool AsInt(const Json& value, const std::string& at, int& out);
    bool AsFloat(const Json& value, const std::string& at, float& out);
    bool AsVec3(const Json& value, const std::string& at, engine::Vec3& out);
    /// Fails on the first member of `object` not among `keys`: a typo'd key
    /// would otherwise be ignored while its default stays in play.
    bool OnlyKeys(const Json& object, const std::string& at,
                  std::initializer_list<std::string_view> keys);

  private:
    std::string fileName_;
    std::string error_;
};
