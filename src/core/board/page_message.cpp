/*
 * Turns one JSON body into a typed PageMessage, and maps a message back to the text of its kind.
 * decodePageMessage checks the body's shape, then compares its type with the known kinds until one
 * matches. Members are looked up in place, and a required one that is absent or of the wrong type
 * ends the decoding with an error naming it. No state is kept between calls.
 */
#include "board/page_message.h"

namespace brevalon {

namespace {

// Null covers both an absent member and one that is not a string. The pointer leads into body, so
// it holds only while that member is left alone.
const std::string* textMember(const Json& body, const char* name) {
    auto it = body.find(name);
    return it != body.end() ? it->get_ptr<const std::string*>() : nullptr;
}

// Never fails: an absent kind, a number or an unknown word such as "soft" all give Light.
ImpactStyle impactStyle(const Json& body) {
    const std::string* kind = textMember(body, "kind");
    if (kind && *kind == "heavy") return ImpactStyle::Heavy;
    if (kind && *kind == "medium") return ImpactStyle::Medium;
    return ImpactStyle::Light;
}

Error missing(const std::string& type, const char* member) {
    return Error::format("\"" + type + "\" without a usable \"" + member + "\"");
}

}  // namespace

Result<PageMessage> decodePageMessage(Json& body) {
    if (!body.is_object()) return Error::format("a message that is not an object");
    const std::string* typeText = textMember(body, "type");
    if (!typeText) return Error::format("a message without a text \"type\"");
    // Still a reference into body, which stays valid below because only the "value" member is ever
    // moved out.
    const std::string& type = *typeText;

    if (type == "ready") return PageMessage{page::Ready{}};
    if (type == "configReady") return PageMessage{page::ConfigReady{}};
    if (type == "fullscreen") {
        auto on = body.find("on");
        // Only a JSON boolean passes; 1 or "true" is refused.
        if (on == body.end() || !on->is_boolean()) return missing(type, "on");
        return PageMessage{page::Fullscreen{*on->get_ptr<const bool*>()}};
    }
    if (type == "haptic") return PageMessage{page::Haptic{impactStyle(body)}};
    if (type == "notify") {
        const std::string* message = textMember(body, "message");
        if (!message) return missing(type, "message");
        return PageMessage{page::Notify{*message}};
    }
    if (type == "storeSet") {
        const std::string* key = textMember(body, "key");
        auto value = body.find("value");
        if (!key) return missing(type, "key");
        // Presence is enough here, so an explicit null is a value too. Both checks come before the
        // move, so a refused message leaves body whole.
        if (value == body.end()) return missing(type, "value");
        // Moved, not copied: a value may be tens of megabytes.
        return PageMessage{page::StoreSet{*key, std::move(*value)}};
    }
    if (type == "storeGet") {
        const std::string* key = textMember(body, "key");
        if (!key) return missing(type, "key");
        return PageMessage{page::StoreGet{*key}};
    }
    if (type == "share") {
        const std::string* text = textMember(body, "text");
        if (!text) return missing(type, "text");
        return PageMessage{page::Share{*text}};
    }
    // Never refused: without a message the text is empty, and one that is not a string, say
    // {"code":3}, is reported as its JSON text.
    if (type == "error") {
        auto message = body.find("message");
        std::string text;
        if (message != body.end()) {
            const std::string* plain = message->get_ptr<const std::string*>();
            text = plain ? *plain : compactJson(*message);
        }
        return PageMessage{page::ErrorReport{std::move(text)}};
    }
    if (type == "themeApplied") return PageMessage{page::ThemeApplied{}};
    if (type == reminders::messageType) {
        BREVALON_TRY(auto items, reminders::decodeMessage(body));
        return PageMessage{page::Reminders{std::move(items)}};
    }
    return Error::format("a message of a kind the shell does not handle");
}

const char* pageMessageType(const PageMessage& message) {
    // There is no catch-all overload, so a kind added to PageMessage fails to compile until it is
    // named here. The names must match decodePageMessage's by hand.
    struct Name {
        const char* operator()(const page::Ready&) const { return "ready"; }
        const char* operator()(const page::ConfigReady&) const { return "configReady"; }
        const char* operator()(const page::Fullscreen&) const { return "fullscreen"; }
        const char* operator()(const page::Haptic&) const { return "haptic"; }
        const char* operator()(const page::Notify&) const { return "notify"; }
        const char* operator()(const page::StoreSet&) const { return "storeSet"; }
        const char* operator()(const page::StoreGet&) const { return "storeGet"; }
        const char* operator()(const page::Share&) const { return "share"; }
        const char* operator()(const page::ErrorReport&) const { return "error"; }
        const char* operator()(const page::ThemeApplied&) const { return "themeApplied"; }
        const char* operator()(const page::Reminders&) const { return reminders::messageType; }
    };
    return std::visit(Name{}, message);
}

}  // namespace brevalon
