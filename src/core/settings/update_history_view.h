#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "ui/screen.h"

namespace brevalon {

class HotUpdate;

// "更新日志": the release history as the engine keeps it, newest merges included while open.
class UpdateHistoryView : public ui::Screen {
public:
    UpdateHistoryView(HotUpdate& hot, std::function<void()> dismiss);

    ui::Node body() override;

    // The channel badge's text: each word's first letter upper case, the rest lower case.
    static std::string capitalized(std::string_view text);

private:
    HotUpdate& m_hot;
    std::function<void()> m_dismiss;
    Subscription m_engineChanges;
};

}  // namespace brevalon
