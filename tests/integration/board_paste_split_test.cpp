// The board page's "粘贴拆分" in the real engine: the local splitter against a corpus of teachers'
// notices (data/notice_corpus.json) through the page's own entry point — how many of the items a careful
// person would write down come out exactly right, that none is dropped and no word goes missing — and the
// review step on a phone-sized screen, long pastes and cuts that never split a character.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>

#include <gtk/gtk.h>

#include "board_page.h"
#include "stores/native_store.h"
#include "test_paths.h"
#include "web_harness.h"

using namespace brevalon;
using brevalon::testing::dayKey;
using brevalon::testing::readFile;
using brevalon::testing::snapshot;
using brevalon::testing::webDir;
using brevalon::testing::WebHarness;
using namespace std::chrono_literals;

namespace {

const std::filesystem::path dataDir = BREVALON_TEST_DATA_DIR;

std::string js(const Json& value) {
    return value.dump();
}

// "YYYY-MM-DD" moved by n days.
std::string addDays(const std::string& day, int n) {
    using namespace std::chrono;
    year_month_day start{year{std::stoi(day.substr(0, 4))}, month{static_cast<unsigned>(std::stoi(day.substr(5, 2)))},
                         std::chrono::day{static_cast<unsigned>(std::stoi(day.substr(8, 2)))}};
    year_month_day moved{sys_days{start} + days{n}};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(moved.year()),
                  static_cast<unsigned>(moved.month()), static_cast<unsigned>(moved.day()));
    return text;
}

// The check's helpers, shared with the Node tests (web/test/notice-check.js), as a script the page can
// run: covered(items, text) and lostWords(notice, items, drop).
std::string checkScript() {
    static const std::string script = [] {
        std::istringstream in(readFile(webDir / "test" / "notice-check.js"));
        std::string line, out;
        while (std::getline(in, line)) out += (line.rfind("export ", 0) == 0 ? line.substr(7) : line) + "\n";
        return out;
    }();
    return script;
}

// The shipped page in a window of the given size, behind the real store, started and settled.
class SplitPage : public brevalon::testing::BoardPage {
public:
    SplitPage(int width, int height) {
        gtk_widget_set_size_request(h.view->widget(), width, height);
        gtk_window_set_default_size(h.window, width, height);
        started = start() && waitFor("!document.querySelector('#list .loading') && window.innerWidth === " +
                                     std::to_string(width));
    }
    // Opens the sheet, pastes text and splits it by the rules; true once the review shows.
    bool split(const std::string& text) {
        eval(
            "document.getElementById('btn-split').click();"
            "document.getElementById('split-text').value = " +
            js(text) +
            ";"
            "document.querySelector('[data-act=do-split]').click(); return true;");
        return waitFor("!document.getElementById('split-step2').hidden");
    }

    bool started = false;
};

}  // namespace

TEST(BoardSplitterCorpus, NoticesSplitIntoTheItemsACarefulPersonWouldWriteDown) {
    auto corpus = Json::parse(readFile(dataDir / "notice_corpus.json"));
    const auto today = corpus.at("today").get<std::string>();
    ASSERT_GE(corpus.at("notices").size(), 40u) << "the corpus is the measure: keep it large";

    SplitPage p(1280, 800);
    ASSERT_TRUE(p.started);
    auto& h = p.h;

    std::size_t total = 0, right = 0, dropped = 0, extra = 0;
    std::set<std::string> levels;
    for (const auto& notice : corpus.at("notices")) {
        const auto id = notice.at("id").get<std::string>();
        SCOPED_TRACE(id);
        levels.insert(notice.at("level").get<std::string>());
        Json expectedTexts = Json::array();
        for (const auto& e : notice.at("expect")) expectedTexts.push_back(e.at(1));
        auto answer =
            h.evaluate(checkScript() + "const items = window.__brevalon.splitNotice(" + js(notice.at("text")) +
                       ", {subjects: " + js(corpus.at("subjectLists").at(notice.at("subjects").get<std::string>())) +
                       ", today: " + js(today) +
                       "});"
                       "return {items: items.map(i => [i.subject, i.text, i.due]),"
                       "  covered: " +
                       js(expectedTexts) +
                       ".map(t => covered(items, t)),"
                       "  lost: lostWords(" +
                       js(notice.at("text")) + ", items, " + js(notice.at("drop")) + ")};");
        ASSERT_TRUE(answer.has_value()) << "splitNotice threw";
        Json unmatched = answer->at("items");
        const auto& expect = notice.at("expect");
        for (std::size_t i = 0; i < expect.size(); ++i) {
            ++total;
            Json wanted =
                Json::array({expect[i][0], expect[i][1],
                             expect[i][2].is_null() ? Json() : Json(addDays(today, expect[i][2].get<int>()))});
            auto hit = std::find(unmatched.begin(), unmatched.end(), wanted);
            if (hit != unmatched.end()) {
                ++right;
                unmatched.erase(hit);
                continue;
            }
            bool isDropped = !answer->at("covered")[i].get<bool>();
            dropped += isDropped;
            std::cout << "  [corpus] " << id << (isDropped ? " DROPPED " : " not exact ") << wanted.dump() << '\n';
        }
        if (!unmatched.empty()) std::cout << "  [corpus] " << id << " gave instead: " << unmatched.dump() << '\n';
        if (answer->at("items").size() > expect.size()) extra += answer->at("items").size() - expect.size();
        EXPECT_EQ(answer->at("lost"), "") << "words of the notice in no item";
    }
    char figure[160];
    std::snprintf(figure, sizeof figure,
                  "%zu of %zu items exactly right (%.1f %%), %zu dropped, %zu extra items, %zu notices", right, total,
                  100.0 * static_cast<double>(right) / static_cast<double>(total), dropped, extra,
                  corpus.at("notices").size());
    std::cout << "[corpus] " << figure << std::endl;
    RecordProperty("corpus", figure);
    EXPECT_EQ(levels, (std::set<std::string>{"primary", "secondary"}));
    EXPECT_EQ(dropped, 0u);
    EXPECT_EQ(extra, 0u) << "chatter or headings taken for homework";
    EXPECT_GE(right * 100, total * 95) << figure;
}

