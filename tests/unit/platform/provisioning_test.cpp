/*
 * Loads a provisioning file for each case and checks which update key comes out and whether a
 * notice about a badly formed one goes with it.
 */
#include <gtest/gtest.h>

#include "base/ed25519.h"
#include "fakes/temp_files.h"
#include "platform/provisioning.h"

using namespace brevalon;

TEST(Provisioning, UpdatePublicKeyIsReadAndAMalformedOneIsKeptToLockUpdatesOut) {
    fakes::TempFiles files;
    const auto path = files.root() / "provisioning.json";
    // Cutting four base64 characters off this key, as the last case does, takes three bytes from
    // it, so the rest still decodes but has the wrong length.
    const std::string key = ed25519::generate().value().publicBase64;
    struct Case {
        std::string json;
        std::optional<std::string> key;
        bool notice;
    };
    for (const auto& c : {
             Case{R"({"updateBaseURL":"https://u.test/hot/","updatePublicKey":")" + key + R"("})", key, false},
             Case{R"({"updateBaseURL":"https://u.test/hot/"})", std::nullopt, false},
             Case{R"({"updatePublicKey":""})", std::nullopt, false},
             Case{R"({"updatePublicKey":"not-a-key"})", "not-a-key", true},
             Case{R"({"updatePublicKey":")" + key.substr(4) + R"("})", key.substr(4), true},
         }) {
        SCOPED_TRACE(c.json);
        files.put(path, c.json);
        auto provisioned = Provisioning::load(files, {path});
        EXPECT_EQ(provisioned.updatePublicKey, c.key);
        auto notice = provisioned.badUpdateKeyNotice();
        EXPECT_EQ(notice.has_value(), c.notice);
        // The search needs both a notice and a key to look for, which only the malformed cases
        // have.
        if (notice && c.key) {
            EXPECT_EQ(notice->find(*c.key), std::string::npos) << "the value is never shown";
        }
    }
}
