#pragma once

#include "platform/url_opener.h"

namespace brevalon::gtk {

// Opens URLs with the user's default handler for their scheme (the browser for http/https).
class GioUrlOpener : public UrlOpener {
public:
    void open(const std::string& url) override;
};

}  // namespace brevalon::gtk
