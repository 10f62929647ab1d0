/*
 * Drives the subject list and the storage screen through the UI driver and checks what reaches the
 * stores, the files and the board's page. Subject changes go to SubjectStore, and a rename also
 * has to reach the board's items, either by a script to the current page or directly in the store
 * when there is no page. On the storage screen the sizes stay as they are until a refresh, and the
 * cache figure arrives later, through a worker and the main queue. That is why those tests poll
 * for it instead of reading it once.
 */
#include <gtest/gtest.h>

#include "../themes/signed_packs.h"
#include "board/web_view_coordinator.h"
#include "fakes/recording_web_view.h"
#include "fakes/ui_driver.h"
#include "settings/storage_manage_view.h"
#include "settings/subject_manage_view.h"
#include "settings_world.h"

using namespace brevalon;
using testing_world::SettingsWorld;

namespace {

// The view shares the composition's current board, so a test can decide whether a page is there by
// setting it or leaving it empty.
struct SubjectsFixture : SettingsWorld {
    fakes::UiDriver ui{std::make_shared<SubjectManageView>(
        SubjectManageView::Dependencies{subjects, store.get(), &composition.currentBoard()})};

    // The board's items as the page stores them.
    void storeItems(std::initializer_list<std::pair<const char*, const char*>> items) {
        Json list = Json::array();
        for (const auto& [subject, text] : items) list.push_back({{"subject", subject}, {"text", text}});
        store->set(list, "board.items");
    }
    // One entry per item in stored order, duplicates included, with null for an item that has no
    // subject. A store without "board.items" gives an empty list.
    Json storedSubjects() {
        Json out = Json::array();
        auto items = store->kv().find("board.items");
        if (items == store->kv().end()) return out;
        for (const Json& it : *items->second) {
            auto subject = it.find("subject");
            out.push_back(subject == it.end() ? Json() : *subject);
        }
        return out;
    }

    // The minus button at the end of a subject's row.
    void pressMinus(const std::string& subject) {
        auto row = ui.row(subject);
        ASSERT_TRUE(row) << subject;
        // Calls the button's action directly, because the minus has a symbol for a face and is
        // found by its row.
        std::get<ui::Button>(row->trailing).action();
    }
    std::string fieldText() { return ui.field("新增科目名称")->text; }
};

struct StorageFixture : SettingsWorld {
    // Kept beside the driver so that a test can read the view's confirmation flags.
    std::shared_ptr<StorageManageView> view = std::make_shared<StorageManageView>(*store, library);
    fakes::UiDriver ui{view};

    std::string value(const std::string& row) { return std::get<ui::Text>(ui.row(row)->trailing).text; }
};

}  // namespace

TEST(SubjectManageView, ListsTheSubjectsThenTheManageSection) {
    SubjectsFixture f;
    // The driver lists the page title, section headings and footers first and the texts of the
    // rows after them, so this is not the order from top to bottom.
    std::vector<std::string> expected{"科目管理", "已启用科目", "点科目可以改名，作业板上这一科的作业随之改名。",
                                      "管理", "作业板上显示的科目。改动实时同步到岫文。"};
    expected.insert(expected.end(), SubjectStore::defaultSubjects.begin(), SubjectStore::defaultSubjects.end());
    expected.insert(expected.end(), {"新增科目名称", "添加", "恢复默认 10 科"});
    EXPECT_EQ(f.ui.texts(), expected);

    auto row = *f.ui.row("数学");
    EXPECT_EQ(row.id, "数学");
    EXPECT_EQ(std::get<ui::Symbol>(row.leading).name, "bookmark.fill");
    EXPECT_EQ(std::get<ui::Symbol>(row.leading).tint, ui::Tint::teal);
    auto minus = std::get<ui::Button>(row.trailing);
    EXPECT_EQ(minus.symbol, "minus.circle");
    EXPECT_EQ(minus.role, ui::Role::destructive);
    EXPECT_TRUE(row.action) << "a tap on the row renames";
    // The name field is still empty.
    EXPECT_FALSE(f.ui.isEnabled("添加"));
}

