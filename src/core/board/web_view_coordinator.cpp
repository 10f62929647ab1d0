#include "board/web_view_coordinator.h"

#include <cstdio>
#include <exception>
#include <utility>

#include "base/notification_center.h"
#include "base/script_json.h"
#include "platform/haptics.h"
#include "platform/web_view.h"
#include "stores/native_store.h"

namespace brevalon {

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
            case '\\':
                out += "\\\\";
                break;
            case '\'':
                out += "\\'";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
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

// The "error" line must stay one line whatever the page sends: control characters (C0, DEL,
// C1) and the backslash are written as escapes, so nothing moves the terminal's cursor.
std::string oneLine(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        unsigned code = c;
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F &&
            static_cast<unsigned char>(text[i + 1]) >= 0x80)
            code = static_cast<unsigned char>(text[++i]);  // U+0080 to U+009F
        else if (c >= 0x80) {
            out += text[i];
            continue;
        }
        if (code == '\\')
            out += "\\\\";
        else if (code == '\n')
            out += "\\n";
        else if (code == '\r')
            out += "\\r";
        else if (code == '\t')
            out += "\\t";
        else if (code < 0x20 || code >= 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", code);
            out += escape;
        } else {
            out += static_cast<char>(code);
        }
    }
    return out;
}

}  // namespace

WebViewCoordinator::WebViewCoordinator(std::shared_ptr<NativeStore> store, Haptics& haptics, NotificationCenter& center,
                                       MainQueue& queue, Worker& worker, PageAnswers answers)
    : m_store(std::move(store)),
      m_haptics(haptics),
      m_center(center),
      m_answers(std::move(answers)),
      m_queue(queue),
      m_worker(worker),
      m_finishBeforeSaves(m_store->addPendingChanges([this] { finishReceiving(); })) {}

namespace {

std::optional<Json> refuse(std::size_t bytes) {
    std::fprintf(stderr, "bridge: message of %zu bytes refused, more than %zu; nothing stored\n", bytes,
                 WebViewCoordinator::maxMessageBytes);
    return std::nullopt;
}

}  // namespace

// The engine quotes each piece of a long message on its own, which is the quoting of the whole,
// piece by piece (a surrogate pair cut in two is two escapes that join up again). The pieces are
// kept as they came and joined on the inbox's worker (readPieces): joining them here would copy
// the whole message on the main thread, again and again as the text grows.
void WebViewCoordinator::receive(std::string jsonText, Handled handled) {
    if (isPiece(jsonText)) {
        takePiece(std::move(jsonText));
        return;
    }
    MessageInbox::Pieces message;
    if (m_pieceBytes > 0 || !m_pieces.empty()) {
        auto bytes = std::exchange(m_pieceBytes, 0);
        message = std::exchange(m_pieces, {});
        if (!jsonText.starts_with('"')) {
            std::fprintf(stderr, "bridge: the start of a message (%zu bytes) came without its end; dropped\n", bytes);
            message.clear();
        } else if (bytes + jsonText.size() > 2 * maxMessageBytes + 2) {
            refuse(bytes + jsonText.size());  // the pieces were let go as they came
            return;
        }
    } else if (tooLarge(jsonText)) {
        refuse(jsonText.size());  // here, before the text waits anywhere
        return;
    }
    message.push_back(std::move(jsonText));
    // A message in the inbox keeps its coordinator: a "storeSet" must land even when the board
    // host that received it has gone meanwhile (full-screen swaps hosts).
    if (!m_inbox) m_inbox = std::make_unique<MessageInbox>(m_queue, m_worker, &WebViewCoordinator::readPieces);
    m_inbox->push(std::move(message),
                  [self = shared_from_this(), handled = std::move(handled)](Json body) { self->take(body, handled); });
}

bool WebViewCoordinator::isPiece(std::string_view jsonText) {
    return jsonText.size() >= 4 && jsonText.starts_with("[\"") && jsonText.ends_with("\"]");
}

void WebViewCoordinator::takePiece(std::string piece) {
    m_pieceBytes += piece.size() - 4;  // its quoted text, without the brackets and the quotes
    // Past what a message within the cap can come to once quoted: refused when the last piece
    // comes, and nothing more is kept meanwhile.
    if (m_pieceBytes > 2 * maxMessageBytes) {
        MessageInbox::Pieces().swap(m_pieces);
        return;
    }
    m_pieces.push_back(std::move(piece));
}

