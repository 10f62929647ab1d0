#include "gtk/backends/soup_http.h"

#include <libsoup/soup.h>

#include <cerrno>
#include <memory>
#include <set>
#include <utility>

namespace brevalon::gtk {

namespace {

// Large reads keep the per-chunk overhead of the main loop small on fast links.
constexpr gsize chunkSize = 256 * 1024;
// Like the platform default: give up on a connection that stays silent this long.
constexpr guint inactivitySeconds = 60;
const auto uriFlags = static_cast<GUriFlags>(SOUP_HTTP_URI_FLAGS);

// One request from send to completion. Owned by the chain of async callbacks; the timers only
// ever fire while the transfer is alive, because the destructor removes them.
struct Transfer {
    SoupSession* session = nullptr;
    HttpRequest request;
    SoupMessage* message = nullptr;
    GCancellable* cancellable = g_cancellable_new();
    GInputStream* stream = nullptr;
    guint timer = 0;
    guint stallTimer = 0;
    guint stallMillis = 0;
    bool timedOut = false;
    int redirects = 0;

    std::int64_t maxBytes = 0;
    // download() only: the body may not eat the disk; passing this is NoSpace, not TooLarge.
    std::int64_t spaceBytes = 0;
    std::int64_t received = 0;
    std::optional<std::int64_t> expectedLength;

    // Where the body goes: memory for get(), a temporary file for download().
    bool toFile = false;
    std::string body;
    std::unique_ptr<PartFile> file;
    // The body's digest, taken as it arrives, so nobody reads it again: always for download(),
    // for get() when the request asks.
    std::unique_ptr<Sha256Stream> digest;
    gint64 startedAt = g_get_monotonic_time();
    // The temporary files of the downloads in flight, shared with the SoupHttp that removes
    // them when it ends (the app quits) before the transfers do.
    std::shared_ptr<std::set<std::filesystem::path>> partials;

    std::function<void(HttpResponse)> onGet;
    std::function<void(HttpDownload)> onDownload;

    ~Transfer() {
        if (timer) g_source_remove(timer);
        if (stallTimer) g_source_remove(stallTimer);
        if (stream) g_object_unref(stream);
        if (message) g_object_unref(message);
        g_object_unref(cancellable);
        if (partials && file) partials->erase(file->path());
    }

