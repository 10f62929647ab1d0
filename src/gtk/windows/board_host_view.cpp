#include "gtk/windows/board_host_view.h"

#include "board/board_host.h"
#include "board/board_session.h"
#include "board/board_snapshot.h"
#include "gtk/backends/webkit_board_view.h"
#include "gtk/render/leaf_widgets.h"
#include "gtk/render/signal_actions.h"
#include "gtk/render/symbol_icons.h"
#include "gtk/windows/board_cover_picture.h"

namespace brevalon::gtk {

namespace {

// The toast's pill: a translucent capsule with a hairline outline and a soft shadow. It
// fades while the revealer slides it from the top edge.
constexpr const char* toastStyle = R"(
.board-toast {
  border-radius: 999px;
  padding: 10px 16px;
  background-color: alpha(@window_bg_color, 0.82);
  border: 0.5px solid alpha(white, 0.5);
  box-shadow: 0 4px 12px alpha(black, 0.33);
  font-weight: 600;
  font-size: 0.9em;
  opacity: 0;
  transition: opacity 250ms ease-in-out;
}
.board-toast.shown { opacity: 1; }
.board-save-notice { padding: 8px 12px; }
.board-loading-cue {
  border-radius: 999px;
  padding: 6px 14px;
  background-color: alpha(@window_bg_color, 0.7);
  font-size: 0.85em;
  opacity: 0.8;
}
)";

void installToastStyle() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, toastStyle, -1);
    gtk_style_context_add_provider_for_display(gdk_display_get_default(), GTK_STYLE_PROVIDER(provider),
                                               GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(provider);
}

// A revealer's child is measured at every layout even while it is hidden: the save notice's
// long wrapped line alone was a third of the window's first measuring. So a revealer that shows
// only now and then stays out of the layout while hidden, and comes in as it starts to show.
GtkWidget* occasionalRevealerNew() {
    GtkWidget* revealer = gtk_revealer_new();
    gtk_widget_set_visible(revealer, FALSE);
    onNotify(revealer, "child-revealed", [revealer] {
        if (!gtk_revealer_get_child_revealed(GTK_REVEALER(revealer)) &&
            !gtk_revealer_get_reveal_child(GTK_REVEALER(revealer)))
            gtk_widget_set_visible(revealer, FALSE);
    });
    return revealer;
}

void revealOccasional(GtkWidget* revealer, bool shown) {
    if (shown) gtk_widget_set_visible(revealer, TRUE);
    gtk_revealer_set_reveal_child(GTK_REVEALER(revealer), shown);
}

}  // namespace

BoardHostView::BoardHostView(Context context, AdwViewStack* switcherStack) {
    installToastStyle();
    m_board = std::move(context.board);
    m_session = std::move(context.session);

    GtkWidget* overlay = gtk_overlay_new();
    gtk_widget_set_vexpand(m_board->widget(), TRUE);
    gtk_widget_set_hexpand(m_board->widget(), TRUE);
    gtk_overlay_set_child(GTK_OVERLAY(overlay), m_board->widget());
    m_dark = context.darkAppearance;
    m_keptPicture = context.keptPicture ? context.keptPicture : keptPictureTexture;
    gtk_overlay_add_overlay(GTK_OVERLAY(overlay), makeCover());
    gtk_overlay_add_overlay(GTK_OVERLAY(overlay), makeToast());

    m_root = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    g_object_ref_sink(m_root);
    gtk_box_append(GTK_BOX(m_root), makeHeader(switcherStack));
    gtk_box_append(GTK_BOX(m_root), makeSaveNotice());
    gtk_box_append(GTK_BOX(m_root), overlay);

    m_changes = m_session->host().subscribe([this] { update(); });
    update();
}

BoardHostView::~BoardHostView() {
    m_changes.cancel();
    if (GtkWidget* parent = gtk_widget_get_parent(m_root)) {
        if (GTK_IS_BOX(parent))
            gtk_box_remove(GTK_BOX(parent), m_root);
        else
            gtk_widget_unparent(m_root);
    }
    g_object_unref(m_root);
}

