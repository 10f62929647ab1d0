/*
 * Runs GET requests asynchronously over libsoup and gives each caller one outcome, with the body
 * in memory or in a temporary file. get() and download() build a message and a heap-allocated
 * Transfer, start() sends it, onSent() checks the status and declared length, and then readNext()
 * and onRead() alternate until the stream ends. The Transfer travels as the user data of the one
 * pending operation, and finish() deletes it, so nothing may touch it after that call. Requests
 * that fail before sending report through later() with status 0.
 */
#include "gtk/soup_http.h"

#include <fcntl.h>
#include <libsoup/soup.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <utility>

namespace brevalon::gtk {

namespace {

// The most one read returns, so a download holds about this much of its body in memory at a time.
constexpr gsize chunkSize = 64 * 1024;
// Like the platform default: give up on a connection that stays silent this long.
constexpr guint inactivitySeconds = 60;

constexpr const char* timedOutText = "请求超时";
constexpr const char* cutShortText = "连接提前关闭，数据不完整";
constexpr const char* tooLargeText = "响应过大";
constexpr const char* badAddressText = "无效的地址";

// One request from send to completion. Owned by the chain of async callbacks; the timer only
// ever fires while the transfer is alive, because finish() removes it first.
struct Transfer {
    SoupMessage* message = nullptr;
    GCancellable* cancellable = g_cancellable_new();
    GInputStream* stream = nullptr;
    guint timer = 0;
    bool timedOut = false;

    // Zero or less means no limit. get() copies the request's limit here; download() leaves it at
    // 0.
    std::int64_t maxBytes = 0;
    std::int64_t received = 0;
    // Stays empty when the response declares no Content-Length, and the end of the stream is then
    // taken as it comes.
    std::optional<std::int64_t> expectedLength;

    // Where the body goes: memory for get(), a temporary file for download().
    bool toFile = false;
    std::string body;
    int fd = -1;
    // Non-empty for as long as the transfer owns the file, so a download that fails at any step
    // leaves no partial file behind.
    std::filesystem::path tempPath;

    std::function<void(HttpResponse)> onGet;
    std::function<void(HttpDownload)> onDownload;

    // Releases whatever the transfer still holds. The empty value of a field (0, null, -1, an
    // empty path) means there is nothing to release, so code that hands a resource on must reset
    // its field.
    ~Transfer() {
        if (timer) g_source_remove(timer);
        if (stream) g_object_unref(stream);
        if (message) g_object_unref(message);
        g_object_unref(cancellable);
        if (fd >= 0) ::close(fd);
        if (!tempPath.empty()) ::unlink(tempPath.c_str());
    }

