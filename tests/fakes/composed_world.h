#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/composition.h"
#include "fakes/fake_local_calendar.h"
#include "fakes/fake_pasteboard.h"
#include "fakes/fake_website_data.h"
#include "fakes/fixed_clock.h"
#include "fakes/manual_main_queue.h"
#include "fakes/memory_credentials.h"
#include "fakes/memory_settings.h"
#include "fakes/recording_file_launcher.h"
#include "fakes/recording_haptics.h"
#include "fakes/recording_notifier.h"
#include "fakes/recording_url_opener.h"
#include "fakes/scripted_file_chooser.h"
#include "fakes/scripted_http.h"
#include "fakes/temp_files.h"
#include "platform/platform.h"
#include "posix/thread_worker.h"
#include "unit/themes/signed_packs.h"

namespace brevalon::fakes {

// Every backend of the platform as a fake.
struct FakePlatform {
    ManualMainQueue queue;
    ThreadWorker worker;
    MemorySettings settings;
    TempFiles files;
    FakeWebsiteData websiteData{queue};
    RecordingHaptics haptics;
    ScriptedHttp http{queue};
    FakePasteboard pasteboard;
    MemoryCredentials credentials{queue};
    RecordingUrlOpener opener;
    RecordingFileLauncher launcher;
    FixedClock clock;
    FakeLocalCalendar calendar;
    RecordingNotifier notifier;
    ScriptedFileChooser fileChooser;

    Platform platform() {
        return {.mainQueue = &queue,
                .worker = &worker,
                .settings = &settings,
                .files = &files,
                .websiteData = &websiteData,
                .haptics = &haptics,
                .http = &http,
                .pasteboard = &pasteboard,
                .credentials = &credentials,
                .urlOpener = &opener,
                .fileLauncher = &launcher,
                .clock = &clock,
                .accentSink = nullptr,
                .calendar = &calendar,
                .notifier = &notifier,
                .fileChooser = &fileChooser};
    }
};

// The graph the app builds, on the fakes: tests of composition and of the screens reach the
// stores exactly as the app wires them.
struct ComposedWorld : FakePlatform {
    static constexpr const char* updateBase = "https://updates.test/hot";
    static constexpr const char* packSecret = testing_packs::secret;

    struct Choices {
        bool reminders = false;
        // nullopt reaches the provisioning as no secret. The constant needs its qualified name
        // because this member hides it here.
        std::optional<std::string> packSecret = ComposedWorld::packSecret;
        // Runs on the fakes before anything is built: what a previous run left behind.
        std::function<void(FakePlatform&)> prepare = {};
    };

    ComposedWorld() : ComposedWorld(Choices{}) {}
    // The two arguments may be evaluated in either order, which does not matter as platform() only
    // takes addresses; prepare has run before Composition's constructor starts either way.
    explicit ComposedWorld(Choices choices) : composition(platform(), values(choices)) {}

    Composition::Values values(const Choices& choices) {
        if (choices.prepare) choices.prepare(*this);
        Provisioning provisioning;
        provisioning.updateBaseURL = std::string(updateBase) + "/";
        provisioning.packSigningSecret = choices.packSecret;
        std::optional<ReminderScheduler::Options> reminders;
        if (choices.reminders)
            reminders.emplace(ReminderScheduler::Options{files.root() / "reminders.json", std::nullopt});
        return {std::move(provisioning), files.root() / "web", std::move(reminders), {}, std::nullopt};
    }

    Composition composition;
};

}  // namespace brevalon::fakes