void BoardHostView::setTabsShown(bool shown) {
    if (m_switcherTitle) adw_view_switcher_title_set_view_switcher_enabled(m_switcherTitle, shown);
}

bool BoardHostView::tabsShown() const {
    return m_switcherTitle && adw_view_switcher_title_get_view_switcher_enabled(m_switcherTitle);
}

bool BoardHostView::toastShown() const {
    return gtk_widget_get_visible(m_toast) && gtk_revealer_get_reveal_child(GTK_REVEALER(m_toast));
}

std::string BoardHostView::toastText() const {
    return gtk_label_get_text(GTK_LABEL(m_toastLabel));
}

bool BoardHostView::saveNoticeShown() const {
    return gtk_widget_get_visible(m_saveNotice) && gtk_revealer_get_reveal_child(GTK_REVEALER(m_saveNotice));
}

bool BoardHostView::saveNoticeLaidOut() const {
    return gtk_widget_get_visible(m_saveNotice);
}

bool BoardHostView::coverShown() const {
    return gtk_revealer_get_reveal_child(GTK_REVEALER(m_cover));
}

bool BoardHostView::coverOnScreen() const {
    return gtk_revealer_get_child_revealed(GTK_REVEALER(m_cover));
}

bool BoardHostView::coverShowsPicture() const {
    return coverOnScreen() && coverHoldsPicture();
}

bool BoardHostView::coverHoldsPicture() const {
    return boardCoverPictureFits(m_coverPicture);
}

void BoardHostView::update() {
    updateCover();
    BoardHost& host = m_session->host();
    revealOccasional(m_saveNotice, host.saveFailing());
    bool show = host.showBridgeToast();
    if (show) gtk_label_set_text(GTK_LABEL(m_toastLabel), host.bridgeText().c_str());
    revealOccasional(m_toast, show);
    if (show)
        gtk_widget_add_css_class(m_toastLabel, "shown");
    else
        gtk_widget_remove_css_class(m_toastLabel, "shown");
}

GtkWidget* BoardHostView::makeHeader(AdwViewStack* switcherStack) {
    GtkWidget* header = adw_header_bar_new();
    // No background and no shade line: the board runs up to the title.
    gtk_widget_add_css_class(header, "flat");
    if (switcherStack) {
        GtkWidget* switcher = adw_view_switcher_title_new();
        adw_view_switcher_title_set_title(ADW_VIEW_SWITCHER_TITLE(switcher), title);
        adw_view_switcher_title_set_stack(ADW_VIEW_SWITCHER_TITLE(switcher), switcherStack);
        m_switcherTitle = ADW_VIEW_SWITCHER_TITLE(switcher);
        adw_header_bar_set_title_widget(ADW_HEADER_BAR(header), switcher);
    } else {
        adw_header_bar_set_title_widget(ADW_HEADER_BAR(header), adw_window_title_new(title, ""));
    }

    GtkWidget* button = menuButton();
    adw_header_bar_pack_end(ADW_HEADER_BAR(header), button);

    GSimpleActionGroup* actions = g_simple_action_group_new();
    auto add = [&](const char* name, void (*run)(GSimpleAction*, GVariant*, gpointer)) {
        GSimpleAction* action = g_simple_action_new(name, nullptr);
        g_signal_connect(action, "activate", G_CALLBACK(run), &m_session->host());
        g_action_map_add_action(G_ACTION_MAP(actions), G_ACTION(action));
        g_object_unref(action);
    };
    add(
        "apply-theme",
        +[](GSimpleAction*, GVariant*, gpointer host) { static_cast<BoardHost*>(host)->applyCurrentTheme(); });
    add(
        "save", +[](GSimpleAction*, GVariant*, gpointer host) { static_cast<BoardHost*>(host)->saveData(); });
    gtk_widget_insert_action_group(header, "board", G_ACTION_GROUP(actions));
    g_object_unref(actions);
    return header;
}