TEST(BoardPasteSplit, WhatFitsNoSubjectIsKeptAndMarkedAndCutsNeverSplitACharacter) {
    SplitPage p(1280, 800);
    ASSERT_TRUE(p.started);
    // Before any subject, after the notes: kept, marked so the review can say why it sits in 其他.
    EXPECT_EQ(
        p.eval("return window.__brevalon.splitNotice('请家长在听写本上签字\\n语文：背诵\\n明天带好直尺\\n随便写点什么',"
               "  {subjects: ['语文', '数学', '其他'], today: '2025-03-05'})"
               ".map(i => [i.subject, i.text, !!i.unsorted, !!i.note]);"),
        Json::parse(R"([["其他","请家长在听写本上签字",true,false],["语文","背诵",false,false],
                              ["其他","明天带好直尺",false,true],["语文","随便写点什么",false,false]])"));
    // 20 000 characters are split; the cut falls between two emoji, not inside one. (Books, not faces: a face
    // closing an item is a tone of voice the splitter leaves out.)
    auto cut = p.eval(
        "const t = '数学：' + 'x'.repeat(19996) + '\\u{1F4DA}\\u{1F4DA}';"
        "const r = window.__brevalon.splitNotice(t, {subjects: ['数学', '其他']});"
        "const s = r[0].text;"
        "return [r.length, Array.from(s).length, s.endsWith('x\\u{1F4DA}'),"
        "  /[\\uD800-\\uDBFF](?![\\uDC00-\\uDFFF])|(^|[^\\uD800-\\uDBFF])[\\uDC00-\\uDFFF]/.test(s)];");
    EXPECT_EQ(cut, Json::parse("[1, 19997, true, false]"));
}

