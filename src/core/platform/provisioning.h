#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace brevalon {

class Files;

// The keys update releases (version.json, docs.json) must be signed with.
struct UpdateKeys {
    // The most keys an installation lists: enough for a publisher to move to a new key with one
    // installation that ships the old and the new one.
    static constexpr std::size_t maxKeys = 4;

    // A key is provisioned: every manifest and documents file must then carry a valid signature
    // by one of the keys, and its channel, sequence and expires.
    bool required = false;
    // Ed25519 public keys, Base64 of their raw 32 bytes; any one of them may sign. Empty while
    // required when what was provisioned is not usable: nothing verifies, every update is refused.
    std::vector<std::string> keys;
};

// Where provisioning.json is looked for.
struct ProvisioningSources {
    // In order; the first that exists provides the values (a development or per-user file may
    // move the update server).
    std::vector<std::filesystem::path> candidates;
    // The installation's own file (the last candidate). Update keys it names stay in force
    // whatever an earlier file says: no other file can drop or replace them.
    std::optional<std::filesystem::path> installed{};
};

// The values provisioned with the app: the update server's base URL, the theme-pack signing
// secret and, optionally, the public keys update releases are signed with. Never shown, never
// logged, never written anywhere else. Read once at start and handed on as values.
struct Provisioning {
    std::optional<std::string> updateBaseURL;
    std::optional<std::string> packSigningSecret;
    // From "updatePublicKey" (one key) and "updatePublicKeys" (an array of up to four). A value
    // that is present but not usable (empty, not text, not 32 bytes, too many) keeps signing
    // required with no key: a typo locks updates out instead of letting unsigned ones in.
    UpdateKeys updateKeys;
    // Why updateKeys is required but empty, as the start-up line says it.
    std::optional<std::string> updateKeysProblem;
    // An earlier file named other update keys than the installed file, which stay in force.
    bool installedKeysKept = false;

    // Reads the first candidate that exists. A file that is not a JSON object, or members
    // that are not non-empty text, provision nothing; the installed file's keys are read even
    // when another file provides the rest.
    static Provisioning load(const Files& files, const ProvisioningSources& sources);

    // The one start-up line saying that no pack-signing secret is provisioned (so no theme
    // pack can verify); nullopt when one is. Carries no secret material either way.
    std::optional<std::string> missingSigningSecretNotice() const;
    // The start-up line saying that the update keys are not usable; nullopt when they are.
    std::optional<std::string> badUpdateKeyNotice() const;
    // The start-up line saying that updates from the provisioned server are not signed.
    std::optional<std::string> unsignedUpdatesNotice() const;
    // The start-up line saying that another file's update keys were not taken.
    std::optional<std::string> keptKeysNotice() const;
    // Every line above that applies, in that order.
    std::vector<std::string> startNotices() const;
};

}  // namespace brevalon
