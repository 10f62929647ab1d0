#pragma once

#include "ui/screen.h"

namespace brevalon {

// "关于与安全": what the theme bridge accepts, told to the user. Reads no state.
class AboutView : public ui::Screen {
public:
    ui::Node body() override;
};

}  // namespace brevalon
