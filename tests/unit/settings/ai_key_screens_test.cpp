/*
 * Walks through the list of AI keys and the sheet that adds one, checking rows, checkmark, key
 * store and credential store against each other. Adding a key goes through the sheet to the key
 * store and on to the credential store, whose completion arrives on the queue. Adding does not
 * select: a tap on a row moves the checkmark, and deleting the selected key hands it back to the
 * built-in row.
 */
#include <gtest/gtest.h>

#include "fakes/ui_driver.h"
#include "settings/ai_key_editor_view.h"
#include "settings/ai_key_manage_view.h"
#include "settings_world.h"

using namespace brevalon;
using testing_world::SettingsWorld;

namespace {

// The normal footer. When the keyring is unavailable, the page puts its note after this text on a
// new line.
const char* const footer = "内置 Key 为默认；可添加多条自己的 Key 并点选切换。自定义 Key 只用于 AI 拆分，不会外传。";
const char* const namePlaceholder = "备注名（如：我的 OpenRouter）";

struct KeysFixture : SettingsWorld {
    std::shared_ptr<AIKeyManageView> view = std::make_shared<AIKeyManageView>(*keys);
    fakes::UiDriver ui{view};

    // Goes the user's way from the list page through the sheet. When it returns, the queued
    // completion has run, so a test can look at the credential store, or at a failure to reach it,
    // right away.
    void addKey(const std::string& name, const std::string& key) {
        ui.press("添加自定义 AI Key");
        ui.type(namePlaceholder, name);
        ui.type(AIKeyEditorView::keyPlaceholder, key);
        ui.press("添加");
        queue.runPending();  // the credential store's completion
    }
    // Reads the mark at the end of the row. The row is dereferenced, so it must exist; test for a
    // deleted one with ui.row() alone.
    bool checked(const std::string& row) { return std::holds_alternative<ui::Checkmark>(ui.row(row)->trailing); }
};

}  // namespace

TEST(AIKeyManageView, WithNoCustomKeysShowsTheCheckedBuiltInRowAndTheAddButton) {
    KeysFixture f;
    auto page = f.ui.page();
    EXPECT_EQ(page.title, "AI 接口密钥");
    EXPECT_EQ(page.titleDisplay, ui::TitleDisplay::inlineSmall);
    EXPECT_EQ(f.ui.texts(),
              (std::vector<std::string>{"AI 接口密钥", "密钥", footer, "默认内置 Key", "添加自定义 AI Key"}));
    EXPECT_TRUE(f.checked("默认内置 Key"));
    EXPECT_EQ(std::get<ui::Symbol>(f.ui.row("默认内置 Key")->leading).name, "key.viewfinder");
    EXPECT_TRUE(f.ui.row("默认内置 Key")->swipeActions.empty()) << "the built-in key cannot be deleted";
    auto add = f.ui.find<ui::Button>([](const ui::Button& b) { return b.label == "添加自定义 AI Key"; });
    EXPECT_EQ(add->symbol, "plus.circle.fill");
    EXPECT_FALSE(f.view->showEditor()->get());
}

TEST(AIKeyManageView, TapsMoveTheCheckmarkAndSwipesDelete) {
    KeysFixture f;
    f.addKey("甲", "sk-1");
    f.addKey("乙", "sk-2");
    EXPECT_TRUE(f.checked("默认内置 Key")) << "a new key does not become active by itself";
    // Copied by value, so the checks on its parts do not depend on the page it came from.
    auto row = *f.ui.row("甲");
    EXPECT_EQ(row.id, f.keys->keys()[0].id);
    EXPECT_EQ(std::get<ui::Symbol>(row.leading).name, "key.fill");
    EXPECT_EQ(row.swipeActions.at(0).symbol, "trash");
    EXPECT_EQ(row.swipeActions.at(0).role, ui::Role::destructive);

    f.ui.press("乙");
    // Keys keep the order in which they were added: 甲 is at index 0 and 乙 at index 1.
    EXPECT_EQ(f.keys->activeKeyID(), f.keys->keys()[1].id);
    EXPECT_TRUE(f.checked("乙"));
    EXPECT_FALSE(f.checked("默认内置 Key"));
    f.ui.press("默认内置 Key");
    // Going back to the built-in row leaves no custom key's id active.
    EXPECT_EQ(f.keys->activeKeyID(), "");
    EXPECT_TRUE(f.checked("默认内置 Key"));

    // Deleting an inactive key leaves the checkmark; deleting the active one returns it home.
    f.ui.press("乙");
    // 甲 is not selected here, so the checkmark has to stay on 乙 although the list in front of it
    // becomes shorter.
    f.ui.swipe("甲", "删除");
    EXPECT_FALSE(f.ui.row("甲"));
    EXPECT_TRUE(f.checked("乙"));
    f.ui.swipe("乙", "删除");
    EXPECT_TRUE(f.keys->keys().empty());
    EXPECT_TRUE(f.checked("默认内置 Key"));
    EXPECT_EQ(f.keys->activeKeyID(), "");
}

