#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"
#include "update/manifest.h"

namespace brevalon {

class Files;

// The update server's side of the update files: a directory (the tree behind the base URL)
// holding one directory per channel with its version.json, docs.json and versioned board
// files. Everything written here is first read back with the shell's own readers and
// refused when a shell would refuse it, so a bad release never leaves the publisher.
// Every version.json and docs.json written carries its stamp: the channel, a sequence one
// higher than the file it replaces, and an expiry some days ahead of the tree's clock.
// Error messages are plain sentences for the person publishing.
class ChannelTree {
public:
    // How long a written file stays good unless renewed, and the longest that may be asked for.
    static constexpr std::int64_t defaultExpiryDays = 90;
    static constexpr std::int64_t maxExpiryDays = 3650;
    // A check notes a file that expires sooner than this.
    static constexpr std::int64_t renewalWarningDays = 14;

    struct Release {
        std::string channel;
        std::string version;
        std::string board;                  // the page file's bytes
        std::optional<std::string> config;  // the configuration file's bytes
        std::optional<std::string> notes;
        std::string publishedAt;  // display text, never parsed
        // Publishes a version that is not newer than the current one, and makes shells apply it.
        bool force = false;
        std::optional<IPAInfo> ipa;
        // PEM Ed25519 private key; when given, version.json is signed (version.json.sig).
        std::optional<std::string> signingKey{};
        // The release's place in the channel's order; by default one above the current one.
        // One that is not higher is refused: shells that saw the current one would refuse it.
        std::optional<std::int64_t> sequence{};
        std::int64_t expiresInDays = defaultExpiryDays;
    };

    // Everything a release writes, decided and checked before anything is written.
    struct ReleasePlan {
        std::string channel;
        std::string previousVersion;  // the channel's current version, or the built-in one
        Manifest manifest;
        std::string manifestText;
        std::vector<std::pair<std::string, std::string>> files;  // path below the channel → bytes
        std::optional<std::string> signature{};                  // version.json.sig, when signed
        std::vector<std::string> notices;
    };

    // One signed file renewed in place: the same content with a higher sequence, a new expiry
    // and a new signature.
    struct Renewal {
        std::string name;  // "version.json" or "docs.json"
        std::int64_t sequence = 0;
        std::string expires;
        std::string text;
        std::string signature;
    };
    struct ResignPlan {
        std::string channel;
        std::vector<Renewal> renewals;
    };

    // A documents file checked and stamped, ready to be written.
    struct DocsPlan {
        std::string channel;
        std::size_t documents = 0;
        std::int64_t sequence = 0;
        std::string expires;
        std::string text;
        std::optional<std::string> signature{};
        std::vector<std::string> notices;
    };

    // What a shell on one channel would make of the tree.
    struct ChannelReport {
        std::string channel;
        std::optional<Manifest> manifest;
        std::optional<std::size_t> documents;  // entries of a readable docs.json
        std::vector<std::string> problems;     // what a shell would refuse
        std::vector<std::string> notices;      // accepted, but worth knowing
        // Why a shell would not read version.json at all ("signature", "expired", …).
        std::optional<std::string> manifestRefused;
        bool ok() const { return problems.empty(); }
        // One line: "stable: 1.0.2 — a shell at 1.0.1 would update; installer 2.0.0 offered".
        std::string summary(std::string_view shellVersion) const;
    };

    // now: seconds since 1970 UTC, what expiries are set from and checked against.
    ChannelTree(Files& files, std::filesystem::path root, std::int64_t now);

    Result<ReleasePlan> planRelease(const Release& release) const;
    // Board files first, version.json last, so a shell never reads a manifest naming a file
    // that is not there yet.
    Status write(const ReleasePlan& plan);

    // Renews the channel's version.json and docs.json (those that exist) with the PEM signing
    // key: one higher sequence each, a new expiry, nothing else changed. A manifest that names a
    // file without its digest is refused: signing it would leave that file unbound.
    Result<ResignPlan> planResign(const std::string& channel, const std::string& signingKey,
                                  std::int64_t expiresInDays = defaultExpiryDays) const;
    Status write(const ResignPlan& plan);

    // Checks a documents file with the shell's reader and stamps it for the channel, signed
    // (docs.json.sig) when a PEM signing key is given; members it carries of its own for the
    // stamp are replaced.
    Result<DocsPlan> planDocs(const std::string& channel, std::string_view bytes,
                              const std::optional<std::string>& signingKey = std::nullopt,
                              std::int64_t expiresInDays = defaultExpiryDays) const;
    Status write(const DocsPlan& plan);

    // Every channel directory that holds a version.json or a docs.json, by name. With a public
    // key (Base64 of the raw 32 bytes, as provisioned in shells) every signature must verify.
    std::vector<ChannelReport> check(const std::optional<std::string>& publicKey = std::nullopt) const;
    ChannelReport checkChannel(const std::string& channel,
                               const std::optional<std::string>& publicKey = std::nullopt) const;

    std::filesystem::path channelDirectory(const std::string& channel) const { return m_root / channel; }

    // A channel is one path segment of the URL: letters, digits, ".", "_" and "-".
    static bool isValidChannel(std::string_view channel);

private:
    void checkBoardFile(const std::string& channel, const std::string& relativePath, bool pageFile,
                        const std::optional<std::string>& digest, ChannelReport& report) const;
    void checkDocs(const std::string& channel, const std::optional<std::string>& publicKey,
                   ChannelReport& report) const;
    // Problems with the detached signature of one file (name.sig beside it).
    // Returns whether it verifies (or, without a key, whether there is nothing to check).
    bool checkSignature(const std::filesystem::path& file, std::string_view bytes,
                        const std::optional<std::string>& publicKey, ChannelReport& report) const;
    // Problems with a file's stamp; returns why a shell would refuse the file, if it would.
    std::optional<std::string> checkStamp(const std::string& channel, const std::string& name,
                                          const DocumentStamp& stamp, bool signedRequired, ChannelReport& report) const;
    // The sequence of the channel's current file of that name; 0 when there is none yet.
    Result<std::int64_t> currentSequence(const std::string& channel, const char* name) const;
    Result<std::string> expiryFrom(std::int64_t days) const;
    // Writes name.sig beside a file, or removes a stale one when there is no signature.
    Status placeSignature(const std::filesystem::path& file, const std::optional<std::string>& signature);

    Files& m_files;
    std::filesystem::path m_root;
    std::int64_t m_now;
};

// The manifest a publisher writes. The shell never writes one, so this lives beside the tree.
Json encodeManifest(const Manifest& manifest);

// The name of a file's detached signature: the file's own name followed by ".sig".
std::filesystem::path signaturePath(const std::filesystem::path& file);

// Why a page file would be refused by a shell; nullopt when it would be taken.
std::optional<std::string> pageFileProblem(std::string_view bytes);

}  // namespace brevalon
