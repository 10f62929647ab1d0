// The board's list in the real engine: undo of every change, overdue items first, the day moving on at
// midnight, search and subject filter, any due date, the subject row, full screen, keyboard and focus.
#include <gtest/gtest.h>

#include <adwaita.h>

#include "board_page.h"

using namespace brevalon;
using namespace brevalon::testing;
using namespace std::chrono_literals;

namespace {

// A row to put in the store. The id is used unquoted in selectors such as .item[data-id=a], so it
// has to be a valid CSS identifier, which rules out one that starts with a digit.
struct Seed {
    const char* id;
    const char* subject;
    const char* text;
    int due;  // days from today; 99 = no date
    bool done;
};

// Due dates are worked out from the real current day, so a seed with due -3 is three days old
// whenever the test runs. The created numbers count up from 1 in the order given, which keeps the
// rows distinct in age.
Json seedItems(std::initializer_list<Seed> seeds) {
    Json items = Json::array();
    int created = 1;
    for (const auto& s : seeds)
        items.push_back({{"id", s.id},
                         {"subject", s.subject},
                         {"text", s.text},
                         {"due", s.due == 99 ? Json() : Json(dayKey(s.due))},
                         {"done", s.done},
                         {"created", created++}});
    return items;
}

// Starts the page on a store holding items, at a window size, and waits until they show.
void startWith(BoardPage& p, const Json& items, int width = 360, int height = 720) {
    // Items and preferences go into the store before the page loads, because the page is meant to
    // find them there at start-up.
    p.h.store->set(items, "board.items");
    p.h.store->set(Json{{"view", "all"}}, "board.prefs");
    // The size request sets the least the view may take and the default size sets the window
    // around it. The wait below checks that the page really got this width, since the phone and
    // desktop layouts depend on it.
    gtk_widget_set_size_request(p.h.view->widget(), width, height);
    gtk_window_set_default_size(p.h.window, width, height);
    // ASSERT needs a function that returns void, and it leaves only this helper. A test that calls
    // it goes on, with the failure recorded.
    ASSERT_TRUE(p.start());
    p.configure(defaultConfig);
    ASSERT_TRUE(p.waitFor("document.querySelectorAll('.item').length === " + std::to_string(items.size()) +
                          " && window.innerWidth === " + std::to_string(width)));
}

// Gives the texts in document order, so comparing them with an array checks the sorting and
// grouping as well as the content.
Json texts(BoardPage& p, const std::string& selector = "#list .item .t") {
    return p.eval("return [...document.querySelectorAll(" + js(selector) + ")].map(e => e.textContent);");
}

// Names the focused element in one string: "body", a row's id with the action of its button such
// as "b:delete", or else the element's id or tag name. Anything that isn't a string is dumped, so
// a failed comparison still shows what came back.
std::string activeDescription(BoardPage& p) {
    auto d = p.eval(
        "const a = document.activeElement, row = a && a.closest('.item');"
        "return a === document.body ? 'body' : (row ? row.getAttribute('data-id') + ':' + a.getAttribute('data-act')"
        " : a.id || a.tagName);");
    return d.is_string() ? d.get<std::string>() : d.dump();
}

// Only builds the script; the caller has to pass it to eval. The event bubbles so that handlers
// further up see it. A key event made by a script doesn't set off the browser's own default
// action, so what follows an Escape or Ctrl+Z here is the work of the page's handlers.
std::string keyDown(const char* key, bool ctrl = false) {
    return std::string("(document.activeElement || document.body).dispatchEvent(new KeyboardEvent('keydown', {key: '") +
           key + "', ctrlKey: " + (ctrl ? "true" : "false") + ", bubbles: true, cancelable: true})); return true;";
}

}  // namespace

