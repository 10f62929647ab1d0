#pragma once

#include "ui/screen.h"
#include "ui/sheet_slot.h"

namespace brevalon {

class AIKeyStore;

// "AI 接口密钥": the built-in key and the user's own keys, the active one checked. A tap
// selects a key, a swipe deletes a custom one, and the add button presents the editor.
class AIKeyManageView : public ui::Screen {
public:
    static constexpr const char* thisRunOnlyNote = "未找到系统密钥环，新添加的密钥只在本次运行中保留。";

    explicit AIKeyManageView(AIKeyStore& keys);

    const ui::Flag& showEditor() const { return m_showEditor; }

    ui::Node body() override;

private:
    AIKeyStore& m_keys;
    ui::Flag m_showEditor = ui::State<bool>::make(false);
    ui::SheetSlot m_editor;
    Subscription m_keyChanges;
    Subscription m_editorChanges;
};

}  // namespace brevalon
