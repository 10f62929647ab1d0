#include <gtest/gtest.h>

#include <filesystem>

#include "board/web_view_coordinator.h"
#include "fakes/recording_web_view.h"
#include "fakes/ui_driver.h"
#include "settings/board_backup.h"
#include "settings/storage_manage_view.h"
#include "settings_world.h"
#include "stores/access_password.h"
#include "themes/builtin/base_theme.h"

using namespace brevalon;
using testing_world::SettingsWorld;

namespace {

// "存储管理" as the settings screen opens it, with a page listening as the current board.
struct BackupFixture : SettingsWorld {
    // The test keeps its own pointer to the page, so the scripts sent through the coordinator can
    // be counted afterwards.
    std::shared_ptr<fakes::RecordingWebView> page = std::make_shared<fakes::RecordingWebView>();
    std::shared_ptr<WebViewCoordinator> coordinator =
        std::make_shared<WebViewCoordinator>(store, haptics, center, queue, worker);
    // Members are built in this order after the SettingsWorld base, so the settings screen exists
    // before the constructor body fills the store.
    fakes::UiDriver ui{makeSettings()};
    std::filesystem::path dir = files.root() / "chosen";

    // The coordinator gets its page before it becomes the current board, and the data is stored
    // before the storage screen is opened. The two items here are the count that the tests look
    // for in status lines and decoded backups.
    BackupFixture() {
        coordinator->web = page;
        composition.currentBoard().set(coordinator);
        std::filesystem::create_directories(dir);
        store->set(
            Json::parse(R"([{"id":"a","subject":"数学","text":"练习册"},{"id":"b","subject":"语文","text":"背诵"}])"),
            "board.items");
        store->set(Json{{"view", "all"}}, "board.prefs");
        ui.open("存储管理");
    }
    // Finds the outcome line by how it begins, for success, refusal or a failed export, and gives
    // empty text while there is none.
    std::string status() {
        auto text = ui.find<ui::Text>([](const ui::Text& t) {
            return t.text.starts_with("已") || t.text.starts_with("无法") || t.text.starts_with("导出失败");
        });
        return text ? text->text : "";
    }
    // Runs one whole export and returns the bytes found on disk. The request is checked before it
    // is answered, since the answer takes it off the chooser's list. A file that was not written
    // comes back as empty text.
    std::string exported() {
        ui.press("导出备份");
        EXPECT_EQ(fileChooser.requests.size(), 1u);
        EXPECT_TRUE(fileChooser.requests[0].save);
        fileChooser.answer(dir / "backup.json");
        return files.read(dir / "backup.json").value_or("");
    }
    // Chooses a file with these bytes in "导入备份".
    void chooseToImport(const std::string& bytes) {
        files.put(dir / "in.json", bytes);
        ui.press("导入备份");
        // ASSERT leaves this helper but not the calling test, which goes on with its own checks.
        ASSERT_EQ(fileChooser.requests.size(), 1u);
        EXPECT_FALSE(fileChooser.requests[0].save);
        fileChooser.answer(dir / "in.json");
    }
    std::size_t keptAside() {
        auto aside = store->dir() / "backups";
        // The folder need not exist before the first copy is kept, and a directory_iterator on a
        // missing path would throw.
        if (!std::filesystem::exists(aside)) return 0;
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(aside), {}));
    }
};

}  // namespace

TEST(BoardBackup, ExportHoldsTheBoardAndItsSubjectsButNoKeyAndNoPassword) {
    BackupFixture f;
    f.keys->add("我的密钥", "sk-secret-key-text-1234567890");
    AccessPassword::set(f.settings, "2468");
    // Read back after the password is set, so the search below looks for the digest that is really
    // stored.
    const std::string digest = f.settings.text("accessPWDigest").value_or("no digest");
    EXPECT_EQ(f.fileChooser.requests.size(), 0u);
    const std::string text = f.exported();
    EXPECT_EQ(f.fileChooser.requests.size(), 0u);
    EXPECT_EQ(text.find("sk-secret-key-text"), std::string::npos);
    EXPECT_EQ(text.find(digest), std::string::npos);
    EXPECT_EQ(text.find("accessPW"), std::string::npos);
    EXPECT_EQ(text.find("我的密钥"), std::string::npos);
    auto reading = BoardBackup::decode(text);
    ASSERT_TRUE(reading.contents) << reading.refusal;
    EXPECT_EQ(reading.contents->items, 2u);
    EXPECT_EQ(reading.contents->subjects, f.subjects.subjects());
    // No theme was chosen in this fixture, and the backup still names the default one.
    EXPECT_EQ(reading.contents->theme, std::string(ActiveBaseTheme::defaultName));
    EXPECT_EQ(f.status(), "已导出备份（2 项作业）：backup.json");

    // A place that cannot be written is said so; a cancelled dialog changes nothing.
    f.files.failWrites = true;
    f.ui.press("导出备份");
    f.fileChooser.answer(f.dir / "other.json");
    EXPECT_EQ(f.status(), "导出失败：没能写入所选的位置");
    f.ui.press("导出备份");
    f.fileChooser.answer(std::nullopt);
    // std::nullopt is a dismissed dialog. The earlier failure line is still shown, so cancelling
    // set no new status.
    EXPECT_EQ(f.status(), "导出失败：没能写入所选的位置");
}