    int status() const { return message ? static_cast<int>(soup_message_get_status(message)) : 0; }
};

bool isSuccess(int status) {
    return status >= 200 && status < 300;
}

bool isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool isHttps(GUri* uri) {
    const char* scheme = g_uri_get_scheme(uri);
    return scheme && g_ascii_strcasecmp(scheme, "https") == 0 && g_uri_get_host(uri) && *g_uri_get_host(uri);
}

// Hands a download's outcome to the caller; durable says whether its file reached the disk.
void deliverDownload(std::unique_ptr<Transfer> transfer, std::optional<HttpErrorKind> error, bool durable) {
    HttpDownload outcome;
    outcome.status = transfer->status();
    outcome.error = error;
    if (!error) {
        if (durable) {
            transfer->partials->erase(transfer->file->path());
            outcome.file = transfer->file->release();
            outcome.sha256 = transfer->digest->finish();
        } else {
            outcome.error = HttpErrorKind::Storage;
        }
    }
    auto completion = std::move(transfer->onDownload);
    transfer.reset();
    completion(std::move(outcome));
}

void onSynced(GObject*, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Transfer> transfer(static_cast<Transfer*>(data));
    bool durable = g_task_propagate_boolean(G_TASK(result), nullptr);
    deliverDownload(std::move(transfer), std::nullopt, durable);
}

// A whole package is made durable before anyone trusts it; syncing a large file can take
// seconds, so it happens on a worker thread and the main loop carries on meanwhile.
// The worker touches only the file, and nothing else touches it until onSynced.
void syncThenDeliver(std::unique_ptr<Transfer> transfer) {
    PartFile* file = transfer->file.get();
    GTask* task = g_task_new(nullptr, nullptr, onSynced, transfer.release());
    g_task_set_task_data(task, file, nullptr);
    g_task_run_in_thread(task, [](GTask* task, gpointer, gpointer data, GCancellable*) {
        g_task_return_boolean(task, static_cast<bool>(static_cast<PartFile*>(data)->finish()));
    });
    g_object_unref(task);
}

// Hands the outcome to the caller and ends the transfer. error is set when the transfer failed;
// without one, a success status delivers the body and any other status is BadStatus.
void finish(Transfer* raw, std::optional<HttpErrorKind> error) {
    std::unique_ptr<Transfer> transfer(raw);
    // The timers and the stream are done with; a sync still to come must not be cancelled.
    if (transfer->timer) g_source_remove(std::exchange(transfer->timer, 0));
    if (transfer->stallTimer) g_source_remove(std::exchange(transfer->stallTimer, 0));
    int status = transfer->status();
    if (!error && !isSuccess(status)) error = HttpErrorKind::BadStatus;
    if (transfer->toFile) {
        if (error) return deliverDownload(std::move(transfer), error, false);
        return syncThenDeliver(std::move(transfer));
    } else {
        HttpResponse outcome{.status = status, .error = error};
        if (!error) outcome.body = std::move(transfer->body);
        if (!error && transfer->digest) outcome.sha256 = transfer->digest->finish();
        auto completion = std::move(transfer->onGet);
        transfer.reset();
        completion(std::move(outcome));
    }
}

// Our kind for a library error. Its text is dropped: it can name the host.
HttpErrorKind kindOf(const Transfer& transfer, const GError* error) {
    if (transfer.timedOut) return HttpErrorKind::Timeout;
    if (!error) return HttpErrorKind::Network;
    if (error->domain == G_TLS_ERROR) return HttpErrorKind::Tls;
    if (error->domain == G_RESOLVER_ERROR) return HttpErrorKind::NameResolution;
    if (error->domain == G_IO_ERROR) {
        switch (error->code) {
            case G_IO_ERROR_TIMED_OUT:
                return HttpErrorKind::Timeout;
            case G_IO_ERROR_CONNECTION_REFUSED:
                return HttpErrorKind::ConnectionRefused;
            case G_IO_ERROR_HOST_NOT_FOUND:
                return HttpErrorKind::NameResolution;
            case G_IO_ERROR_PARTIAL_INPUT:
            case G_IO_ERROR_CONNECTION_CLOSED:  // also G_IO_ERROR_BROKEN_PIPE, the same code
                // Once a response has begun, an early end means the body is incomplete.
                return transfer.stream ? HttpErrorKind::CutShort : HttpErrorKind::Network;
            default:
                break;
        }
    }
    return HttpErrorKind::Network;
}

void finishWithError(Transfer* transfer, GError* error) {
    HttpErrorKind kind = kindOf(*transfer, error);
    if (error) g_error_free(error);
    finish(transfer, kind);
}

gboolean onTimeLimit(gpointer data) {
    auto* transfer = static_cast<Transfer*>(data);
    transfer->timer = 0;
    transfer->timedOut = true;
    g_cancellable_cancel(transfer->cancellable);
    return G_SOURCE_REMOVE;
}

gboolean onStall(gpointer data) {
    auto* transfer = static_cast<Transfer*>(data);
    transfer->stallTimer = 0;
    transfer->timedOut = true;
    g_cancellable_cancel(transfer->cancellable);
    return G_SOURCE_REMOVE;
}

// Called whenever something arrives: the stall limit counts from the last sign of life.
void rearmStall(Transfer* transfer) {
    if (!transfer->stallMillis) return;
    if (transfer->stallTimer) g_source_remove(transfer->stallTimer);
    transfer->stallTimer = g_timeout_add(transfer->stallMillis, onStall, transfer);
}

// The first limit a body of `total` bytes passes, if any.
std::optional<HttpErrorKind> overLimit(const Transfer& transfer, std::int64_t total) {
    if (transfer.maxBytes > 0 && total > transfer.maxBytes) return HttpErrorKind::TooLarge;
    if (transfer.toFile && total > transfer.spaceBytes) return HttpErrorKind::NoSpace;
    return std::nullopt;
}

// A server that sends a byte now and then, never quite stalling, holds a transfer only until
// its average falls below the request's floor.
bool belowRateFloor(const Transfer& transfer) {
    const auto floor = transfer.request.minimumRate;
    const double seconds = static_cast<double>(g_get_monotonic_time() - transfer.startedAt) / G_USEC_PER_SEC;
    if (floor <= 0 || seconds * 1000 < static_cast<double>(transfer.request.rateGrace.count())) return false;
    return static_cast<double>(transfer.received) < static_cast<double>(floor) * seconds;
}

void readNext(Transfer* transfer);

void onRead(GObject* source, GAsyncResult* result, gpointer data) {
    auto* transfer = static_cast<Transfer*>(data);
    GError* error = nullptr;
    GBytes* chunk = g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, &error);
    if (!chunk) return finishWithError(transfer, error);
    gsize size = 0;
    auto* bytes = static_cast<const char*>(g_bytes_get_data(chunk, &size));
    if (size == 0) {
        g_bytes_unref(chunk);
        if (transfer->expectedLength && transfer->received != *transfer->expectedLength)
            return finish(transfer, HttpErrorKind::CutShort);
        return finish(transfer, std::nullopt);
    }
    rearmStall(transfer);
    transfer->received += static_cast<std::int64_t>(size);
    if (auto over = overLimit(*transfer, transfer->received)) {
        g_bytes_unref(chunk);
        return finish(transfer, over);
    }
    if (belowRateFloor(*transfer)) {
        g_bytes_unref(chunk);
        transfer->timedOut = true;
        return finish(transfer, HttpErrorKind::Timeout);
    }
    Status stored = Ok{};
    if (transfer->toFile) {
        stored = transfer->file->append(std::string_view(bytes, size));
        transfer->digest->update(std::string_view(bytes, size));
    } else {
        transfer->body.append(bytes, size);
        if (transfer->digest) transfer->digest->update(std::string_view(bytes, size));
    }
    g_bytes_unref(chunk);
    if (!stored)
        return finish(transfer, stored.error().code == ENOSPC ? HttpErrorKind::NoSpace : HttpErrorKind::Storage);
    readNext(transfer);
}

void readNext(Transfer* transfer) {
    g_input_stream_read_bytes_async(transfer->stream, chunkSize, G_PRIORITY_DEFAULT, transfer->cancellable, onRead,
                                    transfer);
}

bool openTemporaryFile(Files& files, Transfer* transfer, const std::filesystem::path& directory) {
    auto file = files.createPartFile(directory, Http::downloadPrefix);
    if (!file) return false;
    transfer->file = std::move(*file);
    transfer->partials->insert(transfer->file->path());
    return true;
}

// Builds the message for uri with the request's headers; nullptr when uri is not https.
SoupMessage* makeMessage(const HttpRequest& request, GUri* uri) {
    if (!uri || !isHttps(uri)) return nullptr;
    SoupMessage* message = soup_message_new_from_uri(SOUP_METHOD_GET, uri);
    // Redirects are followed here, one hop at a time, so that none leaves https.
    soup_message_add_flags(message, SOUP_MESSAGE_NO_REDIRECT);
    SoupMessageHeaders* headers = soup_message_get_request_headers(message);
    for (const auto& [name, value] : request.headers)
        soup_message_headers_replace(headers, name.c_str(), value.c_str());
    if (request.bypassCache) {
        soup_message_headers_replace(headers, "Cache-Control", "no-cache");
        soup_message_headers_replace(headers, "Pragma", "no-cache");
    }
    return message;
}

SoupMessage* makeMessage(const HttpRequest& request) {
    if (request.url.empty()) return nullptr;
    GUri* uri = g_uri_parse(request.url.c_str(), uriFlags, nullptr);
    SoupMessage* message = makeMessage(request, uri);
    if (uri) g_uri_unref(uri);
    return message;
}

void send(Transfer* transfer);

// The next hop of a redirect, or why it is refused. The refused URL is never requested.
void followRedirect(Transfer* transfer) {
    SoupMessageHeaders* headers = soup_message_get_response_headers(transfer->message);
    const char* location = soup_message_headers_get_one(headers, "Location");
    if (!location) return finish(transfer, HttpErrorKind::BadStatus);
    GUri* next = g_uri_parse_relative(soup_message_get_uri(transfer->message), location, uriFlags, nullptr);
    SoupMessage* message = ++transfer->redirects <= Http::maxRedirects ? makeMessage(transfer->request, next) : nullptr;
    if (next) g_uri_unref(next);
    if (!message) return finish(transfer, HttpErrorKind::RedirectRefused);
    // The redirect's own page is not read: dropping its stream gives up that connection.
    g_clear_object(&transfer->stream);
    g_object_unref(std::exchange(transfer->message, message));
    send(transfer);
}

void onSent(GObject* source, GAsyncResult* result, gpointer data) {
    auto* transfer = static_cast<Transfer*>(data);
    GError* error = nullptr;
    transfer->stream = soup_session_send_finish(SOUP_SESSION(source), result, &error);
    if (!transfer->stream) return finishWithError(transfer, error);
    rearmStall(transfer);
    int status = transfer->status();
    if (isRedirect(status)) return followRedirect(transfer);
    if (!isSuccess(status)) return finish(transfer, std::nullopt);

    SoupMessageHeaders* headers = soup_message_get_response_headers(transfer->message);
    if (soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CONTENT_LENGTH)
        transfer->expectedLength = soup_message_headers_get_content_length(headers);
    if (transfer->expectedLength) {
        if (auto over = overLimit(*transfer, *transfer->expectedLength)) return finish(transfer, over);
        // Within a limit the request set: the body grows once instead of copying itself at every
        // doubling. Without one, the server's stated length is not trusted with memory up front.
        if (!transfer->toFile && transfer->maxBytes > 0)
            transfer->body.reserve(static_cast<std::size_t>(*transfer->expectedLength));
    }
    readNext(transfer);
}

void send(Transfer* transfer) {
    soup_session_send_async(transfer->session, transfer->message, G_PRIORITY_DEFAULT, transfer->cancellable, onSent,
                            transfer);
}

// Runs f on a later turn of the main context, so no completion runs inside the call that started it.
void later(std::function<void()> f) {
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer p) -> gboolean {
            (*static_cast<std::function<void()>*>(p))();
            return G_SOURCE_REMOVE;
        },
        new std::function<void()>(std::move(f)), [](gpointer p) { delete static_cast<std::function<void()>*>(p); });
}

