// The built-in board page (web/board.html) in the real engine, behind the real coordinator and
// native store: its messages, its data in the store, its configuration, themes, splitter and AI path.
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <set>

#include <adwaita.h>
#include <gio/gio.h>

#include "base/notification_center.h"
#include "board/web_view_coordinator.h"
#include "board_page.h"
#include "fakes/memory_credentials.h"
#include "fakes/memory_settings.h"
#include "reminders/reminder_notice.h"
#include "settings/board_backup.h"
#include "settings/subject_manage_view.h"
#include "stores/ai_key_store.h"
#include "stores/native_store.h"
#include "test_paths.h"
#include "web_harness.h"

using namespace brevalon;
using brevalon::testing::WebHarness;
using namespace std::chrono_literals;

namespace {

using brevalon::testing::BoardPage;
using brevalon::testing::countWhere;
using brevalon::testing::defaultConfig;
using brevalon::testing::js;
using brevalon::testing::readFile;
using brevalon::testing::webDir;

}  // namespace

TEST(BoardPage, PostsReadyAndAsksTheStoreForItsData) {
    BoardPage p;
    ASSERT_TRUE(p.start());
    // Collecting the keys in a set drops repeats and order, so the check below is about which keys
    // the page asks for. A third key, or a missing one, fails it; asking twice for the same key
    // does not.
    std::set<std::string> asked;
    for (const auto& m : p.h.messages)
        if (m.value("type", "") == "storeGet") asked.insert(m.value("key", ""));
    EXPECT_EQ(asked, (std::set<std::string>{"board.items", "board.prefs"}));
    // The marker is searched for in the text of the file, while the version on the next line is
    // read from the running page. A page whose script fails to run could pass the first check but
    // not the second.
    EXPECT_NE(readFile(webDir / "board.html").find("__brevalon"), std::string::npos) << "hot updates need the marker";
    EXPECT_EQ(p.eval("return window.__brevalon.version;"), "1.0.1");
    // An empty board tells a new user what to do.
    ASSERT_TRUE(p.settled());
    EXPECT_EQ(p.eval("return !!document.querySelector('.empty [data-act=open-split]');"), true);
}

// One BoardPage is started twice here. The store belongs to its harness and outlives the reload,
// so what the second start shows can only have come from what the first one wrote.
TEST(BoardPage, AddingCompletingDeletingAndUndoPersistAndSurviveAReload) {
    BoardPage p;
    ASSERT_TRUE(p.start());
    p.configure(defaultConfig);
    ASSERT_TRUE(p.settled());

    p.add("数学", "练习册第 12 页");
    p.add("语文", "背诵《春》第一段");
    // A click returns before the page's write has reached the store, so the test waits for the
    // stored list to match a condition instead of reading it straight after the click.
    ASSERT_TRUE(p.waitForStored([](const Json& items) { return items.size() == 2; }));
    auto items = p.storedItems();
    EXPECT_EQ(items[0]["subject"], "数学");
    EXPECT_EQ(items[0]["text"], "练习册第 12 页");
    EXPECT_EQ(items[0]["done"], false);
    EXPECT_TRUE(items[0]["due"].is_string()) << "due defaults to the next school day";
    EXPECT_TRUE(items[0]["created"].is_number());

    // Done: the 数学 row is listed before 语文 (subjects in configured order).
    p.eval("document.querySelector('.group[aria-label=数学] .check').click(); return true;");
    // The list holds two items before and after the tick, so waiting for a size would pass on the
    // old state. The predicate looks for the changed member itself.
    ASSERT_TRUE(p.waitForStored([](const Json& items) {
        return countWhere(items, [](const Json& it) { return it["done"] == true && it["subject"] == "数学"; }) == 1;
    }));
    EXPECT_EQ(p.eval("return document.getElementById('progress-label').textContent;"), "已完成 1 / 2");

    // Delete, then undo from the toast.
    p.eval("document.querySelector('.group[aria-label=语文] .del').click(); return true;");
    // Each wait in this delete and undo sequence asks for a size that differs from the current
    // one, 2 to 1 and then 1 to 2, so neither can be met by the state from before its click.
    ASSERT_TRUE(p.waitForStored([](const Json& items) { return items.size() == 1; }));
    p.eval("document.querySelector('#toast button').click(); return true;");
    ASSERT_TRUE(p.waitForStored([](const Json& items) { return items.size() == 2; }));

    using S = ImpactStyle;
    // Two adds, one tick, one delete and one undo have run by now, yet exactly two impacts are
    // expected, a light one and then a medium one. Feedback added to another of these actions
    // would break this comparison.
    EXPECT_EQ(p.h.haptics.impacts, (std::vector<ImpactStyle>{S::Light, S::Medium}));

    ASSERT_TRUE(p.start());
    p.configure(defaultConfig);
    ASSERT_TRUE(p.waitFor("document.querySelectorAll('.item').length === 2"));
    // The rows come back in configured subject order, 语文 first, although 数学 was added first. The
    // restored 语文 item is still open and the tick on 数学 has survived.
    EXPECT_EQ(
        p.eval("return [...document.querySelectorAll('.item')].map(li => "
               "li.querySelector('.t').textContent + ':' + li.querySelector('.check').getAttribute('aria-checked'));"),
        Json::parse(R"(["背诵《春》第一段:false", "练习册第 12 页:true"])"));

    // Clearing every done item is the heavy one.
    p.eval("document.getElementById('btn-clear-done').click(); return true;");
    // One of the two items is done at this point, so clearing leaves one. The impact list has kept
    // growing since the first start, which is why only its last entry is compared.
    ASSERT_TRUE(p.waitForStored([](const Json& items) { return items.size() == 1; }));
    EXPECT_EQ(p.h.haptics.impacts.back(), S::Heavy);
}

TEST(BoardPage, ConfigurationSubjectsDriveTheChipsAndOddConfigurationsAreSurvived) {
    BoardPage p;
    ASSERT_TRUE(p.start());
    auto chips = [&] {
        return p.eval("return [...document.querySelectorAll('#chips .chip')].map(c => c.textContent);");
    };
    EXPECT_EQ(chips().size(), 10u) << "the default subjects before any configuration";

    // The list is cleaned as it is read: " 美术 " is trimmed, the second 数学 is dropped as a
    // duplicate, and the number 3 and the empty string are skipped. Five entries become two chips.
    p.configure(R"({"keys":[],"activeKeyId":"","subjects":["数学"," 美术 ","数学",3,""]})");
    EXPECT_EQ(chips(), Json::parse(R"(["数学","美术"])"));
    // None of these carries a usable subject list, and each must leave the previous two chips in
    // place. That includes the empty list, which does not clear the chips, and the bare null and
    // array, which are not objects at all.
    for (const char* odd :
         {"{}", "[]", "null", R"({"subjects":"数学","keys":7,"activeKeyId":[]})", R"({"subjects":[]})"}) {
        SCOPED_TRACE(odd);
        p.configure(odd);
        EXPECT_EQ(chips(), Json::parse(R"(["数学","美术"])"));
    }
    // A configuration that arrives again (the page became visible) swaps the list without a reload.
    p.configure(R"({"keys":[],"activeKeyId":"","subjects":["科学","音乐"]})");
    EXPECT_EQ(chips(), Json::parse(R"(["科学","音乐"])"));
    EXPECT_EQ(p.eval("return document.querySelector('#chips [aria-checked=true]').textContent;"), "科学");
    p.eval("document.dispatchEvent(new Event('visibilitychange')); return true;");
    EXPECT_TRUE(p.h.waitForMessage("configReady"));
}

