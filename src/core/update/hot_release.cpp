/*
 * Keeps the downloaded releases on disk in step with the record that names them. load reads the
 * record, adopts files of the flat layout and tidies; after that, a change runs through stage,
 * which fills a new folder, and commit, which writes the record, updates m_record and calls tidy.
 * m_record is the shared state: it decides whether flat files are adopted and which folders tidy
 * keeps, so it has to match the disk before either runs.
 */
#include "update/hot_release.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <utility>
#include <vector>

#include "base/uuid.h"
#include "platform/files.h"

namespace brevalon {

namespace {

// The flat layout of earlier versions: the page in use and the one kept for a rollback lay
// side by side in the hot directory.
constexpr const char* flatPage = "board.html";
constexpr const char* flatConfig = "config.json";
constexpr const char* flatPreviousPage = "board.previous.html";
constexpr const char* flatPreviousConfig = "config.previous.json";

// A folder name the record may hold: ours, and nothing that reaches outside the hot directory.
bool isReleaseFolder(const std::string& name) {
    // The prefix has 8 characters, so a name has 9 to 80, and what follows the prefix is letters,
    // digits and hyphens. "release-" alone is refused, and so is "release-a/..", since neither a
    // slash nor a dot passes. The cast to unsigned char is needed because isalnum is undefined for
    // negative values.
    const std::string prefix = HotRelease::folderPrefix;
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0 || name.size() > 80) return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-'; });
}

Result<HotRelease::Entry> decodeEntry(const Json& json) {
    if (!json.is_object()) return Error::format("release entry is not an object");
    BREVALON_TRY(auto version, requiredString(json, "version"));
    BREVALON_TRY(auto folder, optionalString(json, "folder"));
    // Checked while reading, because the folder is later joined to the hot directory as it stands.
    if (folder && !isReleaseFolder(*folder)) return Error::format("release entry names a folder not ours");
    BREVALON_TRY(auto proven, optionalBool(json, "proven"));
    return HotRelease::Entry{std::move(version), std::move(folder), proven.value_or(false)};
}

Json encodeEntry(const HotRelease::Entry& entry) {
    Json json{{"version", entry.version}, {"proven", entry.proven}};
    if (entry.folder) json["folder"] = *entry.folder;
    return json;
}

}  // namespace

HotRelease::HotRelease(Files& files, std::filesystem::path hotDirectory)
    : m_files(files), m_dir(std::move(hotDirectory)) {}

std::filesystem::path HotRelease::pageOf(const Entry& entry) const {
    // Without a folder this gives board.html directly in the hot directory, not the built-in page,
    // so callers test entry.folder first.
    return m_dir / entry.folder.value_or("") / pageName;
}

Result<HotRelease::Record> HotRelease::decode(const Json& json) {
    if (!json.is_object()) return Error::format("release record is not an object");
    BREVALON_TRY(auto channel, requiredString(json, "channel"));
    auto current = json.find("current");
    if (current == json.end()) return Error::format("release record without current");
    BREVALON_TRY(auto currentEntry, decodeEntry(*current));
    Record record{std::move(channel), std::move(currentEntry), std::nullopt};
    // A missing or null previous means there is none, but one that is present and malformed fails
    // the whole record.
    if (auto previous = json.find("previous"); previous != json.end() && !previous->is_null()) {
        BREVALON_TRY(record.previous, decodeEntry(*previous));
    }
    return record;
}

Json HotRelease::encode(const Record& record) {
    Json json{{"channel", record.channel}, {"current", encodeEntry(record.current)}};
    if (record.previous) json["previous"] = encodeEntry(*record.previous);
    return json;
}

void HotRelease::load(const std::string& channel, std::optional<std::string> legacyVersion,
                      std::optional<std::string> legacyPreviousVersion) {
    const auto path = m_dir / recordName;
    for (const char* name : {recordName, flatPage, flatConfig, flatPreviousPage, flatPreviousConfig})
        m_files.removeStaleTemporaries(m_dir / name);
    m_record.reset();
    if (m_files.exists(path)) {
        auto text = m_files.read(path);
        // Each step hands on the error of the one before, so the single message below covers a
        // failed read, bad JSON and a bad record.
        auto json = text ? parseJson(*text) : Result<Json>(Error::io("unreadable"));
        auto record = json ? decode(*json) : Result<Record>(json.error());
        // A record of another channel was left by a switch cut short: the switch drops it.
        if (record && record->channel == channel)
            m_record = std::move(record).value();
        else if (!record)
            std::fprintf(stderr, "hot update: %s could not be read (%s); the built-in page is used\n", path.c_str(),
                         record.error().message.c_str());
    }
    // Comes after the record is read, since flat files are adopted only when m_record is empty.
    // The tidy that follows also removes copies left by an adoption that failed or was cut short.
    adoptFlatLayout(channel, std::move(legacyVersion), std::move(legacyPreviousVersion));
    tidy();
}