TEST(BoardBackup, AHostileFileIsRefusedInOneLineAndNothingChanges) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* line;
    };
    // The inside of a valid header without its braces. A case puts "{" in front and its own
    // sections behind, so "{" + good + ',"settings":{}}' is a version 1 file that lacks nothing
    // but its store.
    const std::string good = R"("format":"brevalon-backup","version":1,"exportedAt":0)";
    const Case cases[] = {
        {"not JSON", "{\"format\": \"brevalon-backup\",", "无法导入：这不是岫文的备份文件"},
        {"an array", "[1, 2]", "无法导入：这不是岫文的备份文件"},
        {"another format", R"({"format":"other","version":1,"store":{},"settings":{}})",
         "无法导入：这不是岫文的备份文件"},
        {"format not text", R"({"format":1,"version":1,"store":{},"settings":{}})", "无法导入：这不是岫文的备份文件"},
        {"a newer version", R"({"format":"brevalon-backup","version":2,"store":{},"settings":{}})",
         "无法导入：这个备份来自更新版本的岫文"},
        {"version as text", R"({"format":"brevalon-backup","version":"1","store":{},"settings":{}})",
         "无法导入：这不是岫文的备份文件"},
        {"no store", "{" + good + R"(,"settings":{}})", "无法导入：备份内容不完整"},
        {"store not an object", "{" + good + R"(,"store":[],"settings":{}})", "无法导入：备份内容不完整"},
        {"items not a list", "{" + good + R"(,"store":{"board.items":{"a":1}},"settings":{}})",
         "无法导入：备份里的作业数据已损坏"},
        {"an empty key", "{" + good + R"(,"store":{"":1},"settings":{}})", "无法导入：备份内容已损坏"},
        {"subjects not a list", "{" + good + R"(,"store":{},"settings":{"subjects":"语文"}})",
         "无法导入：备份里的科目列表已损坏"},
        {"a blank subject", "{" + good + R"(,"store":{},"settings":{"subjects":["语文"," "]}})",
         "无法导入：备份里的科目列表已损坏"},
        {"a subject not text", "{" + good + R"(,"store":{},"settings":{"subjects":["语文",3]}})",
         "无法导入：备份里的科目列表已损坏"},
        {"theme not text", "{" + good + R"(,"store":{},"settings":{"theme":7}})", "无法导入：备份内容已损坏"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh fixture for each case, so a status line cannot be left over from the one before.
        BackupFixture f;
        const auto before = f.store->kv();
        const auto subjects = f.subjects.subjects();
        f.chooseToImport(c.bytes);
        EXPECT_EQ(f.status(), c.line);
        // The file is decoded before the question is asked, so a refused one never gets as far as
        // the alert.
        EXPECT_FALSE(f.ui.page().alert) << "nothing to confirm";
        EXPECT_EQ(f.store->kv().size(), before.size());
        EXPECT_EQ(*f.store->kv().at("board.items"), *before.at("board.items"));
        EXPECT_EQ(f.subjects.subjects(), subjects);
        EXPECT_EQ(f.keptAside(), 0u);
        EXPECT_TRUE(f.page->scripts.empty()) << "the page is not reloaded";
    }
}

