#pragma once

#include <string>

#include "platform/accent_sink.h"

typedef struct _GtkCssProvider GtkCssProvider;

namespace brevalon::gtk {

// Tints the native chrome through one application-wide style provider: libadwaita's accent
// colours (which header bars, view-switcher bars and checked toggles draw with) plus the
// buttons of header bars, as the bars of the phone original are tinted. Make it after GTK is
// initialised; main thread only.
class GtkAccentSink : public AccentSink {
public:
    GtkAccentSink();
    ~GtkAccentSink() override;
    GtkAccentSink(const GtkAccentSink&) = delete;
    GtkAccentSink& operator=(const GtkAccentSink&) = delete;

    void setAccent(const Color& accent) override;

    static std::string stylesheet(const Color& accent);

private:
    GtkCssProvider* m_provider;
};

}  // namespace brevalon::gtk
