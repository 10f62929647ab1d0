/*
 * Publishes and checks update channels, each a directory under one root with version.json,
 * docs.json, their ".sig" files and a releases/ folder. The plan methods validate the input
 * against what is on disk and build the final text and signature without writing anything; the
 * write overloads then put a finished plan in place. A plan takes its sequence from the file it
 * read, so it should be written before anything else changes that channel. A signature covers the
 * exact bytes of a text, so nothing may alter the text between signing and writing. The check
 * methods only read, and gather problems and notices into one report per channel.
 */
#include "publishing/channel_tree.h"

#include <algorithm>
#include <set>

#include "base/crypto.h"
#include "base/ed25519.h"
#include "base/url.h"
#include "base/utc_time.h"
#include "base/utf8.h"
#include "platform/files.h"
#include "update/docs_response.h"
#include "update/hot_update.h"
#include "update/update_server.h"
#include "update/version.h"

namespace brevalon {

namespace {

constexpr const char* manifestName = "version.json";
constexpr const char* docsName = "docs.json";
// Only the URL's form is judged here; the real host is the hosting's business.
constexpr const char* sampleBase = "https://updates.example.org/hot";

// Refuses ".." anywhere, so "1..2" fails as well as "..", and refuses "." alone, which would name
// the directory itself. Slashes are not in the allowed set, so the text is one path component at
// most. "+" is allowed for versions; isValidChannel() takes it away again for channels.
bool isPlainSegment(std::string_view text) {
    if (text.empty() || text == "." || text.find("..") != std::string_view::npos) return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '_' ||
               c == '-' || c == '+';
    });
}

// Versioned and content-named, so a file once published never changes under its name and
// can be cached for good; publishing the same version again with other bytes gets a new name.
std::string releaseFileName(const std::string& version, const char* stem, const char* extension,
                            std::string_view bytes) {
    // Six bytes of the digest become 12 hex digits, so board bytes for version 1.0.2 land in
    // "releases/1.0.2/board.<12 digits>.html". The short hash only tells names apart; the full
    // digest goes into the manifest.
    Digest256 digest = sha256(bytes);
    std::string hash = lowerHex(std::span<const std::uint8_t>(digest.data(), 6));
    return "releases/" + version + "/" + stem + "." + hash + extension;
}

// Shells take plain http as well, but a package fetched that way can be swapped by anyone on
// the path and is then handed to the system to install, so the publisher accepts https only.
std::optional<std::string> ipaProblem(const IPAInfo& ipa, bool httpsOnly) {
    // rfind with position 0 can match only at the start, so this is a prefix test. The form of the
    // whole URL is judged in either mode.
    if ((httpsOnly && ipa.url.rfind("https://", 0) != 0) || !isFormableHttpURL(ipa.url))
        return "the installer URL \"" + ipa.url +
               "\" is not an absolute https:// address a shell can request as written "
               "(no spaces, no non-ASCII characters, no stray \"%\")";
    // The version is tested inside the file name it becomes part of. An empty version needs its
    // own test, because "Brevalon_.ipa" is not an empty name.
    if (!isSafeFileName("Brevalon_" + ipa.version + ".ipa") || ipa.version.empty())
        return "the installer version \"" + ipa.version + "\" cannot name the downloaded file (no \"/\", no \"..\")";
    return std::nullopt;
}

// A relative path that stays inside the channel directory, so the tree on disk and the URL
// a shell forms name the same file.
bool staysInside(const std::string& relativePath) {
    // A leading "/" has to be refused because joining an absolute path to the channel directory
    // would drop the directory and keep only the absolute path.
    if (relativePath.empty() || relativePath.front() == '/') return false;
    std::filesystem::path path(relativePath);
    // Compares whole path components, so "a/../b" is refused while a name such as "a..b" passes.
    return std::none_of(path.begin(), path.end(), [](const std::filesystem::path& part) { return part == ".."; });
}

// The full SHA-256 as 64 lowercase hex digits, the form in which the manifest carries digests and
// checkBoardFile() compares them.
std::string digestText(std::string_view bytes) {
    Digest256 digest = sha256(bytes);
    return lowerHex(digest);
}

constexpr std::int64_t secondsPerDay = 86400;

// Begins with the closing quote because callers append it straight after an opened quote and the
// channel name. The list leaves out "+", in step with isValidChannel().
const char* const channelRule = "\" is not one path segment of letters, digits, \".\", \"_\" and \"-\"";

// A stamped file's JSON object: its members kept as written, the stamp replaced.
std::string stampedText(Json object, const DocumentStamp& stamp) {
    // The object came in by value, so stamping it leaves a copy held by the caller unchanged. The
    // newline added below belongs to the text that is measured, signed and written.
    stamp.encodeInto(object);
    return prettyJson(object) + "\n";
}

}  // namespace

// Appends to the file name, so version.json gives version.json.sig. Joining with "/" would make a
// child path, and replacing the extension would lose ".json".
std::filesystem::path signaturePath(const std::filesystem::path& file) {
    auto path = file;
    path += ".sig";
    return path;
}