TEST(SubjectManageView, MinusAndSwipeRemoveTheSameSubjectButNeverTheLast) {
    for (bool swipe : {false, true}) {
        SCOPED_TRACE(swipe ? "swipe" : "minus button");
        SubjectsFixture f;
        // Two subjects without items: the first removal goes through without a question, and the
        // second meets the last one left.
        f.subjects.setSubjects({"语文", "数学"});
        if (swipe)
            f.ui.swipe("数学", "删除");
        else
            f.pressMinus("数学");
        EXPECT_EQ(f.subjects.subjects(), TextList{"语文"}) << swipe;
        EXPECT_FALSE(f.ui.row("数学"));

        if (swipe)
            f.ui.swipe("语文", "删除");
        else
            f.pressMinus("语文");
        EXPECT_EQ(f.subjects.subjects(), TextList{"语文"}) << "the last subject stays";
        EXPECT_TRUE(f.ui.row("语文"));
    }
}

TEST(SubjectManageView, ASubjectWithItemsIsRemovedOnlyAfterSayingWhatBecomesOfThem) {
    SubjectsFixture f;
    // Three subjects share the four items, so the 2 in the message must count those of 物理 alone.
    f.storeItems({{"物理", "实验报告"}, {"物理", "预习"}, {"化学", "方程式"}, {"地理", "x"}});
    f.pressMinus("物理");
    auto alert = f.ui.page().alert;
    ASSERT_TRUE(alert) << "asks first";
    EXPECT_EQ(alert->title, "删除科目「物理」？");
    EXPECT_NE(alert->message.find("还有 2 项「物理」的作业"), std::string::npos) << alert->message;
    EXPECT_NE(alert->message.find("仍留在作业板上"), std::string::npos) << alert->message;
    f.ui.cancelAlert();
    EXPECT_TRUE(f.ui.row("物理")) << "cancelled: still listed";
    EXPECT_FALSE(f.ui.page().alert);

    f.ui.swipe("物理", "删除");
    // The swipe asks again after the cancelled attempt, and this press is the answer in the alert.
    f.ui.press("删除");
    EXPECT_FALSE(f.ui.row("物理"));
    // All four items keep their old subject name, although 物理 is no longer in the list.
    EXPECT_EQ(f.storedSubjects(), Json::parse(R"(["物理", "物理", "化学", "地理"])")) << "the items are kept";

    f.pressMinus("生物");  // no items: at once
    EXPECT_FALSE(f.ui.page().alert);
    EXPECT_FALSE(f.ui.row("生物"));
}

TEST(SubjectManageView, RenamingMovesTheItemsThroughThePageOrInTheStoreWithoutOne) {
    for (bool withPage : {true, false}) {
        SCOPED_TRACE(withPage ? "a page is there" : "no page");
        SubjectsFixture f;
        auto page = std::make_shared<fakes::RecordingWebView>();
        auto coordinator = std::make_shared<WebViewCoordinator>(f.store, f.haptics, f.center, f.queue, f.worker);
        // The coordinator has its page in both rounds, but it becomes the current board in one of
        // them. The other round can then show that a page which is not current receives nothing.
        coordinator->web = page;
        if (withPage) f.composition.currentBoard().set(coordinator);
        f.storeItems({{"物理", "实验报告"}, {"化学", "方程式"}});

        f.ui.press("物理");
        auto field = f.ui.field("「物理」的新名称");
        ASSERT_TRUE(field) << "the row became a name field";
        EXPECT_EQ(field->text, "物理");
        EXPECT_FALSE(f.ui.isEnabled("改名")) << "unchanged";
        // 化学 is already in the list, so the rename must leave 物理 in its fourth place.
        f.ui.type("「物理」的新名称", "化学");
        f.ui.press("改名");
        EXPECT_EQ(f.subjects.subjects()[3], "物理") << "a taken name is refused";
        // The spaces around the name are trimmed before it is stored and before it goes into the
        // script.
        f.ui.type("「物理」的新名称", " 科学 ");
        f.ui.press("改名");
        EXPECT_EQ(f.subjects.subjects()[3], "科学") << "in its place";
        EXPECT_TRUE(f.ui.row("科学"));
        EXPECT_FALSE(f.ui.field("「物理」的新名称"));
        if (withPage) {
            ASSERT_GE(page->scripts.size(), 1u);
            EXPECT_EQ(page->scripts[0],
                      "window.__brevalon && window.__brevalon.renameSubject && "
                      "window.__brevalon.renameSubject(\"物理\", \"科学\");");
            // The recording page runs no script, so the store still holds the old name. With a
            // page present the app leaves the items to it and does not rewrite them a second time.
            EXPECT_EQ(f.storedSubjects(), Json::parse(R"(["物理", "化学"])")) << "the page writes its own items";
        } else {
            EXPECT_TRUE(page->scripts.empty());
            EXPECT_EQ(f.storedSubjects(), Json::parse(R"(["科学", "化学"])"));
        }
    }
    // Names go into the script as double-quoted literals: the quote in a"b gets a backslash, while
    // the apostrophe in c'd needs none.
    EXPECT_EQ(renameSubjectScript("a\"b", "c'd"),
              "window.__brevalon && window.__brevalon.renameSubject && window.__brevalon.renameSubject(\"a\\\"b\", "
              "\"c'd\");");
}

