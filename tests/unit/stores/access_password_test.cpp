/*
 * Checks how an access password is turned into a digest and how that digest is kept in the
 * settings. Setting a password stores the flag and the digest together, and disabling clears both.
 * Reading the digest back is strict: a value of the wrong form counts as no digest.
 */
#include <gtest/gtest.h>

#include "fakes/memory_settings.h"
#include "stores/access_password.h"

using namespace brevalon;

TEST(AccessPassword, DigestIsSha256OfTheBytesAsTyped) {
    struct Case {
        std::string password;
        const char* hex;
    };
    for (const auto& c : {
             Case{"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
             Case{"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
             Case{"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
                  "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
             Case{std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
             Case{"😀😀😀😀", "4e3ede46a912f97cb0a9dbdad20cc34695500bb17acdad5e58448259906f9605"},
             // Spaces are part of the password; no normalisation: the two forms of "été" differ.
             Case{" pass ", "9fe886b99bdba9b708b59fad6a373d196434c9eb246ba1b9152978347f66c125"},
             Case{"pass", "d74ff0ee8da3b9806b18c877dbf29bbde50b5bd8e4dad7a3a725000feb82e8f1"},
             Case{"e\u0301te\u0301", "b71a8c5276ad255bb2a1dbb5ccb387f800d5932a7feef3dbfe042036de682372"},
             Case{"\u00e9t\u00e9", "bd010c64132bf5cae8aea89f6762515727dcf68a5dd1de813c87f50a16c4513c"},
         }) {
        // Cut to 20 bytes because one case is a million characters long and would flood the
        // failure message.
        SCOPED_TRACE(c.password.substr(0, 20));
        EXPECT_EQ(AccessPassword::digest(c.password), c.hex);
    }
}

TEST(AccessPassword, SetAndDisableMoveBetweenTheTwoStates) {
    fakes::MemorySettings settings;
    EXPECT_FALSE(AccessPassword::isEnabled(settings));
    // With nothing stored, both reads give the off state instead of failing.
    EXPECT_FALSE(AccessPassword::storedDigest(settings));

    AccessPassword::set(settings, "1234");
    EXPECT_TRUE(AccessPassword::isEnabled(settings));
    EXPECT_EQ(settings.text("accessPWDigest"), AccessPassword::digest("1234"));
    EXPECT_EQ(AccessPassword::storedDigest(settings), AccessPassword::digest("1234"));

    AccessPassword::set(settings, "abcd");  // a change needs no earlier password
    EXPECT_TRUE(AccessPassword::isEnabled(settings));
    EXPECT_EQ(settings.text("accessPWDigest"), AccessPassword::digest("abcd"));

    AccessPassword::disable(settings);
    // Disabling leaves the flag in the settings with the value false but removes the digest key
    // altogether.
    EXPECT_EQ(settings.boolean("accessPWEnabled"), false);
    EXPECT_FALSE(settings.values.count("accessPWDigest"));
}

TEST(AccessPassword, StoredDigestMustBeLowerCaseHex) {
    fakes::MemorySettings settings;
    std::string good = AccessPassword::digest("1234");
    std::string upper = good;
    // The cast to unsigned char is needed because std::toupper is undefined for negative char
    // values. Digits are unchanged, so only the letters differ from the good digest.
    for (auto& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // In order: 63 characters instead of 64, upper-case letters, the right length with a character
    // that is not hex, and an empty text.
    for (const auto& text : {good.substr(1), upper, std::string(64, 'g'), std::string()}) {
        SCOPED_TRACE(text);
        settings.values["accessPWDigest"] = text;
        EXPECT_FALSE(AccessPassword::storedDigest(settings));
    }
    settings.values["accessPWDigest"] = true;  // another type reads as absent
    EXPECT_FALSE(AccessPassword::storedDigest(settings));
}
