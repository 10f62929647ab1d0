/*
 * Pairs the configuration sender with a callback that applies the active pack.
 */
#include "app/page_answers.h"

#include "board/current_board.h"
#include "stores/ai_key_store.h"
#include "themes/library/theme_library.h"

namespace brevalon {

WebViewCoordinator::PageAnswers pageAnswers(std::weak_ptr<AIKeyStore> keys, ThemeLibrary& library,
                                            const CurrentBoard& board) {
    // The pack is looked up on each call; library and board are held by reference and must outlive
    // the answers.
    return {AIKeyStore::configurationSender(std::move(keys)), [&library, &board] {
                if (auto pack = library.activePackJson()) board.applyPack(*pack);
            }};
}

}  // namespace brevalon