TEST(BoardPage, BaseThemesAndPacksChangeTheComputedColours) {
    BoardPage p;
    ASSERT_TRUE(p.start());
    const char* names[] = {"宣纸", "海雾", "暮山", "晨橙", "竹影", "石墨",
                           "靛蓝", "藕粉", "极光", "流金", "霓虹", "星夜"};
    // Sets drop equal values, so a size of 12 after the loop proves that no two themes share a
    // page background, in light or in dark.
    std::set<std::string> light, dark;
    for (const char* name : names) {
        SCOPED_TRACE(name);
        // The script exactly as the theme gallery builds it.
        p.h.view->evaluateScript(std::string("window.__qzApplyTheme && window.__qzApplyTheme('") + name + "');");
        // Both appearances are read in one call by setting data-appearance and removing it again.
        // Without the removal the next theme's "light" reading would be taken in dark.
        // getComputedStyle brings styles up to date when read, so no wait is needed between the
        // two readings.
        auto colours = p.eval(
            "const bg = () => getComputedStyle(document.body).backgroundColor;"
            "const l = bg(); document.documentElement.setAttribute('data-appearance', 'dark');"
            "const d = bg(); document.documentElement.removeAttribute('data-appearance');"
            "return [l, d, getComputedStyle(document.documentElement).getPropertyValue('--blue').trim()];");
        ASSERT_TRUE(colours.is_array());
        EXPECT_NE(colours[0], colours[1]);
        light.insert(colours[0].get<std::string>());
        dark.insert(colours[1].get<std::string>());
    }
    EXPECT_EQ(light.size(), 12u);
    EXPECT_EQ(dark.size(), 12u);
    EXPECT_TRUE(p.h.waitForMessage("themeApplied", 12));
    EXPECT_EQ(p.eval("return getComputedStyle(document.body).backgroundColor;"), "rgb(232, 238, 251)") << "星夜 light";
    // An unknown name must change nothing, so the background stays that of 星夜, the last theme the
    // loop applied.
    p.h.view->evaluateScript("window.__qzApplyTheme && window.__qzApplyTheme('没有这个主题');");
    EXPECT_EQ(p.eval("return getComputedStyle(document.body).backgroundColor;"), "rgb(232, 238, 251)");

    // A pack with odd values, sent through the coordinator's own apply-pack script: the good variables apply,
    // the rest are skipped, and its extra CSS is style text, never markup or script.
    Json pack = {{"id", "p1"},
                 {"name", "晴空"},
                 {"author", "a"},
                 {"description", "it's \"quoted\"\\n"},
                 {"version", 3},
                 {"createdAt", "2024-05-01"},
                 {"sig", "00"},
                 {"light",
                  {{"--bg", "#102030"},
                   {"--blue", "red; background: url(https://x.invalid/)"},
                   {"color", "red"},
                   {"--card", "#FAFAFA"}}},
                 {"dark", {{"--bg", "#010203"}}},
                 {"extraCSS", ".title h1 { letter-spacing: 7px; } </style><script>window.hacked = 1</script>"}};
    // The pack goes in as JSON text, the form the coordinator's script builder takes, so its
    // quotes, backslash and closing style tag have to survive being embedded in a script.
    p.h.view->evaluateScript(WebViewCoordinator::applyPackScript(prettyJson(pack)));
    // Twelve of these messages belong to the gallery themes in the loop, so the thirteenth is
    // taken to be the pack's. Adding a theme to the loop means raising both counts.
    ASSERT_TRUE(p.h.waitForMessage("themeApplied", 13));
    auto after = p.eval(
        "const cs = getComputedStyle(document.documentElement);"
        "return [getComputedStyle(document.body).backgroundColor, cs.getPropertyValue('--blue').trim(),"
        " getComputedStyle(document.querySelector('.title h1')).letterSpacing, typeof window.hacked];");
    // #102030 is 16, 32, 48 in decimal, so the pack's background applied. --blue still has a plain
    // colour because the value carrying a url() was refused. The 7px shows that the extra CSS took
    // effect, and the undefined type shows that the script text behind the closing style tag did
    // not run.
    EXPECT_EQ(after, Json::parse(R"j(["rgb(16, 32, 48)", "#1E5CC4", "7px", "undefined"])j"));
    // The dark half of the pack is a separate set of variables: #010203 must appear once
    // data-appearance says dark. The attribute stays set afterwards, which does not matter to the
    // last check because that reads only a button's label.
    EXPECT_EQ(p.eval("document.documentElement.setAttribute('data-appearance', 'dark');"
                     "return getComputedStyle(document.body).backgroundColor;"),
              "rgb(1, 2, 3)");
    // These go in as bare script literals, without the coordinator's builder, so the page's own
    // applyPack has to cope with null, an array and members of the wrong type.
    for (const char* odd : {"null", "[]", R"({"light": 5, "dark": {"--bg": {}}, "extraCSS": 9})"})
        p.h.view->evaluateScript(std::string("window.__brevalon && window.__brevalon.applyPack(") + odd + ");");
    EXPECT_EQ(p.eval("return document.getElementById('add-btn').textContent;"), "添加") << "the page still works";
}

TEST(BoardPage, ThemeChoiceIsRememberedAndTheConfigurationThemeOnlyFillsIn) {
    BoardPage p;
    ASSERT_TRUE(p.start());
    p.configure(R"({"keys":[],"activeKeyId":"","subjects":["数学"],"theme":"竹影"})");
    auto bg = [&] { return p.eval("return getComputedStyle(document.body).backgroundColor;"); };
    EXPECT_EQ(bg(), "rgb(239, 243, 236)") << "竹影 from the configuration";
    ASSERT_TRUE(p.settled());
    p.h.view->evaluateScript("window.__qzApplyTheme && window.__qzApplyTheme('藕粉');");
    // The reload below must not come before the choice is stored, or the configuration's 竹影 would
    // win and the test would fail for timing alone. jsonText gives an optional, which is checked
    // before it is read because the prefs may not have been written yet.
    ASSERT_TRUE(WebHarness::spinUntil(
        [&] {
            auto prefs = p.h.store->jsonText("board.prefs");
            return prefs && prefs->find("藕粉") != std::string::npos;
        },
        10s));

    ASSERT_TRUE(p.start());
    // The same configuration as before, still naming 竹影. Only the stored choice can make the
    // result differ from the first start.
    p.configure(R"({"keys":[],"activeKeyId":"","subjects":["数学"],"theme":"竹影"})");
    ASSERT_TRUE(p.settled());
    EXPECT_EQ(bg(), "rgb(250, 241, 240)") << "the user's 藕粉 wins over the configuration";
}

TEST(BoardPage, FullScreenShareAndNotifyReachTheShell) {
    BoardPage p;
    std::vector<bool> fullscreen;
    std::vector<std::string> shared;
    // Both observers are registered before the page starts, so nothing it posts while loading is
    // missed. The notification object is a variant, and get_if lets a value of another type pass
    // without being recorded.
    auto s1 = p.h.center.addObserver(notifications::nativeFullscreen, [&](const NotificationObject& o) {
        if (auto* on = std::get_if<bool>(&o)) fullscreen.push_back(*on);
    });
    auto s2 = p.h.center.addObserver(notifications::shareText, [&](const NotificationObject& o) {
        if (auto* text = std::get_if<std::string>(&o)) shared.push_back(*text);
    });
    ASSERT_TRUE(p.start());
    p.configure(defaultConfig);
    ASSERT_TRUE(p.settled());
    p.add("英语", "抄写 Unit 3 单词");

    p.eval("document.getElementById('btn-fullscreen').click(); return true;");
    // The first notification is awaited before the second click, so the recorded pair shows a real
    // toggle, on and then off. The aria-pressed check in between confirms that the button itself
    // followed the state.
    EXPECT_TRUE(WebHarness::spinUntil([&] { return fullscreen.size() == 1; }, 5s));
    EXPECT_EQ(p.eval("return document.getElementById('btn-fullscreen').getAttribute('aria-pressed');"), "true");
    p.eval("document.getElementById('btn-fullscreen').click(); return true;");
    EXPECT_TRUE(WebHarness::spinUntil([&] { return fullscreen.size() == 2; }, 5s));
    EXPECT_EQ(fullscreen, (std::vector<bool>{true, false}));

    // A new item is due on the next school day, not necessarily today, so the view of all items is
    // opened before sharing to have it in the list on whatever day the test runs.
    p.eval(
        "document.querySelector('[data-view=all]').click(); document.getElementById('btn-share').click(); return "
        "true;");
    ASSERT_TRUE(WebHarness::spinUntil([&] { return shared.size() == 1; }, 5s));
    // The shared text puts the subject on a line of its own and an open item under it behind an
    // empty box. Finding the whole sequence checks the grouping as well as the wording.
    EXPECT_NE(shared[0].find("英语\n☐ 抄写 Unit 3 单词"), std::string::npos) << shared[0];
    // The shell's own toast says the list was copied; the page posts nothing that would cover it.
    // A message posted after the click arrives after whatever the click posted.
    p.eval("window.webkit.messageHandlers.brevalon.postMessage({type: 'themeApplied'}); return true;");
    ASSERT_TRUE(p.h.waitForMessage("themeApplied"));
    EXPECT_EQ(p.messageTexts("notify"), std::vector<std::string>{});
}

TEST(BoardPage, ARenamedSubjectTakesItsItemsAndNoSubjectChangesColour) {
    BoardPage p;
    ASSERT_TRUE(p.start());
    p.configure(defaultConfig);
    ASSERT_TRUE(p.settled());
    p.add("物理", "实验报告");
    p.add("化学", "方程式");
    ASSERT_TRUE(p.waitForStored([](const Json& items) { return items.size() == 2; }));
    // Gives an object from each group's label to the --sc value in its inline style. Comparing by
    // label keeps the check independent of where a group stands on the page.
    const char* colours =
        "return Object.fromEntries([...document.querySelectorAll('.group')].map(g => [g.getAttribute('aria-label'),"
        "  g.style.getPropertyValue('--sc')]));";
    auto before = p.eval(colours);

    // The rename goes first and the new list second, so the item has been told to move before a
    // list without 物理 arrives. In the other order the page would for a moment hold an item whose
    // subject is not in its list.
    p.h.view->evaluateScript(renameSubjectScript("物理", "科学"));
    p.configure(
        R"({"keys":[],"activeKeyId":"","subjects":["语文","数学","英语","科学","化学","其他"],"theme":"石墨"})");
    // The rename must reach the stored items and not just the screen. The first item keeps its
    // place in the list and takes the new subject, and the second is left alone.
    ASSERT_TRUE(p.waitForStored([](const Json& items) { return items[0]["subject"] == "科学"; })) << p.storedItems();
    EXPECT_EQ(p.storedItems()[1]["subject"], "化学");
    EXPECT_TRUE(p.waitFor("!!document.querySelector('.group[aria-label=科学]')"));
    EXPECT_EQ(p.eval("return [...document.querySelectorAll('#chips .chip')].map(c => c.textContent).join();"),
              "语文,数学,英语,科学,化学,其他");
    auto after = p.eval(colours);
    EXPECT_EQ(after["化学"], before["化学"]) << "removing 物理, 生物 … from the list recolours no other subject";
}

TEST(BoardPage, AfterAnImportThePageReloadsFromTheStoreAndWritesNothingItStillHeld) {
    BoardPage p;
    ASSERT_TRUE(p.start());
    p.configure(defaultConfig);
    ASSERT_TRUE(p.settled());
    p.add("数学", "练习册");
    // Waiting for the first item keeps the two writes apart: it is in the store before the second
    // add, whose write is the one held back.
    ASSERT_TRUE(p.waitForStored([](const Json& items) { return items.size() == 1; }));
    // One more add whose write is still waiting when the import lands: the page is held in the same
    // turn, so that no timer of a busy machine writes it first.
    p.eval(
        "document.getElementById('add-text').value = '还没写出的'; document.getElementById('add-btn').click();"
        "window.__brevalon.holdWrites(); return true;");
    // Stands in for the import by replacing the whole stored list behind the page's back. The page
    // still holds 练习册 and the unwritten item, so any write from it now would undo the import.
    p.h.store->set(Json::parse(R"([{"id":"r","subject":"语文","text":"备份里的","done":false,"created":1}])"),
                   "board.items");
    p.h.view->evaluateScript(BoardBackup::reloadScript);
    // The first "ready" came from start(), so the second one marks the reload. The reloaded page
    // has lost its configuration, which is why it is configured again.
    ASSERT_TRUE(p.h.waitForMessage("ready", 2)) << "the page loads again";
    p.configure(defaultConfig);
    ASSERT_TRUE(p.waitFor("document.querySelectorAll('.item').length === 1"));
    EXPECT_EQ(p.eval("return document.querySelector('.item .t').textContent;"), "备份里的");
    // Whatever the old page still wrote arrived before the new page's first write.
    p.add("数学", "导入后的");
    // Waiting for two items would not be enough: the old page also held two, 练习册 and 还没写出的, and
    // its late write would satisfy that. Looking for the new text ties the wait to the new page's
    // own write.
    ASSERT_TRUE(p.waitForStored([](const Json& items) {
        return countWhere(items, [](const Json& it) { return it["text"] == "导入后的"; }) == 1;
    })) << p.storedItems();
    std::set<std::string> texts;
    for (const auto& item : p.storedItems()) texts.insert(item["text"].get<std::string>());
    EXPECT_EQ(texts, (std::set<std::string>{"备份里的", "导入后的"}))
        << "nothing the old page held was written over the import";
}

TEST(BoardPage, RemindersIncludeOverdueItemsAndTheNoticeOpensTheViewItSpeaksOf) {
    BoardPage p;
    Json items = Json::array();
    // Due dates are given as day offsets from today, so the cases keep their meaning on any date.
    // The id doubles as the text, which makes a failure easy to read.
    auto item = [](const char* id, int due, bool done) {
        return Json{{"id", id},     {"subject", "数学"}, {"text", id}, {"due", brevalon::testing::dayKey(due)},
                    {"done", done}, {"created", 1}};
    };
    // Four cases around the reminder rules: three days late and open, forty days late and open,
    // late but done, and due tomorrow. Only the first and the last should be sent.
    items.push_back(item("late", -3, false));
    items.push_back(item("forgotten", -40, false));
    items.push_back(item("finished", -2, true));
    items.push_back(item("next", 1, false));
    p.h.store->set(items, "board.items");
    ASSERT_TRUE(p.start());
    p.configure(defaultConfig);
    ASSERT_TRUE(p.h.waitForMessage("reminders"));
    Json sent;
    // The loop does not stop at the first match. A later "reminders" message overwrites an earlier
    // one, so the most recent list is the one compared.
    for (const auto& m : p.h.messages)
        if (auto list = m.find("items"); m.value("type", "") == "reminders" && list != m.end()) sent = *list;
    Json ids = Json::array();
    for (const auto& it : sent) ids.push_back(it["id"]);
    EXPECT_EQ(ids, Json::parse(R"(["late", "next"])")) << "open items up to a month late, the soonest first";
    EXPECT_EQ(p.eval("return window.__brevalon.remindedView();"), "today");

    p.eval("document.querySelector('.item[data-id=late] .check').click(); return true;");
    // Ticking "late" leaves "next" as the one reminder, so the view moves on to tomorrow.
    // "forgotten" is still open and overdue, but at forty days it no longer holds the view at
    // today.
    EXPECT_EQ(p.eval("return window.__brevalon.remindedView();"), "tomorrow") << "nothing overdue or due today";
    p.h.view->evaluateScript(reminders::showRemindedScript);
    EXPECT_TRUE(p.waitFor("document.getElementById('tab-tomorrow').getAttribute('aria-selected') === 'true'"));
}

TEST(BoardPage, ErrorsArePostedWithoutTheKeys) {
    BoardPage p;
    ASSERT_TRUE(p.start());
    p.configure(
        R"({"keys":[{"id":"K1","name":"我的","key":"sk-live-0123456789abcdef"}],"activeKeyId":"K1","subjects":["数学"]})");
    // One error is thrown from a timer and one comes from a promise that nobody handles, so both
    // escape the call that starts them and have to be caught by the page's global handlers. The
    // first carries the key in its message.
    p.eval(
        "setTimeout(() => { throw new Error('boom with sk-live-0123456789abcdef'); });"
        "Promise.reject(new Error('rejected')); return true;");
    ASSERT_TRUE(p.h.waitForMessage("error", 2));
    auto errors = p.messageTexts("error");
    std::string all;
    for (const auto& e : errors) all += e + "\n";
    EXPECT_NE(all.find("boom"), std::string::npos) << all;
    EXPECT_NE(all.find("rejected"), std::string::npos) << all;
    // The search leaves out the "sk-live-" prefix. A message that dropped or masked just the
    // prefix and still showed the rest of the key would therefore fail.
    EXPECT_EQ(all.find("0123456789abcdef"), std::string::npos) << all;
}

TEST(BoardPage, SplitterRules) {
    BoardPage p;
    ASSERT_TRUE(p.start());
    struct Case {
        const char* notice;
        const char* expected;  // "subject|text" per item; "|date" when the notice names a due date
    };
    // Some rules these cases pin: short names map to full subjects (英 to 英语, 道法 to 政治), and a
    // subject outside the list goes to 其他 with its name kept in the text. A due phrase on its own
    // line joins the item before it. A closing line about all the homework, such as 以上作业下周一前交,
    // gives its date to the items above and adds no item itself.
    const Case cases[] = {
        {"各位家长好，今天的作业如下：\n语文：1. 背诵《春》第一段\n2. 抄写生字\n数学：练习册第12页；口算20题\n"
         "英：抄写 Unit 3 单词，明天听写\n请家长签字。",
         R"(["语文|背诵《春》第一段","语文|抄写生字","数学|练习册第12页","数学|口算20题",
             "英语|抄写 Unit 3 单词，明天听写|2025-03-06","其他|请家长签字"])"},
        {"语文：背诵古诗两首；数学：口算本第5页；英语：听录音30分钟",
         R"(["语文|背诵古诗两首","数学|口算本第5页","英语|听录音30分钟"])"},
        {"语文背诵课文 数学练习册P23，英语抄单词", R"(["语文|背诵课文","数学|数学练习册P23","英语|抄单词"])"},
        {"【语文】\n1、完成练习册第3课\n2、预习第4课\n【数学】\n（1）课本P45第3题\n（2）口算",
         R"(["语文|完成练习册第3课","语文|预习第4课","数学|课本P45第3题","数学|口算"])"},
        {"数：练习册P12\r\n英 单词抄写三遍\r\n语：日记一篇",
         R"(["数学|练习册P12","英语|单词抄写三遍","语文|日记一篇"])"},
        {"劳动：帮家里扫地\n科学：观察月亮\n道法：完成学案（周五交）",
         R"(["其他|劳动：帮家里扫地","其他|科学：观察月亮","政治|完成学案（周五交）|2025-03-07"])"},
        {"美术作业：画一幅画\n注意：下周一带彩笔", R"(["其他|美术：画一幅画","其他|注意：下周一带彩笔|2025-03-10"])"},
        {"数学\n练习册第5页\n第6页选做", R"(["数学|练习册第5页","数学|第6页选做"])"},
        {"语文课本第20页读三遍", R"(["语文|语文课本第20页读三遍"])"},
        // Numbered items on one line, notes that are not homework, due phrases on their own, English names.
        {"1. 背诵《静夜思》 2. 练习册第12页", R"(["其他|背诵《静夜思》","其他|练习册第12页"])"},
        {"英语：①听录音 ②读课文\n周四检查", R"(["英语|听录音","英语|读课文，周四检查|2025-03-06"])"},
        {"数学：预习\n明天带好美术用品", R"(["数学|预习","其他|明天带好美术用品|2025-03-06"])"},
        {"Math: page 12, due Friday\nEnglish homework: read Unit 2",
         R"(["数学|page 12, due Friday|2025-03-07","英语|read Unit 2"])"},
        {"语文作业如下：\n1. 背诵\n2. 抄写\n完成今天的作业",
         R"(["语文|背诵","语文|抄写","语文|完成今天的作业"])"},  // today's work, not a date
        {"数学：练习卷\n英语：抄课文\n以上作业下周一前交", R"(["数学|练习卷|2025-03-10","英语|抄课文|2025-03-10"])"},
        {"语文：今晚读书\n数学：明早交\n英语：8号前背完\n物理：3月10日实验\n化学：每周一小测",
         R"(["语文|今晚读书|2025-03-05","数学|明早交|2025-03-06",
          "英语|8号前背完|2025-03-08","物理|3月10日实验|2025-03-10","化学|每周一小测"])"},
        // A number that is not a list: a unit, a decimal, a lone "1." — no split.
        {"数学：习题3.2第5题 Unit 1. Hello", R"(["数学|习题3.2第5题 Unit 1. Hello"])"},
        {"完成一张试卷", R"(["其他|完成一张试卷"])"},
        {"", "[]"},
        {" \n\n；；。", "[]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notice);
        // Today is fixed at 2025-03-05, a Wednesday, so the expected dates do not move with the
        // clock: 明天 is 03-06, 周五 is 03-07, 8号 is 03-08 and 下周一 is 03-10. A repeating 每周一 gives no
        // date. The last part of each string appears only when a due date was found.
        auto got = p.eval("return window.__brevalon.splitNotice(" + js(c.notice) +
                          ", {today: '2025-03-05', subjects: "
                          "['语文','数学','英语','物理','化学','生物','历史','地理','政治','其他']})"
                          ".map(i => i.subject + '|' + i.text + (i.due ? '|' + i.due : ''));");
        EXPECT_EQ(got, Json::parse(c.expected));
    }
    // Without "其他" in the list, unknown subjects land on the last subject; a huge paste is cut, not fatal.
    EXPECT_EQ(p.eval("return window.__brevalon.splitNotice('书法：临帖', {subjects: ['语文','数学']});")[0]["subject"],
              "数学");
    // The paste has 20001 lines and 200 items come back, all of them 数学. The single 英语 line at the
    // very end is missing, which shows that the beginning of the text is what is kept.
    auto huge = p.eval(
        "const t = '数学：练习册第1页\\n'.repeat(20000) + '英语：单词';"
        "const r = window.__brevalon.splitNotice(t);"
        "return [r.length, r.every(i => i.subject === '数学')];");
    EXPECT_EQ(huge, Json::parse("[200, true]"));
}

namespace {

// The OpenAI-compatible stub of tests/integration/data, on 127.0.0.1, for one test.
class AiStub {
public:
    // The process id in the name keeps the logs of test programs running side by side apart. Tests
    // within one program share the name, so an old log is removed before the stub starts and again
    // when it ends.
    AiStub() : m_log(std::filesystem::temp_directory_path() / ("brevalon-ai-" + std::to_string(getpid()) + ".log")) {
        std::filesystem::remove(m_log);
        std::string script = std::string(BREVALON_TEST_DATA_DIR) + "/openai_stub.py";
        const char* argv[] = {"python3", script.c_str(), m_log.c_str(), nullptr};
        // When python3 cannot be started the result is null and port stays 0, which the tests turn
        // into a failure with their ASSERT_GT.
        m_process = g_subprocess_newv(argv, G_SUBPROCESS_FLAGS_STDOUT_PIPE, nullptr);
        if (!m_process) return;
        GDataInputStream* out = g_data_input_stream_new(g_subprocess_get_stdout_pipe(m_process));
        // The stub prints its port as its first line. This read blocks until that line arrives, so
        // once the constructor returns the port is known. Text that is not a number also ends as
        // 0, because atoi gives 0 for it.
        if (char* line = g_data_input_stream_read_line(out, nullptr, nullptr, nullptr)) {
            port = std::atoi(line);
            g_free(line);
        }
        // Only the wrapping stream is released here. The pipe beneath it belongs to the subprocess
        // object.
        g_object_unref(out);
    }
    ~AiStub() {
        if (m_process) {
            // The stub is ended and then waited for, so it is gone and can write no more when its
            // log is deleted below.
            g_subprocess_force_exit(m_process);
            g_subprocess_wait(m_process, nullptr, nullptr);
            g_object_unref(m_process);
        }
        std::filesystem::remove(m_log);
    }
    // Must be called on a stub that has started, because the endpoint is built from its port. The
    // tests use the model name to choose how the stub answers: "good" gives a usable split, while
    // "garbage" and "http500" give the two failures.
    std::string config(const std::string& model, const std::string& builtinKey) const {
        return Json{{"version", "1.0.1"},
                    {"ai",
                     {{"endpoint", "http://127.0.0.1:" + std::to_string(port) + "/v1/chat/completions"},
                      {"model", model},
                      {"builtinKey", builtinKey},
                      {"timeoutMs", 8000}}}}
            .dump();
    }
    // The log holds one JSON record per line and is read from the start at each call, so the
    // result covers all requests since the stub began, not just those since the last call. A log
    // that does not exist yet gives an empty list.
    std::vector<Json> requests() const {
        std::vector<Json> out;
        std::ifstream in(m_log);
        for (std::string line; std::getline(in, line);) out.push_back(Json::parse(line));
        return out;
    }
    int port = 0;

private:
    std::filesystem::path m_log;
    GSubprocess* m_process = nullptr;
};

const char* notice = "数学：练习册\n英语：背课文";

// Pastes the notice, splits, and waits for the review step; gives its source line and the proposed items.
Json splitInPage(BoardPage& p) {
    p.eval(
        "document.getElementById('btn-split').click();"
        "document.getElementById('split-text').value = " +
        js(notice) +
        ";"
        "document.querySelector('[data-act=do-split]').click(); return true;");
    // A review step that does not appear in time gives a null value, which the callers catch with
    // is_array() before they index into the result.
    if (!p.waitFor("!document.getElementById('split-step2').hidden")) return Json();
    // The result is a pair: the source line as text, then an array with one "subject|text" string
    // per proposed item, read from the editable fields of the review.
    return p.eval(
        "return [document.getElementById('split-source').textContent,"
        " [...document.querySelectorAll('#split-review li[data-i]')].map(li =>"
        "   li.querySelector('select.subj').value + '|' + li.querySelector('textarea').value)];");
}

}  // namespace

TEST(BoardPageAi, TheBuiltInKeySplitsThroughTheEndpointAndTheReviewAddsTheItems) {
    AiStub stub;
    ASSERT_GT(stub.port, 0);
    BoardPage p(stub.config("good", "sk-builtin-test-key"));
    ASSERT_TRUE(p.start());
    p.configure(defaultConfig);
    ASSERT_TRUE(p.settled());
    ASSERT_TRUE(p.waitFor("document.getElementById('btn-split')"));

    auto review = splitInPage(p);
    ASSERT_TRUE(review.is_array());
    EXPECT_NE(review[0].get<std::string>().find("AI 已拆分"), std::string::npos) << review[0];
    // These texts differ from what the rules make of the same notice (数学|练习册 and 英语|背课文), and the
    // third item is not in the notice at all. A match therefore proves that the answer came from
    // the endpoint.
    EXPECT_EQ(review[1], Json::parse(R"(["数学|完成练习册第 20 页","英语|背诵 Unit 4 课文","其他|书法：临帖一页"])"));
    auto requests = stub.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["authorization"], "Bearer sk-builtin-test-key");
    EXPECT_EQ(requests[0]["body"]["model"], "good");
    // The notice is sent unchanged as the second message of the conversation, and the single
    // request above shows that it went out once.
    EXPECT_EQ(requests[0]["body"]["messages"][1]["content"], notice);

    p.eval(
        "document.querySelector('#split-review .check').click();"  // leave the first one out
        "document.getElementById('split-add').click(); return true;");
    ASSERT_TRUE(p.waitForStored([](const Json& items) { return items.size() == 2; }));
    // The unticked 数学 item is the first of the three proposals, so the first stored item is the
    // second proposal and two are stored in all.
    EXPECT_EQ(p.storedItems()[0]["text"], "背诵 Unit 4 课文");
}

