#pragma once

namespace brevalon {

class CurrentBoard;
class RootModel;

// The reminder notice was activated: the board tab comes forward and its page (the newest
// board host's) shows the "明天" view. A page without that view ignores the request.
void openBoardOnTomorrow(RootModel& root, const CurrentBoard& board);

}  // namespace brevalon
