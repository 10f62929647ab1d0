#pragma once

#include <string>

#include "ui/screen.h"

namespace brevalon {

class SubjectStore;

// "科目管理": the subjects the board offers. Remove one (minus button or swipe), add one, or
// go back to the ten defaults; every change goes straight to the store.
class SubjectManageView : public ui::Screen {
public:
    explicit SubjectManageView(SubjectStore& subjects);

    const std::string& newSubject() const { return m_newSubject; }
    // "添加" is enabled: the field holds more than spaces and tabs (line breaks count as text).
    bool canAdd() const;

    ui::Node body() override;
    void add();

private:
    SubjectStore& m_subjects;
    std::string m_newSubject;
    Subscription m_subjectChanges;
};

}  // namespace brevalon
