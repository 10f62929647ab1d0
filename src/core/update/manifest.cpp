/*
 * Turns the update server's JSON into records, and release entries back into JSON.
 * Manifest::parse() reads the text and hands the document to Manifest::decode(), which passes the
 * release list and the package record to their own decoders. Each decoder fills a local record
 * member by member and returns at the first error, so a caller gets either a complete record or an
 * error, never a partly filled one.
 */
#include "update/manifest.h"

namespace brevalon {

// Unwraps a member reader's result into out, or returns its error from the enclosing decoder.
#define BREVALON_READ(out, expr)          \
    do {                                  \
        auto read_ = (expr);              \
        if (!read_) return read_.error(); \
        out = std::move(read_).value();   \
    } while (false)

Result<ReleaseEntry> ReleaseEntry::decode(const Json& json) {
    if (!json.is_object()) return Error::format("release entry: not an object");
    ReleaseEntry entry;
    BREVALON_READ(entry.version, requiredString(json, "version"));
    BREVALON_READ(entry.notes, requiredString(json, "notes"));
    BREVALON_READ(entry.date, requiredString(json, "date"));
    BREVALON_READ(entry.channel, optionalString(json, "channel"));
    return entry;
}

Json ReleaseEntry::encode() const {
    Json json{{"version", version}, {"notes", notes}, {"date", date}};
    // An absent channel is left out rather than written as null, so decoding the result gives an
    // entry equal to this one.
    if (channel) json["channel"] = *channel;
    return json;
}

Result<IPAInfo> IPAInfo::decode(const Json& json) {
    if (!json.is_object()) return Error::format("ipa: not an object");
    IPAInfo info;
    BREVALON_READ(info.version, requiredString(json, "version"));
    BREVALON_READ(info.url, requiredString(json, "url"));
    BREVALON_READ(info.notes, optionalString(json, "notes"));
    BREVALON_READ(info.size, optionalString(json, "size"));
    BREVALON_READ(info.sha256, optionalString(json, "sha256"));
    return info;
}

Result<std::vector<ReleaseEntry>> decodeReleaseEntries(const Json& json) {
    if (!json.is_array()) return Error::format("release list: not an array");
    std::vector<ReleaseEntry> entries;
    entries.reserve(json.size());
    for (const auto& element : json) {
        auto entry = ReleaseEntry::decode(element);
        if (!entry) return entry.error();
        entries.push_back(std::move(entry).value());
    }
    return entries;
}

Json encodeReleaseEntries(const std::vector<ReleaseEntry>& entries) {
    Json array = Json::array();
    for (const auto& entry : entries) array.push_back(entry.encode());
    return array;
}

Result<Manifest> Manifest::decode(const Json& json) {
    if (!json.is_object()) return Error::format("manifest: not an object");
    Manifest manifest;
    BREVALON_READ(manifest.version, requiredString(json, "version"));
    BREVALON_READ(manifest.notes, optionalString(json, "notes"));
    BREVALON_READ(manifest.board, optionalString(json, "board"));
    BREVALON_READ(manifest.config, optionalString(json, "config"));
    BREVALON_READ(manifest.publishedAt, optionalString(json, "publishedAt"));
    BREVALON_READ(manifest.force, optionalBool(json, "force"));
    BREVALON_READ(manifest.boardSHA256, optionalString(json, "boardSHA256"));
    BREVALON_READ(manifest.configSHA256, optionalString(json, "configSHA256"));
    // A missing or null list stays absent, while an empty array gives a list that is present but
    // empty. A value of another type, such as a string, goes on to the decoder, whose error then
    // fails the whole manifest.
    if (auto it = json.find("notesList"); it != json.end() && !it->is_null())
        BREVALON_READ(manifest.notesList, decodeReleaseEntries(*it));
    // The package's required members matter only when ipa is present: a manifest without it
    // decodes, but one with an empty ipa object fails for want of the package's version.
    if (auto it = json.find("ipa"); it != json.end() && !it->is_null())
        BREVALON_READ(manifest.ipa, IPAInfo::decode(*it));
    return manifest;
}

#undef BREVALON_READ

Result<Manifest> Manifest::parse(std::string_view body) {
    auto json = parseJson(body);
    // Text that is not JSON ends here, before any member is looked at.
    if (!json) return json.error();
    return decode(*json);
}

}  // namespace brevalon
