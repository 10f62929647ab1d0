#include "board/web_view_coordinator.h"

#include <cstdio>

#include "base/notification_center.h"
#include "platform/haptics.h"
#include "platform/main_queue.h"
#include "platform/platform.h"
#include "platform/web_view.h"
#include "stores/native_store.h"

namespace brevalon {

std::weak_ptr<WebViewCoordinator> WebViewCoordinator::current;

namespace {

// The reply script puts the key between single quotes. Keys the page uses never need
// escaping, and for those the script is exactly the plain concatenation; any other key is
// escaped so it cannot end the literal and run as script.
std::string singleQuotedLiteralBody(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\'': out += "\\'"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default:
                // U+2028 and U+2029 end a line inside a script literal too.
                if (c == '\xE2' && i + 2 < text.size() && text[i + 1] == '\x80' &&
                    (text[i + 2] == '\xA8' || text[i + 2] == '\xA9')) {
                    out += text[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
                    i += 2;
                } else {
                    out += c;
                }
        }
    }
    return out;
}

std::optional<std::string> textMember(const Json& body, const char* name) {
    auto it = body.find(name);
    if (it == body.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

ImpactStyle impactStyle(const Json& body) {
    auto kind = textMember(body, "kind");
    if (kind == "heavy") return ImpactStyle::Heavy;
    if (kind == "medium") return ImpactStyle::Medium;
    return ImpactStyle::Light;
}

}  // namespace

WebViewCoordinator::WebViewCoordinator(std::shared_ptr<NativeStore> store, Haptics& haptics,
                                       NotificationCenter& center, PageAnswers answers)
    : m_store(std::move(store)), m_haptics(haptics), m_center(center), m_answers(std::move(answers)) {}

void WebViewCoordinator::handleMessage(const Json& body) {
    if (!body.is_object()) return;
    auto type = textMember(body, "type");
    if (!type) return;

    if (*type == "ready" || *type == "configReady") {
        if (auto view = web.lock(); view && m_answers.sendConfiguration) m_answers.sendConfiguration(*view);
        if (*type == "ready" && m_answers.sendActivePack) m_answers.sendActivePack();
    } else if (*type == "fullscreen") {
        auto on = body.find("on");
        if (on != body.end() && on->is_boolean()) m_center.post(notifications::nativeFullscreen, on->get<bool>());
    } else if (*type == "haptic") {
        m_haptics.impact(impactStyle(body));
    } else if (*type == "notify") {
        if (auto message = textMember(body, "message")) m_center.post(notifications::bridgeMessage, *message);
    } else if (*type == "storeSet") {
        auto key = textMember(body, "key");
        auto value = body.find("value");
        if (key && value != body.end()) m_store->set(*value, *key);
    } else if (*type == "storeGet") {
        auto key = textMember(body, "key");
        if (!key) return;
        if (auto text = m_store->jsonText(*key)) evaluate(storeResultScript(*key, *text));
    } else if (*type == "share") {
        if (auto text = textMember(body, "text")) m_center.post(notifications::shareText, *text);
    } else if (*type == "error") {
        auto message = body.find("message");
        std::string text;
        if (message != body.end()) text = message->is_string() ? message->get<std::string>() : compactJson(*message);
        std::fprintf(stderr, "web error: %s\n", text.c_str());
    }
}

std::string WebViewCoordinator::storeResultScript(const std::string& key, const std::string& jsonText) {
    return "window.__brevalonStoreResult && window.__brevalonStoreResult('" + singleQuotedLiteralBody(key) + "', " +
           jsonText + ");";
}

std::string WebViewCoordinator::applyPackScript(const std::string& packJson) {
    std::string escaped;
    escaped.reserve(packJson.size() + 16);
    for (char c : packJson) {
        if (c == '\\') escaped += "\\\\";
        else if (c == '\'') escaped += "\\'";
        else if (c != '\n') escaped += c;
    }
    return "window.__brevalon && window.__brevalon.applyPack(JSON.parse('" + escaped + "'));";
}

void WebViewCoordinator::applyPack(const std::string& packJson, MainQueue& queue) {
    queue.post([script = applyPackScript(packJson)] {
        auto coordinator = current.lock();
        if (!coordinator) return;
        if (auto view = coordinator->web.lock()) view->evaluateScript(script);
    });
}

void WebViewCoordinator::applyPack(const std::string& packJson) { applyPack(packJson, *Platform::current().mainQueue); }

void WebViewCoordinator::evaluate(const std::string& script) {
    if (auto view = web.lock()) view->evaluateScript(script);
}

}  // namespace brevalon
