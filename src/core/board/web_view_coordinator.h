#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"
#include "base/observable.h"
#include "board/message_inbox.h"
#include "board/page_message.h"

namespace brevalon {

class Haptics;
class NativeStore;
class NotificationCenter;
class WebView;

// The native end of the bridge: every object the board page posts to the handler
// "brevalon", or its JSON text posted as a string, arrives in receive() as the JSON text the
// web engine gives for the value posted, is read (a large one on a worker), decoded into a
// PageMessage, dispatched in the order messages arrived, and answered, where an answer exists,
// by script evaluated in the same web view. Nothing the page sends can end the process: a
// message whose handling throws anyway is dropped with one line. Main thread only.
class WebViewCoordinator : public std::enable_shared_from_this<WebViewCoordinator> {
public:
    // What the shell sends when the page announces itself. Filled by composition:
    // configuration is sent on "ready" and "configReady", the active pack on "ready" only, after it.
    struct PageAnswers {
        std::function<void(WebView&)> sendConfiguration;
        std::function<void()> sendActivePack;
    };

    // Large messages are read on a job of worker and come back to the main thread through queue.
    WebViewCoordinator(std::shared_ptr<NativeStore> store, Haptics& haptics, NotificationCenter& center,
                       MainQueue& queue, Worker& worker, PageAnswers answers = {});

    std::weak_ptr<WebView> web;            // set by the board host right after the web view is made
    std::optional<std::string> lastToken;  // reload token of the last page load; board host only

    using Handled = std::function<void(const PageMessage& message)>;

    // A message as the web engine's JSON text: read, then handled after every message received
    // before it (the coordinator is held by a shared_ptr); `handled` runs right after, with the
    // message (a "storeSet" without its value, which has moved into the store). Nothing for text
    // that is not a message. A long message posted as text may come in pieces, so that no one
    // delivery holds the interface up: every piece but the last posted as a one-element array
    // holding it, the last as a plain string; together they are one message.
    void receive(std::string jsonText, Handled handled = {});
    // Reads and handles every message received so far, now. The store asks for this before a
    // save that must hold everything (the end of the process).
    void finishReceiving();
    // Messages received are still waiting to be read or handled.
    bool receiving() const { return m_inbox && !m_inbox->idle(); }
    // One message body, read: decoded and dispatched at once; handled as receive() has it.
    void handleMessage(Json body, const Handled& handled = {});
    // The configuration again, as on "configReady": for data that became known after the
    // page announced itself (key texts looked up in the background).
    void sendConfiguration();

    // The largest message the bridge takes, as JSON text: 64 MiB, so a "storeSet" value may be
    // up to that less its key. A larger one would stall the interface for seconds while it is
    // read and saved; it is refused with one line on standard error.
    static constexpr std::size_t maxMessageBytes = std::size_t{64} << 20;
    // Reads a message body from the JSON text the web engine gives for it; a message posted as
    // a string is that string read as JSON text (the page posts large ones so), and the cap is
    // on that text. Lone UTF-16 surrogates (half an emoji cut by the page) read as U+FFFD: one
    // bad character must never cost the whole message. Nothing for text over maxMessageBytes
    // or not JSON.
    static std::optional<Json> readMessage(std::string_view jsonText);

    // The apply-pack script for a pack's JSON text.
    static std::string applyPackScript(const std::string& packJson);
    // The "storeGet" reply script.
    static std::string storeResultScript(const std::string& key, const std::string& jsonText);

private:
    void evaluate(const std::string& script);
    // Beyond the cap even before it is read (a quoted text may be up to twice as long).
    static bool tooLarge(std::string_view jsonText);
    // The engine's JSON text of a one-element array holding a string: a piece of a long message.
    static bool isPiece(std::string_view jsonText);
    void takePiece(std::string piece);
    // Reads a message that came whole or in pieces, on either thread.
    static std::optional<Json> readPieces(const MessageInbox::Pieces& pieces);
    // Decodes and handles body, then tells handled; a "storeSet" leaves its value in the store.
    void take(Json& body, const Handled& handled);
    void dispatch(PageMessage& message);

    std::shared_ptr<NativeStore> m_store;
    Haptics& m_haptics;
    NotificationCenter& m_center;
    PageAnswers m_answers;
    MainQueue& m_queue;
    Worker& m_worker;
    std::unique_ptr<MessageInbox> m_inbox;  // made by the first message received
    MessageInbox::Pieces m_pieces;          // the pieces of a long message so far, as they came
    std::size_t m_pieceBytes = 0;           // their quoted text's size, counted on even when they are no longer kept
    Subscription m_finishBeforeSaves;
};

}  // namespace brevalon
