/*
 * Turns the first existing candidate file into the update server's address, the signing secret and
 * the update keys, then lets keys named by the installed file displace the chosen file's. load()
 * does all the reading; the notice methods only inspect the values it left. A chosen file that
 * cannot be read leaves its values absent, and later candidates are not tried in its place.
 */
#include "platform/provisioning.h"

#include <algorithm>

#include "base/ed25519.h"
#include "base/json.h"
#include "platform/files.h"

namespace brevalon {

namespace {

// The value read has two layers, a result around an optional, hence the double dereference. A
// failed read, an absent member and an empty string all come out as nullopt.
std::optional<std::string> nonEmptyText(const Json& object, const char* key) {
    auto text = optionalString(object, key);
    if (!text || !*text || (*text)->empty()) return std::nullopt;
    return **text;
}

// The provisioning file's JSON object; nullopt when it cannot be read or is not one.
std::optional<Json> readObject(const Files& files, const std::filesystem::path& path) {
    auto text = files.read(path);
    if (!text) return std::nullopt;
    auto parsed = parseJson(*text);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    return std::move(parsed).value();
}

struct KeysRead {
    UpdateKeys keys;
    std::optional<std::string> problem;
};

const char* const unusableKeys =
    "brevalon: updatePublicKey/updatePublicKeys is not one to four Base64 32-byte Ed25519 keys; every update will be "
    "refused";

// Both members may be given; every key named must be usable, or none is taken.
KeysRead readKeys(const Json& object) {
    KeysRead read;
    std::vector<Json> named;
    bool malformed = false;
    if (auto one = object.find("updatePublicKey"); one != object.end() && !one->is_null()) named.push_back(*one);
    if (auto list = object.find("updatePublicKeys"); list != object.end() && !list->is_null()) {
        // An empty array counts as malformed, not as no keys, so it gets past the early return
        // below and still makes signing required.
        if (!list->is_array() || list->empty()) malformed = true;
        if (list->is_array()) named.insert(named.end(), list->begin(), list->end());
    }
    if (named.empty() && !malformed) return read;
    // Set before any key is checked, so that a bad key still leaves signing required.
    read.keys.required = true;
    for (const Json& key : named) {
        // get_ptr gives null for a value that is not a string, so a number among the keys is
        // malformed and nothing throws.
        const auto* text = key.get_ptr<const std::string*>();
        if (!text || !ed25519::isPublicKey(*text)) {
            malformed = true;
            break;
        }
        // Duplicates go before the limit is applied: five entries naming four distinct keys pass,
        // while five distinct keys clear the list.
        if (std::find(read.keys.keys.begin(), read.keys.keys.end(), *text) == read.keys.keys.end())
            read.keys.keys.push_back(*text);
    }
    if (malformed || read.keys.keys.size() > UpdateKeys::maxKeys) {
        read.keys.keys.clear();
        read.problem = unusableKeys;
    }
    return read;
}

}  // namespace

Provisioning Provisioning::load(const Files& files, const ProvisioningSources& sources) {
    Provisioning result;
    auto chosen = std::find_if(sources.candidates.begin(), sources.candidates.end(),
                               [&](const std::filesystem::path& path) { return files.exists(path); });
    if (chosen == sources.candidates.end()) return result;
    KeysRead keys;
    if (auto object = readObject(files, *chosen)) {
        result.updateBaseURL = nonEmptyText(*object, "updateBaseURL");
        result.packSigningSecret = nonEmptyText(*object, "packSigningSecret");
        keys = readKeys(*object);
    }
    // When the chosen file is the installed one, its keys were already read above.
    if (sources.installed && *chosen != *sources.installed && files.exists(*sources.installed)) {
        auto installed = readObject(files, *sources.installed);
        KeysRead installedKeys;
        if (installed) {
            installedKeys = readKeys(*installed);
        } else {
            // Whether it names keys cannot be told, so it may: nothing is taken unsigned.
            installedKeys.keys.required = true;
            installedKeys.problem =
                "brevalon: the installed provisioning.json cannot be read, so its update keys are unknown; every "
                "update will be refused";
        }
        // An installed file that names no keys leaves the chosen file's keys in force.
        if (installedKeys.keys.required) {
            // Must come before the move below, which replaces the chosen file's keys. If both
            // lists are empty because neither was usable, they compare equal and no notice
            // follows.
            result.installedKeysKept = keys.keys.required && keys.keys.keys != installedKeys.keys.keys;
            keys = std::move(installedKeys);
        }
    }
    result.updateKeys = std::move(keys.keys);
    result.updateKeysProblem = std::move(keys.problem);
    return result;
}

std::optional<std::string> Provisioning::missingSigningSecretNotice() const {
    if (packSigningSecret && !packSigningSecret->empty()) return std::nullopt;
    return "brevalon: no pack-signing secret is provisioned; theme packs cannot be verified and will be refused";
}

std::optional<std::string> Provisioning::badUpdateKeyNotice() const {
    if (!updateKeys.required || !updateKeys.keys.empty()) return std::nullopt;
    // load() sets a problem whenever it leaves required keys empty; the fallback serves a value
    // filled in some other way.
    return updateKeysProblem.value_or(unusableKeys);
}

std::optional<std::string> Provisioning::unsignedUpdatesNotice() const {
    // Also quiet when keys are required but unusable, since badUpdateKeyNotice() speaks for that
    // case.
    if (!updateBaseURL || updateKeys.required) return std::nullopt;
    return "brevalon: no updatePublicKey is provisioned; updates are not signed and are taken as the update server "
           "serves them";
}

std::optional<std::string> Provisioning::keptKeysNotice() const {
    if (!installedKeysKept) return std::nullopt;
    return "brevalon: the update keys of the installed provisioning.json stay in force; another file cannot replace "
           "them";
}

std::vector<std::string> Provisioning::startNotices() const {
    std::vector<std::string> lines;
    // At most three lines result: the second notice needs updateKeys.required to be true, the
    // third needs it false.
    for (const auto& line :
         {missingSigningSecretNotice(), badUpdateKeyNotice(), unsignedUpdatesNotice(), keptKeysNotice()})
        if (line) lines.push_back(*line);
    return lines;
}

}  // namespace brevalon