// Returns the first problem found, or nullopt for a usable page. Each message contains the words
// "page file", which ChannelReport::summary() searches for to tell that the page is refused, so
// keep them when rewording.
std::optional<std::string> pageFileProblem(std::string_view bytes) {
    if (!isValidUtf8(bytes)) return "the page file is not UTF-8 text";
    if (bytes.find(HotUpdate::pageMarker) == std::string_view::npos)
        return std::string("the page file does not contain \"") + HotUpdate::pageMarker +
               "\", so shells would refuse it as not a board page";
    // A page of exactly the limit passes; one byte more is refused.
    if (static_cast<std::int64_t>(bytes.size()) > HotUpdate::boardFileMaxBytes)
        return "the page file is larger than shells accept (64 MiB)";
    return std::nullopt;
}

// Optional members are left out when unset instead of being written as null or empty.
// planRelease() parses the result and compares it with the manifest it meant, so a new member must
// be written here as well as read by Manifest::parse().
Json encodeManifest(const Manifest& manifest) {
    Json json{{"version", manifest.version}};
    manifest.stamp.encodeInto(json);
    if (manifest.notes) json["notes"] = *manifest.notes;
    if (manifest.board) json["board"] = *manifest.board;
    if (manifest.config) json["config"] = *manifest.config;
    if (manifest.publishedAt) json["publishedAt"] = *manifest.publishedAt;
    if (manifest.force) json["force"] = *manifest.force;
    if (manifest.boardSHA256) json["boardSHA256"] = *manifest.boardSHA256;
    if (manifest.configSHA256) json["configSHA256"] = *manifest.configSHA256;
    if (manifest.notesList) json["notesList"] = encodeReleaseEntries(*manifest.notesList);
    if (manifest.ipa) {
        const IPAInfo& ipa = *manifest.ipa;
        Json record{{"version", ipa.version}, {"url", ipa.url}};
        if (ipa.notes) record["notes"] = *ipa.notes;
        if (ipa.size) record["size"] = *ipa.size;
        if (ipa.sha256) record["sha256"] = *ipa.sha256;
        json["ipa"] = std::move(record);
    }
    return json;
}

// The time is fixed here, and expiries are both computed from it and judged against it. An object
// kept for long goes on judging by the moment it was made.
ChannelTree::ChannelTree(Files& files, std::filesystem::path root, std::int64_t now)
    : m_files(files), m_root(std::move(root)), m_now(now) {}

// Stricter than the rule for versions: "1.0+2" may name a version but not a channel.
bool ChannelTree::isValidChannel(std::string_view channel) {
    return isPlainSegment(channel) && channel.find('+') == std::string_view::npos;
}

// Gives 0 when the file does not exist or has no sequence, so the next one is 1. A file that
// exists but cannot be read is an error and not 0, because starting again at 1 would fall below
// what shells have already accepted.
Result<std::int64_t> ChannelTree::currentSequence(const std::string& channel, const char* name) const {
    auto path = channelDirectory(channel) / name;
    if (!m_files.exists(path)) return std::int64_t{0};
    auto text = m_files.read(path);
    if (!text) return Error::io("cannot read " + path.string());
    Result<DocumentStamp> stamp = Error::format("");
    // Wrapped in a string_view to compare the characters; comparing two const char* would compare
    // addresses.
    if (std::string_view(name) == manifestName) {
        auto manifest = Manifest::parse(*text);
        stamp = manifest ? Result<DocumentStamp>(manifest->stamp) : Result<DocumentStamp>(manifest.error());
    } else {
        auto docs = DocsResponse::parse(*text);
        stamp = docs ? Result<DocumentStamp>(docs->stamp) : Result<DocumentStamp>(docs.error());
    }
    if (!stamp)
        return Error::format("the current " + path.string() + " is not a file shells can read (" +
                             stamp.error().message + "); fix it or move it away first, so nothing in it is lost");
    return stamp->sequence.value_or(0);
}

// Turns a number of days into a timestamp counted from m_now; 7 days add 604800 seconds. The day
// range is tested first, so a zero or negative count cannot produce a stamp that has already
// expired.
Result<std::string> ChannelTree::expiryFrom(std::int64_t days) const {
    if (days < 1 || days > maxExpiryDays)
        return Error::format("the expiry must be 1 to " + std::to_string(maxExpiryDays) + " days ahead");
    auto expires = formatUtcTimestamp(m_now + days * secondsPerDay);
    if (!expires) return Error::format("the expiry falls outside the years 0001 to 9999; is the clock right?");
    return *expires;
}

