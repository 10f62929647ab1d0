#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/result.h"
#include "update/document_stamp.h"

namespace brevalon {

// The records the update server publishes in a channel's version.json. Every decoder applies
// the same reading rules: members not listed are ignored; a required member that is missing or
// null, or any listed member of another JSON type, makes the whole document unreadable; an
// optional member that is missing or null reads as absent; text is taken exactly as sent. A
// digest is 64 lower-case hex digits and nothing else, so the app and the publisher's check
// compare one spelling.

// One release in the history; also the element of the stored history.
struct ReleaseEntry {
    std::string version;
    std::string notes;
    std::string date;
    std::optional<std::string> channel;

    static Result<ReleaseEntry> decode(const Json& json);
    // The four members; channel left out when there is none.
    Json encode() const;

    bool operator==(const ReleaseEntry&) const = default;
};

// The newest native installer package.
struct IPAInfo {
    std::string version;
    std::string url;
    std::optional<std::string> notes;
    std::optional<std::string> size;      // display text, never a number
    std::optional<std::string> sha256{};  // SHA-256 of the package file

    static Result<IPAInfo> decode(const Json& json);

    bool operator==(const IPAInfo&) const = default;
};

struct Manifest {
    std::string version;
    std::optional<std::string> notes;
    std::optional<std::string> board;   // page file, relative to the channel directory
    std::optional<std::string> config;  // configuration file, relative to the channel directory
    std::optional<std::string> publishedAt;
    std::optional<bool> force;
    std::optional<std::vector<ReleaseEntry>> notesList;
    std::optional<IPAInfo> ipa;
    // Lower-case hex SHA-256 of the page and configuration files; a file that differs is refused.
    std::optional<std::string> boardSHA256{};
    std::optional<std::string> configSHA256{};
    // channel, sequence and expires: required when releases are signed.
    DocumentStamp stamp{};

    static Result<Manifest> decode(const Json& json);
    // Reads a response body: valid UTF-8 JSON holding one Manifest object, no member named twice
    // in any object (the signed bytes must mean one thing to every reader).
    static Result<Manifest> parse(std::string_view body);

    bool forced() const { return force.value_or(false); }
    // Whether every file the manifest names carries its digest (page, configuration,
    // installer package), so that a signature over the manifest covers the files too.
    bool namesEveryDigest() const;

    bool operator==(const Manifest&) const = default;
};

// Histories are stored and sent as JSON arrays of ReleaseEntry; one bad element rejects the lot.
Result<std::vector<ReleaseEntry>> decodeReleaseEntries(const Json& json);
Json encodeReleaseEntries(const std::vector<ReleaseEntry>& entries);

}  // namespace brevalon
