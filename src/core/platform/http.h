#pragma once

#include <chrono>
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
    // Limit on the whole request, from start to the last byte; zero means none.
    std::chrono::milliseconds timeLimit{0};
};

// What came back. body is present only for a complete transfer with a success status (2xx);
// status is 0 when no response arrived; error is a plain description when the transfer failed.
struct HttpResponse {
    std::optional<std::string> body;
    int status = 0;
    std::optional<std::string> error;
};

struct HttpDownload {
    std::optional<std::filesystem::path> file;  // the complete body, in a temporary file
    int status = 0;
    std::optional<std::string> error;
};

// HTTPS GET. Completions run on the main thread, exactly once per call.
class Http {
public:
    virtual ~Http() = default;
    virtual void get(const HttpRequest& request, std::function<void(HttpResponse)> completion) = 0;
    // Streams the body into a temporary file inside directory (so it can be renamed into place).
    virtual void download(const HttpRequest& request, const std::filesystem::path& directory,
                          std::function<void(HttpDownload)> completion) = 0;
};

}  // namespace brevalon
