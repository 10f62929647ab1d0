/*
 * Turns release documents between JSON and typed records. Raw bytes enter through Manifest::parse,
 * which hands the parsed tree to Manifest::decode; that in turn calls the decoders for the stamp,
 * the history and the installer package, all on parts of the same tree. The first member that
 * fails ends the whole decode with its error, so a caller gets a complete record or none. The
 * functions share no state and can be called in any order.
 */
#include "update/manifest.h"

#include <algorithm>

namespace brevalon {

namespace {

bool isLowerHexDigest(const std::string& text) {
    return text.size() == 64 && std::all_of(text.begin(), text.end(),
                                            [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Only a digest that is present gets the format check; a read error and an absent member both pass
// through unchanged. An empty string counts as present and is refused, since its length is 0 and
// not 64.
Result<std::optional<std::string>> optionalDigest(const Json& json, const char* key) {
    auto digest = optionalString(json, key);
    if (digest && *digest && !isLowerHexDigest(**digest))
        return Error::format(std::string(key) + ": not 64 lower-case hex digits");
    return digest;
}

}  // namespace

Result<ReleaseEntry> ReleaseEntry::decode(const Json& json) {
    if (!json.is_object()) return Error::format("release entry: not an object");
    ReleaseEntry entry;
    BREVALON_TRY(entry.version, requiredString(json, "version"));
    BREVALON_TRY(entry.notes, requiredString(json, "notes"));
    BREVALON_TRY(entry.date, requiredString(json, "date"));
    BREVALON_TRY(entry.channel, optionalString(json, "channel"));
    return entry;
}

Json ReleaseEntry::encode() const {
    Json json{{"version", version}, {"notes", notes}, {"date", date}};
    // Leaving the member out decodes back to an absent channel, so an entry survives encode and
    // decode unchanged.
    if (channel) json["channel"] = *channel;
    return json;
}

Result<IPAInfo> IPAInfo::decode(const Json& json) {
    if (!json.is_object()) return Error::format("ipa: not an object");
    IPAInfo info;
    BREVALON_TRY(info.version, requiredString(json, "version"));
    BREVALON_TRY(info.url, requiredString(json, "url"));
    BREVALON_TRY(info.notes, optionalString(json, "notes"));
    BREVALON_TRY(info.size, optionalString(json, "size"));
    BREVALON_TRY(info.sha256, optionalDigest(json, "sha256"));
    return info;
}

Result<std::vector<ReleaseEntry>> decodeReleaseEntries(const Json& json) {
    if (!json.is_array()) return Error::format("release list: not an array");
    std::vector<ReleaseEntry> entries;
    entries.reserve(json.size());
    for (const auto& element : json) {
        BREVALON_TRY(auto entry, ReleaseEntry::decode(element));
        entries.push_back(std::move(entry));
    }
    return entries;
}

Json encodeReleaseEntries(const std::vector<ReleaseEntry>& entries) {
    // Starts as an explicit array so that an empty history is written as [] and not null, which
    // decodeReleaseEntries would refuse.
    Json array = Json::array();
    for (const auto& entry : entries) array.push_back(entry.encode());
    return array;
}

Result<Manifest> Manifest::decode(const Json& json) {
    if (!json.is_object()) return Error::format("manifest: not an object");
    Manifest manifest;
    BREVALON_TRY(manifest.version, requiredString(json, "version"));
    BREVALON_TRY(manifest.notes, optionalString(json, "notes"));
    BREVALON_TRY(manifest.board, optionalString(json, "board"));
    BREVALON_TRY(manifest.config, optionalString(json, "config"));
    BREVALON_TRY(manifest.publishedAt, optionalString(json, "publishedAt"));
    BREVALON_TRY(manifest.force, optionalBool(json, "force"));
    BREVALON_TRY(manifest.boardSHA256, optionalDigest(json, "boardSHA256"));
    BREVALON_TRY(manifest.configSHA256, optionalDigest(json, "configSHA256"));
    // The stamp is read from the same object, so its members sit beside the manifest's own at the
    // top level.
    BREVALON_TRY(manifest.stamp, DocumentStamp::decode(json));
    // Null has to be caught here, because decodeReleaseEntries takes only arrays. A missing or
    // null list stays absent, while [] gives a list that is present but empty.
    if (auto it = json.find("notesList"); it != json.end() && !it->is_null()) {
        BREVALON_TRY(manifest.notesList, decodeReleaseEntries(*it));
    }
    if (auto it = json.find("ipa"); it != json.end() && !it->is_null()) {
        BREVALON_TRY(manifest.ipa, IPAInfo::decode(*it));
    }
    return manifest;
}

Result<Manifest> Manifest::parse(std::string_view body) {
    // Repeated names must be refused while parsing; the finished tree no longer shows them to
    // decode.
    BREVALON_TRY(auto json, parseJsonRefusingDuplicates(body));
    return decode(json);
}

bool Manifest::namesEveryDigest() const {
    // Tests presence only, as decode has already checked the format. A file that is not named
    // needs no digest, so a manifest naming none of the three passes, while a board without
    // boardSHA256 fails.
    return (!board || boardSHA256) && (!config || configSHA256) && (!ipa || ipa->sha256);
}

}  // namespace brevalon
