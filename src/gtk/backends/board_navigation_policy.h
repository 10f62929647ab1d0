#pragma once

#include <webkit/webkit.h>

namespace brevalon {
class UrlOpener;
}

namespace brevalon::gtk {

// Keeps a board web view on the board: navigations and new windows that lead outside the
// board scheme are refused, and the http(s) ones are handed to the user's browser instead.
// Responses the engine cannot show (which it would otherwise download) are refused too.
// Lives as long as the view it watches.
class BoardNavigationPolicy {
public:
    BoardNavigationPolicy(WebKitWebView* view, UrlOpener& opener);
    ~BoardNavigationPolicy();
    BoardNavigationPolicy(const BoardNavigationPolicy&) = delete;
    BoardNavigationPolicy& operator=(const BoardNavigationPolicy&) = delete;

private:
    static gboolean decide(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                           gpointer self);
    void refuseLeaving(WebKitPolicyDecision* decision, bool newWindow);

    WebKitWebView* m_view;
    UrlOpener& m_opener;
};

}  // namespace brevalon::gtk
