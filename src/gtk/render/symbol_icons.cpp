/*
 * Translates a symbol name into an icon name by scanning a fixed table of string pairs, with one
 * fallback for names the table lacks. The table is built on the first call and shared by reference
 * from then on, while each lookup returns a string of its own.
 */
#include "gtk/render/symbol_icons.h"

#include <algorithm>

namespace brevalon::gtk {

namespace {

// Returned for any name without an entry, the empty name included.
constexpr std::string_view fallbackIcon = "application-x-addon-symbolic";

}  // namespace

// The views point at string literals, so they stay valid for the whole run. Symbols are unique but
// icons are not: "plus" and "plus.circle.fill" both give "list-add-symbolic", so the table can't
// be read backwards.
const std::vector<std::pair<std::string_view, std::string_view>>& symbolIconTable() {
    static const std::vector<std::pair<std::string_view, std::string_view>> table{
        {"arrow.counterclockwise", "edit-undo-symbolic"},
        {"arrow.down.circle", "folder-download-symbolic"},
        {"arrow.down.circle.dotted", "software-update-available-symbolic"},
        {"arrow.down.to.line", "document-save-symbolic"},
        {"arrow.triangle.2.circlepath", "emblem-synchronizing-symbolic"},
        {"bell.fill", "preferences-system-notifications-symbolic"},
        {"book.closed.fill", "accessories-dictionary-symbolic"},
        {"bookmark.fill", "user-bookmarks-symbolic"},
        {"broom", "edit-clear-all-symbolic"},
        {"checkmark", "object-select-symbolic"},
        {"checkmark.circle.fill", "emblem-ok-symbolic"},
        {"checkmark.seal.fill", "emblem-default-symbolic"},
        {"chevron.right", "go-next-symbolic"},
        {"clock", "alarm-symbolic"},
        {"doc.text", "x-office-document-symbolic"},
        {"ellipsis.circle.fill", "view-more-horizontal-symbolic"},
        {"folder.fill", "folder-symbolic"},
        {"gearshape.fill", "emblem-system-symbolic"},
        {"info.circle", "help-about-symbolic"},
        {"internaldrive", "drive-harddisk-symbolic"},
        {"key.fill", "dialog-password-symbolic"},
        {"key.viewfinder", "auth-fingerprint-symbolic"},
        {"keyboard", "input-keyboard-symbolic"},
        {"lock.fill", "changes-prevent-symbolic"},
        {"lock.open", "changes-allow-symbolic"},
        {"lock.shield", "security-high-symbolic"},
        {"minus.circle", "list-remove-symbolic"},
        {"moon.fill", "weather-clear-night-symbolic"},
        {"network", "network-server-symbolic"},
        {"number", "view-list-ordered-symbolic"},
        {"paintbrush.fill", "applications-graphics-symbolic"},
        {"paintpalette", "preferences-color-symbolic"},
        {"paintpalette.fill", "preferences-color-symbolic"},
        {"plus", "list-add-symbolic"},
        {"plus.circle.fill", "list-add-symbolic"},
        {"shield.lefthalf.filled", "security-medium-symbolic"},
        {"square.and.arrow.down", "document-save-symbolic"},
        {"square.and.arrow.up", "document-send-symbolic"},
        {"square.grid.2x2.fill", "view-app-grid-symbolic"},
        {"trash", "user-trash-symbolic"},
        {"tray.and.arrow.down", "document-open-symbolic"},
        {"tray.full", "drive-multidisk-symbolic"},
    };
    return table;
}

// The match is exact and case-sensitive, with no fallback to a shorter name: "trash" gives
// "user-trash-symbolic", while "trash.fill" has no entry and gets the fallback icon. If a symbol
// were listed twice, the first entry would win.
std::string iconForSymbol(std::string_view symbol) {
    const auto& table = symbolIconTable();
    auto it = std::find_if(table.begin(), table.end(), [&](const auto& entry) { return entry.first == symbol; });
    // Copying the view into a std::string gives callers a terminated string for C functions.
    return std::string(it != table.end() ? it->second : fallbackIcon);
}

}  // namespace brevalon::gtk
