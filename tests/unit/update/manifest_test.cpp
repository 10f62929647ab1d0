#include <gtest/gtest.h>

#include "update/manifest.h"
#include "update/version.h"

using namespace brevalon;

TEST(Manifest, OnlyVersionIsEnough) {
    auto m = Manifest::parse(R"({"version":"1.2.0"})");
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m->version, "1.2.0");
    // Absent members must stay empty optionals instead of turning into empty strings or false.
    // forced() then has to supply its own answer, which is false.
    EXPECT_FALSE(m->notes || m->board || m->config || m->publishedAt || m->force || m->notesList || m->ipa);
    EXPECT_FALSE(m->forced());
}

TEST(Manifest, ReadsEveryMemberAsSent) {
    // The spaces around 2.0 must survive, because the parser hands strings on untrimmed. The key
    // "unknown" holds an array and is skipped without failing the parse. The second list entry has
    // no channel, and ipa has no fifth member, so both must come back as std::nullopt.
    auto m = Manifest::parse(R"({"version":" 2.0 ","notes":"n","board":"pages/Board.html","config":"c.json",
        "publishedAt":"2024-05-01","force":true,"unknown":[1,2],
        "notesList":[{"version":"2.0","notes":"a","date":"d","channel":"preview"},{"version":"1.9","notes":"b","date":"e"}],
        "ipa":{"version":"1.1.0","url":"https://x/p.ipa","notes":"pn","size":"12 MB"}})");
    ASSERT_TRUE(m.ok()) << m.error().message;
    EXPECT_EQ(m->version, " 2.0 ");
    EXPECT_EQ(m->board, "pages/Board.html");
    EXPECT_TRUE(m->forced());
    ASSERT_EQ(m->notesList->size(), 2u);
    EXPECT_EQ((*m->notesList)[0], (ReleaseEntry{"2.0", "a", "d", "preview"}));
    EXPECT_EQ((*m->notesList)[1], (ReleaseEntry{"1.9", "b", "e", std::nullopt}));
    EXPECT_EQ(*m->ipa, (IPAInfo{"1.1.0", "https://x/p.ipa", "pn", "12 MB", std::nullopt}));
}

// An explicit null counts as absent only for optional members, both at the top level and inside
// ipa. A null version, entry date or ipa url is an error, as the next test shows.
TEST(Manifest, NullOptionalMembersReadAsAbsent) {
    auto m = Manifest::parse(
        R"({"version":"1","notes":null,"board":null,"force":null,"notesList":null,"ipa":{"version":"2","url":"u","size":null}})");
    ASSERT_TRUE(m.ok()) << m.error().message;
    EXPECT_FALSE(m->notes || m->board || m->force || m->notesList);
    EXPECT_FALSE(m->ipa->size);
}

// Parsing is all or nothing: a wrong type deep inside notesList or ipa fails the whole manifest,
// even when version is fine. No conversion is attempted either, so force given as "true" or 1 is
// refused. The last bodies cover a byte that is not valid UTF-8, text after the closing brace and
// a cut-off document.
TEST(Manifest, OneBadMemberAnywhereRejectsTheDocument) {
    // The notes string is closed but the final brace is missing, so the parser meets the error
    // only after about a megabyte of text.
    const std::string huge = R"({"version":"1","notes":")" + std::string(1 << 20, 'x') + "\"";  // cut off
    for (const std::string& body :
         {std::string(""),
          std::string("[]"),
          std::string("\"1.0\""),
          std::string("null"),
          std::string("{"),
          std::string(R"({})"),
          std::string(R"({"version":null})"),
          std::string(R"({"version":102})"),
          std::string(R"({"version":"1","notes":5})"),
          std::string(R"({"version":"1","board":["b"]})"),
          std::string(R"({"version":"1","config":{}})"),
          std::string(R"({"version":"1","publishedAt":false})"),
          std::string(R"({"version":"1","force":"true"})"),
          std::string(R"({"version":"1","force":1})"),
          std::string(R"({"version":"1","notesList":"x"})"),
          std::string(R"({"version":"1","notesList":{}})"),
          std::string(R"({"version":"1","notesList":[1]})"),
          std::string(R"({"version":"1","notesList":[{"version":"1","notes":"n"}]})"),
          std::string(R"({"version":"1","notesList":[{"version":"1","notes":"n","date":null}]})"),
          std::string(R"({"version":"1","notesList":[{"version":"1","notes":"n","date":"d","channel":7}]})"),
          std::string(R"({"version":"1","notesList":[{"version":"1","notes":"n","date":"d"},[]]})"),
          std::string(R"({"version":"1","ipa":"x"})"),
          std::string(R"({"version":"1","ipa":[]})"),
          std::string(R"({"version":"1","ipa":{"version":"2"}})"),
          std::string(R"({"version":"1","ipa":{"version":"2","url":null}})"),
          std::string(R"({"version":"1","ipa":{"version":"2","url":"u","size":12}})"),
          std::string(R"({"version":"1","ipa":{"version":"2","url":"u","notes":true}})"),
          std::string("{\"version\":\"1\xff\"}"),
          std::string("\xef\xbb\xbf{\"version\":\"1\"} trailing"),
          huge}) {
        SCOPED_TRACE(body);
        // Only the first 80 characters are printed on failure, which keeps the oversized body out
        // of this message.
        EXPECT_FALSE(Manifest::parse(body).ok()) << body.substr(0, 80);
    }
}

