#pragma once

#include <optional>
#include <string>

#include "platform/http.h"

typedef struct _SoupSession SoupSession;

namespace brevalon::gtk {

// Http over libsoup 3, on the GLib main context of the thread that makes each call.
// Trusts the system's certificate authorities; when BREVALON_CA_FILE names a CA file (an
// absolute path; tests only), trusts exactly the authorities in that file. A CA file that is
// named but unusable fails every request rather than quietly trusting something else.
//
// libsoup's own timeout only watches single socket operations, so the whole-request limit is
// a timer that cancels the transfer. A server that closes early can hand libsoup a short body
// as if it were complete, so every body is measured against its Content-Length.
class SoupHttp : public Http {
public:
    SoupHttp();
    ~SoupHttp() override;
    SoupHttp(const SoupHttp&) = delete;
    SoupHttp& operator=(const SoupHttp&) = delete;

    void get(const HttpRequest& request, std::function<void(HttpResponse)> completion) override;
    void download(const HttpRequest& request, const std::filesystem::path& directory,
                  std::function<void(HttpDownload)> completion) override;

private:
    SoupSession* m_session = nullptr;
    std::optional<std::string> m_setupError;
};

}  // namespace brevalon::gtk
