#include "app/keyboard_shortcuts.h"

#include "app/root_model.h"
#include "build_info.h"

namespace brevalon {

namespace {

// Alt and the tab's number, as the tabs are ordered; the settings also take the desktop's
// usual key for preferences.
std::vector<KeyboardShortcut> tabShortcuts() {
    std::vector<KeyboardShortcut> shortcuts;
    for (const auto& item : RootModel::tabItems()) {
        // The action takes the tag as it is, the key one more: tag 0 gives "win.show-tab(0)" on
        // "<Alt>1".
        KeyboardShortcut shortcut{
            "win.show-tab(" + std::to_string(item.tag) + ")", {"<Alt>" + std::to_string(item.tag + 1)}, item.label};
        if (item.tag == RootModel::settings) shortcut.accelerators.push_back("<Control>comma");
        shortcuts.push_back(std::move(shortcut));
    }
    return shortcuts;
}

}  // namespace

const std::vector<ShortcutGroup>& keyboardShortcuts() {
    static const std::vector<ShortcutGroup> groups = [] {
        std::vector<ShortcutGroup> all{
            {"常规",
             {
                 {"win.show-help-overlay", {"<Control>question"}, "键盘快捷键"},
                 {"app.quit", {"<Control>q"}, "退出"},
             }},
            {"窗口", tabShortcuts()},
        };
        all.back().shortcuts.push_back({"win.fullscreen", {"F11"}, "全屏"});
        // The board page's own keys: listed here, handled by the page (no action to bind).
        all.push_back({"作业板",
                       {
                           {"", {"<Control>z"}, "撤销上一步改动"},
                           {"", {"Return"}, "添加作业（在输入框中）"},
                           {"", {"Escape"}, "关闭面板或日期输入"},
                           {"", {"Left", "Right"}, "在日期视图或科目间移动"},
                       }});
        return all;
    }();
    return groups;
}

const AboutApplication& aboutApplication() {
    static const AboutApplication about{
        .name = "Brevalon 岫文",
        .iconName = "com.brevalon.Brevalon",
        .version = build::version,
        .developer = "Brevalon",
        .comments = "按科目记录作业的作业板，数据保存在本机，随绘岚主题变换外观。",
    };
    return about;
}

}  // namespace brevalon