TEST(BoardPageAi, TheActiveCustomKeyIsUsedAndFailuresFallBackToTheRules) {
    AiStub stub;
    ASSERT_GT(stub.port, 0);
    const std::string userKey = "sk-user-key-0123456789";
    // What the rules make of the notice. Both failures below and the run without a key have to end
    // with exactly this split.
    const std::vector<Json> local = {Json::parse(R"(["数学|练习册","英语|背课文"])")};
    struct Case {
        const char* model;
        const char* reason;
    };
    // One stub serves the whole test and its log keeps growing, so the expected number of requests
    // is carried across the loop. It also shows that a failed answer is not asked for again: each
    // case adds one request.
    std::size_t calls = 0;
    for (auto c : {Case{"garbage", "答复格式不对"}, Case{"http500", "HTTP 500"}}) {
        SCOPED_TRACE(c.model);
        BoardPage p(stub.config(c.model, ""));
        // The configuration as the key store builds it, with the user's key chosen.
        fakes::MemorySettings settings;
        // The credentials are built on the page harness's queue, so the page is declared before
        // them and, as locals are destroyed in reverse order, goes away after them.
        fakes::MemoryCredentials credentials(p.h.queue);
        auto keys = AIKeyStore::create(settings, credentials,
                                       {[] {
                                            return TextList{"语文", "数学", "英语", "其他"};
                                        },
                                        [] { return std::string(); }});
        keys->add("我的", userKey);
        // The store gives the new key its id, so the id is read back from the list before the key
        // can be selected.
        keys->select(keys->keys().at(0).id);
        ASSERT_TRUE(p.start());
        keys->injectConfig(p.h.view.get());
        auto review = splitInPage(p);
        ASSERT_TRUE(review.is_array());
        // The review's source line names the reason for the fallback, so the user can tell a badly
        // formed answer from a server error.
        EXPECT_NE(review[0].get<std::string>().find(c.reason), std::string::npos) << review[0];
        EXPECT_EQ(review[1], local[0]);
        auto requests = stub.requests();
        ASSERT_EQ(requests.size(), ++calls);
        EXPECT_EQ(requests.back()["authorization"], "Bearer " + userKey);
        // The key goes from the shell into the page and out to the endpoint, but must not come
        // back over the bridge. Whole messages are searched, so a key in any member would be
        // found, error texts included.
        for (const auto& m : p.h.messages) EXPECT_EQ(m.dump().find(userKey), std::string::npos) << m.dump();
    }

    // No key at all (built-in selected, none configured): the rules split, and nothing is sent anywhere.
    BoardPage p(stub.config("good", ""));
    ASSERT_TRUE(p.start());
    p.configure(defaultConfig);
    auto review = splitInPage(p);
    ASSERT_TRUE(review.is_array());
    EXPECT_EQ(review[1], local[0]);
    EXPECT_EQ(stub.requests().size(), calls);
}

