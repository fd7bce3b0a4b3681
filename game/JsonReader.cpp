/*
 * Parses JSON text strictly and reads typed values out of the result, with messages that name the
 * file and the place as a JSON Pointer. ParseJsonStrict turns text into a document and refuses
 * syntax errors and duplicate keys. On that document the JsonReader getters look a key up through
 * Member, check its type and convert it, and report trouble through Fail. Fail keeps only the
 * first error and the getters stop reading after it, so a caller can read many fields in a row and
 * test ok() once.
 */
#include "game/JsonReader.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

// JSON Pointer reserves '/' as separator and '~' as escape sign. Working one character at a time
// keeps a freshly written '~' from being escaped again: "a/b~c" becomes "a~1b~0c".
std::string EscapeKey(std::string_view key) {
    std::string out;
    out.reserve(key.size());
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

// Only asked for when the callback parse has already failed: the SAX run
// gives the parser's own message with line and column.
struct SyntaxErrorProbe : nlohmann::json_sax<Json> {
    // Stays empty unless parse_error runs.
    std::string message;
    // This and the other value handlers ignore their input and return true, so the run continues
    // until it reaches the error.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& ex) override {
        message = ex.what();
        // Drop the "[json.exception.parse_error.101] " tag; the rest says where.
        auto close = message.find("] ");
        // rfind with position 0 tests only the start of the text, so a message without the tag is
        // left whole. The + 2 removes the bracket and the space after it.
        if (message.rfind("[json.exception.", 0) == 0 && close != std::string::npos)
            message.erase(0, close + 2);
        // Stops the parse at the first error.
        return false;
    }
};

// The integer test must come before the number test, since integers pass both: 3 is "an integer",
// 3.0 is "a number".
std::string DescribeType(const Json& v) {
    if (v.is_null()) return "null";
    if (v.is_boolean()) return "a boolean";
    if (v.is_number_integer()) return "an integer";
    if (v.is_number()) return "a number";
    if (v.is_string()) return "a string";
    if (v.is_array()) return "an array";
    if (v.is_object()) return "an object";
    return "something else";
}

}  // namespace

// The root's pointer is "", so JsonChild("", "cars") gives "/cars", and index 2 below that gives
// "/cars/2".
std::string JsonChild(const std::string& parent, std::string_view key) {
    return parent + "/" + EscapeKey(key);
}

std::string JsonChild(const std::string& parent, size_t index) {
    return parent + "/" + std::to_string(index);
}

// Stops at the first key not in `keys`; an empty object passes. `object` must be a JSON object,
// because it.key() throws on an array's element, so check with ExpectRoot or ExpectObject first.
bool JsonReader::OnlyKeys(const Json& object, const std::string& at,
                          std::initializer_list<std::string_view> keys) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool known = false;
        for (std::string_view k : keys) known = known || it.key() == k;
        if (!known) return Fail(JsonChild(at, it.key()), "unknown key");
    }
    return true;
}

