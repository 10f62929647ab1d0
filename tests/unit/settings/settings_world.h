#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "base/notification_center.h"
#include "fakes/fake_website_data.h"
#include "fakes/manual_main_queue.h"
#include "fakes/memory_credentials.h"
#include "fakes/memory_settings.h"
#include "fakes/scripted_http.h"
#include "fakes/temp_files.h"
#include "settings/settings_view.h"
#include "stores/ai_key_store.h"
#include "stores/native_store.h"
#include "stores/subject_store.h"
#include "themes/theme_library.h"
#include "update/hot_update.h"

namespace brevalon::testing_world {

inline const std::string updateBase = "https://updates.test/hot";
inline const std::string boardPage = "<html><script>window.__brevalon = {};</script></html>";

// Every store the settings screens reach, on fakes, built the way composition builds them.
struct SettingsWorld {
    fakes::ManualMainQueue queue;
    fakes::MemorySettings settings;
    fakes::TempFiles files;
    fakes::FakeWebsiteData websiteData{queue};
    fakes::MemoryCredentials credentials{queue};
    fakes::ScriptedHttp http{queue};
    NotificationCenter center;

    std::shared_ptr<NativeStore> store = NativeStore::create(files, queue, websiteData);
    ThemeLibrary library{files, settings};
    SubjectStore subjects{settings};
    std::shared_ptr<AIKeyStore> keys = AIKeyStore::create(
        settings, credentials, {[this] { return subjects.subjects(); }, [] { return std::string("石墨"); }});
    std::shared_ptr<HotUpdate> hot =
        HotUpdate::create({settings, files, http, queue, center}, {updateBase + "/", files.root() / "web"});

    std::shared_ptr<SettingsView> makeSettings() {
        return std::make_shared<SettingsView>(SettingsView::Dependencies{settings, *store, library, *keys, *hot,
                                                                         subjects, http, updateBase + "/", nullptr});
    }

    std::string channelURL(const std::string& file, const std::string& channel = "stable") const {
        return updateBase + "/" + channel + "/" + file;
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