TEST(BoardPageData, StoredValuesOfTheWrongShapeAreKeptAndShownWhereReadable) {
    BoardPage p;
    // Six entries of which three have a readable text: 读书, 甲 and 乙. The last two share an id and
    // both must be shown. The number, the bare string and the object without a text stay off the
    // screen but remain in the list.
    p.h.store->set(Json::parse(R"([42, "x", {"text": "读书", "subject": "语文", "due": "not a date", "mine": 1},
                                   {"nope": 1}, {"id": "a", "text": "甲"}, {"id": "a", "text": "乙"}])"),
                   "board.items");
    p.h.store->set(Json::parse(R"(["prefs", "in", "an", "array"])"), "board.prefs");
    ASSERT_TRUE(p.start());
    p.configure(defaultConfig);
    ASSERT_TRUE(p.waitFor("document.querySelectorAll('.item').length === 3"));

    p.add("数学", "新加的");
    // Seven is the six stored entries plus the new one. A save that wrote back just the items
    // shown would leave four and lose what the page could not read.
    ASSERT_TRUE(p.waitForStored([](const Json& items) { return items.size() == 7; }));
    auto items = p.storedItems();
    EXPECT_EQ(countWhere(items, [](const Json& it) { return it == 42 || it == "x" || it == Json{{"nope", 1}}; }), 3u);
    // value() throws on anything that is not an object, and the list still holds a number and a
    // string, so is_object() has to be tested first.
    EXPECT_EQ(countWhere(items, [](const Json& it) { return it.is_object() && it.value("mine", 0) == 1; }), 1u)
        << "members the page does not know stay with the item";
    // The unreadable prefs were set aside under a key of their own before being replaced.
    bool backedUp = false;
    // The part of the key after the prefix is not fixed, so the backup is found by its prefix.
    // rfind with position 0 matches at the start of the key alone.
    for (const auto& [key, value] : p.h.store->kv())
        if (key.rfind("board.prefs.unreadable.", 0) == 0)
            backedUp = *value == Json::parse(R"(["prefs", "in", "an", "array"])");
    EXPECT_TRUE(backedUp);
}

