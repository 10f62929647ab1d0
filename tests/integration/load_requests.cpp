#include "load_requests.h"

#include <dlfcn.h>
#include <webkit/webkit.h>

#include <atomic>
#include <cstdlib>

namespace {

std::atomic<int> requests{0};

}  // namespace

// Takes the place of WebKit's own function for every caller in this program (the app's code is
// linked into it), counts the call and hands it on to WebKit's.
extern "C" void webkit_web_view_load_uri(WebKitWebView* view, const gchar* uri) {
    using Load = void (*)(WebKitWebView*, const gchar*);
    static const auto real = reinterpret_cast<Load>(dlsym(RTLD_NEXT, "webkit_web_view_load_uri"));
    if (!real) std::abort();
    ++requests;
    real(view, uri);
}

namespace brevalon::testing {

int loadRequests() {
    return requests.load();
}

}  // namespace brevalon::testing