// Checks the input, reads the current manifest, settles the sequence, builds the new manifest,
// then serializes, reads back and signs it. The first refusal ends the plan, and since nothing is
// written here the channel stays as it was. Remarks that do not stop a release go into
// plan.notices.
Result<ChannelTree::ReleasePlan> ChannelTree::planRelease(const Release& release) const {
    auto refuse = [](std::string message) { return Error::format(std::move(message)); };
    if (!isValidChannel(release.channel)) return refuse("the channel \"" + release.channel + channelRule);
    if (!isPlainSegment(release.version))
        return refuse("the version \"" + release.version +
                      "\" must be dot-separated numbers such as 1.0.2 "
                      "(letters, digits, \".\", \"_\", \"-\" and \"+\" only)");
    if (auto problem = pageFileProblem(release.board)) return refuse("refused: " + *problem);
    if (release.config && !isValidUtf8(*release.config))
        return refuse("refused: the configuration file is not UTF-8 text, so shells would not store it");
    // Asks for https only. checkChannel() passes false for the same test, since shells do take
    // http, and reports it as a notice.
    if (release.ipa)
        if (auto problem = ipaProblem(*release.ipa, true)) return refuse("refused: " + *problem);

    ReleasePlan plan;
    plan.channel = release.channel;
    // Without a manifest on the channel, shells still run the built-in page, so its version is the
    // one to beat.
    plan.previousVersion = HotUpdate::builtInVersion;
    std::optional<Manifest> previous;
    auto manifestPath = channelDirectory(release.channel) / manifestName;
    if (m_files.exists(manifestPath)) {
        auto text = m_files.read(manifestPath);
        // A failed read is turned into an error of the same type as a failed parse, so one refusal
        // below covers both.
        auto parsed = text ? Manifest::parse(*text) : Result<Manifest>(Error::io("cannot be read"));
        if (!parsed)
            return refuse("the current " + manifestPath.string() + " is not a manifest shells can read (" +
                          parsed.error().message + "); fix it or move it away first, so its history is not lost");
        previous = std::move(parsed).value();
        plan.previousVersion = previous->version;
    }
    // Force lifts only this version test. The sequence below must still rise, forced or not.
    if (!isNewer(release.version, plan.previousVersion) && !release.force)
        return refuse(
            "refused: version " + release.version + " is not newer than " + plan.previousVersion +
            (previous ? ", the version " + release.channel + " has now" : ", the page every shell starts with") +
            ", so no shell would take it. Use --force to publish it anyway (shells then apply it even so)");
    // Shells keep the highest sequence they accepted per channel and refuse a lower one; a
    // forced release acts only with a higher one.
    const std::int64_t previousSequence = previous ? previous->stamp.sequence.value_or(0) : 0;
    if (!release.sequence && previousSequence == INT64_MAX)
        return refuse("refused: " + release.channel + "/version.json already has the highest possible sequence");
    const std::int64_t sequence = release.sequence.value_or(previousSequence + 1);
    // With 7 in the current manifest the default is 8, and a given 7 is refused as well as a 6. A
    // first release starts from 0 and gets 1. The second test matters only if the previous
    // sequence were negative.
    if (sequence <= previousSequence || sequence < 1)
        return refuse("refused: sequence " + std::to_string(sequence) + " is not higher than " +
                      std::to_string(previousSequence) + ", the one " + release.channel +
                      "/version.json has now; shells that accepted it would refuse this release");
    auto expires = expiryFrom(release.expiresInDays);
    if (!expires) return refuse("refused: " + expires.error().message);

    // A reference into the plan, so what is set below ends up in the plan without a copy at the
    // end.
    Manifest& manifest = plan.manifest;
    manifest.stamp = DocumentStamp{release.channel, sequence, *expires};
    manifest.version = release.version;
    manifest.notes = release.notes;
    manifest.publishedAt = release.publishedAt;
    // Set only when true, so an ordinary release has no "force" member at all.
    if (release.force) manifest.force = true;
    manifest.board = releaseFileName(release.version, "board", ".html", release.board);
    manifest.boardSHA256 = digestText(release.board);
    // The same relative path stands in the manifest and in plan.files, so the file is written
    // exactly where shells will look for it.
    plan.files.emplace_back(*manifest.board, release.board);
    if (release.config) {
        manifest.config = releaseFileName(release.version, "config", ".json", *release.config);
        manifest.configSHA256 = digestText(*release.config);
        plan.files.emplace_back(*manifest.config, *release.config);
        // Being JSON is not required, only UTF-8, which was tested above; so this is a notice and
        // not a refusal.
        if (!parseJson(*release.config))
            plan.notices.push_back("the configuration file is not JSON; shells store it unchanged all the same");
    } else if (previous && previous->config) {
        // A shell that starts from the built-in page still gets the configuration in force.
        manifest.config = previous->config;
        // Path and digest must travel together, as the digest belongs to that one file. The file
        // is not added to plan.files: it stays under the release that brought it, for example
        // releases/1.0.1/ while 1.0.2 is published.
        manifest.configSHA256 = previous->configSHA256;
        plan.notices.push_back("no --config given: the release keeps " + *previous->config);
    }
    // Leaving the installer out does not withdraw it: the record of the previous release carries
    // over. The tests below look at manifest.ipa, so they apply to a carried-over record too.
    if (release.ipa)
        manifest.ipa = release.ipa;
    else if (previous)
        manifest.ipa = previous->ipa;
    if (manifest.ipa && !isNewer(manifest.ipa->version, HotUpdate::appVersion))
        plan.notices.push_back("installer " + manifest.ipa->version + " is not newer than the shell's native " +
                               HotUpdate::appVersion + ", so no shell will offer it");
    // A signature reaches the files only through their digests: signed, a record without one
    // would let any file pass as the one meant.
    if (release.signingKey && manifest.ipa && !manifest.ipa->sha256)
        return refuse(
            "refused: the installer record has no sha256, so signing it would let any file pass as the "
            "package; give --ipa-file with the package");
    // The board and a new configuration received their digests above, and the installer was just
    // tested, which leaves the configuration carried over from the previous manifest.
    if (release.signingKey && !manifest.namesEveryDigest())
        return refuse("refused: the configuration kept from the current release has no digest; give --config");

    // The history a shell shows, newest first. A manifest from before the publisher kept a list
    // still had its notes, which shells turned into an entry of their own; keep that one too.
    std::vector<ReleaseEntry> history;
    // The new entry goes in first, which keeps the list newest first. It is added even when the
    // release has no notes, with an empty text.
    history.push_back({release.version, release.notes.value_or(""), release.publishedAt, release.channel});
    std::vector<ReleaseEntry> earlier;
    if (previous && previous->notesList && !previous->notesList->empty())
        earlier = *previous->notesList;
    else if (previous && previous->notes && !previous->notes->empty())
        earlier.push_back({previous->version, *previous->notes, previous->publishedAt.value_or(""), release.channel});
    // Publishing a version again replaces its entry: with 1.0.2 and 1.0.1 in the list, a second
    // 1.0.2 gives the new 1.0.2 followed by 1.0.1. The entries can be moved because "earlier" is a
    // copy and not the previous manifest's own list.
    for (auto& entry : earlier)
        if (entry.version != release.version) history.push_back(std::move(entry));
    manifest.notesList = std::move(history);

    // Builds the address as a shell would and tests the whole of it, since the path contains the
    // version as the caller typed it.
    for (const auto& [path, bytes] : plan.files)
        if (!isFormableHttpURL(std::string(sampleBase) + "/" + release.channel + "/" + path))
            return refuse("refused: the file path " + path + " cannot be part of a URL as written");

    // From here on the text is final: the size test, the read-back, the signature and the write
    // all use this same string. A change to the manifest after this line would not reach the file.
    plan.manifestText = prettyJson(encodeManifest(manifest)) + "\n";
    if (static_cast<std::int64_t>(plan.manifestText.size()) > HotUpdate::manifestMaxBytes)
        return refuse("refused: version.json would be larger than shells accept (4 MiB); the history is too long");
    // The last word belongs to the shell's own reader: what it reads back must be what was meant.
    auto readBack = Manifest::parse(plan.manifestText);
    if (!readBack) return refuse("internal error: the manifest does not read back (" + readBack.error().message + ")");
    // Catches a value that parses but comes back dropped or altered, which a successful parse
    // alone would not show.
    if (!(*readBack == manifest)) return refuse("internal error: the manifest reads back differently");
    // A key that cannot sign is found here, while planning, and so before write() has touched the
    // disk.
    if (release.signingKey) {
        plan.signature = ed25519::sign(*release.signingKey, plan.manifestText);
        if (!plan.signature) return refuse("the signing key is not an Ed25519 private key in PEM form");
    } else {
        plan.notices.push_back(
            "version.json is not signed (no --signing-key): shells provisioned with "
            "updatePublicKey refuse it");
    }
    return plan;
}