// Half an emoji (a lone UTF-16 surrogate) in one item's text must not cost that item nor
// any later save: the shell reads it as U+FFFD, and the board round-trips through the file.
TEST(BoardPageData, ALoneSurrogateInAnItemIsSavedAndReadBackAfterARestart) {
    BoardPage p;
    ASSERT_TRUE(p.start());
    p.configure(defaultConfig);
    ASSERT_TRUE(p.settled());
    // Straight over the bridge, as any page may post it: the half is replaced, nothing dropped.
    p.eval(
        "window.webkit.messageHandlers.brevalon.postMessage({type: 'storeSet', key: 'scratch',"
        " value: ['a' + String.fromCharCode(0xD83D), String.fromCharCode(0xDE00) + 'b']}); return true;");
    ASSERT_TRUE(WebHarness::spinUntil([&] { return p.h.store->jsonText("scratch").has_value(); }, 10s));
    EXPECT_EQ(Json::parse(*p.h.store->jsonText("scratch")), (Json{"a\uFFFD", "\uFFFDb"}));

    // Through the page's own add path, with the text as a cut paste leaves it.
    p.eval(
        "document.querySelector('[data-subject=\"数学\"]').click();"
        "document.getElementById('add-text').value = '第 3 题 ' + String.fromCharCode(0xD83D);"
        "document.getElementById('add-btn').click(); return true;");
    ASSERT_TRUE(p.waitForStored([](const Json& items) { return items.size() == 1; }));
    auto first = p.storedItems()[0]["text"].get<std::string>();
    // Just the start of the text is fixed here. Whatever the page stored for the cut character is
    // kept in "first" and must come back unchanged after the restart.
    EXPECT_EQ(first.rfind("第 3 题", 0), 0u) << first;
    p.add("语文", "之后的修改");  // every later save carries the item with the surrogate
    ASSERT_TRUE(p.waitForStored([](const Json& items) { return items.size() == 2; }));

    // Restart: the file as written, read by a new store, answered to a fresh load of the page.
    p.h.store->save();
    auto reread = NativeStore::create(p.h.files, p.h.queue, p.h.worker, *p.h.websiteData);
    ASSERT_TRUE(reread->jsonText("board.items"));
    EXPECT_EQ(Json::parse(*reread->jsonText("board.items")), p.storedItems());
    ASSERT_TRUE(p.start());
    p.configure(defaultConfig);
    ASSERT_TRUE(p.waitFor("document.querySelectorAll('.item').length === 2"));
    // The page lists items by subject, so the texts are sorted to make the comparison independent
    // of that. sort() compares code units, which puts 之 (U+4E4B) before 第 (U+7B2C) and explains
    // the expected order.
    auto texts = p.eval("return [...document.querySelectorAll('.item .t')].map(t => t.textContent).sort();");
    EXPECT_EQ(texts, (Json{"之后的修改", first})) << texts.dump();
}

