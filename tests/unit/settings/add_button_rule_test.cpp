#include <gtest/gtest.h>

#include "fakes/ui_driver.h"
#include "settings/ai_key_editor_view.h"
#include "settings/ai_key_manage_view.h"
#include "settings/subject_manage_view.h"
#include "settings_world.h"

using namespace brevalon;
using testing_world::SettingsWorld;

// Both "添加" buttons follow one rule: disabled while the text, with spaces, tabs and the
// other Unicode space separators trimmed from its ends, is empty. Line breaks are text here.
TEST(AddButtonRule, TrimsSpaceSeparatorsButNotLineBreaks) {
    struct Case {
        const char* text;
        bool enabled;
    };
    const Case cases[] = {
        {"", false},       {"   ", false},          {"\t \t", false},
        {"\u3000", false}, {"\u00a0\u2003", false},  // ideographic, no-break and em spaces
        {"\n", true},      {" \r\n ", true},        {"\u2028", true},
        {" x ", true},     {"物理", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SettingsWorld world;
        fakes::UiDriver subjects{std::make_shared<SubjectManageView>(world.subjects)};
        subjects.type("新增科目名称", c.text);
        EXPECT_EQ(subjects.isEnabled("添加"), c.enabled) << "the subject screen";

        fakes::UiDriver keys{std::make_shared<AIKeyManageView>(*world.keys)};
        keys.press("添加自定义 AI Key");
        keys.type(AIKeyEditorView::keyPlaceholder, c.text);
        EXPECT_EQ(keys.isEnabled("添加"), c.enabled) << "the key editor";

        // Pressed anyway (a keyboard shortcut, say), a disabled add does nothing.
        if (!c.enabled) {
            keys.screen<AIKeyEditorView>().add();
            EXPECT_TRUE(keys.sheetShown());
            EXPECT_TRUE(world.keys->keys().empty());
            subjects.screen<SubjectManageView>().add();
            EXPECT_EQ(world.subjects.subjects(), SubjectStore::defaultSubjects);
            EXPECT_FALSE(world.settings.values.count(SubjectStore::kSubjects));
        }
    }
}