// Release files go first and version.json last, because a release becomes visible to shells
// through its manifest. If a release file cannot be written, the method returns with the current
// manifest and its signature still in place.
Status ChannelTree::write(const ReleasePlan& plan) {
    auto directory = channelDirectory(plan.channel);
    for (const auto& [path, bytes] : plan.files) {
        auto target = directory / path;
        // A missing file reads as an empty optional, which never equals the bytes, so it is
        // written. A file that already holds the same bytes is left alone, so a write that failed
        // halfway can simply be run again.
        if (m_files.read(target) == bytes) continue;
        if (!m_files.createDirectories(target.parent_path()) || !m_files.writeAtomic(target, bytes))
            return Error::io("could not write " + target.string());
    }
    // The signature goes first: a shell that reads the new manifest then finds its signature.
    auto manifestPath = directory / manifestName;
    if (auto placed = placeSignature(manifestPath, plan.signature); !placed) return placed;
    if (!m_files.writeAtomic(manifestPath, plan.manifestText))
        return Error::io("could not write " + manifestPath.string());
    return Ok{};
}

// Gives the existing version.json and docs.json a higher sequence, a new expiry and a new
// signature while their content stays. Either file may be absent, but a problem in one refuses the
// whole plan, so the two are not renewed by halves at this stage.
Result<ChannelTree::ResignPlan> ChannelTree::planResign(const std::string& channel, const std::string& signingKey,
                                                        std::int64_t expiresInDays) const {
    if (!isValidChannel(channel)) return Error::format("the channel \"" + channel + channelRule);
    // Deriving the public key tests the signing key up front, so a bad key is reported before any
    // file is looked at.
    if (!ed25519::publicKeyOf(signingKey))
        return Error::format("the signing key is not an Ed25519 private key in PEM form");
    auto expires = expiryFrom(expiresInDays);
    if (!expires) return Error::format("refused: " + expires.error().message);
    ResignPlan plan;
    plan.channel = channel;
    for (const char* name : {manifestName, docsName}) {
        auto path = channelDirectory(channel) / name;
        if (!m_files.exists(path)) continue;
        const bool isManifest = std::string_view(name) == manifestName;
        auto text = m_files.read(path);
        if (!text) return Error::io("cannot read " + path.string());
        // The parsed object is kept beside the decoded form, because the new text is made from it:
        // members the decoder does not use survive the renewal. Duplicate names are refused, as
        // one object could not keep both values.
        auto object = parseJsonRefusingDuplicates(*text);
        Result<DocumentStamp> stamp = Error::format("not a JSON object");
        if (object && isManifest) {
            auto manifest = Manifest::decode(*object);
            if (manifest && !manifest->namesEveryDigest())
                return Error::format("refused: " + path.string() +
                                     " names a file without its digest, and signing it would leave that file "
                                     "unbound; publish a new release instead");
            stamp = manifest ? Result<DocumentStamp>(manifest->stamp) : Result<DocumentStamp>(manifest.error());
        } else if (object) {
            auto docs = DocsResponse::decode(*object);
            stamp = docs ? Result<DocumentStamp>(docs->stamp) : Result<DocumentStamp>(docs.error());
        }
        // When parsing failed, the stamp still holds its initial error, so the parser's own
        // message is the one to show.
        if (!object || !stamp)
            return Error::format("refused: " + path.string() + " is not a file shells can read (" +
                                 (object ? stamp.error() : object.error()).message + ")");
        // A file without a channel passes, since the new stamp adds it; only a different channel
        // is refused.
        if (stamp->channel && *stamp->channel != channel)
            return Error::format("refused: " + path.string() + " is stamped for the channel \"" + *stamp->channel +
                                 "\"; it was copied from there and shells here refuse it");
        // An empty optional does not equal INT64_MAX, so an unstamped file goes on and gets 0 + 1
        // = 1. The test keeps the addition below from overflowing.
        if (stamp->sequence == INT64_MAX)
            return Error::format("refused: " + path.string() + " already has the highest possible sequence");
        Renewal renewal;
        renewal.name = name;
        renewal.sequence = stamp->sequence.value_or(0) + 1;
        renewal.expires = *expires;
        // Moves the object out, so it must not be used after this line. A file at sequence 7 comes
        // out at 8, with its channel, sequence and expiry all replaced.
        renewal.text = stampedText(std::move(*object), DocumentStamp{channel, renewal.sequence, renewal.expires});
        // What shells read back must be the same file with the new stamp.
        auto readBack = isManifest ? Manifest::parse(renewal.text).ok() : DocsResponse::parse(renewal.text).ok();
        if (!readBack) return Error::format("internal error: the renewed " + std::string(name) + " does not read back");
        auto signature = ed25519::sign(signingKey, renewal.text);
        if (!signature) return Error::format("the signing key is not an Ed25519 private key in PEM form");
        renewal.signature = *signature;
        plan.renewals.push_back(std::move(renewal));
    }
    // With neither file present the loop has skipped both names, and an empty plan would look like
    // a renewal that succeeded.
    if (plan.renewals.empty())
        return Error::format("refused: " + channel + " has no version.json or docs.json to renew");
    return plan;
}