// The shell tells the page it reads messages posted as JSON text, and the page posts its
// "storeSet"s so; an object, as older pages post, still works, and a text that is no message is
// dropped alone. A large board posted as text is read off the main thread yet handled in arrival
// order, and the page reads it back at its next start.
TEST(BoardPageData, MessagesPostedAsTextOrAsObjectsLandInOrderAndTheBoardReadsThemBack) {
    BoardPage p;
    ASSERT_TRUE(p.start());
    p.configure(defaultConfig);
    ASSERT_TRUE(p.settled());
    EXPECT_EQ(p.eval("return window.__brevalonTextMessages === true;"), true);
    // This is the evidence for the order of handling. Had the small message overtaken the large
    // board, the count taken when "last" was handled would not be 500.
    std::optional<std::size_t> itemsWhenLast;  // what the store held when the last message was handled
    p.h.observers.push_back([&](const Json& body) {
        if (body.is_object() && body.contains("key") && body["key"] == "last") itemsWhenLast = p.storedItems().size();
    });

    // In one turn of the page: each form, texts that are no message, a large board, a small one after it.
    p.eval(R"(
      const post = m => window.webkit.messageHandlers.brevalon.postMessage(m);
      post({type: 'storeSet', key: 'object', value: [1]});
      post(JSON.stringify({type: 'storeSet', key: 'text', value: [2]}));
      post('{"type": "storeSet", "key": "raw", "value": "a' + String.fromCharCode(0xD83D) + '"}');
      post('not json');
      post('"a string"');
      post('[{"type": "storeSet", "key": "array", "value": 3}]');
      const items = [];
      for (let i = 0; i < 500; i++)
        items.push({id: 'big' + i, subject: '数学', text: i + ' 练习册第十二页到第十五页，订正错题。'.repeat(32),
                    due: null, done: false, created: 1});
      const board = JSON.stringify({type: 'storeSet', key: 'board.items', value: items});
      post(board);
      post(JSON.stringify({type: 'storeSet', key: 'last', value: new TextEncoder().encode(board).length}));
      return true;)");
    ASSERT_TRUE(WebHarness::spinUntil([&] { return itemsWhenLast.has_value(); }, 20s));
    EXPECT_EQ(*itemsWhenLast, 500u) << "the small message after the large one waited for it";
    // "last" carries the size of the board message in UTF-8 bytes. The repeated phrase takes 55
    // bytes, so 32 repeats in 500 items come to 880,000 bytes of text alone. The check makes sure
    // the board is above the limit for reading inline; below it, the order proven above would say
    // nothing about the path off the main thread.
    EXPECT_GT(p.h.store->kv().at("last")->get<std::size_t>(), MessageInbox::inlineBytes);
    EXPECT_EQ(Json::parse(*p.h.store->jsonText("object")), Json::array({1}));
    EXPECT_EQ(Json::parse(*p.h.store->jsonText("text")), Json::array({2}));
    ASSERT_EQ(p.h.store->kv().count("raw"), 1u) << "a lone surrogate written raw into the text";
    EXPECT_EQ(*p.h.store->kv().at("raw"), "a\uFFFD");
    // This text is valid JSON but its top level is an array, so it does not count as a message
    // even though the object inside it looks like one.
    EXPECT_EQ(p.h.store->kv().count("array"), 0u);

    // The page reads the large board at its next start; its own save of it and one item more goes
    // as text too, long enough to come in pieces, and the file holds what the store holds.
    ASSERT_TRUE(p.start());
    p.configure(defaultConfig);
    ASSERT_TRUE(p.settled());
    // The large items have no due date, so the view of all items is opened before they are counted
    // on the screen.
    p.eval("window.__brevalon.showView('all'); return true;");
    EXPECT_TRUE(p.waitFor("document.querySelectorAll('.item').length === 500"));
    // Wraps the page's postMessage to count the posts that are arrays, which is the form the
    // pieces of a long message take. The original is bound to its handler and still called, so the
    // messages arrive as before. The wrapper has to be in place before the add below, whose save
    // is the one being counted.
    p.eval(R"(
      const bridge = window.webkit.messageHandlers.brevalon, post = bridge.postMessage.bind(bridge);
      window.__pieces = 0;
      bridge.postMessage = m => { if (Array.isArray(m)) window.__pieces++; return post(m); };
      return true;)");
    p.add("语文", "大作业之后加的");
    ASSERT_TRUE(p.waitForStored([](const Json& items) { return items.size() == 501; }));
    EXPECT_GE(p.eval("return window.__pieces;"), 1);
    p.h.store->save();
    auto reread = NativeStore::create(p.h.files, p.h.queue, p.h.worker, *p.h.websiteData);
    ASSERT_TRUE(reread->jsonText("board.items"));
    EXPECT_EQ(Json::parse(*reread->jsonText("board.items")), p.storedItems());
}

