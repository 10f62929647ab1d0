/*
 * Answers a web view's request for a board URL with an in-memory HTTP-style response. The
 * BoardScheme object and the callback registered on the context share one directory map, which
 * setDirectory and forget edit and answer looks up by the asking view. From there a request goes
 * through resolveBoardFile and readWhole, and a step that yields nothing ends in the same 404. The
 * map is consulted per request, so a view's directory has to be set before its page starts to
 * load.
 */
#include "gtk/backends/board_scheme.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "board/board_url.h"
#include "posix/board_file.h"

namespace brevalon::gtk {

namespace {

// An empty file yields an empty string, not nullopt, so answer sends it as a 200 with no content.
std::optional<std::string> readWhole(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return bytes;
}

void respond(WebKitURISchemeRequest* request, guint status, const char* reason, std::string body,
             const std::string& contentType) {
    auto size = static_cast<gint64>(body.size());
    // g_bytes_new copies the body and the stream holds its own reference to the copy, so the
    // engine can go on reading after this function has returned.
    GBytes* bytes = g_bytes_new(body.data(), body.size());
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    g_bytes_unref(bytes);

    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, size);
    g_object_unref(stream);
    webkit_uri_scheme_response_set_status(response, status, reason);
    webkit_uri_scheme_response_set_content_type(response, contentType.c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", contentType.c_str());
    soup_message_headers_append(headers, "Content-Security-Policy", BoardUrl::contentSecurityPolicy);
    // A hot update replaces files under the same URLs; the engine must never serve an old copy.
    soup_message_headers_append(headers, "Cache-Control", "no-store");
    webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
}

}  // namespace

// The registration gets its own heap-allocated shared_ptr, freed by the destroy notify, so a late
// request still finds a valid map.
BoardScheme::BoardScheme(WebKitWebContext* context) {
    webkit_web_context_register_uri_scheme(
        context, BoardUrl::scheme,
        +[](WebKitURISchemeRequest* request, gpointer directories) {
            answer(request, **static_cast<std::shared_ptr<Directories>*>(directories));
        },
        new std::shared_ptr<Directories>(m_directories),
        +[](gpointer directories) { delete static_cast<std::shared_ptr<Directories>*>(directories); });
    // A secure context, so the page gets the same web APIs a file page would; CORS-enabled so
    // the page can fetch() its own files (config.json) by relative path.
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, BoardUrl::scheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, BoardUrl::scheme);
}

BoardScheme::~BoardScheme() {
    // Letting go of our shared_ptr would not be enough: the registration's copy keeps the map
    // alive, and the old directories would still be served.
    m_directories->clear();
}

void BoardScheme::setDirectory(WebKitWebView* view, std::filesystem::path directory) {
    (*m_directories)[view] = std::move(directory);
}

// The keys are bare pointers without a reference. A destroyed view that is not forgotten would
// pass its directory on to a new view created at the same address.
void BoardScheme::forget(WebKitWebView* view) {
    m_directories->erase(view);
}

void BoardScheme::answer(WebKitURISchemeRequest* request, const Directories& directories) {
    auto it = directories.find(webkit_uri_scheme_request_get_web_view(request));
    std::optional<std::filesystem::path> file;
    if (it != directories.end()) file = resolveBoardFile(it->second, webkit_uri_scheme_request_get_uri(request));
    std::optional<std::string> body;
    if (file) body = readWhole(*file);
    if (!body) {
        respond(request, 404, "Not Found", "Not Found", "text/plain; charset=utf-8");
        return;
    }
    // body is filled only when file is, so *file holds a value here.
    respond(request, 200, "OK", std::move(*body), BoardUrl::mimeType(*file));
}

}  // namespace brevalon::gtk