TEST(Manifest, ReadsTheStampAndDigestsOfASignedRelease) {
    const std::string digest(64, 'a');
    auto m = Manifest::parse(R"({"version":"2","channel":"preview","sequence":7,"expires":"2027-03-17T00:00:00Z",
        "board":"b.html","boardSHA256":")" +
                             digest + R"(","ipa":{"version":"3","url":"u","sha256":")" + digest + R"("}})");
    ASSERT_TRUE(m.ok()) << m.error().message;
    EXPECT_EQ(m->stamp, (DocumentStamp{"preview", 7, "2027-03-17T00:00:00Z"}));
    EXPECT_TRUE(m->stamp.complete());
    EXPECT_EQ(m->boardSHA256, digest);
    EXPECT_EQ(m->ipa->sha256, digest);
    EXPECT_TRUE(m->namesEveryDigest());

    // Each file named without its digest leaves something a signature does not reach.
    struct Case {
        const char* json;
        bool every;
    };
    const std::string d = "\"" + digest + "\"";
    for (const auto& c : {
             Case{R"({"version":"1"})", true},
             Case{R"({"version":"1","board":"b"})", false},
             Case{R"({"version":"1","config":"c"})", false},
             Case{R"({"version":"1","ipa":{"version":"2","url":"u"}})", false},
         }) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(Manifest::parse(c.json)->namesEveryDigest(), c.every);
    }
    EXPECT_TRUE(Manifest::parse(R"({"version":"1","board":"b","boardSHA256":)" + d +
                                R"(,"config":"c","configSHA256":)" + d + "}")
                    ->namesEveryDigest());
}

