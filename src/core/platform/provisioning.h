#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace brevalon {

class Files;

// The values provisioned with the app: the update server's base URL, the theme-pack signing
// secret and, optionally, the public key update releases are signed with. Never shown, never
// logged, never written anywhere else. Read once at start and handed on as values.
struct Provisioning {
    std::optional<std::string> updateBaseURL;
    std::optional<std::string> packSigningSecret;
    // Ed25519 public key, Base64 of its raw 32 bytes. When present every manifest and documents
    // file must carry a valid detached signature. A malformed key is kept as it is, so that
    // nothing verifies against it: a typo locks updates out instead of letting unsigned ones in.
    std::optional<std::string> updatePublicKey;

    // Reads the first candidate that exists. A file that is not a JSON object, or members
    // that are not non-empty text, provision nothing.
    static Provisioning load(const Files& files, const std::vector<std::filesystem::path>& candidates);

    // The one start-up line saying that no pack-signing secret is provisioned (so no theme
    // pack can verify); nullopt when one is. Carries no secret material either way.
    std::optional<std::string> missingSigningSecretNotice() const;
    // The start-up line saying that updatePublicKey is not a usable key; nullopt when it is
    // absent or usable.
    std::optional<std::string> badUpdateKeyNotice() const;
};

}  // namespace brevalon
