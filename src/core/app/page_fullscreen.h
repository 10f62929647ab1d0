#pragma once

#include <string>

#include "base/observable.h"

namespace brevalon {

class CurrentBoard;
class PageMessages;
class RootModel;

// Full-screen mode keeps the page it shows: the one web view moves between the tab and the
// full-screen place, so undo history, typed text, search and scroll stay. The page is told
// instead of loaded anew, so that its focus layout and its full-screen button follow the
// window's mode whoever changed it (the page's button, F11, the window manager); a page that
// becomes ready while full-screen is on (a hot update, a restarted web process) is told again.
// Main thread only.
class PageFullscreen {
public:
    PageFullscreen(RootModel& model, CurrentBoard& board, PageMessages& messages);

    // The call into the page, guarded like every call into it.
    static std::string script(bool on);

private:
    void modelChanged();

    RootModel& m_model;
    CurrentBoard& m_board;
    bool m_told = false;
    Subscription m_modelChanges;
    Subscription m_pageReady;
};

}  // namespace brevalon