void start(Transfer* transfer) {
    const HttpRequest& request = transfer->request;
    if (request.timeLimit.count() > 0)
        transfer->timer = g_timeout_add(static_cast<guint>(request.timeLimit.count()), onTimeLimit, transfer);
    transfer->stallMillis = static_cast<guint>(request.stallLimit.count());
    rearmStall(transfer);
    send(transfer);
}

// What may be written into directory: its free space less a margin that keeps the system usable.
std::int64_t spaceFor(const Files& files, const std::filesystem::path& directory) {
    auto available = files.availableSpace(directory);
    return available ? *available - SoupHttp::spareDiskBytes : 0;
}

// The transfer of request on session, ready for its body's destination; nullptr, with refused
// saying why, when the request cannot be sent.
std::unique_ptr<Transfer> prepare(SoupSession* session, bool setupFailed, const HttpRequest& request,
                                  HttpErrorKind& refused) {
    SoupMessage* message = setupFailed ? nullptr : makeMessage(request);
    if (!message) {
        refused = setupFailed ? HttpErrorKind::Tls : HttpErrorKind::BadAddress;
        return nullptr;
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->session = session;
    transfer->request = request;
    transfer->message = message;
    transfer->maxBytes = request.maxBodyBytes;
    return transfer;
}

}  // namespace