// Each file gets its signature and then its text, in the order of the plan, version.json before
// docs.json. The first failure ends the loop, and files renewed before it stay renewed. No
// directory is created, as each file was there when the plan was made.
Status ChannelTree::write(const ResignPlan& plan) {
    for (const auto& renewal : plan.renewals) {
        auto path = channelDirectory(plan.channel) / renewal.name;
        if (auto placed = placeSignature(path, renewal.signature); !placed) return placed;
        if (!m_files.writeAtomic(path, renewal.text)) return Error::io("could not write " + path.string());
    }
    return Ok{};
}

// Makes the ".sig" file agree with the text about to be written. Without a signature an old ".sig"
// is removed, because it was made for other bytes and would no longer verify.
Status ChannelTree::placeSignature(const std::filesystem::path& file, const std::optional<std::string>& signature) {
    auto path = signaturePath(file);
    if (!signature) {
        if (!m_files.removeAll(path)) return Error::io("could not remove the stale " + path.string());
        return Ok{};
    }
    // The added newline is part of the signature file, and checkSignature() hands it to the
    // verifier together with the signature.
    if (!m_files.writeAtomic(path, *signature + "\n")) return Error::io("could not write " + path.string());
    return Ok{};
}

// Decodes the given documents to judge them, but builds the new docs.json from the parsed object
// with the channel's stamp set in it. The result is measured, read back and, when a key is given,
// signed; nothing is written.
Result<ChannelTree::DocsPlan> ChannelTree::planDocs(const std::string& channel, std::string_view bytes,
                                                    const std::optional<std::string>& signingKey,
                                                    std::int64_t expiresInDays) const {
    if (!isValidChannel(channel)) return Error::format("the channel \"" + channel + channelRule);
    auto object = parseJsonRefusingDuplicates(bytes);
    auto docs = object ? DocsResponse::decode(*object) : Result<DocsResponse>(object.error());
    if (!docs)
        return Error::format("refused: shells cannot read this documents file (" + docs.error().message +
                             "); it needs a \"docs\" array of objects with text \"id\", \"title\", \"updated\" and "
                             "\"body\", and one bad entry hides all documents");
    std::set<std::string> ids;
    // insert() returns false in "second" when the id is already in the set, so the second use of
    // an id is the one reported.
    for (const auto& doc : docs->docs)
        if (!ids.insert(doc.id).second)
            return Error::format("refused: the document id \"" + doc.id + "\" occurs more than once");
    // Comes from the docs.json on disk and not from the given file, so a first publication gets 1
    // and a later one follows what shells have seen. A current file that cannot be read ends the
    // plan.
    BREVALON_TRY(auto previous, currentSequence(channel, docsName));
    if (previous == INT64_MAX)
        return Error::format("refused: " + channel + "/docs.json already has the highest possible sequence");
    auto expires = expiryFrom(expiresInDays);
    if (!expires) return Error::format("refused: " + expires.error().message);

    DocsPlan plan;
    plan.channel = channel;
    plan.documents = docs->docs.size();
    plan.sequence = previous + 1;
    plan.expires = *expires;
    // Only tells the user; the stamp is replaced whether or not the file had one.
    if (docs->stamp.channel || docs->stamp.sequence || docs->stamp.expires)
        plan.notices.push_back("the file's own channel, sequence and expires are replaced by the channel's");
    plan.text = stampedText(std::move(*object), DocumentStamp{channel, plan.sequence, plan.expires});
    // Measures the stamped and newly formatted text, which can be longer than the input, so a
    // compact file just under the limit may still be refused.
    if (static_cast<std::int64_t>(plan.text.size()) > DocsResponse::maxBytes)
        return Error::format("refused: docs.json would be larger than shells accept (4 MiB)");
    if (!DocsResponse::parse(plan.text)) return Error::format("internal error: docs.json does not read back");
    if (signingKey) {
        plan.signature = ed25519::sign(*signingKey, plan.text);
        if (!plan.signature) return Error::format("the signing key is not an Ed25519 private key in PEM form");
    }
    return plan;
}

