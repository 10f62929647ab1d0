#pragma once

#include <string>
#include <vector>

namespace brevalon {

// The keys of the window, after the desktop's conventions, and the window that lists them.
// Actions are named as the application's action groups know them ("app.quit",
// "win.show-tab(2)"); accelerators are written in the toolkit's accelerator syntax
// ("<Control>q"). The first accelerator of each shortcut is the one the list shows. A shortcut
// without an action is the board page's own: listed, but bound by the page, not the window.
struct KeyboardShortcut {
    std::string action;
    std::vector<std::string> accelerators;
    std::string title;
};

struct ShortcutGroup {
    std::string title;
    std::vector<KeyboardShortcut> shortcuts;
};

const std::vector<ShortcutGroup>& keyboardShortcuts();

// The application as its platform's About window introduces it. The settings' own "关于与安全"
// screen is about the theme bridge's safety; this is the name, version and maker.
struct AboutApplication {
    std::string name;
    std::string iconName;
    std::string version;
    std::string developer;
    std::string comments;
};

const AboutApplication& aboutApplication();

}  // namespace brevalon
