#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace brevalon {

// The board's web view as the board session sees it: what it is asked to do, and what its
// engine reports about the page in it. Held weakly by whoever only talks to it.
class WebView {
public:
    // What the engine reports, each on the main thread. Any may be left empty.
    struct Events {
        // A message the page posted to the handler "brevalon", as the engine's JSON text of the
        // value; only while the view shows a board page.
        std::function<void(std::string jsonText)> message;
        // The page's document has loaded in the web process: its own script has run (or the
        // load failed). Once per load.
        std::function<void()> documentLoaded;
        // The web process ended without being asked (a crash, the memory limit, a kill).
        std::function<void()> processEnded;
        // The web process stopped answering the engine, or answers again.
        std::function<void(bool responsive)> responsivenessChanged;
    };

    virtual ~WebView() = default;
    // Replaces the listeners of the engine's reports.
    virtual void setEvents(Events events) = 0;
    // Evaluates script in the page; no result is ever read back.
    virtual void evaluateScript(const std::string& script) = 0;
    // Loads the board page at pageFile, giving the page read access to that file's
    // directory and nothing else.
    virtual void loadBoard(const std::filesystem::path& pageFile) = 0;
    // A picture of the page as the engine painted it last, as PNG bytes, with the view's width
    // in logical pixels; none when the engine has none to give (no page painted yet).
    struct Picture {
        std::string png;
        int width = 0;
    };
    virtual void takePicture(std::function<void(std::optional<Picture>)> done) = 0;
    // Ends the page's web process, whatever it is doing; the next load starts a fresh one.
    // Reports no processEnded.
    virtual void terminateWebProcess() = 0;
};

}  // namespace brevalon