// The finished document holds one value per key, so duplicates can only be noticed during the
// parse; the callback does that. A syntax error is reported ahead of a duplicate key.
engine::Result<Json> ParseJsonStrict(std::string_view text, std::string_view fileName) {
    // Where the parser is: one frame per open object or array, holding the keys
    // seen so far (objects) or the element being read (arrays).
    // Frames are reused as the parser goes down and up again, and an object's
    // few keys are searched in a flat list: level texts are parsed at start.
    struct Frame {
        bool object = false;
        std::vector<std::string> keys;
        // Only the first keyCount strings in `keys` belong to the current object. Any beyond that
        // are left from an earlier object at this depth and wait to be overwritten.
        size_t keyCount = 0;
        size_t index = 0;
        // Needs keyCount of at least 1, which holds inside a member's value, since its key is
        // always reported first.
        const std::string& key() const { return keys[keyCount - 1]; }
    };
    std::vector<Frame> stack;
    // The number of frames in use. `stack` itself never shrinks, so its size is the deepest
    // nesting met so far.
    size_t depth = 0;
    // Pointer to the first repeated key; empty while there is none.
    std::string duplicate;

    auto open = [&stack, &depth](bool object) {
        if (depth == stack.size()) stack.emplace_back();
        Frame& f = stack[depth++];
        f.object = object;
        f.keyCount = 0;
        f.index = 0;
    };
    auto elementDone = [&stack, &depth]() {
        // Only arrays count their elements; in an object the next key event moves the position.
        // Depth 0 means the top-level value has just ended.
        if (depth > 0 && !stack[depth - 1].object) ++stack[depth - 1].index;
    };
    auto callback = [&](int, Json::parse_event_t event, Json& parsed) {
        switch (event) {
            case Json::parse_event_t::object_start:
                open(true);
                break;
            case Json::parse_event_t::array_start:
                open(false);
                break;
            case Json::parse_event_t::object_end:
            case Json::parse_event_t::array_end:
                // Leave the closed container first, then count it in its parent: in [[1], 2] the
                // outer index goes from 0 to 1 when [1] closes. In the other order the closed
                // array's own index would rise.
                if (depth > 0) --depth;
                elementDone();
                break;
            case Json::parse_event_t::value:
                elementDone();
                break;
            case Json::parse_event_t::key: {
                if (depth == 0 || !parsed.is_string()) break;
                Frame& top = stack[depth - 1];
                const std::string& key = parsed.get_ref<const std::string&>();
                bool seen = false;
                for (size_t k = 0; k < top.keyCount && !seen; ++k) seen = top.keys[k] == key;
                // Grows the list only when every string is in use; otherwise the next old string
                // is overwritten and its memory reused.
                if (top.keyCount == top.keys.size()) top.keys.emplace_back();
                // Stored even when it was seen before, because key() must return the current key
                // for the path below and for anything nested in its value.
                top.keys[top.keyCount++] = key;
                if (seen && duplicate.empty()) {
                    std::string at;
                    // Joins one step per open frame, a key for an object and an index for an
                    // array. A second "x" in the second element of "a" gives "/a/1/x".
                    for (size_t d = 0; d < depth; ++d)
                        at = stack[d].object ? JsonChild(at, stack[d].key())
                                             : JsonChild(at, stack[d].index);
                    duplicate = at;
                }
                break;
            }
        }
        // Returning false would drop the value from the document.
        return true;
    };

    const char* first = text.data();
    const char* last = text.data() + text.size();
    // With exceptions off, bad syntax comes back as a discarded value, which is tested next.
    Json doc = Json::parse(first, last, callback, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        SyntaxErrorProbe probe;
        Json::sax_parse(first, last, &probe);
        std::string what = probe.message.empty() ? std::string("syntax error") : probe.message;
        return engine::Fail(std::string(fileName) + ": not valid JSON: " + what);
    }
    if (!duplicate.empty())
        return engine::Fail(std::string(fileName) + ": " + duplicate + ": duplicate key");
    return doc;
}

// Later errors are dropped, as they often follow from the first. Always returns false, so a caller
// can write `return Fail(...)`. The text reads "level.json: /cars/0: missing key", and an empty
// pointer leaves out the middle part.
bool JsonReader::Fail(const std::string& pointer, const std::string& what) {
    if (error_.empty()) {
        error_ = fileName_ + ": ";
        if (!pointer.empty()) error_ += pointer + ": ";
        error_ += what;
    }
    return false;
}

// Null has two meanings: an error, old or new, or an optional key that is absent. Callers tell
// them apart with ok().
const Json* JsonReader::Member(const Json& object, const std::string& at, std::string_view key,
                               Need need) {
    if (!ok()) return nullptr;
    if (!object.is_object()) {
        Fail(at, "expected an object, found " + DescribeType(object));
        return nullptr;
    }
    auto it = object.find(std::string(key));
    if (it == object.end()) {
        if (need == Required) Fail(JsonChild(at, key), "missing key");
        return nullptr;
    }
    // Points into the caller's document, so it is valid only while that document lives unchanged.
    return &*it;
}

// A key that is present with the value null does not count as absent: even an optional one fails
// here with "found null". The other typed getters do the same.
const Json* JsonReader::Object(const Json& object, const std::string& at, std::string_view key,
                               Need need) {
    const Json* v = Member(object, at, key, need);
    if (!v) return nullptr;
    if (!v->is_object()) {
        Fail(JsonChild(at, key), "expected an object, found " + DescribeType(*v));
        return nullptr;
    }
    return v;
}

