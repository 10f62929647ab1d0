/*
 * Filters the items due on one day and makes a single notice of them, with the first few as lines
 * and a count of the rest.
 */
#include "reminders/reminder_notice.h"

namespace brevalon::reminders {

namespace {

constexpr std::size_t lineTextBytes = 90;

std::string line(const Reminder& r) {
    std::string text = cleanText(r.text, lineTextBytes);
    // A shorter result means a cut only because decoded texts are already cleaned; the ellipsis
    // comes on top of lineTextBytes.
    if (text.size() < r.text.size()) text += "…";
    return r.subject.empty() ? text : r.subject + "：" + text;
}

}  // namespace

std::optional<DesktopNotice> tomorrowNotice(const std::vector<Reminder>& items, LocalDate tomorrow) {
    std::vector<const Reminder*> due;
    for (const auto& r : items)
        if (r.due == tomorrow) due.push_back(&r);
    if (due.empty()) return std::nullopt;

    std::string body;
    for (std::size_t i = 0; i < due.size() && i < noticeLines; ++i) {
        if (!body.empty()) body += "\n";
        body += line(*due[i]);
    }
    // With 5 items due, the body has three lines and then a count of 2, while the title says 5.
    if (due.size() > noticeLines) body += "\n还有 " + std::to_string(due.size() - noticeLines) + " 项";
    return DesktopNotice{.id = noticeId,
                         .title = "明天有 " + std::to_string(due.size()) + " 项作业未完成",
                         .body = body,
                         .action = showTomorrowAction};
}

}  // namespace brevalon::reminders
