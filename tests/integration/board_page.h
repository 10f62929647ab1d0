#pragma once

// The built-in board page (web/board.html) as the app ships it, in the real engine behind the real
// coordinator and native store, with the helpers the board page tests share.
#include <ctime>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/json.h"
#include "board/web_view_coordinator.h"
#include "build_paths.h"
#include "stores/native_store.h"
#include "web_harness.h"

namespace brevalon::testing {

inline const std::filesystem::path webDir = BREVALON_SOURCE_WEB_DIR;

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string js(const std::string& text) {
    return Json(text).dump();
}

// The page as the app ships it, in a board directory of its own with the given config.json.
class BoardPage {
public:
    explicit BoardPage(const std::string& config = readFile(webDir / "config.json")) {
        m_page = h.writeBoardFile("board.html", readFile(webDir / "board.html"));
        h.writeBoardFile("config.json", config);
    }

    // Loads (or reloads) the page and waits for its "ready".
    bool start() { return h.load(m_page) && h.waitForMessage("ready", ++m_loads); }

    // The configuration script exactly as the shell sends it.
    void configure(const std::string& json) {
        h.view->evaluateScript("window.__qzApplyConfig && window.__qzApplyConfig(" + json + ");");
    }

    Json eval(const std::string& body) {
        auto value = h.evaluate(body);
        return value ? *value : Json();
    }

    // Waits, inside the page, until a script expression holds (the engine's own timers keep running).
    bool waitFor(const std::string& expression) {
        return eval(
                   "const t0 = Date.now();"
                   "return await new Promise(done => (function check() {"
                   "  if (" +
                   expression +
                   ") done(true); else if (Date.now() - t0 > 10000) done(false);"
                   "  else setTimeout(check, 10); })());") == true;
    }

    // Settled: the stored data (or the wait for it) is over and the list shows.
    bool settled() { return waitFor("!document.querySelector('#list .loading')"); }

    void add(const std::string& subject, const std::string& text) {
        eval("document.querySelector('[data-subject=' + " + js(js(subject)) +
             " + ']').click();"
             "document.getElementById('add-text').value = " +
             js(text) +
             ";"
             "document.getElementById('add-btn').click(); return true;");
    }

    Json storedItems() const {
        auto text = h.store->jsonText("board.items");
        return text ? Json::parse(*text) : Json::array();
    }
    bool waitForStored(const std::function<bool(const Json&)>& predicate) {
        return WebHarness::spinUntil([&] { return predicate(storedItems()); }, 10s);
    }

    std::vector<std::string> messageTexts(const std::string& type) const {
        std::vector<std::string> out;
        for (const auto& m : h.messages)
            if (m.value("type", "") == type) out.push_back(m.value("message", Json()).dump());
        return out;
    }

    WebHarness h;

private:
    std::filesystem::path m_page;
    std::size_t m_loads = 0;
};

inline constexpr const char* defaultConfig =
    R"({"keys":[],"activeKeyId":"","subjects":["语文","数学","英语","物理","化学","生物","历史","地理","政治","其他"],"theme":"石墨"})";

inline std::size_t countWhere(const Json& items, const std::function<bool(const Json&)>& predicate) {
    std::size_t n = 0;
    for (const auto& it : items)
        if (predicate(it)) ++n;
    return n;
}

inline std::string dayKey(int offsetDays) {
    std::time_t t = std::time(nullptr) + static_cast<std::time_t>(offsetDays) * 86400;
    std::tm local{};
    localtime_r(&t, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

inline bool snapshot(WebKitWebView* view, const std::filesystem::path& png) {
    struct Outcome {
        bool done = false;
        bool saved = false;
        std::string path;
    } outcome{false, false, png.string()};
    webkit_web_view_get_snapshot(
        view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
        +[](GObject* source, GAsyncResult* result, gpointer data) {
            auto* out = static_cast<Outcome*>(data);
            out->done = true;
            GdkTexture* texture = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
            if (!texture) return;
            out->saved = gdk_texture_save_to_png(texture, out->path.c_str());
            g_object_unref(texture);
        },
        &outcome);
    WebHarness::spinUntil([&] { return outcome.done; }, 60s);
    return outcome.saved;
}

}  // namespace brevalon::testing
