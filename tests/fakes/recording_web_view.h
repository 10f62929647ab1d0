/*
 * Logs scripts and page paths, each in call order, without running or reading them. The order
 * between a script and a load is not kept.
 */
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/web_view.h"

namespace brevalon::fakes {

class RecordingWebView : public WebView {
public:
    void evaluateScript(const std::string& script) override { scripts.push_back(script); }
    void loadBoard(const std::filesystem::path& pageFile) override { loads.push_back(pageFile); }

    std::vector<std::string> scripts;
    std::vector<std::filesystem::path> loads;
};

}  // namespace brevalon::fakes