// The board's menu: its two items, then the application's own (the keyboard shortcuts and
// the About window, which the window provides as actions). A popover of buttons rather than a
// menu model, whose items would drop their icons.
GtkWidget* BoardHostView::menuButton() {
    struct Item {
        const char* label;
        const char* symbol;
        const char* action;
    };
    static constexpr Item boardItems[] = {{"应用当前主题", "paintbrush.fill", "board.apply-theme"},
                                          {"保存数据", "square.and.arrow.down", "board.save"}};
    static constexpr Item appItems[] = {{"键盘快捷键", "keyboard", "win.show-help-overlay"},
                                        {"关于岫文", "info.circle", "win.about"}};

    GtkWidget* button = gtk_menu_button_new();
    gtk_menu_button_set_icon_name(GTK_MENU_BUTTON(button), iconForSymbol("ellipsis.circle.fill").c_str());
    setAccessibleName(button, "更多");
    GtkWidget* popover = gtk_popover_new();
    gtk_widget_add_css_class(popover, "menu");
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    auto add = [&](const Item& item) {
        GtkWidget* content = adw_button_content_new();
        adw_button_content_set_icon_name(ADW_BUTTON_CONTENT(content), iconForSymbol(item.symbol).c_str());
        adw_button_content_set_label(ADW_BUTTON_CONTENT(content), item.label);
        gtk_widget_set_halign(content, GTK_ALIGN_START);
        GtkWidget* entry = gtk_button_new();
        gtk_button_set_child(GTK_BUTTON(entry), content);
        gtk_widget_add_css_class(entry, "flat");
        gtk_widget_add_css_class(entry, "brevalon-menu-item");
        gtk_actionable_set_action_name(GTK_ACTIONABLE(entry), item.action);
        onSignal(entry, "clicked", [popover] { gtk_popover_popdown(GTK_POPOVER(popover)); });
        gtk_box_append(GTK_BOX(box), entry);
    };
    for (const Item& item : boardItems) add(item);
    gtk_box_append(GTK_BOX(box), gtk_separator_new(GTK_ORIENTATION_HORIZONTAL));
    for (const Item& item : appItems) add(item);
    gtk_popover_set_child(GTK_POPOVER(popover), box);
    gtk_menu_button_set_popover(GTK_MENU_BUTTON(button), popover);
    return button;
}

// Stays above the board while saves fail: what the user adds meanwhile is only in memory.
GtkWidget* BoardHostView::makeSaveNotice() {
    GtkWidget* label = gtk_label_new(BoardHost::saveFailedNotice);
    gtk_label_set_wrap(GTK_LABEL(label), TRUE);
    gtk_label_set_xalign(GTK_LABEL(label), 0);
    gtk_widget_add_css_class(label, "board-save-notice");
    GtkWidget* bar = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
    gtk_widget_add_css_class(bar, "error");
    gtk_box_append(GTK_BOX(bar), gtk_image_new_from_icon_name("dialog-warning-symbolic"));
    gtk_box_append(GTK_BOX(bar), label);
    gtk_widget_set_margin_start(bar, 12);
    gtk_widget_set_margin_end(bar, 12);
    m_saveNotice = occasionalRevealerNew();
    gtk_revealer_set_child(GTK_REVEALER(m_saveNotice), bar);
    return m_saveNotice;
}