// Each step makes one change from the same three rows and undoes it, so the steps can run in a row
// on one page. The stored items are compared with a copy taken before the change, which checks
// undo by its effect on the data and not just on the screen.
TEST(BoardList, EveryChangeCanBeUndoneByKeyboardButtonOrToast) {
    BoardPage p;
    startWith(p, seedItems({{"a", "数学", "练习册第 12 页", 1, false},
                            {"b", "语文", "背诵《春》", 2, true},
                            {"c", "英语", "抄写单词", 99, false}}));
    // The undo button sits in the header, ahead of the list in the tab order, and is off while there is nothing to
    // undo.
    EXPECT_EQ(
        p.eval("const b = document.getElementById('btn-undo');"
               "return [b.disabled, !!b.closest('header'),"
               " !!(b.compareDocumentPosition(document.querySelector('.item')) & Node.DOCUMENT_POSITION_FOLLOWING)];"),
        Json::parse("[true, true, true]"));

    struct Step {
        const char* change;  // script making one change
        const char* label;   // what the undo button then says
        const char* how;     // how it is undone: "ctrl-z", "button" or "toast"
    };
    // The batch in the last step has three entries, but one holds nothing but spaces, so two items
    // are added and the label has to say 2. The clear step has something to remove because b is
    // seeded as done.
    const Step steps[] = {
        {"document.querySelector('[data-subject=数学]').click(); document.getElementById('add-text').value = '新加的';"
         "document.getElementById('add-btn').click(); document.activeElement.blur();",
         "撤销添加", "ctrl-z"},
        {"document.querySelector('.item[data-id=a] .body').click(); document.getElementById('edit-text').value = "
         "'改过的';"
         "document.getElementById('edit-due').value = '';"
         "document.getElementById('edit-save').click();",
         "撤销编辑", "button"},
        {"document.querySelector('.item[data-id=a] .check').click();", "撤销完成标记", "ctrl-z"},
        {"document.querySelector('.item[data-id=c] .del').click();", "撤销删除", "toast"},
        {"document.getElementById('btn-clear-done').click();", "撤销清除已完成", "button"},
        {"window.__brevalon.addBatch([{subject: '数学', text: '口算 20 题', due: null}, {subject: '其他', text: "
         "'带美术用品'},"
         " {subject: '语文', text: '  '}]);",
         "撤销添加 2 项", "toast"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.label);
        ASSERT_TRUE(p.waitForStored([](const Json& items) { return items.size() == 3; }));
        // Taken after the wait for three items, so it holds the restored state and not one from
        // the middle of the previous step.
        auto before = p.storedItems();
        p.eval(std::string(s.change) + " return true;");
        // The page saves through the bridge, so the change reaches the store a little later. Any
        // difference from the copy counts, because an edit or a tick leaves the number of items at
        // three.
        ASSERT_TRUE(p.waitForStored([&](const Json& items) { return items != before; }));
        EXPECT_EQ(p.eval("return document.getElementById('btn-undo').getAttribute('aria-label');"), s.label);
        // Focus is dropped first because Ctrl+Z inside a field with text belongs to that field and
        // wouldn't reach the list's undo.
        if (std::string(s.how) == "ctrl-z") {
            p.eval("document.activeElement && document.activeElement.blur(); return true;");
            p.eval(keyDown("z", true));
        } else if (std::string(s.how) == "button") {
            p.eval("document.getElementById('btn-undo').click(); return true;");
        } else {
            // The selector asks for a toast that is showing and has a visible button, so a stale
            // or hidden toast stops the test before the click.
            ASSERT_EQ(p.eval("return document.querySelector('#toast.show button:not([hidden])').textContent;"), "撤销");
            p.eval("document.querySelector('#toast button').click(); return true;");
        }
        // The whole array has to match, so a restored item must come back at its old position with
        // its old id, date and creation number.
        EXPECT_TRUE(p.waitForStored([&](const Json& items) { return items == before; })) << p.storedItems().dump();
        EXPECT_TRUE(p.waitFor("document.querySelectorAll('.item').length === 3"));
    }
    // Six changes and six undos leave nothing to take back, which also shows that an undo doesn't
    // count as a new change.
    EXPECT_EQ(p.eval("return document.getElementById('btn-undo').disabled;"), true) << "everything was undone";

    // Ctrl+Z in a field that holds text is the field's own undo; the items stay.
    p.add("数学", "第四项");
    ASSERT_TRUE(p.waitForStored([](const Json& items) { return items.size() == 4; }));
    p.eval("const f = document.getElementById('add-text'); f.value = '正在写'; f.focus(); return true;");
    p.eval(keyDown("z", true));
    // An undo would be written before the next change is: once that change is stored, the
    // fourth item must still be there.
    p.add("数学", "第五项");
    // Reads the store afresh on each call, so it can be polled below.
    auto stored = [&](const char* text) {
        return countWhere(p.storedItems(), [&](const Json& it) { return it["text"] == text; });
    };
    ASSERT_TRUE(WebHarness::spinUntil([&] { return stored("第五项") == 1; }, 10s));
    EXPECT_EQ(stored("第四项"), 1u);
    // Three seeded items plus the fourth and the fifth.
    EXPECT_EQ(p.storedItems().size(), 5u);
}