// The channel directory is created first because a channel may get its documents before its first
// release. The signature goes ahead of the text, as it does for a release.
Status ChannelTree::write(const DocsPlan& plan) {
    auto directory = channelDirectory(plan.channel);
    auto target = directory / docsName;
    if (!m_files.createDirectories(directory)) return Error::io("could not write " + target.string());
    if (auto placed = placeSignature(target, plan.signature); !placed) return placed;
    if (!m_files.writeAtomic(target, plan.text)) return Error::io("could not write " + target.string());
    return Ok{};
}

// Finds the channels, then checks them one by one. The set puts them in name order, so the reports
// do not depend on the order of the walk. A directory with neither version.json nor docs.json does
// not count as a channel.
std::vector<ChannelTree::ChannelReport> ChannelTree::check(const std::optional<std::string>& publicKey) const {
    std::set<std::string> channels;
    m_files.walk(m_root, [&](const std::filesystem::path& path, std::optional<std::int64_t> size) {
        // Entries that have a size are skipped as files, and so is whatever lies deeper than the
        // root's direct children, such as a channel's releases/ folder.
        if (size || path.parent_path() != m_root) return;
        auto name = path.filename().string();
        if (m_files.exists(path / manifestName) || m_files.exists(path / docsName)) channels.insert(name);
    });
    std::vector<ChannelReport> reports;
    for (const auto& channel : channels) reports.push_back(checkChannel(channel, publicKey));
    return reports;
}

