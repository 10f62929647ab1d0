#include "platform/provisioning.h"

#include "base/ed25519.h"
#include "base/json.h"
#include "platform/files.h"

namespace brevalon {

namespace {

std::optional<std::string> nonEmptyText(const Json& object, const char* key) {
    auto it = object.find(key);
    const std::string* text = it != object.end() ? it->get_ptr<const std::string*>() : nullptr;
    if (!text || text->empty()) return std::nullopt;
    return *text;
}

}  // namespace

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

std::optional<std::string> Provisioning::missingSigningSecretNotice() const {
    if (packSigningSecret && !packSigningSecret->empty()) return std::nullopt;
    return "brevalon: no pack-signing secret is provisioned; theme packs cannot be verified and will be refused";
}

std::optional<std::string> Provisioning::badUpdateKeyNotice() const {
    if (!updatePublicKey || ed25519::isPublicKey(*updatePublicKey)) return std::nullopt;
    return "brevalon: updatePublicKey is not the Base64 of a 32-byte Ed25519 key; every update will be refused";
}

}  // namespace brevalon