// The seeds cover each kind of due date: two open overdue items, an old one that is done, one for
// today, one for tomorrow and one without a date.
TEST(BoardList, OverdueItemsComeFirstAndEachDueDateIsSaidOnce) {
    BoardPage p;
    startWith(p, seedItems({{"t", "英语", "今天交的", 0, false},
                            {"o1", "语文", "一天前的", -1, false},
                            {"m", "数学", "明天交的", 1, false},
                            {"o3", "数学", "三天前的", -3, false},
                            {"d", "数学", "早就做完的", -5, true},
                            {"n", "其他", "没有日期的", 99, false}}));
    // After the overdue group, the subjects follow the order of the configuration and not of the
    // seeds. 语文 has no group of its own, because its one item is overdue and already shows at the
    // top.
    EXPECT_EQ(p.eval("return [...document.querySelectorAll('#list .group')].map(g => g.getAttribute('aria-label'));"),
              Json::parse(R"(["已逾期","数学","英语","其他"])"));
    EXPECT_EQ(texts(p, "#list .group.overdue .t"), Json::parse(R"(["三天前的","一天前的"])")) << "oldest first";
    // The item from five days ago is done, so only the two open ones count.
    EXPECT_EQ(p.eval("return [...document.querySelectorAll('.item.overdue')].length;"), 2);
    EXPECT_EQ(p.eval("return getComputedStyle(document.querySelector('.item.overdue')).boxShadow !== 'none';"), true)
        << "overdue rows are marked";

    // The meta line of each row: the due date once, as a badge for today and past dates.
    auto meta = [&](const char* id) {
        // textContent joins the parts of the line without spaces between elements, which is why a
        // subject and its badge read as one run of text below.
        return p.eval(std::string("return document.querySelector('.item[data-id=") + id + "] .m').textContent;");
    };
    EXPECT_EQ(meta("t"), "今天截止");
    EXPECT_EQ(meta("m"), "截止 明天");
    EXPECT_EQ(meta("n"), "未设截止日期");
    // rfind with position 0 is a starts-with test. The subject has to come first because rows of
    // different subjects share this group.
    auto late = meta("o3").get<std::string>();
    EXPECT_EQ(late.rfind("数学逾期 3 天", 0), 0u) << late << ": the subject shows in the overdue group";
    EXPECT_EQ(late.find("截止"), std::string::npos) << late;
    // The expected date is built in the page from its own clock, with the month raised by one
    // because getMonth counts from 0.
    EXPECT_EQ(meta("d"), "截止 " + p.eval("const d = new Date(); d.setDate(d.getDate() - 5);"
                                          "return (d.getMonth() + 1) + '月' + d.getDate() + '日';")
                                       .get<std::string>())
        << "a done item is not overdue";

    // Ticking an overdue item keeps it in place; the group's count follows.
    p.eval("document.querySelector('.item[data-id=o1] .check').click(); return true;");
    // The group had two open items, so ticking one leaves 1. The count is read straight after the
    // click, which means the page has to redraw within the click itself.
    EXPECT_EQ(p.eval("return document.querySelector('.group.overdue .cnt').textContent;"), "1 项待完成");
}

