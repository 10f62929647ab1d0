#pragma once

#include <functional>
#include <string>

#include "themes/pack/theme_pack.h"
#include "themes/screens/theme_gallery_view.h"
#include "ui/screen.h"

namespace brevalon {

class ThemeLibrary;

// "绘岚补充包": the imported theme packs, the active one checked. A tap makes a pack active
// and sends it to the page at once; the native chrome follows it from the next start.
class ImportedFolderView : public ui::Screen {
public:
    // Sends a chosen pack's pretty JSON to the board page.
    using PackSender = std::function<void(const std::string& packJson)>;

    ImportedFolderView(ThemeLibrary& library, PackSender sendPack);

    // The gallery's "补充包" row for this library, opening this screen.
    static ThemeGalleryView::ImportedFolder galleryFolder(ThemeLibrary& library, PackSender sendPack);

    ui::Node body() override;
    void choose(const ThemePack& pack);

private:
    ThemeLibrary& m_library;
    PackSender m_sendPack;
    Subscription m_libraryChanges;
};

}  // namespace brevalon
