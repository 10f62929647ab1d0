/*
 * Shapes the given words in two fonts on a worker, in a private Pango font map, and hands that map
 * to the thread that calls install(). Resetting m_job is the meeting point of the two threads:
 * install() and the destructor both do it before they read m_map.
 */
#include "gtk/windows/font_warm_up.h"

#include <utility>

#include <pango/pangocairo.h>

namespace brevalon::gtk {

namespace {

// GTK's own font when no setting says otherwise, and its bold, as headers' titles use.
constexpr const char* fonts[] = {"Sans 10", "Sans Bold 10"};

}  // namespace

FontWarmUp::FontWarmUp(Worker& worker, std::vector<std::string> words) {
    m_job = worker.start([this, words = std::move(words)] {
        PangoFontMap* map = pango_cairo_font_map_new();
        PangoContext* context = pango_font_map_create_context(map);
        PangoLayout* layout = pango_layout_new(context);
        for (const char* name : fonts) {
            PangoFontDescription* font = pango_font_description_from_string(name);
            pango_layout_set_font_description(layout, font);
            pango_font_description_free(font);
            for (const std::string& text : words) {
                pango_layout_set_text(layout, text.c_str(), -1);
                int width = 0, height = 0;
                pango_layout_get_pixel_size(layout, &width, &height);  // shapes it and measures its glyphs
            }
        }
        g_object_unref(layout);
        g_object_unref(context);
        m_map = map;
    });
}

FontWarmUp::~FontWarmUp() {
    m_job.reset();
    if (m_map) g_object_unref(m_map);
}

void FontWarmUp::install() {
    m_job.reset();
    if (!m_map) return;
    pango_cairo_font_map_set_default(PANGO_CAIRO_FONT_MAP(m_map));
    // The default holds a reference of its own, so this one is dropped. The null left in m_map
    // makes a second call return early and keeps the destructor from releasing the map again.
    g_object_unref(std::exchange(m_map, nullptr));
}

}  // namespace brevalon::gtk
