#pragma once

#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/http.h"
#include "platform/main_queue.h"

namespace brevalon::fakes {

// An Http whose answers the test writes. Every request is logged. A get for a routed URL is
// answered on the main queue with the route's response; any other get waits in pendingGets
// until respond() answers it, so tests decide the order in which transfers end.
// Downloads always wait until finishDownload() or failDownload().
class ScriptedHttp : public Http {
public:
    explicit ScriptedHttp(MainQueue& queue) : m_queue(queue) {}

    void get(const HttpRequest& request, std::function<void(HttpResponse)> completion) override;
    void download(const HttpRequest& request, const std::filesystem::path& directory,
                  std::function<void(HttpDownload)> completion) override;

    void route(const std::string& url, HttpResponse response) { m_routes[url] = std::move(response); }
    void routeBody(const std::string& url, std::string body) { route(url, ok(std::move(body))); }
    void unroute(const std::string& url) { m_routes.erase(url); }

    // Answers the oldest waiting get for url; false when none waits.
    bool respond(const std::string& url, HttpResponse response);
    // Completes the oldest waiting download for url with contents in a temporary file in its directory.
    bool finishDownload(const std::string& url, std::string_view contents);
    bool failDownload(const std::string& url, HttpDownload outcome);

    static HttpResponse ok(std::string body) { return {.body = std::move(body), .status = 200}; }
    static HttpResponse status(int code) { return {.status = code, .error = HttpErrorKind::BadStatus}; }
    static HttpResponse failure(HttpErrorKind error) { return {.error = error}; }

    std::size_t countRequests(const std::string& url) const;

    struct PendingGet {
        HttpRequest request;
        std::function<void(HttpResponse)> completion;
    };
    struct PendingDownload {
        HttpRequest request;
        std::filesystem::path directory;
        std::function<void(HttpDownload)> completion;
    };
    std::vector<HttpRequest> requests;
    std::deque<PendingGet> pendingGets;
    std::deque<PendingDownload> pendingDownloads;

private:
    MainQueue& m_queue;
    std::map<std::string, HttpResponse> m_routes;
    int m_tempCounter = 0;
};

}  // namespace brevalon::fakes