TEST(SubjectManageView, AddEmptiesTheFieldOnlyWhenTheStoreTakesTheName) {
    SubjectsFixture f;
    f.ui.type("新增科目名称", "  音乐 ");
    f.ui.press("添加");
    EXPECT_EQ(f.subjects.subjects().back(), "音乐");
    EXPECT_EQ(f.fieldText(), "");
    EXPECT_TRUE(f.ui.row("音乐"));

    f.ui.type("新增科目名称", " 数学 ");  // a duplicate once trimmed
    f.ui.press("添加");
    // The ten defaults and 音乐 make 11, so the duplicate was not added.
    EXPECT_EQ(f.subjects.subjects().size(), 11u);
    // A refused name stays in the field just as it was typed, spaces included, ready to be
    // corrected.
    EXPECT_EQ(f.fieldText(), " 数学 ");

    TextList full;
    // With 30 subjects the list is full, so even a new name is turned down.
    for (int i = 0; i < 30; ++i) full.push_back("科目" + std::to_string(i));
    f.subjects.setSubjects(full);
    f.ui.type("新增科目名称", "美术");
    f.ui.press("添加");
    EXPECT_EQ(f.subjects.subjects(), full);
    EXPECT_EQ(f.fieldText(), "美术");

    f.ui.press("恢复默认 10 科");
    EXPECT_EQ(f.subjects.subjects(), SubjectStore::defaultSubjects);
    EXPECT_TRUE(f.ui.row("其他"));
    EXPECT_FALSE(f.ui.row("科目0"));
}

// The caches are walked on a worker; their figure reaches the store when the main queue runs.
static bool cacheShows(StorageFixture& f, const std::string& text) {
    // Runs the queue before each look at the row, so a figure that is still on its way is waited
    // for. It gives up once waitForTasks() reports false, and a wrong size then fails the test
    // instead of looping for ever.
    for (;;) {
        f.queue.runPending();
        if (f.value("网页缓存") == text) return true;
        if (!f.queue.waitForTasks()) return false;
    }
}

TEST(StorageManageView, ShowsTheMeasuredSizesAndPackCount) {
    StorageFixture f;
    EXPECT_EQ(f.ui.texts(),
              (std::vector<std::string>{"存储管理", "占用", "操作",
                                        "作业与设置保存在 App 沙箱原生文件中，不受浏览器 localStorage 容量限制。",
                                        "原生数据存储", "0 B", "网页缓存", "0 B", "主题包", "0 个", "清理网页缓存",
                                        "清空原生数据存储", "立即保存并刷新"}));
    struct Symbolled {
        const char* label;
        const char* symbol;
        ui::Role role;
    };
    for (auto c : {Symbolled{"清理网页缓存", "broom", ui::Role::destructive},
                   Symbolled{"清空原生数据存储", "trash", ui::Role::destructive},
                   Symbolled{"立即保存并刷新", "arrow.triangle.2.circlepath", ui::Role::normal}}) {
        SCOPED_TRACE(c.label);
        auto button = f.ui.find<ui::Button>([&](const ui::Button& b) { return b.label == c.label; });
        EXPECT_EQ(button->symbol, c.symbol);
        EXPECT_EQ(button->role, c.role);
    }
    // These are rows without a role, so the empty value is a filler that the loop does not
    // compare.
    for (auto c : {Symbolled{"原生数据存储", "internaldrive", {}}, Symbolled{"网页缓存", "tray.full", {}},
                   Symbolled{"主题包", "paintpalette", {}}}) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(std::get<ui::Symbol>(f.ui.row(c.label)->leading).name, c.symbol);
    }

    f.library.importPack(testing_packs::pretty(testing_packs::signedPack("a", "A")));
    f.library.importPack(testing_packs::pretty(testing_packs::signedPack("b", "B")));
    // The pack count follows the library without a refresh, unlike the sizes.
    EXPECT_EQ(f.value("主题包"), "2 个");
}

