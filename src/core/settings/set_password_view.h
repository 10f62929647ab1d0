#pragma once

#include <functional>
#include <string>

#include "ui/screen.h"

namespace brevalon {

class Settings;

// The sheet that sets or changes the access password. Its fields start empty on every
// presentation (the presenter makes a new one each time); dismiss closes it.
class SetPasswordView : public ui::Screen {
public:
    static constexpr std::size_t minimumLength = 4;

    SetPasswordView(Settings& settings, std::function<void()> dismiss);

    const std::string& pw() const { return m_pw; }
    const std::string& pw2() const { return m_pw2; }
    const std::string& err() const { return m_err; }

    ui::Node body() override;
    void save();

private:
    Settings& m_settings;
    std::function<void()> m_dismiss;
    std::string m_pw;
    std::string m_pw2;
    std::string m_err;
};

}  // namespace brevalon