TEST(AIKeyEditorView, AddsTheKeyTrimmedAndClosesCancelLeavesNothing) {
    KeysFixture f;
    f.ui.press("添加自定义 AI Key");
    ASSERT_TRUE(f.ui.sheetShown());
    auto sheet = f.ui.page();
    EXPECT_EQ(sheet.title, "添加 Key");
    EXPECT_TRUE(sheet.stackRoot);
    EXPECT_EQ(sheet.toolbar.at(0).label, "取消");
    EXPECT_EQ(f.ui.texts(), (std::vector<std::string>{"添加 Key", "取消", "自定义 AI Key", namePlaceholder,
                                                      "API Key（sk-or-...）", "添加"}));
    EXPECT_FALSE(f.ui.field(namePlaceholder)->secure);
    EXPECT_TRUE(f.ui.field(AIKeyEditorView::keyPlaceholder)->secure);

    f.ui.type(namePlaceholder, "我的");
    f.ui.type(AIKeyEditorView::keyPlaceholder, "sk-x");
    // Cancel discards both fields. Opening the sheet again shows them empty, so a half-typed key
    // does not linger.
    f.ui.press("取消");
    EXPECT_FALSE(f.ui.sheetShown());
    EXPECT_TRUE(f.keys->keys().empty());
    f.ui.press("添加自定义 AI Key");
    EXPECT_EQ(f.ui.field(namePlaceholder)->text, "");
    EXPECT_EQ(f.ui.field(AIKeyEditorView::keyPlaceholder)->text, "");
    f.ui.dismissSheet();
    // Swiping the sheet away must also reset the flag that presents it, or the page would still
    // count the editor as open.
    EXPECT_FALSE(f.view->showEditor()->get());

    // An empty name takes the store's default name; the key is stored trimmed.
    f.addKey("", "  sk-abc\t");
    EXPECT_FALSE(f.ui.sheetShown());
    ASSERT_EQ(f.keys->keys().size(), 1u);
    // The spaces in front and the tab behind are gone, both in the key list and in the credential
    // store, where the key is filed under its id.
    EXPECT_EQ(f.keys->keys()[0].key, "sk-abc");
    EXPECT_TRUE(f.ui.row("自定义 1"));
    EXPECT_EQ(f.credentials.items.at(f.keys->keys()[0].id), "sk-abc");
}

TEST(AIKeyManageView, WithoutAKeyringTheFooterSaysKeysLastThisRunOnly) {
    KeysFixture f;
    // Set before the key is added, because it is that attempt to store which reveals the missing
    // keyring.
    f.credentials.reachable = false;
    f.addKey("甲", "sk-1");  // the failed store makes the keyring unavailable
    ASSERT_FALSE(f.keys->credentialsAvailable());
    // The condition accepts any list, so this takes the first one found on the page; the footer
    // belongs to its first section.
    auto list = f.ui.find<ui::List>([](const ui::List&) { return true; });
    EXPECT_EQ(list->sections[0].footer, std::string(footer) + "\n" + AIKeyManageView::thisRunOnlyNote);
    EXPECT_TRUE(f.ui.row("甲")) << "the key is still listed for this run";
}
