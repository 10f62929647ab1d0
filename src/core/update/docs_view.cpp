/*
 * Fetches a channel's docs.json and draws the screen from the outcome. load() numbers the request
 * and sends it; when signing is required, a body that arrives passes through fetchSignature first,
 * and both routes meet in finish, which parses it, has the stamp judged and replaces m_docs.
 * Failures end in fail, which keeps the reason for the notice. body() reads the state these steps
 * leave behind, testing m_loading before m_failed and m_docs.
 */
#include "update/docs_view.h"

#include <utility>

#include "base/url.h"
#include "update/doc_detail_view.h"
#include "update/update_trust.h"

namespace brevalon {

namespace {

// An absolute URL with a scheme and a host. A channel or base with a space, a quote or a
// non-ASCII letter forms no URL.
bool isFormableUrl(const std::string& url) {
    auto parts = parseUrl(url);
    return parts && parts->scheme && parts->host;
}

}  // namespace

std::shared_ptr<DocsView> DocsView::create(Http& http, const std::string& docsBaseURL, std::string channel,
                                           UpdateTrust& trust) {
    std::string base = docsBaseURL;
    // Empty is tested first because back() on an empty string is undefined. An empty base becomes
    // "/", so load() forms "/stable/docs.json" for the channel "stable", which has no host and is
    // reported as a bad address.
    if (base.empty() || base.back() != '/') base += '/';
    return std::make_shared<DocsView>(http, std::move(base), std::move(channel), trust);
}

DocsView::DocsView(Http& http, std::string baseURL, std::string channel, UpdateTrust& trust)
    : m_http(http), m_baseURL(std::move(baseURL)), m_channel(std::move(channel)), m_trust(trust) {}

void DocsView::load() {
    // Raising m_request makes the answers to earlier loads stale at once: with loads 1 and 2 in
    // flight it is 2, and the answer to 1 is dropped. m_docs keeps the earlier list, which docs()
    // still returns while body() shows progress or a failure instead.
    long request = ++m_request;
    m_loading = true;
    m_failed = false;
    m_problem.reset();
    publish();

    std::string url = m_baseURL + m_channel + "/docs.json";
    if (!isFormableUrl(url)) {
        // No request goes out, so finish will not run and the loading state has to end here.
        m_loading = false;
        fail(describeHttpError(HttpErrorKind::BadAddress));
        return;
    }
    // Needs the screen to be owned by a shared_ptr already; otherwise this pointer is empty and
    // the answer is dropped, leaving the screen loading.
    std::weak_ptr<DocsView> weak = weak_from_this();
    HttpRequest get;
    get.url = url;
    get.timeLimit = timeLimit;
    get.maxBodyBytes = maxBytes;
    m_http.get(get, [weak, request, url](HttpResponse response) {
        auto self = weak.lock();
        if (!self) return;
        // Without a body there is nothing to verify, so a failed transfer goes straight to finish,
        // which words the error.
        if (self->m_trust.signingRequired() && response.body)
            self->fetchSignature(request, url, std::move(*response.body));
        else
            self->finish(request, response);
    });
}

// Documents from a server whose releases are signed are shown only with their own valid signature.
void DocsView::fetchSignature(long request, std::string url, std::string body) {
    std::weak_ptr<DocsView> weak = weak_from_this();
    HttpRequest get;
    get.url = url + ".sig";
    get.timeLimit = timeLimit;
    get.maxBodyBytes = 1024;
    // The body travels inside the callback, so the bytes that are verified are the same ones
    // finish parses.
    m_http.get(get, [weak, request, body = std::move(body)](HttpResponse response) {
        auto self = weak.lock();
        if (!self) return;
        // finish makes this test too, but a refusal below calls fail directly and would end the
        // loading state of a newer load.
        if (request != self->m_request) return;
        if (auto refusal = self->m_trust.verify(body, response.body)) {
            self->m_loading = false;
            return self->fail(refusalReason(*refusal, UpdateDocument::docs));
        }
        self->finish(request, HttpResponse{.body = body, .status = 200});
    });
}

void DocsView::finish(long request, const HttpResponse& response) {
    // Only the newest load decides what is shown: a slow answer to an earlier one must not
    // replace it, nor end its loading state.
    if (request != m_request) return;
    m_loading = false;
    // An answer with neither a body nor an error is reported as a network failure.
    if (!response.body) return fail(describeHttpError(response.error.value_or(HttpErrorKind::Network)));
    auto read = DocsResponse::parse(*response.body);
    if (!read) return fail("文档格式错误");
    if (auto refusal = m_trust.judge(UpdateDocument::docs, read->stamp, m_channel))
        return fail(refusalReason(*refusal, UpdateDocument::docs));
    // Reached only by a file that has parsed and passed judge, so a refused one does not record
    // its sequence. A file without a sequence has nothing to record.
    if (read->stamp.sequence) m_trust.accept(UpdateDocument::docs, m_channel, *read->stamp.sequence);
    m_docs = std::move(read->docs);
    publish();
}

// Callers clear m_loading first, because body() tests it before m_failed and would go on showing
// progress.
void DocsView::fail(std::string_view reason) {
    m_failed = true;
    m_problem = "文档加载失败：" + std::string(reason);
    publish();
}

ui::Node DocsView::body() {
    ui::Page page{.title = "文档"};
    if (m_loading) {
        page.content.push_back(ui::Progress{.label = "加载文档…"});
    } else if (m_failed || m_docs.empty()) {
        ui::Column notice{.spacing = 14, .padding = -1, .align = ui::Align::center};
        notice.children.push_back(ui::Symbol{.name = "doc.text", .tint = ui::Tint::secondary, .size = 44});
        notice.children.push_back(ui::Text{"暂无文档", {.font = ui::Font::headline}});
        notice.children.push_back(ui::Text{"文档由云端提供，可随时更新，无需重装 App。",
                                           {.font = ui::Font::caption, .tint = ui::Tint::secondary},
                                           true});
        // Only fail sets m_problem, so a file that was read but lists no documents shows this
        // notice without a reason.
        if (m_problem)
            notice.children.push_back(
                ui::Text{*m_problem, {.font = ui::Font::caption, .tint = ui::Tint::secondary}, true});
        notice.children.push_back(ui::Button{.label = "重试", .bordered = true, .action = [this] { load(); }});
        page.content.push_back(std::move(notice));
    } else {
        ui::Section section;
        for (const DocEntry& doc : m_docs) {
            ui::Row row{.title = doc.title,
                        .titleStyle = {.font = ui::Font::subheadline, .weight = ui::Weight::semibold},
                        .details = {ui::Text{"更新于 " + doc.updated,
                                             {.font = ui::Font::caption, .tint = ui::Tint::secondary}}}};
            // The link captures its own copy of the document, so it stays valid when a later load
            // replaces m_docs.
            section.rows.push_back(
                ui::NavigationLink{std::move(row), [doc] { return std::make_shared<DocDetailView>(doc); }});
        }
        page.content.push_back(ui::List{.sections = {std::move(section)}});
    }
    return page;
}

}  // namespace brevalon
