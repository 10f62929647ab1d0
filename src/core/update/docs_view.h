#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/http.h"
#include "ui/screen.h"
#include "update/docs_response.h"

namespace brevalon {

class UpdateTrust;

// "文档": the channel's cloud documents, fetched anew each time the screen comes into view
// and on "重试". Nothing is cached or stored. Always held by a shared_ptr: a response that
// arrives after the screen is gone is dropped.
class DocsView : public ui::Screen, public std::enable_shared_from_this<DocsView> {
public:
    // Limits of the documents request: the file is held in memory and the screen waits on it.
    static constexpr std::chrono::milliseconds timeLimit{60000};
    static constexpr std::int64_t maxBytes = DocsResponse::maxBytes;

    // docsBaseURL is the update server's base (…/hot); the screen keeps its own copy with a
    // trailing "/". The channel is fixed for the life of the screen. The documents are judged
    // as the engine judges manifests: with a key provisioned they are shown only when
    // docs.json.sig verifies, and a file made for another channel, expired, or older than one
    // already shown is refused.
    static std::shared_ptr<DocsView> create(Http& http, const std::string& docsBaseURL, std::string channel,
                                            UpdateTrust& trust);

    const std::string& channel() const { return m_channel; }
    const std::vector<DocEntry>& docs() const { return m_docs; }
    bool loading() const { return m_loading; }
    bool failed() const { return m_failed; }
    // Why the last load showed no documents, as the screen's status line says it ("文档加载失败：…");
    // nullopt after a load that read the file.
    const std::optional<std::string>& problem() const { return m_problem; }
    const std::string& baseURL() const { return m_baseURL; }

    void load();
    void onAppear() override { load(); }
    ui::Node body() override;

    DocsView(Http& http, std::string baseURL, std::string channel, UpdateTrust& trust);  // use create()

private:
    void fetchSignature(long request, std::string url, std::string body);
    void finish(long request, const HttpResponse& response);
    void fail(std::string_view reason);

    Http& m_http;
    std::string m_baseURL;
    std::string m_channel;
    UpdateTrust& m_trust;
    std::vector<DocEntry> m_docs;
    bool m_loading = true;
    bool m_failed = false;
    std::optional<std::string> m_problem;
    long m_request = 0;  // the newest load; answers to older ones are stale
};

}  // namespace brevalon
