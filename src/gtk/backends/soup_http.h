#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>

#include "platform/files.h"
#include "platform/http.h"

typedef struct _SoupSession SoupSession;

namespace brevalon::gtk {

// Http over libsoup 3, on the GLib main context of the thread that makes each call.
// Trusts the system's certificate authorities; when given a CA file (an absolute path; tests
// only), trusts exactly the authorities in that file. A CA file that is
// named but unusable fails every request (as Tls) rather than quietly trusting something else.
//
// libsoup's own timeout only watches single socket operations, so the whole-request and stall
// limits are timers that cancel the transfer. A server that closes early can hand libsoup a
// short body as if it were complete, so every body is measured against its Content-Length.
// libsoup's redirect handling is off: each hop is checked (https only, at most five) before it
// is requested. A download also stops (NoSpace) before it would leave less than spareDiskBytes
// free on the disk it is written to.
class SoupHttp : public Http {
public:
    static constexpr std::int64_t spareDiskBytes = std::int64_t{256} << 20;

    // Download bodies are written and measured through files.
    explicit SoupHttp(Files& files, std::optional<std::filesystem::path> caFile = std::nullopt);
    ~SoupHttp() override;
    SoupHttp(const SoupHttp&) = delete;
    SoupHttp& operator=(const SoupHttp&) = delete;

    void get(const HttpRequest& request, std::function<void(HttpResponse)> completion) override;
    void download(const HttpRequest& request, const std::filesystem::path& directory,
                  std::function<void(HttpDownload)> completion) override;

private:
    Files& m_files;
    SoupSession* m_session = nullptr;
    bool m_setupFailed = false;
    std::shared_ptr<std::set<std::filesystem::path>> m_partials = std::make_shared<std::set<std::filesystem::path>>();
};

}  // namespace brevalon::gtk