// Checks only the type: an empty array passes, and its elements are left to the caller.
const Json* JsonReader::Array(const Json& object, const std::string& at, std::string_view key,
                              Need need) {
    const Json* v = Member(object, at, key, need);
    if (!v) return nullptr;
    if (!v->is_array()) {
        Fail(JsonChild(at, key), "expected an array, found " + DescribeType(*v));
        return nullptr;
    }
    return v;
}

// For an absent optional key this returns true and leaves `out` alone, so the caller's default
// stands. The getters below follow the same rule.
bool JsonReader::Int(const Json& object, const std::string& at, std::string_view key, int& out,
                     Need need) {
    const Json* v = Member(object, at, key, need);
    if (!v) return ok();
    return AsInt(*v, JsonChild(at, key), out);
}

bool JsonReader::Float(const Json& object, const std::string& at, std::string_view key, float& out,
                       Need need) {
    const Json* v = Member(object, at, key, need);
    if (!v) return ok();
    return AsFloat(*v, JsonChild(at, key), out);
}

bool JsonReader::Bool(const Json& object, const std::string& at, std::string_view key, bool& out,
                      Need need) {
    const Json* v = Member(object, at, key, need);
    if (!v) return ok();
    if (!v->is_boolean())
        return Fail(JsonChild(at, key), "expected a boolean, found " + DescribeType(*v));
    out = v->get<bool>();
    return true;
}

bool JsonReader::String(const Json& object, const std::string& at, std::string_view key,
                        std::string& out, Need need) {
    const Json* v = Member(object, at, key, need);
    if (!v) return ok();
    if (!v->is_string())
        return Fail(JsonChild(at, key), "expected a string, found " + DescribeType(*v));
    out = v->get<std::string>();
    return true;
}

bool JsonReader::Vec3(const Json& object, const std::string& at, std::string_view key,
                      engine::Vec3& out, Need need) {
    const Json* v = Member(object, at, key, need);
    if (!v) return ok();
    return AsVec3(*v, JsonChild(at, key), out);
}

// Passes an empty pointer, so the message names only the file.
bool JsonReader::ExpectRoot(const Json& document) {
    if (!ok()) return false;
    if (document.is_object()) return true;
    return Fail("", "expected a JSON object at the top level, found " + DescribeType(document));
}

bool JsonReader::ExpectObject(const Json& value, const std::string& at) {
    if (!ok()) return false;
    if (value.is_object()) return true;
    return Fail(at, "expected an object, found " + DescribeType(value));
}

// Accepts numbers written without fraction or exponent that fit 32 bits: 3 passes, 3.0 does not.
// `out` is written only on success.
bool JsonReader::AsInt(const Json& v, const std::string& at, int& out) {
    if (!ok()) return false;
    if (!v.is_number_integer()) return Fail(at, "expected an integer, found " + DescribeType(v));
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    if (v.is_number_unsigned()) {
        // The parser stores non-negative integers as unsigned. Comparing them as 64-bit unsigned
        // keeps huge values from turning negative: 2147483647 passes, 2147483648 is out of range.
        auto u = v.get<std::uint64_t>();
        if (u > std::uint64_t(kMax)) return Fail(at, "integer out of range");
        out = int(u);
        return true;
    }
    auto i = v.get<std::int64_t>();
    if (i < kMin || i > kMax) return Fail(at, "integer out of range");
    out = int(i);
    return true;
}

// Integers are accepted too. The finite test comes after narrowing, because 1e39 fits a double but
// becomes infinity as a float.
bool JsonReader::AsFloat(const Json& v, const std::string& at, float& out) {
    if (!ok()) return false;
    if (!v.is_number()) return Fail(at, "expected a number, found " + DescribeType(v));
    double d = v.get<double>();
    float f = float(d);
    if (!std::isfinite(f)) return Fail(at, "number out of range");
    out = f;
    return true;
}

bool JsonReader::AsVec3(const Json& v, const std::string& at, engine::Vec3& out) {
    if (!ok()) return false;
    if (!v.is_array() || v.size() != 3) return Fail(at, "expected an array of 3 numbers");
    // Filled apart from `out`, so a bad third number does not leave the caller with a half-written
    // vector.
    engine::Vec3 r{0, 0, 0};
    for (size_t i = 0; i < 3; ++i) {
        float f = 0;
        // The index goes into the pointer, so an error names the component, as in "/pos/1".
        if (!AsFloat(v[i], JsonChild(at, i), f)) return false;
        r[int(i)] = f;
    }
    out = r;
    return true;
}
