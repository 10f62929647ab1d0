/*
 * Writes provisioning files into a temporary directory, loads them through Provisioning::load and
 * checks which server and update keys come out, and which notices go with them. The load takes an
 * ordered list of candidate files and, optionally, the installed file whose keys bind the others.
 * Throughout, "required" with an empty key list is the locked state: signatures are demanded, but
 * no key can satisfy them.
 */
#include <gtest/gtest.h>

#include "base/ed25519.h"
#include "fakes/temp_files.h"
#include "platform/provisioning.h"

using namespace brevalon;

namespace {

// Each call makes a new pair and keeps just its public half, so two calls give different keys; the
// cases that tell one key from another rely on this.
std::string generatedKey() {
    return ed25519::generate().value().publicBase64;
}

}  // namespace

// A key member that is present but unusable must not read as absent, or a typing mistake would
// turn signing off. Null alone counts as absent. One bad entry voids the whole list, and when both
// members are given the single key comes first, with duplicates dropped.
TEST(Provisioning, UpdateKeysAreReadAndAnUnusableOneLocksUpdatesOut) {
    fakes::TempFiles files;
    const auto path = files.root() / "provisioning.json";
    const std::string key = generatedKey(), second = generatedKey();
    // Five well-formed, distinct keys, so that their number is the sole reason for the refusal.
    const std::string five = R"([")" + key + R"(",")" + second + R"(",")" + generatedKey() + R"(",")" + generatedKey() +
                             R"(",")" + generatedKey() + R"("])";
    struct Case {
        const char* name;
        std::string json;
        bool required;
        std::vector<std::string> keys;
    };
    for (const auto& c : {
             Case{"one key",
                  R"({"updateBaseURL":"https://u.test/hot/","updatePublicKey":")" + key + R"("})",
                  true,
                  {key}},
             Case{"no key", R"({"updateBaseURL":"https://u.test/hot/"})", false, {}},
             Case{"null reads as absent", R"({"updatePublicKey":null})", false, {}},
             Case{"empty text", R"({"updatePublicKey":""})", true, {}},
             Case{"not text", R"({"updatePublicKey":32})", true, {}},
             Case{"not a key", R"({"updatePublicKey":"not-a-key"})", true, {}},
             Case{"too short", R"({"updatePublicKey":")" + key.substr(4) + R"("})", true, {}},
             Case{"two listed", R"({"updatePublicKeys":[")" + key + R"(",")" + second + R"("]})", true, {key, second}},
             Case{"both members",
                  R"({"updatePublicKey":")" + key + R"(","updatePublicKeys":[")" + second + R"("]})",
                  true,
                  {key, second}},
             Case{"the same key twice",
                  R"({"updatePublicKey":")" + key + R"(","updatePublicKeys":[")" + key + R"("]})",
                  true,
                  {key}},
             Case{"five listed", R"({"updatePublicKeys":)" + five + "}", true, {}},
             Case{"an empty list", R"({"updatePublicKeys":[]})", true, {}},
             Case{"a list with one bad key", R"({"updatePublicKeys":[")" + key + R"(","x"]})", true, {}},
             Case{"a list that is text", R"({"updatePublicKeys":")" + key + R"("})", true, {}},
         }) {
        SCOPED_TRACE(c.name);
        files.put(path, c.json);
        // No installed file is named here, so the result comes from this one file alone.
        auto provisioned = Provisioning::load(files, {{path}, std::nullopt});
        EXPECT_EQ(provisioned.updateKeys.required, c.required);
        EXPECT_EQ(provisioned.updateKeys.keys, c.keys);
        auto bad = provisioned.badUpdateKeyNotice();
        // An empty key list is not enough for the notice: "no key" has one too, but with required
        // false it stays quiet, while "empty text" is reported.
        EXPECT_EQ(bad.has_value(), c.required && c.keys.empty());
        for (const auto& line : provisioned.startNotices()) {
            EXPECT_EQ(line.find(key), std::string::npos) << "a key is never shown";
            EXPECT_EQ(line.find("u.test"), std::string::npos) << "nor the server";
        }
    }
}

