#include <gtest/gtest.h>

#include "base/base64.h"
#include "base/json.h"
#include "base/notification_center.h"
#include "base/observable.h"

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
