#include "gtk/windows/icon_warm_up.h"

#include <utility>

namespace brevalon::gtk {

// The size and scale GTK looks the header's and the switcher's symbolic icons up at.
constexpr int iconSize = 16;

IconWarmUp::IconWarmUp(Worker& worker, std::vector<std::string> names)
    : m_theme(GTK_ICON_THEME(g_object_ref(gtk_icon_theme_get_for_display(gdk_display_get_default())))) {
    m_job = worker.start([this, names = std::move(names)] {
        for (const std::string& name : names) {
            GtkIconPaintable* icon = gtk_icon_theme_lookup_icon(m_theme, name.c_str(), nullptr, iconSize, 1,
                                                                GTK_TEXT_DIR_LTR, static_cast<GtkIconLookupFlags>(0));
            if (icon) g_object_unref(icon);
        }
    });
}

IconWarmUp::~IconWarmUp() {
    m_job.reset();
    g_object_unref(m_theme);
}

}  // namespace brevalon::gtk