// Built by hand instead of loaded, to show that the notice follows from two fields: a server is
// set and keys are not required.
TEST(Provisioning, AServerWithoutAKeySaysUpdatesAreUnsigned) {
    Provisioning unsignedServer;
    unsignedServer.updateBaseURL = "https://u.test/hot/";
    ASSERT_TRUE(unsignedServer.unsignedUpdatesNotice());
    EXPECT_NE(unsignedServer.unsignedUpdatesNotice()->find("not signed"), std::string::npos);

    // A copy, so the keys are all that differs from the server that gets the notice.
    Provisioning keyed = unsignedServer;
    keyed.updateKeys = {true, {generatedKey()}};
    EXPECT_FALSE(keyed.unsignedUpdatesNotice());
    EXPECT_FALSE(Provisioning{}.unsignedUpdatesNotice()) << "no server, nothing to say about signing";
}

// The user's file decides the server, while keys in the installed file win over whatever the
// user's file says about them. An installation that is readable and has no keys leaves the choice
// to the user's file.
TEST(Provisioning, AnotherFileMovesTheServerButCannotDropOrReplaceTheInstalledKeys) {
    fakes::TempFiles files;
    const auto user = files.root() / "user.json", installed = files.root() / "share" / "provisioning.json";
    const std::string key = generatedKey(), other = generatedKey();
    const std::string installedFile =
        R"({"updateBaseURL":"https://real.test/hot/","packSigningSecret":"s","updatePublicKey":")" + key + R"("})";
    struct Case {
        const char* name;
        std::optional<std::string> userFile;
        std::optional<std::string> installedFile;
        std::string baseURL;
        bool required;
        std::vector<std::string> keys;
        // True when the user's file had its own say on keys and the installed ones were kept
        // instead; a file silent about keys gives no notice.
        bool kept;
    };
    for (const auto& c : {
             Case{"installed only", std::nullopt, installedFile, "https://real.test/hot/", true, {key}, false},
             Case{"a user file without keys moves the server",
                  R"({"updateBaseURL":"https://dev.test/hot/"})",
                  installedFile,
                  "https://dev.test/hot/",
                  true,
                  {key},
                  false},
             Case{"a user file with another key",
                  R"({"updateBaseURL":"https://dev.test/","updatePublicKey":")" + other + R"("})",
                  installedFile,
                  "https://dev.test/",
                  true,
                  {key},
                  true},
             Case{"a user file adding a key",
                  R"({"updatePublicKeys":[")" + key + R"(",")" + other + R"("]})",
                  installedFile,
                  "",
                  true,
                  {key},
                  true},
             Case{"a user file with an empty key", R"({"updatePublicKey":""})", installedFile, "", true, {key}, true},
             Case{"an installation without keys lets a user file turn signing on",
                  R"({"updatePublicKey":")" + other + R"("})",
                  R"({"updateBaseURL":"https://real.test/hot/"})",
                  "",
                  true,
                  {other},
                  false},
             Case{"an unreadable installed file may hold keys: nothing is taken unsigned",
                  R"({"updateBaseURL":"https://dev.test/"})",
                  "{not json",
                  "https://dev.test/",
                  true,
                  {},
                  false},
         }) {
        SCOPED_TRACE(c.name);
        // Both files outlive a case in the shared directory, so they are cleared first; otherwise
        // "installed only" could pick up an earlier user file. Removing a file that does not exist
        // is not an error.
        std::filesystem::remove(user);
        std::filesystem::remove(installed);
        if (c.userFile) files.put(user, *c.userFile);
        if (c.installedFile) files.put(installed, *c.installedFile);
        // The installed path is passed twice: last in the search order, and again as the holder of
        // the binding keys.
        auto provisioned = Provisioning::load(files, {{user, installed}, installed});
        // Servers are not merged across files: a user file that sets only keys leaves the address
        // unset, read here as "", even though the installed file has one.
        EXPECT_EQ(provisioned.updateBaseURL.value_or(""), c.baseURL);
        EXPECT_EQ(provisioned.updateKeys.required, c.required);
        EXPECT_EQ(provisioned.updateKeys.keys, c.keys);
        EXPECT_EQ(provisioned.keptKeysNotice().has_value(), c.kept);
    }
}
