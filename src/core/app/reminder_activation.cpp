/*
 * Selects the board tab, then sends the page its script; full-screen mode stays as it is.
 */
#include "app/reminder_activation.h"

#include "app/root_model.h"
#include "board/current_board.h"
#include "reminders/reminder_notice.h"

namespace brevalon {

void openBoardOnTomorrow(RootModel& root, const CurrentBoard& board) {
    root.setTab(RootModel::board);
    board.evaluate(reminders::showRemindedScript);
}

}  // namespace brevalon
