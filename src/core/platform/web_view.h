#pragma once

#include <filesystem>
#include <string>

namespace brevalon {

// The board's web view as the bridge sees it. Held weakly by whoever talks to it.
class WebView {
public:
    virtual ~WebView() = default;
    // Evaluates script in the page; no result is ever read back.
    virtual void evaluateScript(const std::string& script) = 0;
    // Loads the board page at pageFile, giving the page read access to that file's
    // directory and nothing else.
    virtual void loadBoard(const std::filesystem::path& pageFile) = 0;
};

}  // namespace brevalon
