#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace brevalon {

struct HttpRequest {
    std::string url;
    std::map<std::string, std::string> headers;
    bool bypassCache = false;  // ask every cache on the way for a fresh copy
    // Limit on the whole request, from start to the last byte; zero means the transport's
    // own default (which gives up on a connection that stays silent for a minute).
    std::chrono::milliseconds timeLimit{0};
    // get() only: a body longer than this ends the transfer with an error; zero means no limit.
    std::int64_t maxBodyBytes = 0;
};

// What came back. body is present only for a complete transfer with a success status (2xx):
// an error page is no body. status is 0 when no response arrived. error is a plain description
// of why the transfer failed (no connection, certificate refused, time limit, body cut short,
// body too long); it is absent when a response with a status arrived whole.
struct HttpResponse {
    std::optional<std::string> body;
    int status = 0;
    std::optional<std::string> error;
};

// file, when present, is the complete body of a success response in a temporary file that the
// receiver now owns (moves away or removes). On any failure no file is left behind.
struct HttpDownload {
    std::optional<std::filesystem::path> file;
    int status = 0;
    std::optional<std::string> error;
};

// HTTPS GET, with the system's trusted certificates. Call on the main thread; completions run
// on the main thread, exactly once per call, never before the call has returned.
class Http {
public:
    virtual ~Http() = default;
    virtual void get(const HttpRequest& request, std::function<void(HttpResponse)> completion) = 0;
    // Streams the body into a temporary file inside directory (so it can be renamed into place).
    virtual void download(const HttpRequest& request, const std::filesystem::path& directory,
                          std::function<void(HttpDownload)> completion) = 0;
};

}  // namespace brevalon
