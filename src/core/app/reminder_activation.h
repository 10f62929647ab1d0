#pragma once

namespace brevalon {

class CurrentBoard;
class RootModel;

// The reminder notice was activated: the board tab comes forward and its page (the newest
// board host's) shows the view the notice spoke of ("今天" with overdue or today's items,
// else "明天"). A page without that view ignores the request.
void openBoardOnTomorrow(RootModel& root, const CurrentBoard& board);

}  // namespace brevalon