SoupHttp::SoupHttp(Files& files, std::optional<std::filesystem::path> caFile) : m_files(files) {
    m_session = soup_session_new();
    soup_session_set_timeout(m_session, inactivitySeconds);
    // Bodies are judged byte for byte against Content-Length, so take them exactly as sent.
    soup_session_remove_feature_by_type(m_session, SOUP_TYPE_CONTENT_DECODER);
    if (caFile) {
        // A CA file that cannot be used fails every request as a TLS failure; the path is not shown.
        if (!caFile->is_absolute()) {
            m_setupFailed = true;
            return;
        }
        GTlsDatabase* database = g_tls_file_database_new(caFile->c_str(), nullptr);
        if (!database) {
            m_setupFailed = true;
            return;
        }
        soup_session_set_tls_database(m_session, database);
        g_object_unref(database);
    }
}

SoupHttp::~SoupHttp() {
    // Transfers in flight hold their own reference to the session through libsoup; their
    // callbacks may never run once the app quits, so their partial files go now.
    soup_session_abort(m_session);
    g_object_unref(m_session);
    for (const auto& path : *m_partials) (void)m_files.removeAll(path);
    m_partials->clear();
}

void SoupHttp::get(const HttpRequest& request, std::function<void(HttpResponse)> completion) {
    HttpErrorKind refused{};
    auto transfer = prepare(m_session, m_setupFailed, request, refused);
    if (!transfer)
        return later([completion = std::move(completion), refused] { completion(HttpResponse{.error = refused}); });
    if (request.digest) transfer->digest = std::make_unique<Sha256Stream>();
    transfer->onGet = std::move(completion);
    start(transfer.release());
}

void SoupHttp::download(const HttpRequest& request, const std::filesystem::path& directory,
                        std::function<void(HttpDownload)> completion) {
    HttpErrorKind refused{};
    auto transfer = prepare(m_session, m_setupFailed, request, refused);
    if (transfer) transfer->partials = m_partials;
    if (transfer && !openTemporaryFile(m_files, transfer.get(), directory)) {
        transfer.reset();
        refused = HttpErrorKind::Storage;
    }
    if (!transfer)
        return later([completion = std::move(completion), refused] { completion(HttpDownload::failure(refused)); });
    transfer->toFile = true;
    transfer->digest = std::make_unique<Sha256Stream>();
    transfer->spaceBytes = spaceFor(m_files, directory);
    transfer->onDownload = std::move(completion);
    start(transfer.release());
}

}  // namespace brevalon::gtk
