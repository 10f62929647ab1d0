/*
 * Adapts std::function callables to the C handlers that GObject signals expect. Each public
 * function gives connect a trampoline whose parameters match the signal's C signature, and connect
 * moves the callable to the heap as the handler's user data. When the signal fires, the trampoline
 * casts that pointer back to the exact std::function type that was stored, so a trampoline and the
 * callable type passed with it must change together.
 */
#include "gtk/render/signal_actions.h"

#include <utility>

namespace brevalon::gtk {

namespace {

// GLib calls this once the closure is done with, on disconnect or when the instance goes away. F
// must be the type connect allocated.
template <class F>
void freeCallable(gpointer data, GClosure*) {
    delete static_cast<F*>(data);
}

void runPlain(GObject*, gpointer data) {
    auto action = *static_cast<std::function<void()>*>(data);
    action();
}

void runNotify(GObject*, GParamSpec*, gpointer data) {
    auto action = *static_cast<std::function<void()>*>(data);
    action();
}

gboolean runCloseRequest(GObject*, gpointer data) {
    auto action = *static_cast<std::function<void()>*>(data);
    action();
    // FALSE lets GTK's own handler go on and close the window; TRUE would keep it open.
    return FALSE;
}

void runResponse(GObject*, const char* response, gpointer data) {
    auto action = *static_cast<std::function<void(const std::string&)>*>(data);
    // Building a std::string from a null pointer is undefined, so a null id becomes "".
    action(response ? response : "");
}

void runIdResponse(GObject*, int response, gpointer data) {
    auto action = *static_cast<std::function<void(int)>*>(data);
    action(response);
}

void runActivate(GObject*, GVariant* parameter, gpointer data) {
    auto action = *static_cast<std::function<void(GVariant*)>*>(data);
    action(parameter);
}

template <class F>
gulong connect(gpointer instance, const char* signal, GCallback callback, F action) {
    // Empty flags keep the instance first and the user data last, the order the trampolines rely
    // on.
    return g_signal_connect_data(instance, signal, callback, new F(std::move(action)), freeCallable<F>,
                                 GConnectFlags{});
}

}  // namespace

gulong onSignal(gpointer instance, const char* signal, std::function<void()> action) {
    return connect(instance, signal, G_CALLBACK(runPlain), std::move(action));
}

gulong onNotify(gpointer instance, const char* property, std::function<void()> action) {
    std::string signal = std::string("notify::") + property;
    return connect(instance, signal.c_str(), G_CALLBACK(runNotify), std::move(action));
}

gulong onCloseRequest(gpointer instance, std::function<void()> action) {
    return connect(instance, "close-request", G_CALLBACK(runCloseRequest), std::move(action));
}

gulong onResponse(gpointer instance, std::function<void(const std::string&)> action) {
    return connect(instance, "response", G_CALLBACK(runResponse), std::move(action));
}

gulong onDialogResponse(gpointer instance, std::function<void(int)> action) {
    return connect(instance, "response", G_CALLBACK(runIdResponse), std::move(action));
}

gulong onActivate(gpointer action, std::function<void(GVariant* parameter)> run) {
    return connect(action, "activate", G_CALLBACK(runActivate), std::move(run));
}

}  // namespace brevalon::gtk
