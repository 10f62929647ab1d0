/*
 * Lets a test stand in for a web view's engine: calls are kept in public fields in the order they
 * came, and events or picture answers run straight on the test's call stack, with no queue
 * between. An event whose handler is not set is dropped.
 */
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/web_view.h"

namespace brevalon::fakes {

// Records what it is asked; a test plays the engine through events.
class RecordingWebView : public WebView {
public:
    void setEvents(Events e) override { events = std::move(e); }
    void evaluateScript(const std::string& script) override { scripts.push_back(script); }
    void loadBoard(const std::filesystem::path& pageFile) override { loads.push_back(pageFile); }
    void terminateWebProcess() override { ++terminations; }
    // The engine answers when the test says (answerPicture).
    void takePicture(std::function<void(std::optional<Picture>)> done) override { pictureRequests.push_back(done); }
    // Answers the oldest request; one must be waiting, since front() on an empty vector is
    // undefined. The request leaves the list before done runs, so done may call takePicture again
    // without disturbing the erase.
    void answerPicture(std::optional<Picture> picture) {
        auto done = pictureRequests.front();
        pictureRequests.erase(pictureRequests.begin());
        done(std::move(picture));
    }

    // The engine's side.
    void post(const std::string& jsonText) const {
        if (events.message) events.message(jsonText);
    }
    void documentLoaded() const {
        if (events.documentLoaded) events.documentLoaded();
    }
    void processEnded() const {
        if (events.processEnded) events.processEnded();
    }
    void setResponsive(bool responsive) const {
        if (events.responsivenessChanged) events.responsivenessChanged(responsive);
    }

    Events events;
    std::vector<std::string> scripts;
    std::vector<std::filesystem::path> loads;
    int terminations = 0;
    std::vector<std::function<void(std::optional<Picture>)>> pictureRequests;
};

}  // namespace brevalon::fakes
