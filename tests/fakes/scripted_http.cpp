/*
 * Simulates transfers that end when the test decides. get() and download() log the request, then a
 * get with a route is answered and the rest are parked with their completions; respond(),
 * finishDownload() and failDownload() settle the first parked entry for a URL. Completions are
 * posted to the main queue, not called directly.
 */
#include "fakes/scripted_http.h"

#include <algorithm>
#include <fstream>

namespace brevalon::fakes {

namespace {

// A response as the real transport gives it: with the body's digest when the request asks.
HttpResponse answering(const HttpRequest& request, HttpResponse response) {
    // A digest already in the response is kept, so a test can supply one that differs from the
    // body's.
    if (request.digest && response.body && !response.sha256) response.sha256 = sha256(*response.body);
    return response;
}

}  // namespace

void ScriptedHttp::get(const HttpRequest& request, std::function<void(HttpResponse)> completion) {
    requests.push_back(request);
    if (auto it = m_routes.find(request.url); it != m_routes.end()) {
        // The response is copied now, so a later route() or unroute() does not change an answer
        // already queued.
        m_queue.post(
            [completion = std::move(completion), response = answering(request, it->second)] { completion(response); });
        return;
    }
    pendingGets.push_back({request, std::move(completion)});
}

void ScriptedHttp::download(const HttpRequest& request, const std::filesystem::path& directory,
                            std::function<void(HttpDownload)> completion) {
    requests.push_back(request);
    pendingDownloads.push_back({request, directory, std::move(completion)});
}

bool ScriptedHttp::respond(const std::string& url, HttpResponse response) {
    auto it = std::find_if(pendingGets.begin(), pendingGets.end(), [&](const auto& p) { return p.request.url == url; });
    if (it == pendingGets.end()) return false;
    // The entry's parts are taken before the erase below, which invalidates the iterator.
    m_queue.post([completion = std::move(it->completion), response = answering(it->request, std::move(response))] {
        completion(response);
    });
    pendingGets.erase(it);
    return true;
}

bool ScriptedHttp::finishDownload(const std::string& url, std::string_view contents) {
    auto it = std::find_if(pendingDownloads.begin(), pendingDownloads.end(),
                           [&](const auto& p) { return p.request.url == url; });
    if (it == pendingDownloads.end()) return false;
    // The counter keeps names apart: .download-1, then .download-2. The directory must exist, as
    // ofstream does not create it.
    auto file = it->directory / (".download-" + std::to_string(++m_tempCounter));
    // The temporary stream closes with this statement, so the bytes are written out before the
    // completion is posted.
    std::ofstream(file, std::ios::binary).write(contents.data(), static_cast<std::streamsize>(contents.size()));
    HttpDownload outcome;
    outcome.file = file;
    outcome.sha256 = sha256(contents);
    outcome.status = 200;
    m_queue.post([completion = std::move(it->completion), outcome] { completion(outcome); });
    pendingDownloads.erase(it);
    return true;
}

bool ScriptedHttp::failDownload(const std::string& url, HttpDownload outcome) {
    auto it = std::find_if(pendingDownloads.begin(), pendingDownloads.end(),
                           [&](const auto& p) { return p.request.url == url; });
    if (it == pendingDownloads.end()) return false;
    // Passes the outcome on as given; no file is written here.
    m_queue.post([completion = std::move(it->completion), outcome = std::move(outcome)] { completion(outcome); });
    pendingDownloads.erase(it);
    return true;
}

// Counts the log, so gets and downloads, answered or still waiting, are included.
std::size_t ScriptedHttp::countRequests(const std::string& url) const {
    return static_cast<std::size_t>(
        std::count_if(requests.begin(), requests.end(), [&](const auto& r) { return r.url == url; }));
}

}  // namespace brevalon::fakes
