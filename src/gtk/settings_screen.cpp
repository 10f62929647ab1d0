/*
 * Bundles the settings, stores and update address into the settings view's dependencies and
 * returns it as a ui::Screen.
 */
#include "gtk/settings_screen.h"

#include "settings/settings_view.h"
#include "stores/subject_store.h"
#include "update/update_server.h"

namespace brevalon::gtk {

std::shared_ptr<ui::Screen> makeSettingsScreen(Settings& settings, Http& http, const BrevalonApp::Stores& stores,
                                               ReminderScheduler* reminders) {
    // stores.store and stores.keys are dereferenced here, so neither may be null; the other stores
    // pass through as they are.
    return std::make_shared<SettingsView>(SettingsView::Dependencies{settings, *stores.store, stores.library,
                                                                     *stores.keys, stores.hot, SubjectStore::shared(),
                                                                     http, updateServerBase() + "/", reminders});
}

}  // namespace brevalon::gtk