// Copied, not moved: until the record names the copies, the flat files stay what is in use.
void HotRelease::adoptFlatLayout(const std::string& channel, std::optional<std::string> version,
                                 std::optional<std::string> previousVersion) {
    // With a record in place, flat files are leftovers of an adoption that ended after its commit,
    // and only the removal at the end runs.
    if (!m_record && m_files.exists(m_dir / flatPage)) {
        auto current = adoptFlatFiles(flatPage, flatConfig, std::move(version));
        if (!current) return;  // tried again at the next start
        // A kept page that cannot be adopted leaves previous empty and does not hold up the page
        // in use.
        auto previous = adoptFlatFiles(flatPreviousPage, flatPreviousConfig, std::move(previousVersion));
        // The page in use when a release was adopted had started before, or it would have been
        // rolled back; the kept one had too.
        current->proven = true;
        if (previous) previous->proven = true;
        if (auto committed = commit(Record{channel, *current, previous}); !committed) {
            // m_record is still empty here and the flat files are untouched, so the next start can
            // adopt them again.
            logFailure(committed, "moving the downloaded page into its own folder");
            return;
        }
    }
    for (const char* name : {flatPage, flatConfig, flatPreviousPage, flatPreviousConfig})
        if (m_files.exists(m_dir / name)) logFailure(m_files.removeAll(m_dir / name), "removing an adopted page");
}

std::optional<HotRelease::Entry> HotRelease::adoptFlatFiles(const char* page, const char* config,
                                                            std::optional<std::string> version) {
    auto pageText = m_files.read(m_dir / page);
    // A page without a recorded version is not adopted, because an entry cannot be formed without
    // one.
    if (!pageText || !version) return std::nullopt;
    auto folder = stage(*pageText, m_files.read(m_dir / config));
    if (!folder) {
        logFailure(folder.error(), "copying the downloaded page into its own folder");
        return std::nullopt;
    }
    return Entry{std::move(*version), std::move(folder).value(), false};
}

Result<std::string> HotRelease::stage(std::string_view page, const std::optional<std::string>& config) {
    // A fresh name for each release means that staging does not write into a folder the record
    // names.
    std::string folder = folderPrefix + makeUuid();
    const auto path = m_dir / folder;
    auto written = m_files.createDirectories(path);
    // Each write runs only if the one before succeeded, so written holds the first error. That
    // error is returned even when removing the folder fails too.
    if (written) written = m_files.writeAtomic(path / pageName, page);
    if (written && config) written = m_files.writeAtomic(path / configName, *config);
    if (!written) {
        logFailure(m_files.removeAll(path), "removing a release that could not be written");
        return written.error();
    }
    return folder;
}

Status HotRelease::commit(std::optional<Record> record) {
    const auto path = m_dir / recordName;
    // Having no record to write and no file to remove counts as success.
    auto committed = record ? m_files.writeAtomic(path, prettyJson(encode(*record)) + "\n")
                            : (m_files.exists(path) ? m_files.removeAll(path) : Status(Ok{}));
    if (!committed) return committed;
    // Set only after the disk has changed, so a failed commit leaves memory and disk agreeing. It
    // also changes what references from record() refer to, so callers copy the values they still
    // need beforehand. tidy must come after it, or it would judge the folders by the old record.
    m_record = std::move(record);
    tidy();
    return Ok{};
}

void HotRelease::tidy() {
    // Paths are collected first and removed after the walk, so the directory does not change while
    // it is being walked.
    std::vector<std::filesystem::path> unnamed;
    m_files.walk(m_dir, [&](const std::filesystem::path& path, std::optional<std::int64_t> size) {
        auto name = path.filename().string();
        // Only entries directly below the hot directory, reported without a size and named like a
        // release, are considered. "release.json" lacks the hyphen of the prefix and stays.
        if (path.parent_path() != m_dir || size || !isReleaseFolder(name)) return;
        // An entry without a folder equals no name, so it keeps nothing. If the record named
        // release-b and release-a, and a commit now names release-c and release-b, release-a is
        // removed; with no record all release folders go.
        bool named = m_record &&
                     (m_record->current.folder == name || (m_record->previous && m_record->previous->folder == name));
        if (!named) unnamed.push_back(path);
    });
    for (const auto& path : unnamed) logFailure(m_files.removeAll(path), "removing a release no longer in use");
}

}  // namespace brevalon
