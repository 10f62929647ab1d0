#pragma once

#include <string>
#include <variant>
#include <vector>

#include "base/json.h"
#include "base/result.h"
#include "platform/haptics.h"
#include "reminders/reminder_list.h"

namespace brevalon {

// One message of the board page, read: the only form in which the page's messages reach
// anything past the bridge. A body is an object whose text "type" names the kind; a kind's
// members are read here by the bridge's rules, once, and nothing downstream reads the page's
// JSON itself.
namespace page {

struct Ready {};
struct ConfigReady {};
struct Fullscreen {
    bool on;
};
struct Haptic {
    ImpactStyle style;
};
struct Notify {
    std::string message;
};
// The value is moved into the store when the message is handled: listeners see it empty.
struct StoreSet {
    std::string key;
    Json value;
};
struct StoreGet {
    std::string key;
};
struct Share {
    std::string text;
};
// "error": the page's own report, as one line's text.
struct ErrorReport {
    std::string text;
};
// "themeApplied": the page took a theme; the shell does nothing with it.
struct ThemeApplied {};
// "reminders": the page's unfinished homework with due dates, every entry that counts (the
// scheduler keeps the ones it can still remind of).
struct Reminders {
    std::vector<Reminder> items;
};

}  // namespace page

using PageMessage =
    std::variant<page::Ready, page::ConfigReady, page::Fullscreen, page::Haptic, page::Notify, page::StoreSet,
                 page::StoreGet, page::Share, page::ErrorReport, page::ThemeApplied, page::Reminders>;

// Reads a message body. An error for what the bridge ignores: not an object, no text "type",
// a kind it does not know, a kind whose members are missing
// or of another type. "storeSet"'s value is moved out of body. Never throws.
Result<PageMessage> decodePageMessage(Json& body);

// The kind's name, as the page writes it.
const char* pageMessageType(const PageMessage& message);

}  // namespace brevalon
