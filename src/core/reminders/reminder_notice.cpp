/*
 * Builds the day's single notice from a list and a date. Items are split into late, today and
 * tomorrow; the title counts each group that has items, and the body takes its lines from the
 * groups in that same order. Nothing is stored between calls, and today comes from the caller.
 */
#include "reminders/reminder_notice.h"

#include <algorithm>
#include <utility>

namespace brevalon::reminders {

namespace {

constexpr std::size_t lineTextBytes = 90;

std::string line(const Reminder& r) {
    std::string text = cleanText(r.text, lineTextBytes);
    // Decoded texts are already trimmed, so a shorter result means the cut took something. The
    // ellipsis comes on top of the 90 bytes.
    if (text.size() < r.text.size()) text += "…";
    return r.subject.empty() ? text : r.subject + "：" + text;
}

}  // namespace

std::optional<DesktopNotice> dailyNotice(const std::vector<Reminder>& items, LocalDate today) {
    const LocalDate tomorrow = today.addingDays(1), oldest = today.addingDays(-overdueDays);
    // These point into items and are good for this call only.
    std::vector<const Reminder*> late, now, next;
    for (const auto& r : items) {
        if (r.due < oldest) continue;
        if (r.due < today)
            late.push_back(&r);
        else if (r.due == today)
            now.push_back(&r);
        else if (r.due == tomorrow)
            next.push_back(&r);
    }
    if (late.empty() && now.empty() && next.empty()) return std::nullopt;
    // Stable, so items of one day keep their list order. The other two groups each hold a single
    // day and need no sort.
    std::stable_sort(late.begin(), late.end(), [](const Reminder* a, const Reminder* b) { return a->due < b->due; });

    // The title says each kind once, most urgent first; the first names the homework.
    std::string title;
    // With 2 late and 1 today, the title becomes "2 项作业已逾期，今天还有 1 项要交". The late group needs no
    // second wording, since the title is still empty when its turn comes.
    auto part = [&title](const std::string& first, const std::string& more) {
        title += title.empty() ? first : "，" + more;
    };
    auto count = [](const std::vector<const Reminder*>& v) { return std::to_string(v.size()); };
    if (!late.empty()) part(count(late) + " 项作业已逾期", "");
    if (!now.empty()) part("今天有 " + count(now) + " 项作业要交", "今天还有 " + count(now) + " 项要交");
    if (!next.empty()) part("明天有 " + count(next) + " 项作业未完成", "明天还有 " + count(next) + " 项");

    // Lines say which day they are of only when the notice speaks of more than one.
    const bool mixed = (!late.empty()) + (!now.empty()) + (!next.empty()) > 1;
    std::vector<std::string> lines;
    const std::pair<const char*, const std::vector<const Reminder*>*> groups[] = {
        {"逾期 · ", &late}, {"今天 · ", &now}, {"明天 · ", &next}};
    for (const auto& [kind, list] : groups)
        for (const Reminder* r : *list) lines.push_back((mixed ? std::string(kind) : std::string()) + line(*r));
    std::string body;
    for (std::size_t i = 0; i < lines.size() && i < noticeLines; ++i) body += (body.empty() ? "" : "\n") + lines[i];
    if (lines.size() > noticeLines) body += "\n还有 " + std::to_string(lines.size() - noticeLines) + " 项";
    return DesktopNotice{.id = noticeId, .title = title, .body = body, .action = showTomorrowAction};
}

}  // namespace brevalon::reminders