// Gathers findings into the report and goes on where it can, instead of stopping at the first.
// Findings that make shells refuse something are problems; the rest are notices. The documents are
// checked before the manifest, so the early returns below still leave their results in the report.
ChannelTree::ChannelReport ChannelTree::checkChannel(const std::string& channel,
                                                     const std::optional<std::string>& publicKey) const {
    ChannelReport report;
    report.channel = channel;
    if (!isValidChannel(channel)) report.problems.push_back("the directory name is not a usable channel name");
    checkDocs(channel, publicKey, report);

    auto manifestPath = channelDirectory(channel) / manifestName;
    if (!m_files.exists(manifestPath)) {
        report.problems.push_back("no version.json: shells on this channel report a bad manifest");
        return report;
    }
    auto text = m_files.read(manifestPath);
    auto manifest = text ? Manifest::parse(*text) : Result<Manifest>(Error::io("cannot be read"));
    if (!manifest) {
        report.problems.push_back("version.json is not a manifest shells can read (" + manifest.error().message + ")");
        return report;
    }
    // Set before the remaining checks, so summary() can name the version even when shells would
    // refuse the manifest.
    report.manifest = *manifest;
    if (static_cast<std::int64_t>(text->size()) > HotUpdate::manifestMaxBytes)
        report.problems.push_back("version.json is larger than shells accept (4 MiB)");
    // The first reason found is kept: the value_or() calls below leave "signature" in place when
    // the stamp or a digest is at fault too.
    if (!checkSignature(manifestPath, *text, publicKey, report)) report.manifestRefused = "signature";
    if (auto refused = checkStamp(channel, manifestName, manifest->stamp, publicKey.has_value(), report))
        report.manifestRefused = report.manifestRefused.value_or(*refused);
    // Unsigned, each file without a digest has its own notice below.
    if (publicKey && !manifest->namesEveryDigest()) {
        report.problems.push_back(
            "version.json names a file without its digest, so the signature does not reach it: shells provisioned "
            "with a key refuse it");
        report.manifestRefused = report.manifestRefused.value_or("no digest");
    }
    if (manifest->board)
        checkBoardFile(channel, *manifest->board, true, manifest->boardSHA256, report);
    else
        report.notices.push_back("no board file named: shells record the version and keep their page");
    if (manifest->config) checkBoardFile(channel, *manifest->config, false, manifest->configSHA256, report);
    if (manifest->ipa) {
        const IPAInfo& ipa = *manifest->ipa;
        if (auto problem = ipaProblem(ipa, false))
            report.problems.push_back(*problem);
        else if (ipa.url.rfind("https://", 0) != 0)
            report.notices.push_back("the installer is served over plain http, where anyone on the way can swap it");
        // Stands apart from the URL tests above, so an installer can get both a URL finding and
        // this one.
        if (!ipa.sha256) report.notices.push_back("the installer has no sha256: shells take whatever file arrives");
        if (!isNewer(ipa.version, HotUpdate::appVersion))
            report.notices.push_back("installer " + ipa.version + " is not newer than the native " +
                                     HotUpdate::appVersion + " and is never offered");
    }
    return report;
}

// Returns false only when a key was given and the signature is missing or does not verify. Without
// a key the result is true and means "not judged"; a notice then says whether a signature is
// there.
bool ChannelTree::checkSignature(const std::filesystem::path& file, std::string_view bytes,
                                 const std::optional<std::string>& publicKey, ChannelReport& report) const {
    const std::string name = file.filename().string();
    auto signature = m_files.read(signaturePath(file));
    if (!publicKey) {
        if (signature)
            report.notices.push_back(name + " is signed; give --public-key to verify the signature");
        else
            report.notices.push_back(name + " is not signed: shells provisioned with updatePublicKey refuse it");
        return true;
    }
    // Both failing branches add their problem and fall through to the false at the end. The
    // verifier gets the bytes as read from the file, not a text encoded again.
    if (!signature)
        report.problems.push_back(name + ".sig is missing: shells provisioned with this key refuse " + name);
    else if (!ed25519::verify(*publicKey, bytes, *signature))
        report.problems.push_back(name + ".sig does not verify with this key: shells refuse " + name);
    else
        return true;
    return false;
}

// Returns a short reason when shells would refuse the file for its stamp, and nullopt otherwise.
// The reason ends up in brackets in summary(), while the full sentence goes into the report.
std::optional<std::string> ChannelTree::checkStamp(const std::string& channel, const std::string& name,
                                                   const DocumentStamp& stamp, bool signedRequired,
                                                   ChannelReport& report) const {
    // Without a key an incomplete stamp is just a notice, and the parts that are present are still
    // checked below. With a key it is a refusal, and the method ends here.
    if (!stamp.complete()) {
        std::string missing = name + " lacks its channel, sequence or expires";
        if (!signedRequired) {
            report.notices.push_back(missing + ": shells provisioned with a key refuse it");
        } else {
            report.problems.push_back(
                missing + ": shells provisioned with this key refuse it (brevalon-publish resign adds them)");
            return "stamp";
        }
    }
    if (stamp.channel && *stamp.channel != channel) {
        report.problems.push_back(name + " is stamped for the channel \"" + *stamp.channel +
                                  "\": shells refuse it here (was it copied from there?)");
        return "another channel";
    }
    if (stamp.expires) {
        // A timestamp that cannot be parsed becomes 0, the start of 1970, and so counts as expired
        // instead of as valid without end.
        auto expires = parseUtcTimestamp(*stamp.expires).value_or(0);
        // The second named in the stamp already counts as expired. With more than that left, the
        // notice below appears once less than renewalWarningDays remain.
        if (expires <= m_now) {
            report.problems.push_back(name + " expired at " + *stamp.expires +
                                      ": shells refuse it until it is renewed (brevalon-publish resign)");
            return "expired";
        }
        if (expires - m_now < renewalWarningDays * secondsPerDay)
            report.notices.push_back(name + " expires at " + *stamp.expires +
                                     "; renew it before then with brevalon-publish resign");
    }
    return std::nullopt;
}