TEST(BoardPageData, AnAnswerThatComesAfterTheWaitIsMergedNotOverwritten) {
    BoardPage p;
    ASSERT_TRUE(p.start());
    p.configure(defaultConfig);
    ASSERT_TRUE(p.settled());  // nothing stored: the page gave up waiting and started empty
    p.add("数学", "等待之后加的");
    ASSERT_TRUE(p.waitForStored([](const Json& items) { return items.size() == 1; }));

    // The store's answer, late: what it held must not be lost to the empty start.
    p.h.view->evaluateScript(WebViewCoordinator::storeResultScript(
        "board.items", R"([{"id":"old1","subject":"语文","text":"早先存的","due":null,"done":false,"created":1}])"));
    // Two stored items mean a merge: the one added after the wait and the one from the late
    // answer. If either side had replaced the other, the count would stay at one.
    ASSERT_TRUE(p.waitForStored([](const Json& items) { return items.size() == 2; }));
    EXPECT_TRUE(p.waitFor("document.querySelectorAll('.item').length === 2"));
}

namespace {

// The page as a plain browser shows it: a web view of its own with no "brevalon" handler, opening the file.
class PlainBrowserPage {
public:
    PlainBrowserPage() {
        // An ephemeral session keeps nothing on disk, so no data from an earlier run can show up.
        // The same session serves both loads of the test, which lets local storage last from one
        // to the next.
        m_session = webkit_network_session_new_ephemeral();
        // A new widget starts with a floating reference. Sinking it gives this object a reference
        // of its own beside the window's, so the view is still valid in the destructor after the
        // window has been destroyed.
        m_view = WEBKIT_WEB_VIEW(
            g_object_ref_sink(g_object_new(WEBKIT_TYPE_WEB_VIEW, "network-session", m_session, nullptr)));
        m_window = GTK_WINDOW(gtk_window_new());
        gtk_window_set_child(m_window, GTK_WIDGET(m_view));
        gtk_window_present(m_window);
        // The leading plus turns the lambda into a plain function pointer, which G_CALLBACK needs.
        // Such a lambda cannot capture, so the object comes in as the signal's user data.
        g_signal_connect(m_view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer self) {
                             if (event == WEBKIT_LOAD_FINISHED) static_cast<PlainBrowserPage*>(self)->m_loaded = true;
                         }),
                         this);
    }
    ~PlainBrowserPage() {
        // The handler holds a bare pointer to this object, so it is disconnected before anything
        // is torn down. A load event during the teardown would otherwise reach a half-destroyed
        // object.
        g_signal_handlers_disconnect_by_data(m_view, this);
        gtk_window_destroy(m_window);
        g_object_unref(m_view);
        g_object_unref(m_session);
    }
    bool load(const std::filesystem::path& file) {
        // Cleared before each load, so that a second load waits for its own finish and not for the
        // one already seen. The finished event also follows a load that failed, so true means that
        // loading has ended.
        m_loaded = false;
        char* uri = g_filename_to_uri(file.c_str(), nullptr, nullptr);
        webkit_web_view_load_uri(m_view, uri);
        g_free(uri);
        return WebHarness::spinUntil([this] { return m_loaded; });
    }
    // Turns the asynchronous script call into a blocking one: the callback fills a local Outcome
    // while the main loop is run from here. The body is that of an async function, so it has to
    // return its value explicitly.
    Json eval(const std::string& body) {
        struct Outcome {
            bool done = false;
            Json value;
        } outcome;
        webkit_web_view_call_async_javascript_function(
            m_view, body.c_str(), static_cast<gssize>(body.size()), nullptr, nullptr, nullptr, nullptr,
            +[](GObject* view, GAsyncResult* result, gpointer data) {
                auto* out = static_cast<Outcome*>(data);
                // Set before the result is looked at, so a script that throws ends the wait too.
                // The value then stays null JSON.
                out->done = true;
                JSCValue* value =
                    webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
                if (!value) return;
                if (char* text = jsc_value_to_json(value, 0)) {
                    if (auto parsed = parseJson(text)) out->value = *parsed;
                    g_free(text);
                }
                g_object_unref(value);
            },
            &outcome);
        WebHarness::spinUntil([&] { return outcome.done; }, 60s);
        return outcome.value;
    }