TEST(BoardBackup, AFileOverTheSizeCapIsNotRead) {
    BackupFixture f;
    f.files.put(f.dir / "huge.json", "{}");
    // One byte over is the smallest size the cap must refuse. The line about size, not the one
    // about a wrong format, shows that the cap is checked ahead of the contents.
    std::filesystem::resize_file(f.dir / "huge.json", BoardBackup::maxBytes + 1);  // sparse: no disk used
    f.ui.press("导入备份");
    f.fileChooser.answer(f.dir / "huge.json");
    EXPECT_EQ(f.status(), "无法导入：文件超过 64 MB，不是岫文的备份");
    f.ui.press("导入备份");
    f.fileChooser.answer(f.dir / "missing.json");
    EXPECT_EQ(f.status(), "无法导入：文件读不出来");
}

TEST(BoardBackup, ImportKeepsTheCurrentDataAsideReplacesItAndReloadsThePage) {
    BackupFixture f;
    // An entry the backup does not have, to tell replacing the store from merging into it.
    f.store->set(Json{{"x", 1}}, "board.extra");
    f.chooseToImport(R"({"format":"brevalon-backup","version":1,"exportedAt":5,
        "store":{"board.items":[{"id":"n","subject":"科学","text":"观察月亮"}],"board.prefs":{"view":"today"}},
        "settings":{"subjects":["语文","科学"],"theme":"星夜"}})");
    auto alert = f.ui.page().alert;
    ASSERT_TRUE(alert) << f.status();
    EXPECT_EQ(alert->title, "用备份替换现在的数据？");
    // Both counts come from the chosen file, not from the two items on the board now.
    EXPECT_EQ(alert->message, "备份里有 1 项作业、2 个科目。现在的数据会先另存一份，之后作业板重新载入。");

    f.ui.cancelAlert();  // cancelled: nothing changes
    EXPECT_EQ(f.subjects.subjects(), SubjectStore::defaultSubjects);
    EXPECT_EQ(f.keptAside(), 0u);

    // The same bytes are chosen again, because the cancelled import has to be started over from
    // the file chooser.
    f.chooseToImport(f.files.read(f.dir / "in.json").value_or(""));
    f.ui.press("导入");
    EXPECT_EQ(f.keptAside(), 1u) << "the data from before, in a backup of its own";
    EXPECT_EQ(f.subjects.subjects(), (TextList{"语文", "科学"}));
    EXPECT_EQ(f.settings.text(ActiveBaseTheme::key), "星夜");
    EXPECT_EQ(f.store->kv().count("board.extra"), 0u) << "what the backup lacks is gone";
    EXPECT_EQ(*f.store->kv().at("board.items"), Json::parse(R"([{"id":"n","subject":"科学","text":"观察月亮"}])"));
    EXPECT_FALSE(f.store->dirty()) << "written at once";
    // A single script carries both the hold on the page's writes and the reload.
    ASSERT_EQ(f.page->scripts.size(), 1u);
    EXPECT_NE(f.page->scripts[0].find("holdWrites"), std::string::npos);
    EXPECT_NE(f.page->scripts[0].find("location.reload()"), std::string::npos);
    EXPECT_TRUE(f.status().starts_with("已导入备份：1 项作业、2 个科目。原来的数据另存为 导入前-")) << f.status();

    // The kept copy is itself a backup that brings the old data back.
    auto aside = std::filesystem::directory_iterator(f.store->dir() / "backups")->path();
    // One entry was counted above, so the first one in the folder is the kept copy.
    auto old = BoardBackup::decode(f.files.read(aside).value_or(""));
    ASSERT_TRUE(old.contents) << old.refusal;
    EXPECT_EQ(old.contents->items, 2u);
    // The entry that the import dropped is in the copy, so the copy was taken before the store was
    // replaced.
    EXPECT_EQ(old.contents->store.count("board.extra"), 1u);
    EXPECT_EQ(old.contents->subjects, SubjectStore::defaultSubjects);
}

TEST(BoardBackup, WhenTheCurrentDataCannotBeKeptAsideNothingIsReplaced) {
    BackupFixture f;
    f.chooseToImport(R"({"format":"brevalon-backup","version":1,"store":{"board.items":[]},"settings":{}})");
    ASSERT_TRUE(f.ui.page().alert);
    // Writes fail from here on, after the file was chosen and the alert shown, so it is the copy
    // made on confirming that fails.
    f.files.failWrites = true;
    f.ui.press("导入");
    EXPECT_EQ(f.status(), "无法导入：没能先把现在的数据另存一份，什么都没有改");
    // The backup's list is empty, so a replaced store would show 0 here.
    EXPECT_EQ(f.store->kv().at("board.items")->size(), 2u);
    EXPECT_TRUE(f.page->scripts.empty());
}
