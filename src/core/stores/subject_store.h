#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/observable.h"
#include "platform/settings.h"

namespace brevalon {

// The ordered school subjects the board offers. Every change is saved at once under
// "qz.subjects"; the page learns of it at its next "ready" or "configReady". Main thread only.
class SubjectStore : public Observable {
public:
    static constexpr const char* kSubjects = "qz.subjects";
    static constexpr std::size_t maxSubjects = 30;
    static const TextList defaultSubjects;

    explicit SubjectStore(Settings& settings);

    const TextList& subjects() const { return m_subjects; }
    // Replaces the whole list and saves it.
    void setSubjects(TextList subjects);

    // Appends the name trimmed of spaces, tabs and line breaks. False, changing nothing,
    // when it trims to nothing, is already listed, or the list is full.
    bool add(std::string_view name);
    // Gives a subject another name, in its place. False, changing nothing, when `from` is not
    // listed or `to` trims to nothing, is `from` itself or is already listed.
    bool rename(std::string_view from, std::string_view to);
    // Removes every entry equal to name, unless that would leave no subject at all.
    void remove(std::string_view name);
    void reset();
    void save();

private:
    Settings& m_settings;
    TextList m_subjects;
};

}  // namespace brevalon
