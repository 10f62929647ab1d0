#include <gtest/gtest.h>

#include "base/base64.h"
#include "base/json.h"
#include "base/lifetime.h"
#include "base/notification_center.h"
#include "base/observable.h"
#include "base/utc_time.h"

using namespace brevalon;

TEST(Json, WritersLeaveSlashesAndSortKeys) {
    auto j = Json{{"b", "a/b"}, {"a", Json{{"z", 1}, {"y", 2}}}};
    EXPECT_EQ(compactJson(j), R"({"a":{"y":2,"z":1},"b":"a/b"})");
    EXPECT_EQ(prettyJson(Json{{"u", "http://x/"}}), "{\n  \"u\": \"http://x/\"\n}");
}

TEST(Json, ParseRejectsWithoutThrowing) {
    struct Case {
        std::string text;
        bool ok;
    };
    for (const auto& c :
         {Case{"{}", true}, Case{"[1,\"x\"]", true}, Case{"{", false}, Case{"\"\xff\"", false},
          Case{std::string(600, '[') + std::string(600, ']'), false},
          Case{std::string(500, '[') + std::string(500, ']'), true}, Case{"[\"[[[[\"]", true}, Case{"1e999", false}}) {
        SCOPED_TRACE(c.text.substr(0, 40));
        EXPECT_EQ(parseJson(c.text).ok(), c.ok);
    }
}

TEST(Json, MemberReadersApplyTheirRules) {
    auto j = Json::parse(R"({"s":"x","n":null,"i":5,"big":18446744073709551615,"b":true})");
    EXPECT_EQ(*requiredString(j, "s"), "x");
    EXPECT_FALSE(requiredString(j, "n").ok());
    EXPECT_FALSE(requiredString(j, "missing").ok());
    EXPECT_FALSE(requiredString(j, "i").ok());
    EXPECT_FALSE(optionalString(j, "missing")->has_value());
    EXPECT_FALSE(optionalString(j, "n")->has_value());
    EXPECT_FALSE(optionalString(j, "i").ok());
    EXPECT_EQ(*requiredInt64(j, "i"), 5);
    EXPECT_FALSE(requiredInt64(j, "big").ok());
    EXPECT_TRUE(*requiredBool(j, "b"));
}

TEST(Json, RefusingDuplicatesFindsAMemberNamedTwiceAtAnyDepth) {
    struct Case {
        std::string text;
        bool ok;
    };
    for (const auto& c : {
             Case{R"({"a":1,"b":{"a":2},"c":[{"a":3},{"a":4}]})", true},
             Case{R"({"a":1,"a":1})", false},
             Case{R"({"a":{"x":1,"y":{"z":1,"z":2}}})", false},
             Case{R"([{"a":1},{"b":2,"b":3}])", false},
             Case{R"({"a":{"b":1},"b":2})", true},
             Case{R"({"\u0061":1,"a":2})", false},  // one name, two spellings
             Case{"{", false},
             Case{std::string(600, '[') + std::string(600, ']'), false},
         }) {
        SCOPED_TRACE(c.text.substr(0, 60));
        EXPECT_EQ(parseJsonRefusingDuplicates(c.text).ok(), c.ok);
        // The plain reader keeps the last and reads them all.
        if (c.text.size() < 100 && c.text != "{") {
            EXPECT_TRUE(parseJson(c.text).ok());
        }
    }
    EXPECT_EQ(*parseJsonRefusingDuplicates(R"({"b":[1,{"c":null}],"a":"x"})"),
              Json::parse(R"({"a":"x","b":[1,{"c":null}]})"));
}

TEST(Json, OptionalInt64ReadsWholeNumbersOrAbsence) {
    auto j = Json::parse(R"({"i":5,"f":5.0,"half":5.5,"s":"5","n":null})");
    EXPECT_EQ(*optionalInt64(j, "i"), 5);
    EXPECT_EQ(*optionalInt64(j, "f"), 5);
    EXPECT_FALSE(optionalInt64(j, "half").ok());
    EXPECT_FALSE(optionalInt64(j, "s").ok());
    EXPECT_FALSE(optionalInt64(j, "n")->has_value());
    EXPECT_FALSE(optionalInt64(j, "missing")->has_value());
}