TEST(BoardPasteSplit, TheReviewOnAPhoneGivesEachItemTheFullWidthItsSubjectAndItsDate) {
    SplitPage p(360, 720);
    ASSERT_TRUE(p.started);
    const std::string picked = dayKey(3), tomorrow = dayKey(1), later = dayKey(2);
    // The date picked beside "粘贴拆分" is the default of the batch.
    p.eval("const d = document.getElementById('add-due'); d.value = " + js(picked) + "; return true;");
    ASSERT_TRUE(
        p.split("请家长在听写本上签字\n语文：背诵《春》第一段，要求声音洪亮、不看书\n数学：练习册第5页，明天交\n明天带"
                "好美术用品"));

    auto review = p.eval(
        "const list = document.getElementById('split-review');"
        "return [...list.querySelectorAll('li[data-i]')].map(li => [li.querySelector('select.subj').value,"
        "  li.querySelector('textarea').value, li.querySelector('select.due').value,"
        "  (li.querySelector('.tags') || {textContent: ''}).textContent]);");
    ASSERT_EQ(review.size(), 4u) << review;
    EXPECT_EQ(review[0][0], "其他");
    EXPECT_NE(review[0][3].get<std::string>().find("未归类"), std::string::npos) << review[0];
    EXPECT_EQ(review[1], Json::array({"语文", "背诵《春》第一段，要求声音洪亮、不看书", picked, ""}));
    EXPECT_EQ(review[2][2], tomorrow) << "the date the notice names is the item's own";
    EXPECT_NE(review[2][3].get<std::string>().find("识别到日期"), std::string::npos) << review[2];
    EXPECT_NE(review[3][3].get<std::string>().find("提醒"), std::string::npos) << review[3];
    // What the rules are unsure of (the unsorted line, the note) waits for the user's tick.
    EXPECT_EQ(
        p.eval(
            "return [...document.querySelectorAll('#split-review .check')].map(c => c.getAttribute('aria-checked'));"),
        Json::parse(R"(["false", "true", "true", "false"])"));
    EXPECT_EQ(p.eval("return document.getElementById('split-add').textContent;"), "添加 2 项");

    // Laid out for 360 px: each text as wide as the list, the three controls beside each other, nothing sideways.
    auto layout = p.eval(
        "const list = document.getElementById('split-review'), w = list.getBoundingClientRect().width;"
        "const rows = [...list.querySelectorAll('li[data-i]')].map(li => {"
        "  const r = s => li.querySelector(s).getBoundingClientRect();"
        "  return r('textarea').width >= w - 1 && r('select.subj').top === r('select.due').top &&"
        "    r('.check').right <= r('select.subj').left && r('select.due').right <= window.innerWidth &&"
        "    r('select.subj').width >= 100 && r('select.due').width >= 120 && r('textarea').height >= 40; });"
        "const sheet = document.querySelector('#dlg-split .sheet-body');"
        "return [Math.round(w) >= 320, rows, sheet.scrollWidth <= sheet.clientWidth,"
        "  document.documentElement.scrollWidth <= window.innerWidth];");
    EXPECT_EQ(layout, Json::parse("[true, [true, true, true, true], true, true]"));

    const char* dir = std::getenv("BREVALON_ARTEFACTS");
    auto out = dir ? std::filesystem::path(dir) : std::filesystem::current_path() / "artefacts";
    std::filesystem::create_directories(out);
    p.eval("await new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r))); return true;");
    EXPECT_TRUE(snapshot(p.h.view->webView(), out / "board-split-review-360.png"));

    // A new batch date moves the items without one of their own; an item's own choice stays.
    p.eval(
        "const b = document.getElementById('split-due'); b.value = ''; b.dispatchEvent(new Event('change', {bubbles: "
        "true}));"
        "const d = document.querySelectorAll('#split-review select.due')[1];"
        "d.value = " +
        js(later) +
        "; d.dispatchEvent(new Event('change', {bubbles: true}));"
        "const s = document.querySelectorAll('#split-review select.subj')[0]; s.value = '数学';"
        "s.dispatchEvent(new Event('change', {bubbles: true}));"  // choosing its subject takes the unsorted item
        "const b2 = document.getElementById('split-due'); b2.value = " +
        js(tomorrow) +
        ";"
        "b2.dispatchEvent(new Event('change', {bubbles: true}));"
        "document.getElementById('split-add').click(); return true;");
    ASSERT_TRUE(WebHarness::spinUntil([&] { return p.storedItems().size() == 3; }, 10s)) << p.storedItems();
    Json got = Json::array();
    for (const auto& it : p.storedItems()) got.push_back({it["subject"], it["due"]});
    EXPECT_EQ(got, Json::parse("[[\"数学\",\"" + tomorrow + "\"],[\"语文\",\"" + later + "\"],[\"数学\",\"" + tomorrow +
                               "\"]]"));
}

TEST(BoardPasteSplit, LongPastesAreKeptWholeOrTheCutIsSaid) {
    SplitPage p(1280, 800);
    ASSERT_TRUE(p.started);
    // 5 000 characters pasted into the one-line field (its limit is 2 000) go to the splitter whole.
    auto moved = p.eval(
        "const t = '语文：' + '读'.repeat(4996) + '\\u{1F4DA}', f = document.getElementById('add-text');"
        "const ev = new Event('paste', {bubbles: true, cancelable: true});"
        "Object.defineProperty(ev, 'clipboardData', {value: {getData: () => t}});"
        "f.dispatchEvent(ev);"
        "return [ev.defaultPrevented, f.value, document.getElementById('dlg-split').open,"
        "  document.getElementById('split-text').value === t];");
    EXPECT_EQ(moved, Json::parse(R"([true, "", true, true])"));
    p.eval("document.querySelector('[data-act=do-split]').click(); return true;");
    ASSERT_TRUE(p.waitFor("!document.getElementById('split-step2').hidden"));
    p.eval("document.getElementById('split-add').click(); return true;");
    ASSERT_TRUE(WebHarness::spinUntil([&] { return p.storedItems().size() == 1; }, 10s));
    const auto text = p.storedItems()[0]["text"].get<std::string>();
    EXPECT_EQ(text.size(), 4996u * 3 + 4) << "every character kept, the emoji whole";

    // A short single line still goes into the field as typed text would.
    EXPECT_EQ(p.eval("const f = document.getElementById('add-text'), ev = new Event('paste', {cancelable: true});"
                     "Object.defineProperty(ev, 'clipboardData', {value: {getData: () => '练习册第5页'}});"
                     "f.dispatchEvent(ev); return ev.defaultPrevented;"),
              false);

    // Past what the rules read at once, the review says what was left out.
    ASSERT_TRUE(p.split("数学：" + std::string(30000, 'x')));
    auto source = p.eval("return document.getElementById('split-source').textContent;").get<std::string>();
    EXPECT_NE(source.find("只拆分了前 20000 字"), std::string::npos) << source;
}
