/*
 * Reads the installation's values from the first provisioning file that exists and keeps one copy
 * for the process. candidatePaths() gives the search order, load() turns a file into a
 * Provisioning, and install() stores it for shared(). Until install() is called, shared() answers
 * with a default-made value. The notice functions only word a problem as text; printing is left to
 * their callers.
 */
#include "app/provisioning.h"

#include <cstdio>
#include <cstdlib>

#include "base/ed25519.h"
#include "base/json.h"
#include "platform/files.h"
#include "posix/app_paths.h"
#include "posix/web_directory.h"

namespace brevalon {

namespace {

Provisioning& installed() {
    static Provisioning value;
    return value;
}

// A missing key, a value that is not a string and an empty string all count as absent, so load()
// never yields an empty text.
std::optional<std::string> nonEmptyText(const Json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) return std::nullopt;
    return it->get<std::string>();
}

}  // namespace

std::vector<std::filesystem::path> Provisioning::candidatePaths(const AppPaths& paths) {
    std::vector<std::filesystem::path> candidates;
    // The environment's path goes first and so wins over the user's file and the installed one; a
    // variable set to nothing counts as unset.
    if (const char* env = std::getenv("BREVALON_PROVISIONING"); env && env[0]) candidates.emplace_back(env);
    candidates.push_back(paths.configRoot / "brevalon" / "provisioning.json");
    candidates.push_back(installedDataDirectory() / "provisioning.json");
    return candidates;
}

// The first existing file decides alone. If it cannot be read or is not a JSON object, the result
// is empty and later candidates are not tried, so a broken user file also hides a good installed
// one.
Provisioning Provisioning::load(const Files& files, const std::vector<std::filesystem::path>& candidates) {
    for (const auto& path : candidates) {
        if (!files.exists(path)) continue;
        Provisioning result;
        auto text = files.read(path);
        if (!text) return result;
        auto parsed = parseJson(*text);
        if (!parsed || !parsed->is_object()) return result;
        result.updateBaseURL = nonEmptyText(*parsed, "updateBaseURL");
        result.packSigningSecret = nonEmptyText(*parsed, "packSigningSecret");
        result.updatePublicKey = nonEmptyText(*parsed, "updatePublicKey");
        return result;
    }
    return {};
}

void Provisioning::install(Provisioning provisioning) {
    installed() = std::move(provisioning);
}

const Provisioning& Provisioning::shared() {
    return installed();
}

std::optional<std::string> Provisioning::missingSigningSecretNotice() const {
    if (packSigningSecret && !packSigningSecret->empty()) return std::nullopt;
    return "brevalon: no pack-signing secret is provisioned; theme packs cannot be verified and will be refused";
}

void Provisioning::reportMissingSigningSecret() {
    if (auto notice = shared().missingSigningSecretNotice()) std::fprintf(stderr, "%s\n", notice->c_str());
    if (auto notice = shared().badUpdateKeyNotice()) std::fprintf(stderr, "%s\n", notice->c_str());
}

// No key at all gives no notice; only a key that is present but malformed does.
std::optional<std::string> Provisioning::badUpdateKeyNotice() const {
    if (!updatePublicKey || ed25519::isPublicKey(*updatePublicKey)) return std::nullopt;
    return "brevalon: updatePublicKey is not the Base64 of a 32-byte Ed25519 key; every update will be refused";
}

}  // namespace brevalon