private:
    WebKitNetworkSession* m_session;
    WebKitWebView* m_view;
    GtkWindow* m_window;
    bool m_loaded = false;
};

}  // namespace

TEST(BoardPageData, OutsideTheShellThePageKeepsItsDataInLocalStorage) {
    BoardPage files;  // only for its board directory, holding a copy of the page
    auto page = files.h.boardDirectory() / "board.html";
    PlainBrowserPage browser;
    ASSERT_TRUE(browser.load(page));
    EXPECT_EQ(browser.eval("return typeof window.webkit === 'undefined' || !window.webkit.messageHandlers ||"
                           " !window.webkit.messageHandlers.brevalon;"),
              true);
    browser.eval(
        "document.querySelector('[data-subject=数学]').click();"
        "document.getElementById('add-text').value = '浏览器里加的';"
        "document.getElementById('add-btn').click();"
        "document.querySelector('.item .check').click(); return true;");
    // The second load throws away everything the page held in memory, so the item and its tick can
    // only come back from storage.
    ASSERT_TRUE(browser.load(page));
    EXPECT_EQ(browser.eval("return [...document.querySelectorAll('.item')].map(li => li.querySelector('.t').textContent"
                           " + ':' + li.querySelector('.check').getAttribute('aria-checked'));"),
              Json::parse(R"(["浏览器里加的:true"])"));
}

using brevalon::testing::dayKey;
using brevalon::testing::snapshot;

// Pictures of the board for people to look at, written under the build directory's artefacts/.
TEST(BoardPageArtefacts, ScreenshotsAtPhoneSizeInLightAndDark) {
    BoardPage p;
    Json items = Json::array();
    struct Seed {
        const char* subject;
        const char* text;
        int due;
        bool done;
    };
    // The seeds cover an overdue item, one for today, two for tomorrow and one further ahead, with
    // one of them done, so that a picture shows the different states side by side.
    for (auto s : {Seed{"语文", "背诵《春》第一段", 0, false}, Seed{"语文", "抄写生字两遍", 1, true},
                   Seed{"数学", "练习册第 12 页，写出过程", -2, false},
                   Seed{"英语", "抄写 Unit 3 单词，明天听写", 1, false}, Seed{"物理", "预习第三章 力", 3, false}})
        items.push_back({{"id", std::string("s") + std::to_string(items.size())},
                         {"subject", s.subject},
                         {"text", s.text},
                         {"due", dayKey(s.due)},
                         {"done", s.done},
                         {"created", 1}});
    p.h.store->set(items, "board.items");
    // The stored view is set to all before the start, because the seeds fall on different days and
    // the pictures should show all five.
    p.h.store->set(Json{{"view", "all"}}, "board.prefs");

    gtk_widget_set_size_request(p.h.view->widget(), 360, 720);
    gtk_window_set_default_size(p.h.window, 360, 720);
    ASSERT_TRUE(p.start());
    p.configure(defaultConfig);
    // The width is waited for along with the items, so no picture is taken before the page has
    // been laid out at 360 pixels.
    ASSERT_TRUE(p.waitFor("document.querySelectorAll('.item').length === 5 && window.innerWidth === 360"));

    // The environment variable overrides the target directory. Without it the pictures go into
    // "artefacts" under the current directory.
    const char* dir = std::getenv("BREVALON_ARTEFACTS");
    auto out = dir ? std::filesystem::path(dir) : std::filesystem::current_path() / "artefacts";
    std::filesystem::create_directories(out);
    AdwStyleManager* style = adw_style_manager_get_default();
    struct Shot {
        const char* theme;
        const char* file;
    };
    for (auto shot : {Shot{"石墨", "graphite"}, Shot{"晨橙", "dawn-orange"}}) {
        SCOPED_TRACE(shot.file);
        for (bool dark : {false, true}) {
            SCOPED_TRACE(dark ? "dark" : "light");
            adw_style_manager_set_color_scheme(style,
                                               dark ? ADW_COLOR_SCHEME_FORCE_DARK : ADW_COLOR_SCHEME_FORCE_LIGHT);
            p.h.view->evaluateScript(std::string("window.__qzApplyTheme && window.__qzApplyTheme('") + shot.theme +
                                     "');");
            // The style manager changes the application, and the page learns of it a little later
            // through its media query. Without this wait a picture could still show the previous
            // scheme under the new name.
            ASSERT_TRUE(p.waitFor(std::string("matchMedia('(prefers-color-scheme: dark)').matches === ") +
                                  (dark ? "true" : "false")))
                << "the page follows the system's colour scheme";
            // A callback for the next frame runs before that frame is drawn. Asking for a second
            // one from inside the first lets a frame with the new colours go by before the picture
            // is taken.
            p.eval("await new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r))); return true;");
            // Two themes in two schemes give four files, for example board-graphite-light.png and
            // board-dawn-orange-dark.png.
            auto png = out / (std::string("board-") + shot.file + (dark ? "-dark" : "-light") + ".png");
            EXPECT_TRUE(snapshot(p.h.view->webView(), png)) << png;
            EXPECT_GT(std::filesystem::file_size(png), 1000u) << png;
        }
    }
    // The style manager is shared by the whole process, so the forced scheme is lifted again for
    // whatever runs next.
    adw_style_manager_set_color_scheme(style, ADW_COLOR_SCHEME_DEFAULT);
}