TEST(UtcTimestamp, OneSpellingBothWays) {
    EXPECT_EQ(parseUtcTimestamp("1970-01-01T00:00:00Z"), 0);
    EXPECT_EQ(parseUtcTimestamp("2027-03-17T00:00:00Z"), 1805241600);
    EXPECT_EQ(parseUtcTimestamp("2024-02-29T23:59:59Z"), 1709251199);
    EXPECT_EQ(parseUtcTimestamp("1969-12-31T23:59:59Z"), -1);
    for (const char* bad : {"", "2027-03-17", "2027-03-17T00:00:00", "2027-03-17 00:00:00Z", "2027-03-17T00:00:00z",
                            "2027-03-17T00:00:60Z", "2027-03-17T00:60:00Z", "2023-02-29T00:00:00Z",
                            "2027-03-17T00:00:00+00:00", "2027-3-17T00:00:00Z", "+027-03-17T00:00:00Z"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parseUtcTimestamp(bad));
    }
    for (std::int64_t t : {std::int64_t{0}, std::int64_t{1805241600}, std::int64_t{-1}, std::int64_t{253402300799}})
        EXPECT_EQ(parseUtcTimestamp(formatUtcTimestamp(t).value()), t) << t;
    EXPECT_EQ(formatUtcTimestamp(1805241600 + 3661), "2027-03-17T01:01:01Z");
    EXPECT_FALSE(formatUtcTimestamp(253402300800));  // year 10000
}

TEST(Base64, StrictDecodingRoundTrips) {
    for (std::string s :
         std::vector<std::string>{"", "f", "fo", "foo", "foob", "fooba", "foobar", std::string("\0\xff", 2)}) {
        SCOPED_TRACE(s);
        EXPECT_EQ(base64DecodeStrict(base64Encode(s)), s);
    }
    for (const char* bad : {"Zm9v\n", "Zm9", "Zm=v", "Z===", "Zm9v YmFy", "Zm9-", "=Zm9"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(base64DecodeStrict(bad).has_value());
    }
}

namespace {
class Counter : public Observable {
public:
    void bump() { publish(); }
};
}  // namespace

TEST(Observable, SubscriptionsEndWhenDropped) {
    Counter counter;
    int calls = 0;
    {
        auto sub = counter.subscribe([&] { ++calls; });
        counter.bump();
    }
    counter.bump();
    EXPECT_EQ(calls, 1);

    // A subscriber that outlives the store does not crash when dropped.
    Subscription late;
    {
        Counter shortLived;
        late = shortLived.subscribe([] {});
    }
}

TEST(NotificationCenter, DeliversByNameSynchronously) {
    NotificationCenter center;
    std::vector<std::string> seen;
    auto a = center.addObserver(notifications::bridgeMessage,
                                [&](const NotificationObject& o) { seen.push_back(std::get<std::string>(o)); });
    auto b =
        center.addObserver(notifications::nativeFullscreen, [&](const NotificationObject&) { seen.push_back("fs"); });
    center.post(notifications::bridgeMessage, std::string("hi"));
    EXPECT_EQ(seen, std::vector<std::string>{"hi"});
    a.cancel();
    center.post(notifications::bridgeMessage, std::string("again"));
    EXPECT_EQ(seen.size(), 1u);
}

TEST(Lifetime, GuardedWorkRunsOnlyWhileItsOwnerLivesAndACopyIsAnotherOwner) {
    int runs = 0;
    std::function<void(int)> guarded;
    std::function<void(int)> ofTheCopy;
    {
        auto owner = std::make_unique<Lifetime>();
        guarded = owner->guard([&runs](int by) { runs += by; });
        guarded(1);
        EXPECT_EQ(runs, 1);
        {
            Lifetime copy = *owner;
            ofTheCopy = copy.guard([&runs](int by) { runs += by; });
            Lifetime assigned;
            assigned = copy;
        }
        ofTheCopy(10);
        EXPECT_EQ(runs, 1) << "the copy has gone, and took only its own lifetime";
        guarded(1);
        EXPECT_EQ(runs, 2) << "the original's lives on";
        auto watch = owner->watch();
        EXPECT_TRUE(watch.alive());
        owner.reset();
        EXPECT_FALSE(watch.alive());
    }
    guarded(1);
    EXPECT_EQ(runs, 2) << "work that outlives its owner does nothing";
}
