#include "stores/subject_store.h"

#include <algorithm>

#include "base/text.h"

namespace brevalon {

const TextList SubjectStore::defaultSubjects = {"语文", "数学", "英语", "物理", "化学",
                                                "生物", "历史", "地理", "政治", "其他"};

// The defaults are not written here: a first start leaves the setting absent until the
// user changes something.
SubjectStore::SubjectStore(Settings& settings) : m_settings(settings) {
    auto stored = m_settings.textList(kSubjects);
    m_subjects = stored && !stored->empty() ? std::move(*stored) : defaultSubjects;
}

void SubjectStore::setSubjects(TextList subjects) {
    m_subjects = std::move(subjects);
    save();
    publish();
}

bool SubjectStore::add(std::string_view name) {
    std::string trimmed = trimWhitespaceAndNewlines(name);
    if (trimmed.empty() || m_subjects.size() >= maxSubjects) return false;
    if (std::find(m_subjects.begin(), m_subjects.end(), trimmed) != m_subjects.end()) return false;
    m_subjects.push_back(std::move(trimmed));
    save();
    publish();
    return true;
}

bool SubjectStore::rename(std::string_view fromName, std::string_view to) {
    const std::string from(fromName), trimmed = trimWhitespaceAndNewlines(to);
    auto at = std::find(m_subjects.begin(), m_subjects.end(), from);
    if (at == m_subjects.end() || trimmed.empty()) return false;
    if (std::find(m_subjects.begin(), m_subjects.end(), trimmed) != m_subjects.end()) return false;
    *at = trimmed;
    // Copies of the old name (possible only through a stored list) go with it.
    m_subjects.erase(std::remove(at + 1, m_subjects.end(), from), m_subjects.end());
    save();
    publish();
    return true;
}

void SubjectStore::remove(std::string_view nameToRemove) {
    if (m_subjects.size() <= 1) return;
    // The name may be a view into m_subjects itself, which the erase shifts and overwrites.
    const std::string name(nameToRemove);
    // A stored list can hold only copies of one name; removing them all would leave the
    // board with no subject, which the single-subject rule exists to prevent.
    if (std::all_of(m_subjects.begin(), m_subjects.end(), [&](const std::string& s) { return s == name; })) return;
    std::erase(m_subjects, name);
    save();
    publish();
}

void SubjectStore::reset() {
    setSubjects(defaultSubjects);
}

void SubjectStore::save() {
    m_settings.setValue(kSubjects, m_subjects);
}

}  // namespace brevalon