    // libsoup reports 0 until a response has arrived, so a failed connection reaches the caller as
    // status 0.
    int status() const { return message ? static_cast<int>(soup_message_get_status(message)) : 0; }
};

bool isSuccess(int status) {
    return status >= 200 && status < 300;
}

// Hands the outcome to the caller and ends the transfer. error is set when the transfer failed;
// without one, a success status delivers the body and any other status delivers none.
void finish(Transfer* raw, std::optional<std::string> error) {
    // Taking ownership first means the transfer is deleted on each way out of here.
    std::unique_ptr<Transfer> transfer(raw);
    if (transfer->timer) {
        g_source_remove(transfer->timer);
        transfer->timer = 0;
    }
    int status = transfer->status();
    bool delivered = !error && isSuccess(status);
    if (transfer->toFile) {
        HttpDownload outcome{std::nullopt, status, error};
        if (delivered) {
            // Both fsync and close can report a failed write. The close stands before "&& durable"
            // so that it runs even after a failed fsync, and the exchange to -1 keeps the
            // destructor from closing the descriptor again.
            bool durable = ::fsync(transfer->fd) == 0;
            durable = ::close(std::exchange(transfer->fd, -1)) == 0 && durable;
            // Moving the path out leaves it empty, so the destructor spares the file the caller
            // now has. After a failure the path stays and the file is removed.
            if (durable)
                outcome.file = std::exchange(transfer->tempPath, {});
            else
                outcome.error = "无法写入下载的文件";
        }
        // The completion is taken out and the transfer destroyed before the call, so by the time
        // the caller's code runs the descriptor is closed and a rejected file is gone.
        auto completion = std::move(transfer->onDownload);
        transfer.reset();
        completion(std::move(outcome));
    } else {
        HttpResponse outcome{std::nullopt, status, error};
        if (delivered) outcome.body = std::move(transfer->body);
        auto completion = std::move(transfer->onGet);
        transfer.reset();
        completion(std::move(outcome));
    }
}

// A cancelled operation arrives as an ordinary error, so timedOut is looked at first to give the
// caller the time-limit text instead of a cancellation message. Takes ownership of error, which
// may be null.
void finishWithError(Transfer* transfer, GError* error) {
    std::string text = transfer->timedOut ? timedOutText : (error ? error->message : "传输失败");
    if (error) g_error_free(error);
    finish(transfer, std::move(text));
}

// write may take less than it was given: if 40000 of 65536 bytes go out, the loop comes round for
// the other 25536. An interrupted call is simply repeated.
bool writeAll(int fd, const char* data, gsize size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<gsize>(n);
    }
    return true;
}

void readNext(Transfer* transfer);

// A null chunk is a failed or cancelled read; an empty one is the end of the stream.
void onRead(GObject* source, GAsyncResult* result, gpointer data) {
    auto* transfer = static_cast<Transfer*>(data);
    GError* error = nullptr;
    GBytes* chunk = g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, &error);
    if (!chunk) return finishWithError(transfer, error);
    gsize size = 0;
    auto* bytes = static_cast<const char*>(g_bytes_get_data(chunk, &size));
    if (size == 0) {
        g_bytes_unref(chunk);
        // With a declared length of 1000, a stream that ends after 700 bytes is reported as cut
        // short.
        if (transfer->expectedLength && transfer->received != *transfer->expectedLength)
            return finish(transfer, cutShortText);
        return finish(transfer, std::nullopt);
    }
    transfer->received += static_cast<std::int64_t>(size);
    bool stored = true;
    // Checked before the chunk is stored, so the body never grows past the limit. With a limit of
    // 100000, a first chunk of 65536 passes and a second one makes 131072 and ends the transfer;
    // exactly 100000 would pass. This also covers responses without a declared length, which
    // onSent() can't judge.
    if (transfer->maxBytes > 0 && transfer->received > transfer->maxBytes) {
        g_bytes_unref(chunk);
        return finish(transfer, tooLargeText);
    }
    if (transfer->toFile)
        stored = writeAll(transfer->fd, bytes, size);
    else
        transfer->body.append(bytes, size);
    // bytes points into the chunk, so the chunk is released only after its data has been stored.
    g_bytes_unref(chunk);
    if (!stored) return finish(transfer, "无法写入下载的文件");
    readNext(transfer);
}

void readNext(Transfer* transfer) {
    g_input_stream_read_bytes_async(transfer->stream, chunkSize, G_PRIORITY_DEFAULT, transfer->cancellable, onRead,
                                    transfer);
}

bool openTemporaryFile(Transfer* transfer, const std::filesystem::path& directory) {
    // mkostemp replaces the X's in place, so pattern afterwards holds the real file name. On
    // failure the transfer's fields stay empty and its destructor has no file to remove.
    std::string pattern = (directory / ".download-XXXXXX").string();
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return false;
    transfer->fd = fd;
    transfer->tempPath = pattern;
    return true;
}

void onSent(GObject* source, GAsyncResult* result, gpointer data) {
    auto* transfer = static_cast<Transfer*>(data);
    GError* error = nullptr;
    transfer->stream = soup_session_send_finish(SOUP_SESSION(source), result, &error);
    if (!transfer->stream) return finishWithError(transfer, error);
    // An answer such as 404 is not a transfer error: the caller gets the status without an error
    // text, and the body is not read.
    if (!isSuccess(transfer->status())) return finish(transfer, std::nullopt);

    SoupMessageHeaders* headers = soup_message_get_response_headers(transfer->message);
    // For other encodings libsoup gives a length of 0, which would look like a declared empty
    // body.
    if (soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CONTENT_LENGTH)
        transfer->expectedLength = soup_message_headers_get_content_length(headers);
    if (transfer->maxBytes > 0 && transfer->expectedLength && *transfer->expectedLength > transfer->maxBytes)
        return finish(transfer, tooLargeText);
    readNext(transfer);
}

// Only cancels: the pending operation still holds the transfer and ends it through
// finishWithError(), so deleting it here would leave that callback a dangling pointer. The id is
// cleared because returning G_SOURCE_REMOVE destroys the source, and finish() must not remove it a
// second time.
gboolean onTimeLimit(gpointer data) {
    auto* transfer = static_cast<Transfer*>(data);
    transfer->timer = 0;
    transfer->timedOut = true;
    g_cancellable_cancel(transfer->cancellable);
    return G_SOURCE_REMOVE;
}

// Runs f on a later turn of the main context, so no completion runs inside the call that started it.
void later(std::function<void()> f) {
    // GLib runs the second lambda once the source is removed, which frees the function after its
    // single call.
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer p) -> gboolean {
            (*static_cast<std::function<void()>*>(p))();
            return G_SOURCE_REMOVE;
        },
        new std::function<void()>(std::move(f)), [](gpointer p) { delete static_cast<std::function<void()>*>(p); });
}

