#pragma once

#include <memory>

#include "board/web_view_coordinator.h"

namespace brevalon {

class AIKeyStore;
class CurrentBoard;
class ThemeLibrary;

// What every board host answers when its page announces itself: the configuration script,
// then (on "ready" only) the active theme pack, sent to the newest host one hop later.
WebViewCoordinator::PageAnswers pageAnswers(std::weak_ptr<AIKeyStore> keys, ThemeLibrary& library,
                                            const CurrentBoard& board);

}  // namespace brevalon
