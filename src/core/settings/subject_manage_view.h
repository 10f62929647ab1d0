#pragma once

#include <optional>
#include <string>

#include "ui/screen.h"

namespace brevalon {

class CurrentBoard;
class NativeStore;
class SubjectStore;

// The script that moves the page's items from one subject to another when a subject is
// renamed (names as JSON strings: a subject may hold any character).
std::string renameSubjectScript(const std::string& from, const std::string& to);

// "科目管理": the subjects the board offers. Tap a subject to rename it (its items on the board
// move with it); remove one (minus button or swipe: one that still has items asks first and
// says what becomes of them); add one, or go back to the ten defaults. Every change goes
// straight to the store.
class SubjectManageView : public ui::Screen {
public:
    struct Dependencies {
        SubjectStore& subjects;
        NativeStore* store = nullptr;   // the board's items, to count and (without a page) rename
        CurrentBoard* board = nullptr;  // the page, to move its items when a subject is renamed
    };
    explicit SubjectManageView(Dependencies dependencies);
    explicit SubjectManageView(SubjectStore& subjects) : SubjectManageView(Dependencies{subjects}) {}

    const std::string& newSubject() const { return m_newSubject; }
    // "添加" is enabled: the field holds more than spaces and tabs (line breaks count as text).
    bool canAdd() const;
    const std::optional<std::string>& renaming() const { return m_renaming; }

    ui::Node body() override;
    void add();
    // Asks first when the board still has items of the subject.
    void askToRemove(const std::string& name);
    void startRenaming(const std::string& name);
    void rename();

private:
    std::size_t itemsOf(const std::string& name) const;
    ui::Node renameRow();

    Dependencies m_deps;
    std::string m_newSubject;
    std::optional<std::string> m_renaming;  // the subject whose row is a name field now
    std::string m_newName;
    std::optional<std::string> m_confirmRemove;
    Subscription m_subjectChanges;
};

}  // namespace brevalon
