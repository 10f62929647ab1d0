/*
 * Defines a GTK widget that fills itself with the empty board's colour and draws a texture over it
 * when the widths agree. Its C++ state is a separate CoverState, created in instanceInit and
 * deleted in finalize, because GObject allocates instances without running C++ constructors or
 * destructors. boardCoverPictureSet replaces the texture and queues a redraw, and snapshot reads
 * the state afresh at each draw. keptPictureTexture stands apart: it decodes a file into a texture
 * whose reference the caller owns.
 */
#include "gtk/windows/board_cover_picture.h"

#include <cstdint>
#include <system_error>
#include <utility>

#include "board/board_snapshot.h"

namespace brevalon::gtk {

namespace {

// A kept picture is the app's own file, yet read as outside input: nothing far larger than a
// screen's worth of pixels is decoded.
constexpr std::int64_t largestPicture = 64 * 1024 * 1024;
// The limit for each side on its own, 65536 pixels.
constexpr int widestPicture = 16384 * 4;

struct CoverState {
    std::function<bool()> dark;
    // Null, or a reference this state owns.
    GdkTexture* texture = nullptr;
    int width = 0;
};

// The parent must stay the first member: GObject treats a pointer to the instance as a pointer to
// its parent type.
struct BoardCoverPicture {
    GtkWidget parent;
    CoverState* state;
};

struct BoardCoverPictureClass {
    GtkWidgetClass parent;
};

GType boardCoverPictureType();

CoverState& stateOf(GtkWidget* widget) {
    return *reinterpret_cast<BoardCoverPicture*>(widget)->state;
}

// An exact comparison in widget units, not texture pixels: a picture set for width 1200 is not
// drawn at 1199.
bool fits(GtkWidget* widget) {
    const CoverState& state = stateOf(widget);
    return state.texture && gtk_widget_get_width(widget) == state.width;
}

// The picture only at the width it was laid out for, scaled from the pixels it was taken at
// to that width (a screen's scale), from the top; the rest of the board stays empty.
void snapshot(GtkWidget* widget, GtkSnapshot* snapshot) {
    const CoverState& state = stateOf(widget);
    float width = static_cast<float>(gtk_widget_get_width(widget));
    float height = static_cast<float>(gtk_widget_get_height(widget));
    // Asked at each draw, so a change of appearance shows at the next redraw. Without a function
    // the light colour is used.
    const Color& empty = state.dark && state.dark() ? BoardSnapshot::emptyDark : BoardSnapshot::emptyLight;
    const GdkRGBA colour{static_cast<float>(empty.red), static_cast<float>(empty.green), static_cast<float>(empty.blue),
                         1};
    graphene_rect_t whole = GRAPHENE_RECT_INIT(0, 0, width, height);
    gtk_snapshot_append_color(snapshot, &colour, &whole);
    if (!fits(widget)) return;
    // A texture of 2400 by 1600 in a widget 1200 wide gets scale 0.5 and is drawn 1200 by 800.
    float scale = width / static_cast<float>(gdk_texture_get_width(state.texture));
    graphene_rect_t picture =
        GRAPHENE_RECT_INIT(0, 0, width, static_cast<float>(gdk_texture_get_height(state.texture)) * scale);
    // Cuts off the part of a tall picture that reaches below the widget. Each push needs its pop.
    gtk_snapshot_push_clip(snapshot, &whole);
    gtk_snapshot_append_texture(snapshot, state.texture, &picture);
    gtk_snapshot_pop(snapshot);
}

// The state goes first, as the parent's finalize ends the instance. The parent is looked up from
// the object's own class, which relies on this type having no subclasses.
void finalize(GObject* object) {
    auto* self = reinterpret_cast<BoardCoverPicture*>(object);
    if (self->state->texture) g_object_unref(self->state->texture);
    delete self->state;
    G_OBJECT_CLASS(g_type_class_peek_parent(G_OBJECT_GET_CLASS(object)))->finalize(object);
}

void classInit(gpointer klass, gpointer) {
    G_OBJECT_CLASS(klass)->finalize = finalize;
    GTK_WIDGET_CLASS(klass)->snapshot = snapshot;
}

void instanceInit(GTypeInstance* instance, gpointer) {
    reinterpret_cast<BoardCoverPicture*>(instance)->state = new CoverState;
}

// A type name can be registered only once in a process, so the static keeps the result for later
// calls.
GType boardCoverPictureType() {
    static GType type = [] {
        GTypeInfo info{};
        info.class_size = sizeof(BoardCoverPictureClass);
        info.class_init = classInit;
        info.instance_size = sizeof(BoardCoverPicture);
        info.instance_init = instanceInit;
        return g_type_register_static(GTK_TYPE_WIDGET, "BrevalonBoardCoverPicture", &info, static_cast<GTypeFlags>(0));
    }();
    return type;
}

}  // namespace

GtkWidget* boardCoverPictureNew(std::function<bool()> dark) {
    auto* widget = GTK_WIDGET(g_object_new(boardCoverPictureType(), nullptr));
    stateOf(widget).dark = std::move(dark);
    return widget;
}

void boardCoverPictureSet(GtkWidget* cover, GdkTexture* texture, int width) {
    CoverState& state = stateOf(cover);
    // Taking the new reference before dropping the old one keeps the texture alive when the same
    // one is set again.
    if (texture) g_object_ref(texture);
    if (state.texture) g_object_unref(state.texture);
    state.texture = texture;
    state.width = width;
    gtk_widget_queue_draw(cover);
}

bool boardCoverPictureFits(GtkWidget* cover) {
    return fits(cover);
}

// The file size is checked before decoding and the dimensions after it, since a small compressed
// file can unpack to a very large picture. A missing, empty, oversized or undecodable file gives
// null.
GdkTexture* keptPictureTexture(const std::filesystem::path& file) {
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    if (ec || size == 0 || size > static_cast<std::uintmax_t>(largestPicture)) return nullptr;
    GdkTexture* texture = gdk_texture_new_from_filename(file.c_str(), nullptr);
    if (!texture) return nullptr;
    int width = gdk_texture_get_width(texture), height = gdk_texture_get_height(texture);
    if (width > 0 && height > 0 && width <= widestPicture && height <= widestPicture) return texture;
    g_object_unref(texture);
    return nullptr;
}

}  // namespace brevalon::gtk
