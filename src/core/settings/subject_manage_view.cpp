/*
 * Edits the subject list in place and keeps the board's items in step with it. At most one row is
 * a rename field and at most one removal waits for confirmation; both are held as optional names
 * that body() turns into a field or an alert. Changes go to the subject store, whose subscription
 * redraws the list, while edits to the view's own state publish directly. After a rename the items
 * follow by one of two routes: through the live page, or in the native store when there is no
 * page.
 */
#include "settings/subject_manage_view.h"

#include "base/json.h"
#include "base/text.h"
#include "board/current_board.h"
#include "stores/board_items.h"
#include "stores/subject_store.h"

namespace brevalon {

// The chained tests make the script do nothing on a page that lacks the function. JSON encoding
// adds the quotes and escapes, so Art and Craft end the script as renameSubject("Art", "Craft");
// and a quote inside a name cannot end the string early.
std::string renameSubjectScript(const std::string& from, const std::string& to) {
    return "window.__brevalon && window.__brevalon.renameSubject && window.__brevalon.renameSubject(" +
           compactJson(Json(from)) + ", " + compactJson(Json(to)) + ");";
}

SubjectManageView::SubjectManageView(Dependencies dependencies) : m_deps(dependencies) {
    m_subjectChanges = m_deps.subjects.subscribe([this] { publish(); });
}

// Trims a copy for the test; the field stays as typed and add() passes it to the store in that
// form.
bool SubjectManageView::canAdd() const {
    return !trimSpacesAndTabs(m_newSubject).empty();
}

// Without a native store the count is 0, so askToRemove() removes a subject without asking.
std::size_t SubjectManageView::itemsOf(const std::string& name) const {
    return m_deps.store ? boardItems::countOfSubject(*m_deps.store, name) : 0;
}

// Call only while a rename is under way, as m_renaming is dereferenced. The button is enabled for
// a real change: with "Art" being renamed, " Art " trims to the same name and leaves it disabled.
// Submitting the field skips that test, so rename() has to cope with such input itself.
ui::Node SubjectManageView::renameRow() {
    const std::string trimmed = trimWhitespaceAndNewlines(m_newName);
    bool changed = !trimmed.empty() && trimmed != *m_renaming;
    return ui::TextField{.placeholder = "「" + *m_renaming + "」的新名称",
                         .text = m_newName,
                         .onChange = bindText(m_newName),
                         .onSubmit = [this] { rename(); },
                         .button = ui::Button{.label = "改名", .enabled = changed, .action = [this] { rename(); }}};
}

ui::Node SubjectManageView::body() {
    ui::Section enabled{.header = "已启用科目", .footer = "点科目可以改名，作业板上这一科的作业随之改名。"};
    for (const std::string& name : m_deps.subjects.subjects()) {
        // An empty optional equals no name, so without a rename every subject gets its ordinary
        // row.
        if (m_renaming == name) {
            enabled.rows.push_back(renameRow());
            enabled.rows.push_back(ui::Button{.label = "取消改名", .action = [this] {
                                                  m_renaming.reset();
                                                  publish();
                                              }});
            continue;
        }
        // Copies the name, because the handler outlives the loop's reference. The minus button and
        // the swipe share it, so both go through the same check for remaining items.
        auto remove = [this, name] { askToRemove(name); };
        enabled.rows.push_back(
            ui::Row{.title = name,
                    .leading = ui::Symbol{.name = "bookmark.fill", .tint = ui::Tint::teal},
                    .trailing = ui::Button{.symbol = "minus.circle", .role = ui::Role::destructive, .action = remove},
                    .action = [this, name] { startRenaming(name); },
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
    SubjectStore* subjects = &m_deps.subjects;
    manage.rows.push_back(ui::Button{.label = "恢复默认 10 科", .action = [subjects] { subjects->reset(); }});

    ui::Page page{.title = "科目管理", .content = {ui::List{.sections = {std::move(enabled), std::move(manage)}}}};
    if (m_confirmRemove) {
        // The alert's button keeps its own copy of the name, so it does not depend on
        // m_confirmRemove still being set when it runs.
        const std::string name = *m_confirmRemove;
        page.alert = ui::Alert{
            .kind = ui::Alert::Kind::confirmation,
            .title = "删除科目「" + name + "」？",
            .message = "作业板上还有 " + std::to_string(itemsOf(name)) + " 项「" + name +
                       "」的作业。删除科目后这些作业仍留在作业板上，科目名不变；再添加这个科目，它们就回到其下。",
            .actions = {ui::Button{.label = "删除",
                                   .role = ui::Role::destructive,
                                   .action = [subjects, name] { subjects->remove(name); }}},
            .onDismiss =
                [this] {
                    // Clears the question after either answer; the removal itself is done by the
                    // button's action.
                    m_confirmRemove.reset();
                    publish();
                },
        };
    }
    return page;
}

void SubjectManageView::add() {
    // Repeats the button's condition, since add() is public and can be called without the button.
    if (!canAdd()) return;
    // A refused name (duplicate, or the list is full) stays in the field, unexplained, as
    // the store does not say which rule refused it.
    if (!m_deps.subjects.add(m_newSubject)) return;
    m_newSubject.clear();
    publish();
}

// With 0 items the subject goes at once; with 3, say, the name is parked and the next build asks.
// The direct path does not publish, leaving the redraw to the store's subscription.
void SubjectManageView::askToRemove(const std::string& name) {
    if (itemsOf(name) == 0) {
        m_deps.subjects.remove(name);
        return;
    }
    m_confirmRemove = name;
    publish();
}

// Starts from the old name, so the rename button is disabled until the text differs. A rename
// already under way on another row is dropped along with its text.
void SubjectManageView::startRenaming(const std::string& name) {
    m_renaming = name;
    m_newName = name;
    publish();
}

void SubjectManageView::rename() {
    if (!m_renaming) return;
    // Copied by value, as the old name is still needed after m_renaming is reset below.
    const std::string from = *m_renaming, to = trimWhitespaceAndNewlines(m_newName);
    // A refused name (empty, unchanged or taken) keeps the field as it is.
    if (!m_deps.subjects.rename(from, to)) return;
    m_renaming.reset();
    // The page moves its items and takes the new list; without a page, the stored items move.
    if (m_deps.board && m_deps.board->coordinator()) {
        // The items are moved before the new list is sent, so the page gets the list after it was
        // told which subject became which.
        m_deps.board->evaluate(renameSubjectScript(from, to));
        m_deps.board->sendConfiguration();
    } else if (m_deps.store) {
        // Runs only without a live page, so the items are moved by one route and not by both.
        boardItems::renameSubject(*m_deps.store, from, to);
    }
    publish();
}

}  // namespace brevalon
