#pragma once

#include "ui/screen.h"

namespace brevalon {

class HotUpdate;

// "版本与更新": the update channel, automatic downloads, the board version in use, and the
// engine's check, download and restore, with its status line as the footer. It asks for
// the history sheet by raising showHistory, which the settings screen presents.
class UpdateSettingsView : public ui::Screen {
public:
    UpdateSettingsView(HotUpdate& hot, ui::Flag showHistory);

    ui::Node body() override;

private:
    HotUpdate& m_hot;
    ui::Flag m_showHistory;
    Subscription m_engineChanges;
};

}  // namespace brevalon
