#pragma once

#include <string>

namespace brevalon {

// Hands a URL to the system (the user's browser, or the handler for its type).
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual void open(const std::string& url) = 0;
};

}  // namespace brevalon