std::optional<Json> WebViewCoordinator::readPieces(const MessageInbox::Pieces& pieces) {
    if (pieces.size() == 1) return readMessage(pieces.front());
    std::size_t size = 1;
    for (const auto& piece : pieces) size += piece.size();
    std::string quoted;
    quoted.reserve(size);
    quoted += '"';
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) quoted.append(pieces[i], 2, pieces[i].size() - 4);
    quoted.append(pieces.back(), 1);
    return readMessage(quoted);
}

void WebViewCoordinator::finishReceiving() {
    if (m_inbox) m_inbox->finish();
}

void WebViewCoordinator::handleMessage(Json body, const Handled& handled) {
    take(body, handled);
}

// The last guard: whatever a message does, the process goes on. Decoding never throws, and
// nothing it hands on reads the page's JSON; a throw from deeper down (a store, a listener,
// the allocator) costs this one message and a line, not the board.
void WebViewCoordinator::take(Json& body, const Handled& handled) {
    auto message = decodePageMessage(body);
    if (!message) return;
    try {
        dispatch(*message);
        if (handled) handled(*message);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "bridge: a \"%s\" message could not be handled (%s); dropped\n", pageMessageType(*message),
                     oneLine(failure.what()).c_str());
    }
}

void WebViewCoordinator::dispatch(PageMessage& message) {
    struct Handler {
        WebViewCoordinator& self;
        void operator()(page::Ready&) const {
            self.sendConfiguration();
            if (self.m_answers.sendActivePack) self.m_answers.sendActivePack();
        }
        void operator()(page::ConfigReady&) const { self.sendConfiguration(); }
        void operator()(page::Fullscreen& m) const { self.m_center.post(notifications::nativeFullscreen, m.on); }
        void operator()(page::Haptic& m) const { self.m_haptics.impact(m.style); }
        void operator()(page::Notify& m) const { self.m_center.post(notifications::bridgeMessage, m.message); }
        // Moved, not copied: a value may be tens of megabytes.
        void operator()(page::StoreSet& m) const { self.m_store->set(std::exchange(m.value, Json()), m.key); }
        void operator()(page::StoreGet& m) const {
            if (auto text = self.m_store->jsonText(m.key)) self.evaluate(storeResultScript(m.key, *text));
        }
        void operator()(page::Share& m) const { self.m_center.post(notifications::shareText, m.text); }
        void operator()(page::ErrorReport& m) const {
            std::fprintf(stderr, "web error: %s\n", oneLine(m.text).c_str());
        }
        void operator()(page::ThemeApplied&) const {}
        void operator()(page::Reminders&) const {}  // for the reminders, which listen
    };
    std::visit(Handler{*this}, message);
}

void WebViewCoordinator::sendConfiguration() {
    if (auto view = web.lock(); view && m_answers.sendConfiguration) m_answers.sendConfiguration(*view);
}

// A message posted as text comes quoted: each byte of valid JSON text takes at most two, so the
// quoted form of a message within the cap is at most twice the cap and its two quotes. The cap
// itself is checked on the message's own text once it is unquoted.
bool WebViewCoordinator::tooLarge(std::string_view jsonText) {
    bool quoted = !jsonText.empty() && jsonText.front() == '"';
    return jsonText.size() > (quoted ? 2 * maxMessageBytes + 2 : maxMessageBytes);
}

std::optional<Json> WebViewCoordinator::readMessage(std::string_view jsonText) {
    if (tooLarge(jsonText)) return refuse(jsonText.size());
    auto body = parseJsonFromScript(jsonText);
    if (!body) return std::nullopt;
    // Posted as text: the string is the message's own JSON text.
    if (body->is_string()) {
        const auto& text = *body->get_ptr<const std::string*>();
        if (text.size() > maxMessageBytes) return refuse(text.size());
        body = parseJsonFromScript(text);
        if (!body) return std::nullopt;
    }
    return std::move(*body);
}

std::string WebViewCoordinator::storeResultScript(const std::string& key, const std::string& jsonText) {
    return "window.__brevalonStoreResult && window.__brevalonStoreResult('" + singleQuotedLiteralBody(key) + "', " +
           jsonText + ");";
}

std::string WebViewCoordinator::applyPackScript(const std::string& packJson) {
    std::string escaped;
    escaped.reserve(packJson.size() + 16);
    for (char c : packJson) {
        if (c == '\\')
            escaped += "\\\\";
        else if (c == '\'')
            escaped += "\\'";
        else if (c != '\n')
            escaped += c;
    }
    return "window.__brevalon && window.__brevalon.applyPack(JSON.parse('" + escaped + "'));";
}

void WebViewCoordinator::evaluate(const std::string& script) {
    if (auto view = web.lock()) view->evaluateScript(script);
}

}  // namespace brevalon
