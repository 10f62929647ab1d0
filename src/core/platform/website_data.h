#pragma once

#include <functional>

namespace brevalon {

// The web engine's own storage for the board page.
class WebsiteData {
public:
    virtual ~WebsiteData() = default;
    // Removes, for all time, the disk cache, memory cache, cookies, local storage, session
    // storage and IndexedDB databases. completion runs on the main queue when done.
    virtual void removeAll(std::function<void()> completion) = 0;
};

}  // namespace brevalon