// Builds the message, or nullptr when the URL is not one libsoup can send.
SoupMessage* makeMessage(const HttpRequest& request) {
    if (request.url.empty()) return nullptr;
    SoupMessage* message = soup_message_new(SOUP_METHOD_GET, request.url.c_str());
    if (!message) return nullptr;
    const char* scheme = g_uri_get_scheme(soup_message_get_uri(message));
    // soup_message_new accepts URLs of other schemes too, so those are turned away here. Schemes
    // compare without case: "HTTPS" passes.
    if (g_ascii_strcasecmp(scheme, "https") != 0 && g_ascii_strcasecmp(scheme, "http") != 0) {
        g_object_unref(message);
        return nullptr;
    }
    SoupMessageHeaders* headers = soup_message_get_request_headers(message);
    for (const auto& [name, value] : request.headers)
        soup_message_headers_replace(headers, name.c_str(), value.c_str());
    if (request.bypassCache) {
        soup_message_headers_replace(headers, "Cache-Control", "no-cache");
        soup_message_headers_replace(headers, "Pragma", "no-cache");
    }
    return message;
}

void start(SoupSession* session, Transfer* transfer, const HttpRequest& request) {
    // The timer starts before the send and runs on until finish(), so it covers connecting,
    // headers and body together. Without a positive limit, only the session's inactivity timeout
    // applies.
    if (request.timeLimit.count() > 0)
        transfer->timer = g_timeout_add(static_cast<guint>(request.timeLimit.count()), onTimeLimit, transfer);
    soup_session_send_async(session, transfer->message, G_PRIORITY_DEFAULT, transfer->cancellable, onSent, transfer);
}

}  // namespace

// The session exists before any early return, so the destructor can release it even when the CA
// file was unusable. get() and download() then find m_setupError and send nothing.
SoupHttp::SoupHttp() {
    m_session = soup_session_new();
    soup_session_set_timeout(m_session, inactivitySeconds);
    // Bodies are judged byte for byte against Content-Length, so take them exactly as sent.
    soup_session_remove_feature_by_type(m_session, SOUP_TYPE_CONTENT_DECODER);
    if (const char* caFile = std::getenv("BREVALON_CA_FILE"); caFile && *caFile) {
        if (!g_path_is_absolute(caFile)) {
            m_setupError = "BREVALON_CA_FILE 不是绝对路径";
            return;
        }
        GError* error = nullptr;
        GTlsDatabase* database = g_tls_file_database_new(caFile, &error);
        if (!database) {
            m_setupError = std::string("无法读取证书文件：") + (error ? error->message : caFile);
            if (error) g_error_free(error);
            return;
        }
        soup_session_set_tls_database(m_session, database);
        g_object_unref(database);
    }
}

// A Transfer holds no pointer to this object, so the callbacks of aborted requests can still run
// and report after it is gone.
SoupHttp::~SoupHttp() {
    // Transfers in flight hold their own reference to the session through libsoup.
    soup_session_abort(m_session);
    g_object_unref(m_session);
}

void SoupHttp::get(const HttpRequest& request, std::function<void(HttpResponse)> completion) {
    SoupMessage* message = m_setupError ? nullptr : makeMessage(request);
    if (!message) {
        std::string error = m_setupError.value_or(badAddressText);
        later([completion = std::move(completion), error] { completion(HttpResponse{std::nullopt, 0, error}); });
        return;
    }
    auto* transfer = new Transfer;
    transfer->message = message;
    transfer->maxBytes = request.maxBodyBytes;
    transfer->onGet = std::move(completion);
    start(m_session, transfer, request);
}

void SoupHttp::download(const HttpRequest& request, const std::filesystem::path& directory,
                        std::function<void(HttpDownload)> completion) {
    SoupMessage* message = m_setupError ? nullptr : makeMessage(request);
    if (!message) {
        std::string error = m_setupError.value_or(badAddressText);
        later([completion = std::move(completion), error] { completion(HttpDownload{std::nullopt, 0, error}); });
        return;
    }
    auto* transfer = new Transfer;
    transfer->message = message;
    transfer->toFile = true;
    transfer->onDownload = std::move(completion);
    // Nothing has been sent yet, so no callback will free the transfer and it is deleted here. Its
    // completion is moved out first, to outlive it until the later turn.
    if (!openTemporaryFile(transfer, directory)) {
        later([completion = std::move(transfer->onDownload)] {
            completion(HttpDownload{std::nullopt, 0, "无法创建临时文件"});
        });
        delete transfer;
        return;
    }
    start(m_session, transfer, request);
}

}  // namespace brevalon::gtk
