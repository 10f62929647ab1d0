#pragma once

#include <memory>

#include <webkit/webkit.h>

#include "platform/website_data.h"

namespace brevalon::gtk {

// The board's website data, in the board engine's own network session.
class WebKitWebsiteData : public WebsiteData {
public:
    explicit WebKitWebsiteData(WebKitNetworkSession* session);
    ~WebKitWebsiteData() override;
    WebKitWebsiteData(const WebKitWebsiteData&) = delete;
    WebKitWebsiteData& operator=(const WebKitWebsiteData&) = delete;

    void removeAll(std::function<void()> completion) override;

private:
    WebKitNetworkSession* m_session;
};

}  // namespace brevalon::gtk
