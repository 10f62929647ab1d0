/*
 * Keeps a web view on board URLs by answering its "decide-policy" signal. Navigations and new
 * windows go to refuseLeaving, which lets the view follow the link, passes it to the opener or
 * drops it; responses are judged by MIME type alone.
 */
#include "gtk/backends/board_navigation_policy.h"

#include "board/board_url.h"
#include "platform/url_opener.h"

namespace brevalon::gtk {

BoardNavigationPolicy::BoardNavigationPolicy(WebKitWebView* view, UrlOpener& opener) : m_view(view), m_opener(opener) {
    g_signal_connect(view, "decide-policy", G_CALLBACK(&BoardNavigationPolicy::decide), this);
}

BoardNavigationPolicy::~BoardNavigationPolicy() {
    // Finds the handler by the same pointer given at connect; left connected, it would call decide
    // with a destroyed object.
    g_signal_handlers_disconnect_by_data(m_view, this);
}

gboolean BoardNavigationPolicy::decide(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                       gpointer self) {
    switch (type) {
        case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION:
        case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
            static_cast<BoardNavigationPolicy*>(self)->refuseLeaving(
                decision, type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION);
            // TRUE tells WebKit the decision is made, which holds because refuseLeaving uses or
            // ignores it on both of its paths.
            return TRUE;
        case WEBKIT_POLICY_DECISION_TYPE_RESPONSE:
            if (webkit_response_policy_decision_is_mime_type_supported(WEBKIT_RESPONSE_POLICY_DECISION(decision)))
                return FALSE;
            webkit_policy_decision_ignore(decision);
            return TRUE;
    }
    return FALSE;
}

void BoardNavigationPolicy::refuseLeaving(WebKitPolicyDecision* decision, bool newWindow) {
    auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    // A null URI becomes empty text, as a std::string cannot be built from null.
    std::string url = uri ? uri : "";
    // A new window is never opened inside the app, not even for a board URL.
    if (BoardUrl::isBoardUrl(url) && !newWindow) {
        webkit_policy_decision_use(decision);
        return;
    }
    webkit_policy_decision_ignore(decision);
    // A board URL asked for in a new window also ends up here.
    if (BoardUrl::belongsInBrowser(url)) m_opener.open(url);
}

}  // namespace brevalon::gtk