TEST(BoardList, SearchAndSubjectFilterNarrowTheView) {
    BoardPage p;
    startWith(p, seedItems({{"a", "英语", "抄写 Unit 3 单词", 1, false},
                            {"b", "英语", "听录音", 1, false},
                            {"c", "语文", "生字词听写", 2, false},
                            {"d", "数学", "口算", 0, true}}));
    // The shown field is a JSON array of the texts expected on screen, in order. An empty query or
    // subject means no restriction.
    struct Case {
        const char* query;
        const char* subject;
        const char* shown;
    };
    // The expected order follows the configured subjects (语文, 数学, 英语), not the seeds. The last
    // case has to be one that finds nothing, because the checks after the loop look at the empty
    // state it leaves behind.
    const Case cases[] = {
        {"", "", R"(["生字词听写","口算","抄写 Unit 3 单词","听录音"])"},
        {"听", "", R"(["生字词听写","听录音"])"},
        {"unit 单词", "", R"(["抄写 Unit 3 单词"])"},      // every word, any case
        {"英语", "", R"(["抄写 Unit 3 单词","听录音"])"},  // the subject counts as text
        {"", "英语", R"(["抄写 Unit 3 单词","听录音"])"},
        {"听", "英语", R"(["听录音"])"},
        {"听", "数学", "[]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.query) + "|" + c.subject);
        // Setting a value from a script fires no event, so input and change are sent by hand. Both
        // controls are set in each round, so no case inherits a filter from the one before.
        p.eval(std::string("const s = document.getElementById('search'); s.value = ") + js(c.query) +
               "; s.dispatchEvent(new Event('input', {bubbles: true}));"
               "const f = document.getElementById('filter-subject'); f.value = " +
               js(c.subject) + "; f.dispatchEvent(new Event('change', {bubbles: true})); return true;");
        EXPECT_EQ(texts(p), Json::parse(c.shown));
    }
    // Nothing found says so and offers the way back.
    EXPECT_EQ(p.eval("return document.querySelector('#list .empty h3').textContent;"), "没有找到匹配的作业");
    // One button has to reset both the search and the subject; focus goes to the search field,
    // since the button itself disappears with the empty state.
    p.eval("document.querySelector('[data-act=clear-filters]').click(); return true;");
    EXPECT_EQ(texts(p).size(), 4u);
    EXPECT_EQ(p.eval("return [document.getElementById('search').value, document.getElementById('filter-subject').value,"
                     " document.activeElement.id];"),
              Json::parse(R"(["", "", "search"])"));
    // Tabs still count the whole view.
    EXPECT_EQ(p.eval("return document.querySelector('#tab-all .n').textContent;"), "3");
}

// The page's Date is replaced by one that runs at normal speed with an offset, starting 800 ms
// before midnight. The seeds still use the real day, so crossing midnight makes tomorrow's item
// due today and today's item overdue.
TEST(BoardList, TheDayMovesOnAtMidnightAndAfterAWake) {
    BoardPage p;
    startWith(p, seedItems({{"m", "数学", "明天交的", 1, false}, {"t", "语文", "今天交的", 0, false}}));
    // The page's clock, set a moment before midnight; the page re-arms its timer on the next redraw.
    p.eval(
        "const Real = Date; const t = new Real(); t.setHours(23, 59, 59, 200); window.__offset = t - Real.now();"
        "window.Date = class extends Real {"
        "  constructor(...a) { if (a.length) super(...a); else super(Real.now() + window.__offset); }"
        "  static now() { return Real.now() + window.__offset; } };"
        "document.dispatchEvent(new Event('visibilitychange')); return true;");
    auto label = [&] { return p.eval("return document.getElementById('today-label').textContent;"); };
    // Uses the page's replaced Date, so the expected label follows the fake clock, including the
    // jump of three days later on.
    auto longDate = [&](int days) {
        return p.eval("const d = new Date(); d.setDate(d.getDate() + " + std::to_string(days) +
                      ");"
                      "return (d.getMonth() + 1) + '月' + d.getDate() + '日 ' + "
                      "['周日','周一','周二','周三','周四','周五','周六'][d.getDay()];");
    };
    // Has to be read right after the clock is set, because the day changes 800 ms later and the
    // comparison below needs the old label.
    auto beforeMidnight = label();
    // Waits for the fake clock alone to pass midnight, which keeps a clock that isn't running
    // apart from a page that fails to notice the new day.
    ASSERT_TRUE(p.waitFor("new Date().getHours() === 0")) << "the fake clock runs";
    // No event: only the page's own timer moves it on.
    EXPECT_TRUE(p.waitFor("document.getElementById('today-label').textContent === " + longDate(0).dump()));
    EXPECT_NE(label(), beforeMidnight);
    EXPECT_EQ(p.eval("return document.querySelector('.item[data-id=m] .m').textContent;"), "今天截止");
    EXPECT_EQ(p.eval("return document.querySelector('.item[data-id=t]').classList.contains('overdue');"), true);
    EXPECT_EQ(p.eval("return document.getElementById('add-due').value === window.__brevalon.nextSchoolDay();"), true)
        << "the add row's default date moved on";

    // Asleep for three days: waking (focus) catches up at once.
    p.eval("window.__offset += 3 * 86400000; window.dispatchEvent(new Event('focus')); return true;");
    // Checked without waiting, so the focus handler has to redraw before it returns.
    EXPECT_EQ(label(), longDate(0));
    // The item was due on the day after the start. The clock is now on that day plus three, hence
    // 3 days.
    EXPECT_EQ(p.eval("return document.querySelector('.item[data-id=m] .badge.over').textContent;"), "逾期 3 天");
}

TEST(BoardList, AnyDueDateCanBePickedAndEscapeKeepsTheOldOne) {
    BoardPage p;
    startWith(p, seedItems({{"a", "数学", "练习册", 1, false}}));
    auto far = dayKey(400);
    // Chooses the "pick" entry of a select, fills the date field that takes its place and presses
    // a key. The six results are: focus was on a date field, the select was hidden, then the
    // select's value afterwards, whether it is still hidden, whether it has focus again, and
    // whether a date field is left over.
    auto pick = [&](const char* select, const std::string& value, const char* key) {
        return p.eval(std::string("const s = document.getElementById('") + select +
                      "'); s.value = 'pick';"
                      "s.dispatchEvent(new Event('change', {bubbles: true}));"
                      "const i = document.activeElement; const shown = [i.classList.contains('date-pick'), s.hidden];"
                      "i.value = " +
                      js(value) +
                      ";"
                      "i.dispatchEvent(new KeyboardEvent('keydown', {key: '" +
                      key +
                      "', bubbles: true, cancelable: true}));"
                      "return shown.concat([s.value, s.hidden, document.activeElement === s, "
                      "!!document.querySelector('.date-pick')]);");
    };
    auto chosen = p.eval("return document.getElementById('add-due').value;");
    // Escape throws away the typed date: the select shows again with its earlier value and focus,
    // and the date field is gone.
    EXPECT_EQ(pick("add-due", far, "Escape"), Json::array({true, true, chosen, false, true, false}));
    EXPECT_EQ(pick("add-due", far, "Enter"), Json::array({true, true, far, false, true, false}));
    // An engine without date inputs reports the type of such an input as "text", so this tells
    // which kind of field the page is working with.
    if (p.eval("const i = document.createElement('input'); i.type = 'date'; return i.type;") != "date") {
        // Without a date control the field takes typed dates.
        EXPECT_EQ(pick("add-due", "3/1", "Enter")[2].get<std::string>().substr(5), "03-01") << "a typed month and day";
        // substr(5) drops the year and its dash, leaving "03-01". The text can't be read as a
        // date, so the value from the previous pick has to stay.
        EXPECT_EQ(pick("add-due", "明年吧", "Enter")[2].get<std::string>().substr(5), "03-01")
            << "nonsense keeps the date";
    }
    // Picked again because the typed dates above may have moved the select off the far date.
    pick("add-due", far, "Enter");
    p.add("数学", "一年多以后");
    ASSERT_TRUE(p.waitForStored(
        [&](const Json& items) { return countWhere(items, [&](const Json& it) { return it["due"] == far; }) == 1; }));

    // In the edit sheet, Escape in the date field closes the field, not the sheet.
    p.eval("document.querySelector('.item[data-id=a] .body').click(); return true;");
    // A date in the past is accepted too, here 30 days back.
    auto past = dayKey(-30);
    EXPECT_EQ(pick("edit-due", past, "Enter")[2], past);
    // The sheet still holds the past date from the line above, so Escape has to bring back that
    // one and not the item's original date.
    EXPECT_EQ(pick("edit-due", far, "Escape")[2], past);
    EXPECT_EQ(p.eval("return document.getElementById('dlg-edit').open;"), true);
    p.eval("document.getElementById('edit-save').click(); return true;");
    ASSERT_TRUE(p.waitForStored([&](const Json& items) {
        return countWhere(items, [&](const Json& it) { return it["id"] == "a" && it["due"] == past; }) == 1;
    }));
}

TEST(BoardList, TheListAppearsWithoutALoadingLineWhenTheStoreAnswersAtOnce) {
    // Checks the source text itself, because once the page runs the line may already have been
    // replaced by the items.
    EXPECT_NE(readFile(webDir / "board.html").find("<span hidden>正在读取作业…</span>"), std::string::npos)
        << "the loading line starts hidden";
    BoardPage p;
    p.h.store->set(seedItems({{"a", "数学", "练习册", 1, false}}), "board.items");
    ASSERT_TRUE(p.start());
    // The first look after "ready": the items, or a loading line nobody can see yet.
    EXPECT_EQ(
        p.eval("return !!document.querySelector('.item') || !!document.querySelector('#list .loading span[hidden]');"),
        true);
    ASSERT_TRUE(p.waitFor("!!document.querySelector('.item')"));
    // The page's timer that would show the line runs before its first list of reminders is sent.
    ASSERT_TRUE(p.h.waitForMessage("reminders"));
    // innerText leaves out text that isn't rendered, so a loading line that is in the document but
    // hidden doesn't count.
    EXPECT_EQ(p.eval("return document.body.innerText.includes('正在读取');"), false);
}

TEST(BoardList, SubjectRowScrollsByWheelAndDragOnAPhone) {
    BoardPage p;
    startWith(p, seedItems({{"a", "数学", "练习册", 1, false}}));
    p.eval("document.getElementById('add-text').focus(); return true;");  // the add card unfolds on a phone
    auto scroll = [&] { return p.eval("return document.getElementById('chips').scrollLeft;").get<double>(); };
    // Without overflow the row couldn't scroll, and the checks below would say nothing about the
    // wheel or the drag.
    ASSERT_EQ(p.eval("const r = document.getElementById('chips'); return r.scrollWidth > r.clientWidth;"), true);
    p.eval(
        "document.getElementById('chips').dispatchEvent(new WheelEvent('wheel', {deltaY: 120, bubbles: true, "
        "cancelable: true}));"
        "return true;");
    // A vertical wheel turn of 120 has to move the row sideways by more than 100 px.
    EXPECT_GT(scroll(), 100);
    auto picked = p.eval("return document.querySelector('#chips [aria-checked=true]').textContent;");
    // A mouse drag to the left from over a chip: the row follows, and letting go picks nothing.
    p.eval(
        "const r = document.getElementById('chips'), c = r.querySelectorAll('.chip')[4], b = c.getBoundingClientRect();"
        "const ev = (type, x) => c.dispatchEvent(new PointerEvent(type, {pointerType: 'mouse', pointerId: 1, button: 0,"
        "  clientX: x, clientY: b.top + 5, bubbles: true, cancelable: true}));"
        "ev('pointerdown', b.left + 5); ev('pointermove', b.left + 60); ev('pointermove', b.left + 105); "
        "ev('pointerup', b.left + 105);"
        "c.click(); return true;");
    // The pointer goes from 5 to 105 px past the chip's left edge, which pulls the row back by 100
    // px: from about 120 to about 20. The click sent after the pointer is released stands for the
    // one a browser adds, and the page has to ignore it.
    EXPECT_LT(scroll(), 30);
    EXPECT_EQ(p.eval("return document.querySelector('#chips [aria-checked=true]').textContent;"), picked);
    // Chips follow the configured subjects, so index 2 is 英语. This also shows that ignoring the
    // click after a drag doesn't carry over to the next click.
    p.eval("document.querySelectorAll('#chips .chip')[2].click(); return true;");
    EXPECT_EQ(p.eval("return document.querySelector('#chips [aria-checked=true]').textContent;"), "英语")
        << "a tap still picks";

    // Full screen hides the add card but keeps the date tabs.
    p.eval("document.getElementById('btn-fullscreen').click(); return true;");
    EXPECT_EQ(
        p.eval(
            "return [document.querySelector('.add').offsetHeight, document.getElementById('tabs').offsetHeight > 40];"),
        Json::parse("[0, true]"));
}

TEST(BoardList, OnADesktopEverySubjectChipShows) {
    BoardPage p;
    startWith(p, seedItems({{"a", "数学", "练习册", 1, false}}), 1280, 800);
    // Collects the names of chips that stick out of the row, so a failure says which ones. Half a
    // pixel is allowed on the right for fractional widths.
    EXPECT_EQ(p.eval("const r = document.getElementById('chips'), box = r.getBoundingClientRect();"
                     "return [...r.querySelectorAll('.chip')].filter(c => { const b = c.getBoundingClientRect();"
                     "  return b.left < box.left || b.right > box.right + 0.5; }).map(c => c.textContent);"),
              Json::array())
        << "no chip cut off, 其他 included";
}

TEST(BoardKeyboard, ControlsAreNamedSheetsCloseOnEscapeAndFocusComesBack) {
    BoardPage p;
    startWith(
        p, seedItems(
               {{"a", "数学", "练习册", 1, false}, {"b", "数学", "口算", 1, false}, {"c", "数学", "试卷", 2, false}}));
    // Every control the user can reach has a name; icon buttons through aria-label.
    const char* unnamed =
        "return [...document.querySelectorAll('button, input, select, textarea, [tabindex]')].filter(e => {"
        "  if (!e.getClientRects().length || e.closest('[hidden]')) return false;"
        "  const label = e.getAttribute('aria-label') || (e.labels && e.labels.length && e.labels[0].textContent)"
        "    || (e.getAttribute('aria-labelledby') && "
        "document.getElementById(e.getAttribute('aria-labelledby')).textContent)"
        "    || (e.querySelector('svg') ? '' : e.textContent);"
        "  return !label || !label.trim(); }).map(e => e.outerHTML.slice(0, 80));";
    // A name may come from aria-label, a label element, aria-labelledby or the visible text. A
    // control with an icon in it gets no credit for its text, and hidden controls are skipped.
    EXPECT_EQ(p.eval(unnamed), Json::array());
    // Unlike the check above, this one takes in icon buttons that aren't on screen at the moment.
    EXPECT_EQ(
        p.eval("return [...document.querySelectorAll('.icon-btn')].filter(b => !b.getAttribute('aria-label')).length;"),
        0);

    // Edit sheet: Escape closes it and focus goes back to the row that opened it.
    p.eval("const b = document.querySelector('.item[data-id=b] .body'); b.focus(); b.click(); return true;");
    EXPECT_EQ(activeDescription(p), "edit-text");
    EXPECT_EQ(p.eval("return document.activeElement.matches(':focus-visible');"), true);
    p.eval(keyDown("Escape"));
    EXPECT_TRUE(p.waitFor("!document.getElementById('dlg-edit').open"));
    EXPECT_TRUE(p.waitFor("document.activeElement.closest('.item[data-id=b]') !== null"));
    // The description includes the action, so focus has to be on the same button that opened the
    // sheet and not just somewhere in the row.
    EXPECT_EQ(activeDescription(p), "b:edit");

    // Saving redraws the list; focus still finds the row.
    p.eval(
        "document.activeElement.click(); document.getElementById('edit-text').value = '口算 30 题';"
        "document.getElementById('edit-save').click(); return true;");
    // The redraw may replace the row's elements, so the row is looked up by its id instead of by
    // the element that had focus before.
    EXPECT_TRUE(
        p.waitFor("document.activeElement.closest && document.activeElement.closest('.item[data-id=b]') !== null"));

    // The paste sheet gives focus back to its button.
    p.eval("const b = document.getElementById('btn-split'); b.focus(); b.click(); return true;");
    EXPECT_EQ(activeDescription(p), "split-text");
    p.eval(keyDown("Escape"));
    EXPECT_TRUE(p.waitFor("document.activeElement.id === 'btn-split'"));

    // Deleting a row moves focus to the same button on the next row, or the previous one at the end.
    p.eval("const d = document.querySelector('.item[data-id=a] .del'); d.focus(); d.click(); return true;");
    EXPECT_EQ(activeDescription(p), "b:delete");
    p.eval("const d = document.querySelector('.item[data-id=c] .del'); d.focus(); d.click(); return true;");
    // With a gone and c at the end of the list, the only neighbour left for focus is b.
    EXPECT_EQ(activeDescription(p), "b:delete");
    // Deleting from the sheet: focus comes back to the list, not to a row that is gone.
    p.eval(
        "const e = document.querySelector('.item[data-id=b] .body'); e.focus(); e.click();"
        "document.getElementById('edit-delete').click(); return true;");
    EXPECT_TRUE(p.waitFor("!document.getElementById('dlg-edit').open && document.activeElement !== document.body"));
    // That was the last row, so there is no neighbour to go to and the add field takes the focus.
    EXPECT_EQ(activeDescription(p), "add-text");
    // And undo brings the row back with focus on it.
    p.eval("document.activeElement.blur(); document.getElementById('btn-undo').click(); return true;");
    EXPECT_EQ(activeDescription(p), "b:edit");
}

TEST(BoardPhone, OnAPhoneTheListComesFirstAndEveryTargetIsATouchTarget) {
    BoardPage p;
    startWith(p, seedItems({{"a", "语文", "背诵《春》第一段", 1, false},
                            {"b", "语文", "抄写生字两遍", 1, false},
                            {"c", "语文", "预习第 6 课", 2, false},
                            {"d", "数学", "练习册第 12 页", 1, false},
                            {"e", "数学", "口算 20 题", 1, false},
                            {"f", "数学", "订正试卷", 3, false},
                            {"g", "英语", "抄写 Unit 3 单词", 1, false},
                            {"h", "英语", "听读课文", 2, false}}));
    // Counts a row only if its top and bottom edges are both inside the window, so one cut off at
    // the bottom doesn't help.
    const char* wholeRows =
        "return [...document.querySelectorAll('.item')].filter(r => { const b = r.getBoundingClientRect();"
        "  return b.top >= 0 && b.bottom <= innerHeight; }).length;";
    EXPECT_GE(p.eval(wholeRows).get<int>(), 5) << "five items or more in view when the board opens";
    // An element that isn't rendered has no client rectangles, so a 0 means the part is folded
    // away.
    const char* folded =
        "return [document.getElementById('chips').getClientRects().length,"
        "  document.getElementById('add-due').getClientRects().length];";
    EXPECT_EQ(p.eval(folded), Json::parse("[0, 0]")) << "the add card shows only its field";

    // Using the field unfolds the card: subjects, date and 粘贴拆分 come.
    p.eval("document.getElementById('add-text').focus(); return true;");
    EXPECT_TRUE(
        p.waitFor("document.getElementById('chips').getClientRects().length > 0 &&"
                  " document.getElementById('add-due').getClientRects().length > 0"));
    // Every control a finger can reach is at least 44 by 44 px.
    const char* small =
        "return [...document.querySelectorAll('button, input, select, textarea, [role=tab], [role=radio]')]"
        ".filter(e => e.getClientRects().length && !e.closest('dialog:not([open])')).filter(e => {"
        "  const b = e.getBoundingClientRect(); return b.width < 44 || b.height < 44; })"
        ".map(e => (e.id || e.className || e.tagName) + ' ' + e.getBoundingClientRect().width + 'x' +"
        "  e.getBoundingClientRect().height);";
    EXPECT_EQ(p.eval(small), Json::array());
    p.eval("document.querySelector('.item[data-id=a] .body').click(); return true;");
    // The filter leaves out controls in closed dialogs only, so with the sheet open its fields and
    // buttons are measured as well.
    EXPECT_EQ(p.eval(small), Json::array()) << "in the edit sheet too";
    p.eval(keyDown("Escape"));
    ASSERT_TRUE(p.waitFor("!document.getElementById('dlg-edit').open"));

    // Leaving it empty folds it again; with text typed it stays open.
    p.eval("document.getElementById('add-text').value = '练习'; document.activeElement.blur(); return true;");
    // Nothing is supposed to happen here, so there is no condition to wait for. The short pause
    // gives a delayed fold the chance to show itself before the check.
    p.eval("await new Promise(r => setTimeout(r, 20)); return true;");
    EXPECT_EQ(p.eval("return document.getElementById('chips').getClientRects().length > 0;"), true);
    p.eval(
        "document.getElementById('add-text').value = ''; document.getElementById('add-text').focus();"
        "document.activeElement.blur(); return true;");
    EXPECT_TRUE(p.waitFor("document.getElementById('chips').getClientRects().length === 0"));

    const char* dir = std::getenv("BREVALON_ARTEFACTS");
    auto out = dir ? std::filesystem::path(dir) : std::filesystem::current_path() / "artefacts";
    std::filesystem::create_directories(out);
    // Two animation frames let the folded card be drawn before the picture is taken.
    p.eval("await new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r))); return true;");
    EXPECT_TRUE(snapshot(p.h.view->webView(), out / "board-phone-opens-360.png"));
}

// The picker is set five days ahead and the first text says 后天, the day after tomorrow, so the two
// sources disagree and the stored date shows which one wins.
TEST(BoardList, QuickAddReadsTheDueDateInItsTextAndThePickerGoesBack) {
    BoardPage p;
    startWith(p, seedItems({{"a", "数学", "练习册", 1, false}}));
    const std::string inTwoDays = dayKey(2), inFiveDays = dayKey(5);
    p.eval("document.getElementById('add-due').value = " + js(inFiveDays) + "; return true;");
    p.add("数学", "练习册第5页 后天交");
    p.add("数学", "口算 20 题");
    ASSERT_TRUE(p.waitForStored([](const Json& items) { return items.size() == 3; }));
    auto stored = p.storedItems();
    // Index 0 is the seeded item; the two added ones follow in the order they were added.
    EXPECT_EQ(stored[1]["text"], "练习册第5页 后天交") << "the phrase stays in the text";
    EXPECT_EQ(stored[1]["due"], inTwoDays) << "the date in the text wins over the picker's";
    // The second text names no date, so it shows what the picker fell back to after the first add.
    EXPECT_EQ(stored[2]["due"], p.eval("return window.__brevalon.nextSchoolDay();"))
        << "the picked date does not stick to the next add";
    EXPECT_EQ(p.eval("return document.getElementById('add-due').value;"),
              p.eval("return window.__brevalon.nextSchoolDay();"));
}

TEST(BoardList, ADoubleClickOnATrashIconDeletesOneItem) {
    BoardPage p;
    // The three rows share a subject and a due date, so they sit in one group and the next row
    // moves up when the first is deleted.
    startWith(
        p, seedItems(
               {{"a", "数学", "练习册", 1, false}, {"b", "数学", "口算", 1, false}, {"c", "数学", "试卷", 1, false}}));
    // The second click of the pair lands on the row that moved up under the pointer.
    p.eval(
        "const click = (n) => document.querySelector('.item .del').dispatchEvent("
        "  new MouseEvent('click', {bubbles: true, cancelable: true, detail: n}));"
        "click(1); click(2); return true;");
    ASSERT_TRUE(p.waitForStored([](const Json& items) { return items.size() == 2; }));
    // Only the first row is gone, so the second click, sent with a detail of 2 as in a double
    // click, deleted nothing.
    EXPECT_EQ(texts(p), Json::parse(R"(["口算", "试卷"])"));
    // After the pause a click with a detail of 1 starts a new series, so it counts as a deliberate
    // delete.
    p.eval(
        "await new Promise(r => setTimeout(r, 450));"
        "document.querySelector('.item .del').dispatchEvent(new MouseEvent('click', {bubbles: true, detail: 1}));"
        "return true;");
    EXPECT_TRUE(p.waitForStored([](const Json& items) { return items.size() == 1; })) << "a later click deletes";
}

// Pictures of the list for people to look at, under the build directory's artefacts/: a phone and a desktop
// window, light and dark, with overdue, today's, done and undated items and an open edit sheet.
TEST(BoardPageArtefacts, ListAtPhoneAndDesktopSizesInLightAndDark) {
    const char* dir = std::getenv("BREVALON_ARTEFACTS");
    auto out = dir ? std::filesystem::path(dir) : std::filesystem::current_path() / "artefacts";
    std::filesystem::create_directories(out);
    // This style manager belongs to the whole process, so a scheme set here would also colour
    // later tests. It is put back at the end.
    AdwStyleManager* style = adw_style_manager_get_default();
    struct Size {
        int width, height;
    };
    for (auto size : {Size{360, 720}, Size{1280, 800}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        // Each size gets a page and store of its own, so nothing left over from the phone run
        // shows in the desktop pictures.
        BoardPage p;
        startWith(p,
                  seedItems({{"o", "数学", "练习册第 12 页，写出过程", -2, false},
                             {"t", "语文", "背诵《春》第一段", 0, false},
                             {"d", "语文", "抄写生字两遍", 1, true},
                             {"e", "英语", "抄写 Unit 3 单词，明天听写", 1, false},
                             {"n", "物理", "预习第三章 力", 99, false}}),
                  size.width, size.height);
        for (bool dark : {false, true}) {
            SCOPED_TRACE(dark ? "dark" : "light");
            adw_style_manager_set_color_scheme(style,
                                               dark ? ADW_COLOR_SCHEME_FORCE_DARK : ADW_COLOR_SCHEME_FORCE_LIGHT);
            // The page learns of the new scheme a little later, so the picture has to wait until
            // its own media query agrees.
            ASSERT_TRUE(p.waitFor(std::string("matchMedia('(prefers-color-scheme: dark)').matches === ") +
                                  (dark ? "true" : "false")));
            // The list is taken first and the sheet second. The Escape at the end of the round
            // closes the sheet, so the next colour scheme starts from the plain list.
            for (bool sheet : {false, true}) {
                SCOPED_TRACE(sheet ? "with the edit sheet" : "list only");
                if (sheet) p.eval("document.querySelector('.item[data-id=t] .body').click(); return true;");
                p.eval("await new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r))); return true;");
                // The name carries the width, scheme and state, for example
                // board-list-360-dark-edit.png, so the eight pictures don't overwrite each other.
                auto png = out / ("board-list-" + std::to_string(size.width) + (dark ? "-dark" : "-light") +
                                  (sheet ? "-edit" : "") + ".png");
                EXPECT_TRUE(snapshot(p.h.view->webView(), png)) << png;
                if (sheet) p.eval(keyDown("Escape"));
            }
        }
    }
    adw_style_manager_set_color_scheme(style, ADW_COLOR_SCHEME_DEFAULT);
}
