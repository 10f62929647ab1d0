#include "app/reminder_activation.h"

#include "app/root_model.h"
#include "board/web_view_coordinator.h"
#include "platform/web_view.h"
#include "reminders/reminder_notice.h"

namespace brevalon {

void openBoardOnTomorrow(RootModel& root) {
    root.setTab(RootModel::board);
    auto coordinator = WebViewCoordinator::current.lock();
    if (!coordinator) return;
    if (auto view = coordinator->web.lock()) view->evaluateScript(reminders::showTomorrowScript);
}

}  // namespace brevalon
