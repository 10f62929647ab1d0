/*
 * Turns JSON into a bounded list of checked reminders and back. A page message enters at
 * decodeMessage, which checks the envelope and passes the array to decodeItems; the saved array
 * enters at decodeItems directly, so both meet the same checks. A bad container fails the whole
 * list with an error, while a bad entry is dropped and the others stay. keepDue then narrows a
 * decoded list by date and number, and encodeItems writes the array form that decodeItems reads.
 */
#include "reminders/reminder_list.h"

#include <algorithm>
#include <set>

#include "base/text.h"
#include "base/utf8.h"

namespace brevalon::reminders {

namespace {

// The pointer leads into the given object, so it is good only while that object lives unchanged.
// Null stands for both a missing member and one that is not a string.
const std::string* textMember(const Json& object, const char* name) {
    auto it = object.find(name);
    return it != object.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
}

std::optional<Reminder> decodeEntry(const Json& entry) {
    if (!entry.is_object()) return std::nullopt;
    const std::string* id = textMember(entry, "id");
    const std::string* text = textMember(entry, "text");
    const std::string* due = textMember(entry, "due");
    const std::string* subject = textMember(entry, "subject");
    // An overlong id is refused, not cut: two ids alike in their first bytes would become equal,
    // and one would be lost as a duplicate.
    if (!id || id->empty() || id->size() > maxIdBytes || !text || !due) return std::nullopt;
    // Checked before cleanText, whose cut needs well-formed sequences to find where a character
    // begins.
    if (!isValidUtf8(*id) || !isValidUtf8(*text) || (subject && !isValidUtf8(*subject))) return std::nullopt;
    auto day = LocalDate::parse(*due);
    if (!day) return std::nullopt;
    Reminder reminder{*id, cleanText(*text, maxTextBytes), subject ? cleanText(*subject, maxSubjectBytes) : "", *day};
    if (reminder.text.empty()) return std::nullopt;
    return reminder;
}

}  // namespace

std::string cleanText(std::string_view text, std::size_t maxBytes) {
    std::string spaced(text);
    for (char& c : spaced)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    std::string out = trimWhitespaceAndNewlines(spaced);
    if (out.size() <= maxBytes) return out;
    // Example: maxBytes 4 and "ab" plus a three-byte character make 5 bytes; out[4] and out[3] are
    // continuation bytes, so cut falls to 2 and "ab" remains.
    std::size_t cut = maxBytes;
    // Back up to the first byte of a character: continuation bytes are 10xxxxxx.
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    out.resize(cut);
    return trimWhitespaceAndNewlines(out);
}

Result<std::vector<Reminder>> decodeItems(const Json& items) {
    if (!items.is_array()) return Error::format("reminders: items is not a list");
    if (items.size() > maxEntries)
        return Error::format("reminders: a list of " + std::to_string(items.size()) + " entries is refused");
    std::vector<Reminder> kept;
    std::set<std::string> seen;
    for (const Json& entry : items) {
        auto reminder = decodeEntry(entry);
        // An invalid entry never reaches seen, so a later valid one with the same id still counts.
        if (reminder && seen.insert(reminder->id).second) kept.push_back(std::move(*reminder));
    }
    return kept;
}

std::vector<Reminder> keepDue(std::vector<Reminder> items, LocalDate earliestDue) {
    std::vector<Reminder> kept;
    for (auto& item : items)
        if (!(item.due < earliestDue)) kept.push_back(std::move(item));
    if (kept.size() > maxKept) {
        // Keep the soonest due, in the page's order: find the cut-off day, then walk once.
        std::vector<LocalDate> days;
        for (const auto& r : kept) days.push_back(r.due);
        std::nth_element(days.begin(), days.begin() + (maxKept - 1), days.end());
        LocalDate last = days[maxKept - 1];
        std::size_t before = static_cast<std::size_t>(
            std::count_if(kept.begin(), kept.end(), [&](const Reminder& r) { return r.due < last; }));
        // last is the 300th soonest day, so at most 299 items lie before it and the difference is
        // at least 1. With 298 before it and five on it, the first two of those five in list order
        // stay.
        std::size_t roomOnLast = maxKept - before;
        std::vector<Reminder> soonest;
        for (auto& r : kept) {
            if (r.due < last)
                soonest.push_back(std::move(r));
            else if (r.due == last && roomOnLast > 0) {
                soonest.push_back(std::move(r));
                --roomOnLast;
            }
        }
        kept = std::move(soonest);
    }
    return kept;
}

Result<std::vector<Reminder>> decodeMessage(const Json& body) {
    if (!body.is_object()) return Error::format("reminders: not an object");
    const std::string* type = textMember(body, "type");
    if (!type || *type != messageType) return Error::format("reminders: not a reminders message");
    auto items = body.find("items");
    if (items == body.end()) return Error::format("reminders: no items");
    return decodeItems(*items);
}

Json encodeItems(const std::vector<Reminder>& items) {
    Json list = Json::array();
    for (const auto& r : items)
        list.push_back(Json{{"id", r.id}, {"text", r.text}, {"subject", r.subject}, {"due", r.due.text()}});
    return list;
}

}  // namespace brevalon::reminders
