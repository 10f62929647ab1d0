#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/lifetime.h"
#include "settings/board_backup.h"
#include "ui/screen.h"

namespace brevalon {

class FileChooser;
class NativeStore;
class ThemeLibrary;

// "存储管理": the sizes the native store last measured and the number of theme packs, and
// the two clearing actions (each behind a confirmation) and an immediate save. With a backup
// and a file dialog, also "导出备份" and "导入备份" (the import asks first), and the one line
// that says how the last of them went.
class StorageManageView : public ui::Screen {
public:
    struct Backups {
        std::shared_ptr<BoardBackup> backup;
        FileChooser* chooser = nullptr;
    };
    StorageManageView(NativeStore& store, ThemeLibrary& library, Backups backups);
    StorageManageView(NativeStore& store, ThemeLibrary& library);

    const std::string& backupStatus() const { return m_backupStatus; }
    void exportBackup();
    void importBackup();

    bool confirmClearStore() const { return m_confirmClearStore; }
    bool confirmClearCache() const { return m_confirmClearCache; }

    ui::Node body() override;

private:
    void setConfirm(bool& flag, bool value);
    void setStatus(std::string status);

    template <class F>
    auto whileShown(F f) {
        return m_lifetime.guard(std::move(f));
    }

    NativeStore& m_store;
    ThemeLibrary& m_library;
    bool m_confirmClearStore = false;
    bool m_confirmClearCache = false;
    Backups m_backups;
    std::optional<BoardBackup::Contents> m_pendingImport;  // chosen and read, waiting for "导入"
    std::string m_backupStatus;
    Lifetime m_lifetime;  // the dialog may answer after this is gone
    Subscription m_storeChanges;
    Subscription m_libraryChanges;
};

}  // namespace brevalon
