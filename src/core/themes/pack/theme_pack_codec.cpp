/*
 * Converts theme packs between the ThemePack struct, JSON text and the flat text that a signature
 * covers. Decoding runs from bytes through the JSON parser into decodeValue, which also takes
 * values parsed elsewhere; encoding builds one JSON object and prints it in one of two forms. The
 * signed text is built straight from the struct's fields, so JSON layout and escaping have no
 * effect on it. The signature itself travels as plain text in both directions and is not checked
 * here.
 */
#include "themes/pack/theme_pack_codec.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "base/json.h"

namespace brevalon::ThemePackCodec {

namespace {

// NFC form of a key, as UTF-8. UTF-8 byte order is scalar-value order, so comparing these
// strings byte-wise orders keys by the scalars of their composed form.
std::string composed(const std::string& text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    // On an ICU failure the raw text becomes the sort key, so rendering a map has no error path.
    if (U_FAILURE(status)) return text;
    icu::UnicodeString normalized = nfc->normalize(icu::UnicodeString::fromUTF8(text), status);
    if (U_FAILURE(status)) return text;
    std::string out;
    normalized.toUTF8String(out);
    return out;
}

// A map with "--b" = "1" and "--a" = "2" renders as "--a:2,--b:1", and an empty map renders as an
// empty string. The composed key is used only for sorting; the key is written out exactly as the
// pack spells it, through the pointer into the caller's map.
std::string renderMap(const CssVariables& map) {
    std::vector<std::pair<std::string, const CssVariables::value_type*>> entries;
    entries.reserve(map.size());
    for (const auto& entry : map) entries.emplace_back(composed(entry.first), &entry);
    // Stable: keys that compose alike keep their byte order, so the string is deterministic.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string out;
    for (const auto& [sortKey, entry] : entries) {
        // Every entry adds at least its ':', so out is empty only before the first entry, even if
        // a key and its value are both empty.
        if (!out.empty()) out += ',';
        out += entry->first;
        out += ':';
        out += entry->second;
    }
    return out;
}

Result<CssVariables> requiredVariables(const Json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end()) return Error::format(std::string(key) + ": missing");
    if (!it->is_object()) return Error::format(std::string(key) + ": not an object");
    CssVariables variables;
    for (const auto& [name, value] : it->items()) {
        // get_ptr yields null for a value of another JSON type instead of throwing, so a number
        // under "light" becomes an error naming the map and the key.
        const std::string* text = value.get_ptr<const std::string*>();
        if (!text) return Error::format(std::string(key) + "." + name + ": not text");
        variables.emplace(name, *text);
    }
    return variables;
}

Json toJson(const ThemePack& pack) {
    // Each inner list is a pair starting with a string, which makes the outer list a JSON object.
    // The keys must stay equal to those decodeValue asks for, or encoded packs no longer decode.
    return Json{{"id", pack.id},
                {"name", pack.name},
                {"author", pack.author},
                {"description", pack.packDescription},
                {"version", pack.version},
                {"createdAt", pack.createdAt},
                {"light", pack.light},
                {"dark", pack.dark},
                {"extraCSS", pack.extraCSS},
                {"sig", pack.signature}};
}

// In compact JSON a "/" can only stand inside a string, so escaping every one is exact.
std::string escapeSlashes(const std::string& json) {
    std::string out;
    out.reserve(json.size() + 8);
    for (char c : json) {
        // "a/b" becomes "a\/b", which a JSON parser reads back as the same text.
        if (c == '/') out += '\\';
        out += c;
    }
    return out;
}

}  // namespace

std::string canonicalString(const ThemePack& pack) {
    std::string s;
    // Labels, order and line feeds are all part of the signed bytes, so changing any of them
    // breaks the match with existing signatures. The signature field is left out because it cannot
    // cover itself.
    s += "id=" + pack.id + '\n';
    s += "name=" + pack.name + '\n';
    s += "author=" + pack.author + '\n';
    s += "description=" + pack.packDescription + '\n';
    s += "version=" + std::to_string(pack.version) + '\n';
    s += "createdAt=" + pack.createdAt + '\n';
    s += "extraCSS=" + pack.extraCSS + '\n';
    s += "light=" + renderMap(pack.light) + '\n';
    // The last line ends without a line feed.
    s += "dark=" + renderMap(pack.dark);
    return s;
}

Result<std::string> encode(const ThemePack& pack, bool pretty) {
    Json json = toJson(pack);
    if (pretty) return prettyJson(json);
    return escapeSlashes(compactJson(json));
}

Result<ThemePack> decode(std::string_view bytes) {
    BREVALON_TRY(auto parsed, parseJson(bytes));
    return decodeValue(parsed);
}

Result<ThemePack> decodeValue(const Json& j) {
    if (!j.is_object()) return Error::format("theme pack is not an object");

    ThemePack pack;
    // Pairs each JSON key with the field it fills, so one loop reads all the text fields and
    // reports problems in this order. A new text field needs a row here and one in toJson, and a
    // line in canonicalString if signatures are to cover it.
    std::pair<const char*, std::string*> texts[] = {{"id", &pack.id},
                                                    {"name", &pack.name},
                                                    {"author", &pack.author},
                                                    {"description", &pack.packDescription},
                                                    {"createdAt", &pack.createdAt},
                                                    {"extraCSS", &pack.extraCSS},
                                                    {"sig", &pack.signature}};
    for (auto [key, field] : texts) {
        BREVALON_TRY(*field, requiredString(j, key));
    }
    BREVALON_TRY(pack.version, requiredInt64(j, "version"));
    // An empty object passes as an empty map; only a missing key, a non-object or a non-text value
    // fails.
    BREVALON_TRY(pack.light, requiredVariables(j, "light"));
    BREVALON_TRY(pack.dark, requiredVariables(j, "dark"));
    return pack;
}

}  // namespace brevalon::ThemePackCodec
