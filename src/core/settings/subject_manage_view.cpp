/*
 * Lists the store's subjects with a remove action for each, followed by a field that adds one and
 * a button that resets the list. The list itself stays in the store, whose notices are passed on
 * through publish(); this screen owns only the text being typed.
 */
#include "settings/subject_manage_view.h"

#include "base/text.h"
#include "stores/subject_store.h"

namespace brevalon {

SubjectManageView::SubjectManageView(SubjectStore& subjects) : m_subjects(subjects) {
    m_subjectChanges = m_subjects.subscribe([this] { publish(); });
}

bool SubjectManageView::canAdd() const {
    return !trimSpacesAndTabs(m_newSubject).empty();
}

ui::Node SubjectManageView::body() {
    SubjectStore* subjects = &m_subjects;
    ui::Section enabled{.header = "已启用科目"};
    for (const std::string& name : m_subjects.subjects()) {
        // The name is copied into the action, as the loop's reference would not last until the
        // tap. The minus button and the swipe share this action.
        auto remove = [subjects, name] { subjects->remove(name); };
        enabled.rows.push_back(
            ui::Row{.title = name,
                    .leading = ui::Symbol{.name = "bookmark.fill", .tint = ui::Tint::teal},
                    .trailing = ui::Button{.symbol = "minus.circle", .role = ui::Role::destructive, .action = remove},
                    .swipeActions = {ui::Button{
                        .label = "删除", .symbol = "trash", .role = ui::Role::destructive, .action = remove}},
                    .id = name});
    }

    ui::Section manage{.header = "管理", .footer = "作业板上显示的科目。改动实时同步到岫文。"};
    manage.rows.push_back(
        ui::TextField{.placeholder = "新增科目名称",
                      .text = m_newSubject,
                      .onChange = bindText(m_newSubject),
                      .button = ui::Button{.label = "添加", .enabled = canAdd(), .action = [this] { add(); }}});
    manage.rows.push_back(ui::Button{.label = "恢复默认 10 科", .action = [subjects] { subjects->reset(); }});

    return ui::Page{.title = "科目管理", .content = {ui::List{.sections = {std::move(enabled), std::move(manage)}}}};
}

void SubjectManageView::add() {
    // Checked again here because add() is public and can be called without the button.
    if (!canAdd()) return;
    // A refused name (duplicate, or the list is full) stays in the field, unexplained, as
    // the store does not say which rule refused it.
    if (!m_subjects.add(m_newSubject)) return;
    // Cleared before publish(), so that a body() built on that notice shows an empty field.
    m_newSubject.clear();
    publish();
}

}  // namespace brevalon