// Until the page is up, the board as the user last left it (or an empty one in the page's
// colours): drawn before the web process has painted anything, taking every click and key, with
// a quiet cue that the board is loading. At "ready" it fades away over the live page, still
// showing the picture, which is let go once the fade is over.
// The cue is words alone: a spinner's icon is the one picture of the start drawn from an SVG,
// whose loader costs the first frame a library load and the process about 6 MiB, and it would
// keep the window redrawing every frame while the web process starts beside it.
GtkWidget* BoardHostView::makeCover() {
    m_coverPicture = boardCoverPictureNew(m_dark);
    gtk_widget_set_hexpand(m_coverPicture, TRUE);
    gtk_widget_set_vexpand(m_coverPicture, TRUE);

    GtkWidget* cue = gtk_label_new(loadingCue);
    gtk_widget_add_css_class(cue, "board-loading-cue");
    gtk_widget_set_halign(cue, GTK_ALIGN_CENTER);
    gtk_widget_set_valign(cue, GTK_ALIGN_END);
    gtk_widget_set_margin_bottom(cue, 16);
    gtk_widget_set_can_target(cue, FALSE);

    GtkWidget* stack = gtk_overlay_new();
    gtk_overlay_set_child(GTK_OVERLAY(stack), m_coverPicture);
    gtk_overlay_add_overlay(GTK_OVERLAY(stack), cue);

    m_cover = gtk_revealer_new();
    gtk_revealer_set_transition_type(GTK_REVEALER(m_cover), GTK_REVEALER_TRANSITION_TYPE_CROSSFADE);
    gtk_revealer_set_transition_duration(GTK_REVEALER(m_cover), 250);
    gtk_revealer_set_child(GTK_REVEALER(m_cover), stack);
    gtk_revealer_set_reveal_child(GTK_REVEALER(m_cover), TRUE);
    onNotify(m_cover, "child-revealed", [this] {
        if (!gtk_revealer_get_child_revealed(GTK_REVEALER(m_cover))) boardCoverPictureSet(m_coverPicture, nullptr, 0);
    });
    // Keys go nowhere either: the page under it cannot take the focus.
    gtk_widget_set_focusable(m_board->widget(), FALSE);
    gtk_widget_set_can_focus(m_board->widget(), FALSE);
    return m_cover;
}

// While the cover shows, it follows the picture the host names (none: another page is loading);
// once the host lets it go, the picture stays until the cover has faded out.
void BoardHostView::updateCover() {
    BoardHost& host = m_session->host();
    const auto& shown = host.coverPicture();
    std::optional<std::filesystem::path> file;
    if (shown) file = shown->picture;
    if (host.coverShown() && file != m_pictureFile) {
        m_pictureFile = file;
        GdkTexture* texture = file ? m_keptPicture(*file) : nullptr;
        boardCoverPictureSet(m_coverPicture, texture, shown ? shown->width : 0);
        if (texture) g_object_unref(texture);
    }
    if (!host.coverShown() && coverShown()) {
        gtk_revealer_set_reveal_child(GTK_REVEALER(m_cover), FALSE);
        gtk_widget_set_can_target(m_cover, FALSE);
        gtk_widget_set_can_focus(m_board->widget(), TRUE);
        gtk_widget_set_focusable(m_board->widget(), TRUE);
    }
}

GtkWidget* BoardHostView::makeToast() {
    m_toastLabel = gtk_label_new("");
    gtk_label_set_wrap(GTK_LABEL(m_toastLabel), TRUE);
    gtk_label_set_justify(GTK_LABEL(m_toastLabel), GTK_JUSTIFY_CENTER);
    gtk_widget_add_css_class(m_toastLabel, "board-toast");

    m_toast = occasionalRevealerNew();
    gtk_revealer_set_transition_type(GTK_REVEALER(m_toast), GTK_REVEALER_TRANSITION_TYPE_SLIDE_DOWN);
    gtk_revealer_set_transition_duration(GTK_REVEALER(m_toast), 250);
    gtk_revealer_set_child(GTK_REVEALER(m_toast), m_toastLabel);
    gtk_widget_set_halign(m_toast, GTK_ALIGN_CENTER);
    gtk_widget_set_valign(m_toast, GTK_ALIGN_START);
    gtk_widget_set_margin_top(m_toast, 8);
    gtk_widget_set_margin_start(m_toast, 16);
    gtk_widget_set_margin_end(m_toast, 16);
    gtk_widget_set_can_target(m_toast, FALSE);
    return m_toast;
}

}  // namespace brevalon::gtk
