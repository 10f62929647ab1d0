/*
 * Shows a stack of screens as the children of one GtkStack, with the last entry of m_pages on
 * view. The NavigationStack hangs on its widget as object data, which is how of() finds it and how
 * it is deleted. push() adds and shows a page; pop() drops the page at once but parks its widget
 * in m_leaving, and dropLeaving() removes it when the slide is over.
 */
#include "gtk/render/navigation_stack.h"

#include <utility>

#include "gtk/render/page_view.h"
#include "gtk/render/render_styles.h"
#include "gtk/render/signal_actions.h"

namespace brevalon::gtk {

namespace {

constexpr const char* stackData = "brevalon-navigation-stack";

// FALSE on the root page leaves the key press unhandled, so it can go on to other handlers.
gboolean goBack(GtkWidget* widget, GVariant*, gpointer) {
    NavigationStack* stack = NavigationStack::of(widget);
    if (!stack || stack->depth() < 2) return FALSE;
    stack->pop();
    return TRUE;
}

}  // namespace

GtkWidget* NavigationStack::create(std::shared_ptr<ui::Screen> root, bool inSheet) {
    ensureRenderStyles();
    auto* navigation = new NavigationStack(inSheet);
    GtkWidget* widget = navigation->m_stack;
    // The deleter runs when the data is replaced, so setting nullptr in the destroy handler below
    // deletes the stack; of() returns nullptr from then on.
    g_object_set_data_full(G_OBJECT(widget), stackData, navigation,
                           [](gpointer p) { delete static_cast<NavigationStack*>(p); });
    // The pages and their subscriptions end with the widget's destruction, not whenever
    // the last reference to it happens to go.
    g_signal_connect(widget, "destroy",
                     G_CALLBACK(+[](GtkWidget* w, gpointer) { g_object_set_data(G_OBJECT(w), stackData, nullptr); }),
                     nullptr);

    GtkEventController* keys = gtk_shortcut_controller_new();
    // Managed scope lets the window handle Alt+Left, so it works even when the focus is outside
    // this stack.
    gtk_shortcut_controller_set_scope(GTK_SHORTCUT_CONTROLLER(keys), GTK_SHORTCUT_SCOPE_MANAGED);
    gtk_shortcut_controller_add_shortcut(GTK_SHORTCUT_CONTROLLER(keys),
                                         gtk_shortcut_new(gtk_keyval_trigger_new(GDK_KEY_Left, GDK_ALT_MASK),
                                                          gtk_callback_action_new(goBack, nullptr, nullptr)));
    gtk_widget_add_controller(widget, keys);

    // The root screen's onAppear runs in here, before the caller has the widget.
    navigation->push(std::move(root));
    return widget;
}

NavigationStack* NavigationStack::of(GtkWidget* widget) {
    return widget ? static_cast<NavigationStack*>(g_object_get_data(G_OBJECT(widget), stackData)) : nullptr;
}

NavigationStack::NavigationStack(bool inSheet) : m_stack(gtk_stack_new()), m_inSheet(inSheet) {
    gtk_stack_set_transition_duration(GTK_STACK(m_stack), 200);
    // The stack takes the size of the visible page, not of its largest one.
    gtk_stack_set_hhomogeneous(GTK_STACK(m_stack), FALSE);
    gtk_stack_set_vhomogeneous(GTK_STACK(m_stack), FALSE);
    gtk_widget_set_hexpand(m_stack, TRUE);
    gtk_widget_set_vexpand(m_stack, TRUE);
    // The property changes at the start and at the end of a slide; only the end clears the popped
    // widgets.
    m_transitionHandler = onNotify(m_stack, "transition-running", [this] {
        if (!gtk_stack_get_transition_running(GTK_STACK(m_stack))) dropLeaving();
    });
}

NavigationStack::~NavigationStack() {
    if (g_signal_handler_is_connected(m_stack, m_transitionHandler))
        g_signal_handler_disconnect(m_stack, m_transitionHandler);
    // Our references to popped pages' widgets; the stack itself is going away.
    for (GtkWidget* widget : m_leaving) g_object_unref(widget);
}

std::shared_ptr<ui::Screen> NavigationStack::top() const {
    return m_pages.empty() ? nullptr : m_pages.back()->screen();
}

void NavigationStack::push(std::shared_ptr<ui::Screen> screen) {
    // canGoBack is read before the new page joins m_pages: false for the root, true for pages
    // above it.
    PageView::Host host{.push = [this](std::shared_ptr<ui::Screen> s) { push(std::move(s)); },
                        .pop = [this] { pop(); },
                        .canGoBack = !m_pages.empty(),
                        .inSheet = m_inSheet,
                        .stack = m_stack};
    auto page = std::make_unique<PageView>(screen, std::move(host));
    gtk_stack_add_child(GTK_STACK(m_stack), page->widget());
    gtk_stack_set_transition_type(
        GTK_STACK(m_stack), m_pages.empty() ? GTK_STACK_TRANSITION_TYPE_NONE : GTK_STACK_TRANSITION_TYPE_SLIDE_LEFT);
    gtk_stack_set_visible_child(GTK_STACK(m_stack), page->widget());
    m_pages.push_back(std::move(page));
    // Comes last, so a screen that navigates from onAppear finds itself on top.
    screen->onAppear();
}

void NavigationStack::pop() {
    if (m_pages.size() < 2) return;
    std::unique_ptr<PageView> leaving = std::move(m_pages.back());
    m_pages.pop_back();
    // The PageView gives up its own reference when it is reset below; this one keeps the pointer
    // valid until dropLeaving().
    m_leaving.push_back(GTK_WIDGET(g_object_ref(leaving->widget())));
    gtk_stack_set_transition_type(GTK_STACK(m_stack), GTK_STACK_TRANSITION_TYPE_SLIDE_RIGHT);
    gtk_stack_set_visible_child(GTK_STACK(m_stack), m_pages.back()->widget());
    leaving.reset();  // its subscription ends now; its widget stays until the slide is over
    // With animations off or the stack unmapped no slide starts, and no notification would come to
    // clear the widget.
    if (!gtk_stack_get_transition_running(GTK_STACK(m_stack))) dropLeaving();
    m_pages.back()->screen()->onAppear();
}

void NavigationStack::dropLeaving() {
    // The list is emptied before the loop, so a nested call caused by a removal finds nothing and
    // cannot release a widget twice.
    for (GtkWidget* widget : std::exchange(m_leaving, {})) {
        if (gtk_widget_get_parent(widget) == m_stack) gtk_stack_remove(GTK_STACK(m_stack), widget);
        g_object_unref(widget);
    }
}

}  // namespace brevalon::gtk
