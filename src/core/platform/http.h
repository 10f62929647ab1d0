#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "base/crypto.h"

namespace brevalon {

struct HttpRequest {
    std::string url;
    std::map<std::string, std::string> headers;
    bool bypassCache = false;  // ask every cache on the way for a fresh copy
    // Limit on the whole request, from start to the last byte; zero means no whole-request
    // limit (the stall limit below still applies).
    std::chrono::milliseconds timeLimit{0};
    // A transfer during which no byte arrives for this long fails as a timeout; zero means the
    // transport's default of a minute.
    std::chrono::milliseconds stallLimit{0};
    // A body longer than this ends the transfer with TooLarge; zero means no limit.
    std::int64_t maxBodyBytes = 0;
    // A transfer whose body arrives slower than this many bytes a second on average, counted
    // from the start once rateGrace has passed, fails as a timeout; zero means no floor. With
    // the stall limit, it bounds how long a server that sends a byte now and then holds it.
    std::int64_t minimumRate = 0;
    std::chrono::milliseconds rateGrace{60000};
    // The body's SHA-256 is taken as it arrives (HttpResponse::sha256), so that a file checked
    // against its digest is not read a second time once whole.
    bool digest = false;
};

// Why a transfer gave nothing usable. The kinds are ours, not the library's: what a user sees
// is describeHttpError(kind), a fixed text that never names the server or quotes a library.
enum class HttpErrorKind {
    Timeout,            // the whole-request limit passed, or nothing arrived for the stall limit
    Tls,                // no trusted secure connection (certificate refused, handshake failed)
    NameResolution,     // the host name did not resolve
    ConnectionRefused,  // nothing listens at the address
    Network,            // any other failure to reach the server or keep the connection
    CutShort,           // the connection ended before the whole body arrived
    TooLarge,           // the body is longer than the request's limit
    BadStatus,          // a response arrived, but with a status other than 2xx
    RedirectRefused,    // a redirect to anything but https, or more than five of them
    BadAddress,         // the URL cannot be requested, or is not https
    Storage,            // the body could not be stored (temporary file, write, sync)
    NoSpace,            // the body would leave the disk (almost) full
    DigestMismatch,     // the body does not match the digest its release names
    Signature,          // a signature is missing or does not verify
};

// The fixed Chinese text shown for a kind, e.g. after "检查失败：".
std::string_view describeHttpError(HttpErrorKind kind);

// What came back. Exactly one of body and error is present: body is the complete body of a
// success (2xx) response; error says why there is none. status is the final response's
// status, 0 when none arrived; a response with another status is BadStatus, its page dropped.
struct HttpResponse {
    std::optional<std::string> body{};
    int status = 0;
    std::optional<HttpErrorKind> error{};
    // With body, when the request asked for its digest.
    std::optional<Digest256> sha256{};
};

// file, when present, is the complete body of a success response in a temporary file that the
// receiver now owns (moves away or removes), and sha256 its digest, taken as the body arrived.
// On any failure no file is left behind.
struct HttpDownload {
    std::optional<std::filesystem::path> file;
    std::optional<Digest256> sha256;
    int status = 0;
    std::optional<HttpErrorKind> error;

    static HttpDownload failure(HttpErrorKind kind, int status = 0) {
        HttpDownload outcome;
        outcome.status = status;
        outcome.error = kind;
        return outcome;
    }
};

// HTTPS GET, with the system's trusted certificates, and nothing but https: a URL with another
// scheme is BadAddress without any request, and a redirect is followed only to an https URL, at
// most five times (RedirectRefused otherwise, without requesting the refused URL).
// Call on the main thread; completions run on the main thread, exactly once per call, never
// before the call has returned.
class Http {
public:
    static constexpr int maxRedirects = 5;
    // Prefix of the temporary files download() makes; such files left by an ended process are debris.
    static constexpr const char* downloadPrefix = ".download-";

    virtual ~Http() = default;
    virtual void get(const HttpRequest& request, std::function<void(HttpResponse)> completion) = 0;
    // Streams the body into a temporary file inside directory (so it can be renamed into place).
    virtual void download(const HttpRequest& request, const std::filesystem::path& directory,
                          std::function<void(HttpDownload)> completion) = 0;
};

}  // namespace brevalon
