/*
 * Turns JSON text into values, values back into text, and single members into typed results,
 * reporting malformed input as an Error rather than an exception. Both parsers scan the raw text
 * for depth before the library builds anything from it. The member readers work on the parsed
 * value: they settle absent and null first, then check the type, so their lookups do not throw. No
 * function keeps state between calls.
 */
#include "base/json.h"

#include <cmath>
#include <set>
#include <vector>

namespace brevalon {

namespace {

// Counts bracket nesting outside string literals; stops at the first level past the limit.
bool nestingWithinLimit(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Skipping the character after a backslash keeps an escaped quote from ending the
            // string early, which would count brackets that are only text.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{') {
            // 512 open levels pass; the 513th is refused.
            if (++depth > maxJsonDepth) return false;
        } else if (c == ']' || c == '}') {
            // Stray closers may drive the count below zero; such text is not valid JSON, and the
            // parser that runs next rejects it.
            --depth;
        }
    }
    return true;
}

std::string dump(const Json& value, int indent) {
    return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

// Gives nullptr when the member is there and not null. The member's type is left to the caller;
// after nullptr, object.at(key) finds the key.
const char* typeProblem(const Json& object, const char* key) {
    if (!object.is_object()) return "not an object";
    auto it = object.find(key);
    if (it == object.end()) return "missing";
    if (it->is_null()) return "null";
    return nullptr;
}

}  // namespace

Result<Json> parseJson(std::string_view text) {
    if (!nestingWithinLimit(text)) return Error::format("JSON nested too deeply");
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        return Error::format(e.what());
    }
}

Result<Json> parseJsonRefusingDuplicates(std::string_view text) {
    if (!nestingWithinLimit(text)) return Error::format("JSON nested too deeply");
    // The members seen so far in each object still open, innermost last.
    std::vector<std::set<std::string>> open;
    std::optional<std::string> duplicate;
    auto watch = [&](int, Json::parse_event_t event, Json& parsed) {
        if (event == Json::parse_event_t::object_start) {
            open.emplace_back();
        } else if (event == Json::parse_event_t::object_end) {
            if (!open.empty()) open.pop_back();
        } else if (event == Json::parse_event_t::key && !open.empty() && parsed.is_string()) {
            const auto& name = parsed.get_ref<const std::string&>();
            if (!open.back().insert(name).second && !duplicate) duplicate = name;
        }
        // False would make the parser discard the value just reported.
        return true;
    };
    try {
        Json json = Json::parse(text.begin(), text.end(), watch);
        // Reached only once the whole text has parsed, so a syntax error after the duplicate is
        // the one reported.
        if (duplicate) return Error::format("member \"" + *duplicate + "\" named twice");
        return json;
    } catch (const Json::exception& e) {
        return Error::format(e.what());
    }
}

std::string compactJson(const Json& value) {
    return dump(value, -1);
}

// nlohmann's object type is an ordered std::map, so keys come out sorted at every level.
std::string prettyJson(const Json& value) {
    return dump(value, 2);
}

Result<std::string> requiredString(const Json& object, const char* key) {
    if (auto problem = typeProblem(object, key)) return Error::format(std::string(key) + ": " + problem);
    const Json& member = object.at(key);
    if (!member.is_string()) return Error::format(std::string(key) + ": not text");
    return member.get<std::string>();
}

Result<std::optional<std::string>> optionalString(const Json& object, const char* key) {
    // find() on a non-object gives end(), so without this check an array or a number would read as
    // a missing member.
    if (!object.is_object()) return Error::format("not an object");
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return std::optional<std::string>{};
    if (!it->is_string()) return Error::format(std::string(key) + ": not text");
    return std::optional<std::string>{it->get<std::string>()};
}

Result<std::int64_t> requiredInt64(const Json& object, const char* key) {
    if (auto problem = typeProblem(object, key)) return Error::format(std::string(key) + ": " + problem);
    const Json& member = object.at(key);
    // The parser stores non-negative whole numbers as unsigned, and is_number_integer() is true of
    // those too, so this branch takes only the signed ones.
    if (member.is_number_integer() && !member.is_number_unsigned()) return member.get<std::int64_t>();
    if (member.is_number_unsigned()) {
        auto v = member.get<std::uint64_t>();
        // 9223372036854775807 passes; 9223372036854775808 does not, is no float either, and falls
        // through to the error at the end.
        if (v <= static_cast<std::uint64_t>(INT64_MAX)) return static_cast<std::int64_t>(v);
    }
    // A whole number in any JSON spelling (3.0, 3e0, 30e-1) reads as that integer.
    if (member.is_number_float()) {
        // Strictly inside ±2^63: an integer spelled past the range (-9223372036854775809) reads as
        // a double that rounds onto -2^63 and must not pass as INT64_MIN. Above 2^53 a spelling
        // may have been rounded; the signature or the URL's ts then no longer matches.
        double v = member.get<double>();
        constexpr double limit = 9223372036854775808.0;
        if (std::isfinite(v) && std::trunc(v) == v && v > -limit && v < limit) return static_cast<std::int64_t>(v);
    }
    return Error::format(std::string(key) + ": not a 64-bit integer");
}

Result<std::optional<std::int64_t>> optionalInt64(const Json& object, const char* key) {
    if (!object.is_object()) return Error::format("not an object");
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return std::optional<std::int64_t>{};
    // Absent and null are settled above, because requiredInt64 would report them as errors.
    BREVALON_TRY(auto value, requiredInt64(object, key));
    return std::optional<std::int64_t>{value};
}

Result<bool> requiredBool(const Json& object, const char* key) {
    if (auto problem = typeProblem(object, key)) return Error::format(std::string(key) + ": " + problem);
    const Json& member = object.at(key);
    if (!member.is_boolean()) return Error::format(std::string(key) + ": not a boolean");
    return member.get<bool>();
}

Result<std::optional<bool>> optionalBool(const Json& object, const char* key) {
    if (!object.is_object()) return Error::format("not an object");
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return std::optional<bool>{};
    if (!it->is_boolean()) return Error::format(std::string(key) + ": not a boolean");
    return std::optional<bool>{it->get<bool>()};
}

}  // namespace brevalon
