#pragma once

#include "ui/screen.h"

namespace brevalon {

class NativeStore;
class ThemeLibrary;

// "存储管理": the sizes the native store last measured and the number of theme packs, and
// the two clearing actions (each behind a confirmation) and an immediate save.
class StorageManageView : public ui::Screen {
public:
    StorageManageView(NativeStore& store, ThemeLibrary& library);

    bool confirmClearStore() const { return m_confirmClearStore; }
    bool confirmClearCache() const { return m_confirmClearCache; }

    ui::Node body() override;

private:
    void setConfirm(bool& flag, bool value);

    NativeStore& m_store;
    ThemeLibrary& m_library;
    bool m_confirmClearStore = false;
    bool m_confirmClearCache = false;
    Subscription m_storeChanges;
    Subscription m_libraryChanges;
};

}  // namespace brevalon