TEST(Manifest, StampDigestsAndDuplicatesFollowOneSpelling) {
    const std::string digest(64, 'a');
    for (const std::string& body : {
             // sequence: a whole number from 1
             std::string(R"({"version":"1","sequence":"3"})"),
             std::string(R"({"version":"1","sequence":0})"),
             std::string(R"({"version":"1","sequence":-2})"),
             std::string(R"({"version":"1","sequence":1.5})"),
             std::string(R"({"version":"1","sequence":true})"),
             // expires: RFC 3339 UTC with "Z", whole seconds
             std::string(R"({"version":"1","expires":"2027-03-17"})"),
             std::string(R"({"version":"1","expires":"2027-03-17T00:00:00+08:00"})"),
             std::string(R"({"version":"1","expires":"2027-03-17t00:00:00z"})"),
             std::string(R"({"version":"1","expires":"2027-02-30T00:00:00Z"})"),
             std::string(R"({"version":"1","expires":"2027-03-17T24:00:00Z"})"),
             std::string(R"({"version":"1","expires":"2027-03-17T00:00:00.5Z"})"),
             std::string(R"({"version":"1","expires":1800000000})"),
             std::string(R"({"version":"1","channel":["stable"]})"),
             // digests: 64 lower-case hex digits
             std::string(R"({"version":"1","boardSHA256":")" + std::string(64, 'A') + "\"}"),
             std::string(R"({"version":"1","configSHA256":")" + digest.substr(1) + "\"}"),
             std::string(R"({"version":"1","boardSHA256":")" + digest + " \"}"),
             std::string(R"({"version":"1","ipa":{"version":"2","url":"u","sha256":")" + std::string(64, 'g') + "\"}}"),
             // a member named twice, at any depth, means two things to two readers
             std::string(R"({"version":"1","version":"2"})"),
             std::string(R"({"version":"1","force":false,"force":true})"),
             std::string(R"({"version":"1","ipa":{"version":"2","url":"u","url":"v"}})"),
             std::string(R"({"version":"1","notesList":[{"version":"1","notes":"n","date":"d","date":"e"}]})"),
         }) {
        SCOPED_TRACE(body);
        EXPECT_FALSE(Manifest::parse(body).ok());
    }
    // The same names in different objects are not duplicates.
    EXPECT_TRUE(Manifest::parse(R"({"version":"1","ipa":{"version":"2","url":"u"}})").ok());
    EXPECT_TRUE(Manifest::parse(R"({"version":"1","sequence":9007199254740993})").ok());
}

TEST(ReleaseEntry, WritesFourMembersAndLeavesOutAMissingChannel) {
    // The expected text has its keys in alphabetical order and an unescaped slash. A missing
    // channel leaves its key out, while an empty date is still written as "".
    EXPECT_EQ(compactJson(ReleaseEntry{"1.2", "a/b", "d", "stable"}.encode()),
              R"({"channel":"stable","date":"d","notes":"a/b","version":"1.2"})");
    EXPECT_EQ(compactJson(ReleaseEntry{"1.2", "n", "", std::nullopt}.encode()),
              R"({"date":"","notes":"n","version":"1.2"})");
    std::vector<ReleaseEntry> list{{"1", "x", "d", "preview"}, {"0.9", "y", "e", std::nullopt}};
    EXPECT_EQ(*decodeReleaseEntries(encodeReleaseEntries(list)), list);
}

// Pieces between dots that are not whole 64-bit numbers are dropped, and the shorter list is
// padded with zeros. So "v1.0.2" becomes 0, 2 and loses to 1, 0, 1 at the first piece, while
// "2.0-beta" becomes 2 and equals 2, 0. Equal lists are never newer, in either direction.
TEST(IsNewer, ComparesNumericPiecesInOrder) {
    struct Case {
        const char* candidate;
        const char* reference;
        bool newer;
    };
    for (auto c : {Case{"1.0.10", "1.0.9", true},
                   Case{"1.0.9", "1.0.10", false},
                   Case{"1.0", "1.0.0", false},
                   Case{"1.0.0", "1.0", false},
                   Case{"1.0.1", "", true},
                   Case{"", "0", false},
                   Case{"", "", false},
                   Case{"1.2", "1.2.0", false},
                   Case{"1.2.0.1", "1.2", true},
                   Case{"2.0-beta", "2.0", false},
                   Case{"2.0", "2.0-beta", false},
                   Case{"1.0.1", "v1.0.2", true},
                   Case{"v1.0.2", "1.0.1", false},
                   Case{"1..2", "1.2", false},
                   Case{".1.2.", "1.2", false},
                   Case{"1.2.", "1.1", true},
                   Case{"+2", "1", true},
                   Case{"-1", "0", false},
                   Case{"0", "-1", true},
                   Case{"1.+-2", "1", false},
                   Case{"9223372036854775807", "9223372036854775806", true},
                   Case{"9223372036854775808.5", "5", false},  // too big for 64 bits: dropped, 5 vs 5
                   Case{"-9223372036854775808", "0", false},
                   Case{"1. 2", "1.2", false},
                   Case{"1.0.2", "1.0.10", false},
                   Case{"10", "9.99", true},
                   Case{"0.0.0", "", false}}) {
        SCOPED_TRACE(std::string(c.candidate) + " vs " + c.reference);
        EXPECT_EQ(isNewer(c.candidate, c.reference), c.newer);
    }
}
