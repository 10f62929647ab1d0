#include "app/page_answers.h"

#include "stores/ai_key_store.h"
#include "themes/theme_library.h"

namespace brevalon {

WebViewCoordinator::PageAnswers pageAnswers(std::weak_ptr<AIKeyStore> keys, ThemeLibrary& library, MainQueue& queue) {
    return {AIKeyStore::configurationSender(std::move(keys)), [&library, &queue] {
                if (auto pack = library.activePackJson()) WebViewCoordinator::applyPack(*pack, queue);
            }};
}

}  // namespace brevalon
