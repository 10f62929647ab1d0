#pragma once

#include "themes/theme_gallery_view.h"
#include "themes/theme_pack.h"
#include "ui/screen.h"

namespace brevalon {

class CurrentBoard;
class ThemeLibrary;

// "绘岚补充包": the imported theme packs, the active one checked. A tap makes a pack active
// and sends it to the page at once; the native chrome follows it from the next start.
class ImportedFolderView : public ui::Screen {
public:
    // board: where a chosen pack goes.
    ImportedFolderView(ThemeLibrary& library, CurrentBoard& board);

    // The gallery's "补充包" row for this library, opening this screen.
    static ThemeGalleryView::ImportedFolder galleryFolder(ThemeLibrary& library, CurrentBoard& board);

    ui::Node body() override;
    void choose(const ThemePack& pack);

private:
    ThemeLibrary& m_library;
    CurrentBoard& m_board;
    Subscription m_libraryChanges;
};

}  // namespace brevalon
