#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/json.h"
#include "base/local_date.h"
#include "base/result.h"

namespace brevalon {

// One unfinished homework item with a due date, as the board page hands it to the shell.
struct Reminder {
    std::string id;
    std::string text;
    std::string subject;  // may be empty
    LocalDate due;

    bool operator==(const Reminder&) const = default;
};

// The page's message {"type":"reminders","items":[{"id","text","subject","due"}, …]} and the
// shell's saved copy of it, read as hostile input:
// - "items" must be an array of at most maxEntries entries, else the whole list is refused;
// - an entry counts only when it is an object with a text "id" (1…maxIdBytes bytes, first of
//   its id wins), a text "text" that is not blank, and a "due" of the form YYYY-MM-DD naming a
//   real day; "subject" is optional text; other members are ignored;
// - texts lose their control characters and surrounding blanks and are cut, at a character
//   boundary, to maxTextBytes and maxSubjectBytes.
// What the scheduler keeps of such a list is keepDue's.
namespace reminders {

inline constexpr const char* messageType = "reminders";
inline constexpr std::size_t maxEntries = 2000;
inline constexpr std::size_t maxKept = 300;
inline constexpr std::size_t maxIdBytes = 64;
inline constexpr std::size_t maxTextBytes = 240;
inline constexpr std::size_t maxSubjectBytes = 48;

// The list of a page message; an error when the body is not a "reminders" message or its
// list is refused.
Result<std::vector<Reminder>> decodeMessage(const Json& body);
// The list itself (the saved form is the same array).
Result<std::vector<Reminder>> decodeItems(const Json& items);
// Of the items due on or after earliestDue, the maxKept soonest due, in the order given.
std::vector<Reminder> keepDue(std::vector<Reminder> items, LocalDate earliestDue);
Json encodeItems(const std::vector<Reminder>& items);

// Text with control characters turned into spaces, blanks trimmed, cut to at most maxBytes
// bytes without splitting a character.
std::string cleanText(std::string_view text, std::size_t maxBytes);

}  // namespace reminders

}  // namespace brevalon
