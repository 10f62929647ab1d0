#pragma once

#include "themes/theme_gallery_view.h"
#include "themes/theme_pack.h"
#include "ui/screen.h"

namespace brevalon {

class MainQueue;
class ThemeLibrary;

// "绘岚补充包": the imported theme packs, the active one checked. A tap makes a pack active
// and sends it to the page at once; the native chrome follows it from the next start.
class ImportedFolderView : public ui::Screen {
public:
    // queue carries the apply-pack script to the page one hop later.
    ImportedFolderView(ThemeLibrary& library, MainQueue& queue);

    // The gallery's "补充包" row for this library, opening this screen.
    static ThemeGalleryView::ImportedFolder galleryFolder(ThemeLibrary& library, MainQueue& queue);

    ui::Node body() override;
    void choose(const ThemePack& pack);

private:
    ThemeLibrary& m_library;
    MainQueue& m_queue;
    Subscription m_libraryChanges;
};

}  // namespace brevalon