// Checks one file named by the manifest: its path, its presence, its content and then its digest.
// A bad path or a missing file ends the check, since there are no bytes to judge.
void ChannelTree::checkBoardFile(const std::string& channel, const std::string& relativePath, bool pageFile,
                                 const std::optional<std::string>& digest, ChannelReport& report) const {
    // summary() looks for "page file" in the problems, so this wording decides whether it says
    // that the page is refused.
    const std::string what = pageFile ? "page file " : "configuration file ";
    // Has to come before the read below, because the path comes from the manifest and is joined to
    // the channel directory.
    if (!staysInside(relativePath) ||
        !isFormableHttpURL(std::string(sampleBase) + "/" + channel + "/" + relativePath)) {
        report.problems.push_back("the " + what + "path \"" + relativePath + "\" cannot be requested as written");
        return;
    }
    auto bytes = m_files.read(channelDirectory(channel) / relativePath);
    if (!bytes) {
        report.problems.push_back("the " + what + relativePath + " is missing");
        return;
    }
    if (pageFile) {
        if (auto problem = pageFileProblem(*bytes)) report.problems.push_back(*problem + " (" + relativePath + ")");
    } else if (!isValidUtf8(*bytes)) {
        report.problems.push_back("the configuration file " + relativePath + " is not UTF-8 text");
    }
    // Also reached after a content problem, so a file can be reported both for what it holds and
    // for not matching its digest.
    if (!digest)
        report.notices.push_back("the " + what + relativePath +
                                 " has no digest in version.json, so shells take "
                                 "whatever bytes arrive");
    else if (*digest != digestText(*bytes))
        report.problems.push_back("the " + what + relativePath +
                                  " does not match its digest in version.json "
                                  "(changed after publishing?); shells refuse it");
}

// A channel may do without docs.json, so its absence is a notice, unlike that of version.json. An
// unreadable file is a problem and ends the check.
void ChannelTree::checkDocs(const std::string& channel, const std::optional<std::string>& publicKey,
                            ChannelReport& report) const {
    auto path = channelDirectory(channel) / docsName;
    if (!m_files.exists(path)) {
        report.notices.push_back("no docs.json: the documents screen shows \"暂无文档\"");
        return;
    }
    auto text = m_files.read(path);
    auto docs = text ? DocsResponse::parse(*text) : Result<DocsResponse>(Error::io("cannot be read"));
    if (!docs) {
        report.problems.push_back("docs.json is not a documents file shells can read (" + docs.error().message + ")");
        return;
    }
    // The results of both calls are dropped on purpose: manifestRefused speaks of version.json
    // alone, and the findings about docs.json are already in the report.
    checkSignature(path, *text, publicKey, report);
    checkStamp(channel, docsName, docs->stamp, publicKey.has_value(), report);
    // Set only for a file that parsed, so summary() leaves the count out when there is none, while
    // an empty list still shows 0.
    report.documents = docs->docs.size();
}

// Puts the report into one line, from the view of a shell whose page has the given version.
std::string ChannelTree::ChannelReport::summary(std::string_view shellVersion) const {
    std::string line = channel + ": ";
    if (!manifest) return line + "no readable version.json — a shell would report a bad manifest";
    line += manifest->version + " — a shell at " + std::string(shellVersion) + " would ";
    // For a shell at 1.0.2, a manifest with 1.0.3 applies, 1.0.1 does not, and 1.0.1 with force
    // does.
    bool wouldApply = isNewer(manifest->version, shellVersion) || manifest->forced();
    // Works on the wording of the problems, as the report has no field for a refused page;
    // pageFileProblem() and checkBoardFile() supply the words.
    bool pageRefused = std::any_of(problems.begin(), problems.end(), [](const std::string& problem) {
        return problem.find("page file") != std::string::npos;
    });
    // The order matters: a refused manifest hides everything else, and a faulty page is of no
    // interest to a shell that would stay anyway. What reaches the last branch is not newer and so
    // applies only by force.
    if (manifestRefused)
        line += "refuse version.json (" + *manifestRefused + ")";
    else if (!wouldApply)
        line += "stay";
    else if (pageRefused)
        line += "refuse the page and keep its own";
    else if (isNewer(manifest->version, shellVersion))
        line += "update";
    else
        line += "apply it again (forced)";
    // Compares with the native app version and not with shellVersion, because an installer
    // replaces the app and not the page.
    if (manifest->ipa && isNewer(manifest->ipa->version, HotUpdate::appVersion))
        line += "; installer " + manifest->ipa->version + " offered";
    if (manifest->notesList && !manifest->notesList->empty())
        line += "; " + std::to_string(manifest->notesList->size()) + " release(s) in history";
    if (documents) line += "; " + std::to_string(*documents) + " document(s)";
    if (!problems.empty()) line += "; " + std::to_string(problems.size()) + " problem(s)";
    return line;
}

}  // namespace brevalon