TEST(StorageManageView, SaveAndRefreshWritesPendingChangesAndRemeasures) {
    StorageFixture f;
    f.store->set(Json{{"a", 1}}, "k");
    f.files.put(f.files.cachesDirectory() / "blob", std::string(2048, 'x'));
    EXPECT_EQ(f.value("原生数据存储"), "0 B") << "sizes are not measured on opening";

    f.ui.press("立即保存并刷新");
    // The expected figure is taken from the file that was written, so the test does not depend on
    // how the store lays it out.
    auto bytes = static_cast<std::int64_t>(f.files.read(f.store->file())->size());
    EXPECT_EQ(f.value("原生数据存储"), NativeStore::formatBytes(bytes));
    // 2048 bytes at 1024 to the KB.
    EXPECT_TRUE(cacheShows(f, "2.0 KB"));
}

TEST(StorageManageView, ConfirmationsActOnlyWhenConfirmed) {
    struct Case {
        const char* button;
        const char* title;
        const char* action;
    };
    for (auto c : {Case{"清理网页缓存", "清理网页缓存？", "清理"},
                   Case{"清空原生数据存储", "清空原生数据存储？此操作不可撤销。", "清空"}}) {
        SCOPED_TRACE(c.button);
        StorageFixture f;
        f.store->set(Json{{"a", 1}}, "k");
        f.store->save();
        // Taken after the save, so any write that the cancelled dialog causes would raise the
        // count.
        int writes = f.files.atomicWrites;

        f.ui.press(c.button);
        ASSERT_TRUE(f.ui.alertShown());
        auto alert = *f.ui.page().alert;
        EXPECT_EQ(alert.kind, ui::Alert::Kind::confirmation);
        EXPECT_EQ(alert.title, c.title);
        ASSERT_EQ(alert.actions.size(), 1u) << "the platform adds its own cancel";
        EXPECT_EQ(alert.actions[0].label, c.action);
        EXPECT_EQ(alert.actions[0].role, ui::Role::destructive);

        f.ui.cancelAlert();
        EXPECT_FALSE(f.ui.alertShown());
        // Cancelling has to lower both flags, or the alert would still count as asked for.
        EXPECT_FALSE(f.view->confirmClearCache());
        EXPECT_FALSE(f.view->confirmClearStore());
        EXPECT_EQ(f.websiteData.removals, 0);
        EXPECT_EQ(f.store->kv().size(), 1u);
        EXPECT_EQ(f.files.atomicWrites, writes);

        f.ui.press(c.button);
        f.ui.press(c.action);
        EXPECT_FALSE(f.ui.alertShown());
        // Each action must leave the other's data alone: clearing the cache keeps the one stored
        // entry, and clearing the store removes no website data.
        if (std::string(c.action) == "清理") {
            EXPECT_EQ(f.websiteData.removals, 1);
            EXPECT_EQ(f.store->kv().size(), 1u);
        } else {
            EXPECT_EQ(f.websiteData.removals, 0);
            EXPECT_TRUE(f.store->kv().empty());
            // The empty store is on disk at once, without a press on the save button.
            EXPECT_EQ(Json::parse(*f.files.read(f.store->file())), Json::object());
        }
    }
}

TEST(StorageManageView, WebsiteDataClearingUpdatesTheCacheSizeWhenThePlatformFinishes) {
    StorageFixture f;
    f.files.put(f.files.cachesDirectory() / "blob", std::string(1024, 'x'));
    f.ui.press("立即保存并刷新");
    EXPECT_TRUE(cacheShows(f, "1.0 KB"));

    f.ui.press("清理网页缓存");
    f.ui.press("清理");
    // The test takes the file away itself, so the size on disk is already 0 while the row still
    // shows the old figure.
    std::filesystem::remove(f.files.cachesDirectory() / "blob");
    EXPECT_EQ(f.value("网页缓存"), "1.0 KB") << "not before the platform reports completion";
    // Completion starts a new measurement, which again comes in through the worker and the queue.
    f.websiteData.complete();
    EXPECT_TRUE(cacheShows(f, "0 B"));
}
