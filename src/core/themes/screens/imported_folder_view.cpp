/*
 * Lists the library's packs as rows and, on a tap, activates the pack and sends its JSON through
 * the callback given at construction. Changes in the library republish the screen, which rebuilds
 * the rows and the checkmark.
 */
#include "themes/screens/imported_folder_view.h"

#include <memory>
#include <string>
#include <utility>

#include "base/utf8.h"
#include "themes/library/theme_library.h"
#include "themes/pack/theme_pack_codec.h"

namespace brevalon {

ImportedFolderView::ImportedFolderView(ThemeLibrary& library, PackSender sendPack)
    : m_library(library), m_sendPack(std::move(sendPack)) {
    m_libraryChanges = m_library.subscribe([this] { publish(); });
}

ThemeGalleryView::ImportedFolder ImportedFolderView::galleryFolder(ThemeLibrary& library, PackSender sendPack) {
    // The closures refer to the library without owning it, so it must outlive the returned folder.
    // The sender is copied into each screen that opens.
    return ThemeGalleryView::ImportedFolder{
        .library = &library,
        .packCount = [&library] { return library.packs().size(); },
        .open = [&library, sendPack] { return std::make_shared<ImportedFolderView>(library, sendPack); }};
}

ui::Node ImportedFolderView::body() {
    ui::Section section;
    for (const ThemePack& pack : m_library.packs()) {
        std::string counts =
            "明/暗 " + std::to_string(pack.light.size()) + "/" + std::to_string(pack.dark.size()) + " · " + pack.author;
        // The action holds a copy of the pack, so a tap does not depend on the library's list
        // staying as it was when the row was built.
        ui::Row row{.title = pack.name,
                    .titleStyle = {.font = ui::Font::subheadline, .weight = ui::Weight::semibold},
                    .details = {ui::Text{std::move(counts), {.font = ui::Font::caption, .tint = ui::Tint::secondary}}},
                    .action = [this, pack] { choose(pack); },
                    .id = pack.id};
        if (m_library.activePackID() == pack.id) row.trailing = ui::Checkmark{};
        section.rows.push_back(std::move(row));
    }
    return ui::Page{.title = "绘岚补充包", .content = {ui::List{.sections = {std::move(section)}}}};
}

void ImportedFolderView::choose(const ThemePack& pack) {
    // The pack goes to the page even when it could not be made active.
    m_library.activate(pack.id);
    auto json = ThemePackCodec::encode(pack, true);
    // Activation has already been attempted here, so a pack that cannot be encoded as valid UTF-8
    // may be active without reaching the page.
    if (!json || !isValidUtf8(*json)) return;
    // Calling an empty std::function throws, so a screen built without a sender skips this step.
    if (m_sendPack) m_sendPack(*json);
}

}  // namespace brevalon
