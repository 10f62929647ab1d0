/*
 * These tests cover how a page's reminder message becomes a list, and how that list becomes the
 * text of a daily notice. Decoding refuses a malformed message as a whole but drops single bad
 * entries, then filtering by due date leaves what still matters. The notice groups the remaining
 * items by how their due date compares with the day given. Calendar dates underlie both steps, so
 * their parsing and day arithmetic are tested first. Today is always passed in as a value, so no
 * test depends on the real date.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "reminders/reminder_list.h"
#include "reminders/reminder_notice.h"

namespace brevalon {
namespace {

// What the scheduler keeps of a message: the list read, then what is still due.
Result<std::vector<Reminder>> decodedDue(const Json& body, LocalDate earliestDue) {
    auto list = reminders::decodeMessage(body);
    // A message that can't be read stays an error instead of becoming an empty list, since an
    // empty list is valid and means that nothing is left to do.
    if (!list) return list.error();
    return reminders::keepDue(std::move(list).value(), earliestDue);
}

const LocalDate today{2026, 12, 16};

Json message(Json items) {
    return Json{{"type", "reminders"}, {"items", std::move(items)}};
}
Json item(std::string id, std::string text, std::string due, std::string subject = "数学") {
    return Json{{"id", id}, {"text", text}, {"subject", subject}, {"due", due}};
}

TEST(LocalDate, ParsesOnlyRealDaysWrittenInFull) {
    struct Case {
        const char* text;
        bool ok;
    };
    // Leap years follow the century rule: 2000 divides by 400 and has a 29 February, 2100 does
    // not. Parsing must use up the whole text, so a leading space or a time after the date is
    // refused, as are full-width digits and year 0.
    for (auto c :
         {Case{"2026-12-17", true}, Case{"2028-02-29", true}, Case{"2000-02-29", true}, Case{"2100-02-29", false},
          Case{"2026-02-29", false}, Case{"2026-04-31", false}, Case{"2026-13-01", false}, Case{"2026-00-10", false},
          Case{"2026-1-05", false}, Case{"2026-12-17T00:00", false}, Case{" 2026-12-17", false},
          Case{"2026/12/17", false}, Case{"２０２６-12-17", false}, Case{"", false}, Case{"0000-01-01", false}}) {
        SCOPED_TRACE(c.text);
        auto date = LocalDate::parse(c.text);
        EXPECT_EQ(date.has_value(), c.ok);
        if (date) {
            // Writing the date out again must give the same text, which also catches a parse that
            // swaps or shifts a part.
            EXPECT_EQ(date->text(), c.text);
        }
    }
}

TEST(LocalDate, CountsDaysAcrossMonthYearAndLeapDays) {
    EXPECT_EQ((LocalDate{1970, 1, 1}.dayNumber()), 0);
    EXPECT_EQ((LocalDate{2026, 12, 31}.addingDays(1)), (LocalDate{2027, 1, 1}));
    EXPECT_EQ((LocalDate{2028, 2, 28}.addingDays(1)), (LocalDate{2028, 2, 29}));
    EXPECT_EQ((LocalDate{2027, 2, 28}.addingDays(1)), (LocalDate{2027, 3, 1}));
    EXPECT_EQ((LocalDate{2027, 3, 1}.addingDays(-1)), (LocalDate{2027, 2, 28}));
    EXPECT_EQ((LocalDate{1969, 12, 31}.dayNumber()), -1);
    // Runs from late 1967, before day 0, to beyond the year 4100, crossing leap years and
    // centuries. The assert stops at the first mismatch instead of reporting thousands.
    for (long long n = -800; n < 800'000; n += 37) ASSERT_EQ(LocalDate::fromDayNumber(n).dayNumber(), n);
}

TEST(ReminderMessage, KeepsTheEntriesThatAreItemsAndDropsTheRest) {
    struct Case {
        const char* what;
        Json entry;
        bool kept;
    };
    // Each entry is sent alone in a list, with yesterday, 2026-12-15, as the earliest due date.
    // That day itself is kept and 2026-12-14 is dropped. The id, text and due date are required,
    // while a missing or unusable subject costs only the subject.
    Case cases[] = {
        {"complete", item("a", "练习册第 12 页", "2026-12-17"), true},
        {"no subject", Json{{"id", "a"}, {"text", "背单词"}, {"due", "2026-12-17"}}, true},
        {"unknown members", Json{{"id", "a"}, {"text", "x"}, {"due", "2026-12-17"}, {"done", true}, {"x", {1}}}, true},
        {"due yesterday is still kept", item("a", "x", "2026-12-15"), true},
        {"due two days ago", item("a", "x", "2026-12-14"), false},
        {"numeric id", Json{{"id", 7}, {"text", "x"}, {"due", "2026-12-17"}}, false},
        {"empty id", item("", "x", "2026-12-17"), false},
        {"id too long", item(std::string(reminders::maxIdBytes + 1, 'i'), "x", "2026-12-17"), false},
        {"blank text", item("a", " \n\t　", "2026-12-17"), false},
        {"text not text", Json{{"id", "a"}, {"text", 5}, {"due", "2026-12-17"}}, false},
        {"no due", Json{{"id", "a"}, {"text", "x"}}, false},
        {"due null", Json{{"id", "a"}, {"text", "x"}, {"due", nullptr}}, false},
        {"due not a day", item("a", "x", "2026-02-30"), false},
        {"due with time", item("a", "x", "2026-12-17T19:00:00Z"), false},
        {"subject not text is dropped, not the item",
         Json{{"id", "a"}, {"text", "x"}, {"subject", 3}, {"due", "2026-12-17"}}, true},
        {"not an object", Json::array({"a", "x", "2026-12-17"}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto list = decodedDue(message(Json::array({c.entry})), today.addingDays(-1));
        // A bad entry must not make the whole message fail: the list still reads, just without it.
        ASSERT_TRUE(list.ok());
        EXPECT_EQ(list->size(), c.kept ? 1u : 0u);
    }
}

TEST(ReminderMessage, RefusesWhatIsNotAListOfBoundedSize) {
    struct Case {
        const char* what;
        Json body;
    };
    Json huge = Json::array();
    // The loop includes maxEntries itself, so the list is exactly one entry over the limit.
    for (std::size_t i = 0; i <= reminders::maxEntries; ++i) huge.push_back(item(std::to_string(i), "x", "2026-12-17"));
    Case cases[] = {
        {"other kind", Json{{"type", "storeSet"}, {"items", Json::array()}}},
        {"kind in another case", Json{{"type", "Reminders"}, {"items", Json::array()}}},
        {"no items", Json{{"type", "reminders"}}},
        {"items an object", message(Json::object())},
        {"items text", message("[]")},
        {"too many entries", message(huge)},
        {"not an object", Json::array({"reminders"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(decodedDue(c.body, today).ok());
    }
    EXPECT_TRUE(decodedDue(message(Json::array()), today).ok()) << "an empty list clears";
}

TEST(ReminderMessage, CleansAndCutsTextsWithoutSplittingCharacters) {
    std::string longText;
    for (int i = 0; i < 200; ++i) longText += "作";  // 3 bytes each
    auto list = decodedDue(message(Json::array({item("a", "  第一行\n第二行\u0007 ", "2026-12-17", "\t英语\r\n"),
                                                item("b", longText, "2026-12-17", std::string(100, 's'))})),
                           today);
    ASSERT_TRUE(list.ok());
    ASSERT_EQ(list->size(), 2u);
    // The line break inside the text becomes a space, the control character is gone and the ends
    // are trimmed.
    EXPECT_EQ((*list)[0].text, "第一行 第二行");
    EXPECT_EQ((*list)[0].subject, "英语");
    // At most, not equal: when the limit is no multiple of 3, the cut must fall short of it to
    // keep the last character whole. The subject below is one byte per character, so it fills its
    // limit exactly.
    EXPECT_LE((*list)[1].text.size(), reminders::maxTextBytes);
    EXPECT_EQ((*list)[1].text.size() % 3, 0u) << "cut between characters";
    EXPECT_EQ((*list)[1].subject.size(), reminders::maxSubjectBytes);
}

TEST(ReminderMessage, KeepsTheFirstOfRepeatedIdsAndTheSoonestDueWhenTooMany) {
    Json items = Json::array({item("dup", "first", "2026-12-20"), item("dup", "second", "2026-12-17")});
    // maxKept + 20 items: the latest 20 (due 2027) are the ones left out, the order kept.
    for (std::size_t i = 0; i < reminders::maxKept + 20; ++i)
        items.push_back(item("n" + std::to_string(i), "x", i % 2 ? "2027-01-05" : "2026-12-18"));
    auto list = decodedDue(message(items), today);
    ASSERT_TRUE(list.ok());
    ASSERT_EQ(list->size(), reminders::maxKept);
    // The item with id "dup" stays in front although the even ones are due sooner: the due date
    // decides what is kept, not the order. Its first entry wins even though the second is due
    // earlier.
    EXPECT_EQ(list->front().text, "first");
    std::size_t late = 0;
    for (const auto& r : *list) late += r.due == LocalDate{2027, 1, 5};
    // With maxKept at 300, for example, 320 numbered items are added, 160 of them even. Those and
    // the "dup" item take 161 places, which leaves 139 for the late ones.
    EXPECT_EQ(late, reminders::maxKept - 1 - (reminders::maxKept + 20 + 1) / 2);
    // Of the last day kept, the first ones in the page's order stay.
    auto has = [&](const char* id) {
        return std::any_of(list->begin(), list->end(), [&](const Reminder& r) { return r.id == id; });
    };
    // In the same example the 139 late items kept are n1, n3 and so on up to n277, so n279 is the
    // first one left out.
    EXPECT_TRUE(has("n277"));
    EXPECT_FALSE(has("n279"));
    // What the list is encoded to must read back equal, in the same order.
    auto roundTrip = reminders::decodeItems(reminders::encodeItems(*list));
    ASSERT_TRUE(roundTrip.ok());
    EXPECT_EQ(*roundTrip, *list);
}

TEST(DailyNotice, SpeaksOfOverdueTodaysAndTomorrowsItemsMostUrgentFirst) {
    // Item 7 is the earliest of the December dates yet stands near the end, so its place at the
    // top of a notice shows sorting by due date. Item 3 has no subject and must appear without a
    // separator.
    std::vector<Reminder> items{{"1", "练习册第 12 页", "数学", {2026, 12, 17}},
                                {"2", "不是明天的", "语文", {2026, 12, 18}},
                                {"3", "背单词", "", {2026, 12, 17}},
                                {"4", "实验报告", "物理", {2026, 12, 17}},
                                {"5", "周记", "语文", {2026, 12, 17}},
                                {"6", "错题", "数学", {2026, 12, 17}},
                                {"7", "小报", "美术", {2026, 12, 14}},
                                {"8", "早忘了的", "历史", {2026, 10, 1}}};
    struct Case {
        LocalDate today;
        const char* title;
        const char* body;
    };
    // On the 16th item 7 is overdue and five items are due the next day, while item 2, due on the
    // 18th, is not counted. Three of those six get a line and the rest become "还有 3 项". Lines
    // carry a group label when more than one group is present, and item 8 is too old on each of
    // these days.
    for (const auto& c : {
             Case{{2026, 12, 13}, "明天有 1 项作业未完成", "美术：小报"},
             Case{{2026, 12, 16},
                  "1 项作业已逾期，明天还有 5 项",
                  "逾期 · 美术：小报\n明天 · 数学：练习册第 12 页\n明天 · 背单词\n还有 3 项"},
             Case{{2026, 12, 17},
                  "1 项作业已逾期，今天还有 5 项要交，明天还有 1 项",
                  "逾期 · 美术：小报\n今天 · 数学：练习册第 12 页\n今天 · 背单词\n还有 4 项"},
             Case{{2026, 12, 18},
                  "6 项作业已逾期，今天还有 1 项要交",
                  "逾期 · 美术：小报\n逾期 · 数学：练习册第 12 页\n逾期 · 背单词\n还有 4 项"},
             Case{{2026, 12, 14}, "今天有 1 项作业要交", "美术：小报"},
         }) {
        SCOPED_TRACE(c.today.text());
        auto notice = reminders::dailyNotice(items, c.today);
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->title, c.title);
        EXPECT_EQ(notice->body, c.body);
        EXPECT_EQ(notice->action, reminders::showTomorrowAction);
        EXPECT_EQ(notice->id, reminders::noticeId);
    }
    // Without item 7 there is a single group, so the lines have no label. Five items are due,
    // three are listed and two are counted.
    std::vector<Reminder> onlyTomorrows(items.begin(), items.begin() + 6);
    auto tomorrows = reminders::dailyNotice(onlyTomorrows, {2026, 12, 16});
    ASSERT_TRUE(tomorrows);
    EXPECT_EQ(tomorrows->title, "明天有 5 项作业未完成");
    EXPECT_EQ(tomorrows->body, "数学：练习册第 12 页\n背单词\n物理：实验报告\n还有 2 项");
    EXPECT_FALSE(reminders::dailyNotice(items, {2026, 12, 10})) << "nothing open before the day after tomorrow";
    EXPECT_FALSE(reminders::dailyNotice({{"8", "早忘了的", "历史", {2026, 10, 1}}}, {2026, 12, 16}))
        << "more than a month late is taken as forgotten";
    EXPECT_FALSE(reminders::dailyNotice({}, {2026, 12, 17}));
}

TEST(DailyNotice, ShortensLongLinesAtACharacter) {
    std::string text;
    for (int i = 0; i < 80; ++i) text += "题";
    auto notice = reminders::dailyNotice({{"1", text, "数学", {2026, 12, 17}}}, {2026, 12, 16});
    ASSERT_TRUE(notice);
    EXPECT_LT(notice->body.size(), text.size());
    EXPECT_EQ(notice->body.substr(notice->body.size() - std::string("…").size()), "…");
    // All characters used here take 3 bytes, so a remainder would mean that one was cut in half.
    EXPECT_EQ((notice->body.size() - std::string("数学：…").size()) % 3, 0u);
}

}  // namespace
}  // namespace brevalon
