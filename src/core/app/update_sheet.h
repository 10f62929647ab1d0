#pragma once

#include <functional>
#include <string>

#include "ui/screen.h"

namespace brevalon {

// The sheet shown after an automatic hot update: the new version, what the update brought
// (when the manifest said), and "好", which closes it.
class UpdateSheet : public ui::Screen {
public:
    UpdateSheet(std::string version, std::string notes, std::function<void()> dismiss);

    const std::string& version() const { return m_version; }
    const std::string& notes() const { return m_notes; }

    // "v1.2 · 界面已自动生效，无需重装", or without the version when there is none.
    static std::string subtitle(const std::string& version);

    ui::Node body() override;

private:
    std::string m_version;
    std::string m_notes;
    std::function<void()> m_dismiss;
};

}  // namespace brevalon
