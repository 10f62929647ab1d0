#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "base/notification_center.h"
#include "fakes/composed_world.h"
#include "settings/settings_view.h"
#include "stores/ai_key_store.h"
#include "stores/native_store.h"
#include "stores/subject_store.h"
#include "themes/library/theme_library.h"
#include "update/hot_update.h"

namespace brevalon::testing_world {

inline const std::string updateBase = fakes::ComposedWorld::updateBase;
inline const std::string boardPage = "<html><script>window.__brevalon = {};</script></html>";

// Every store the settings screens reach, on fakes, built by the composition the app uses.
struct SettingsWorld : fakes::ComposedWorld {
    using ComposedWorld::ComposedWorld;

    NotificationCenter& center = composition.center();
    std::shared_ptr<NativeStore> store = composition.store();
    ThemeLibrary& library = composition.library();
    SubjectStore& subjects = composition.subjects();
    std::shared_ptr<AIKeyStore> keys = composition.keys();
    HotUpdate* hot = &composition.hot();

    std::shared_ptr<SettingsView> makeSettings() { return composition.makeSettings(); }

    std::string channelURL(const std::string& file, const std::string& channel = "stable") const {
        return std::string(updateBase) + "/" + channel + "/" + file;
    }
    // Serves a manifest naming a newer board page and runs the check to its end.
    void applyHotUpdate(const std::string& version, const std::string& channel = "stable") {
        http.routeBody(channelURL("version.json", channel),
                       R"({"version":")" + version + R"(","notes":"n","board":"board.html"})");
        http.routeBody(channelURL("board.html", channel), boardPage);
        // A check already waiting for its manifest (after a channel switch) gets this one;
        // another would be folded into it.
        if (!http.respond(
                channelURL("version.json", channel),
                fakes::ScriptedHttp::ok(R"({"version":")" + version + R"(","notes":"n","board":"board.html"})")))
            hot->checkForUpdate();
        queue.runPending();
    }
};

}  // namespace brevalon::testing_world
