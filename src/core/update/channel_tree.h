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
// Error messages are plain sentences for the person publishing.
class ChannelTree {
public:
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

    // What a shell on one channel would make of the tree.
    struct ChannelReport {
        std::string channel;
        std::optional<Manifest> manifest;
        std::optional<std::size_t> documents;  // entries of a readable docs.json
        std::vector<std::string> problems;     // what a shell would refuse
        std::vector<std::string> notices;      // accepted, but worth knowing
        bool ok() const { return problems.empty(); }
        // One line: "stable: 1.0.2 — a shell at 1.0.1 would update; installer 2.0.0 offered".
        std::string summary(std::string_view shellVersion) const;
    };

    ChannelTree(Files& files, std::filesystem::path root);

    Result<ReleasePlan> planRelease(const Release& release) const;
    // Board files first, version.json last, so a shell never reads a manifest naming a file
    // that is not there yet.
    Status write(const ReleasePlan& plan);

    // Checks a documents file with the shell's reader and puts it in place as docs.json, signed
    // (docs.json.sig) when a PEM signing key is given. Returns the number of documents.
    Result<std::size_t> installDocs(const std::string& channel, std::string_view bytes,
                                    const std::optional<std::string>& signingKey = std::nullopt);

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
    void checkSignature(const std::filesystem::path& file, std::string_view bytes,
                        const std::optional<std::string>& publicKey, ChannelReport& report) const;
    // Writes name.sig beside a file, or removes a stale one when there is no signature.
    Status placeSignature(const std::filesystem::path& file, const std::optional<std::string>& signature);

    Files& m_files;
    std::filesystem::path m_root;
};

// The manifest a publisher writes. The shell never writes one, so this lives beside the tree.
Json encodeManifest(const Manifest& manifest);

// The name of a file's detached signature: the file's own name followed by ".sig".
std::filesystem::path signaturePath(const std::filesystem::path& file);

// Why a page file would be refused by a shell; nullopt when it would be taken.
std::optional<std::string> pageFileProblem(std::string_view bytes);

}  // namespace brevalon
