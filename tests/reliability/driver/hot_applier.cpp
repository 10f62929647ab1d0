// Applies board releases through the real HotUpdate and real files in a loop until it is killed:
//   brevalon-hot-applier ROOT [--once]
// ROOT/data holds Brevalon/hot, ROOT/config/brevalon/defaults.json the settings. Release n is
// version "n.0.0" with the page "page n __brevalon" and the configuration "config n"; the update
// server is scripted in the process, so each apply is only its writes. "ready V" comes once the
// engine has started on the files (V: the version it found in use); "applied n" after each apply
// returned. --once stops after "ready". It stops by itself after a minute.
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>

#include "base/notification_center.h"
#include "fakes/fixed_clock.h"
#include "fakes/manual_main_queue.h"
#include "fakes/scripted_http.h"
#include "posix/json_file_settings.h"
#include "posix/posix_files.h"
#include "update/hot_update.h"
#include "update/update_trust.h"
#include "update/version.h"

using namespace brevalon;

namespace {

void report(const std::string& line) {
    std::string text = line + "\n";
    if (::write(1, text.data(), text.size()) < 0) _exit(3);  // the test is gone
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::filesystem::path root = argv[1];
    const bool once = argc > 2 && std::strcmp(argv[2], "--once") == 0;

    PosixFiles files(root / "data", root / "cache");
    fakes::ManualMainQueue queue;
    JsonFileSettings settings(files, root / "config" / "brevalon" / "defaults.json");
    fakes::ScriptedHttp http(queue);
    NotificationCenter center;
    fakes::FixedClock clock;
    UpdateTrust trust(settings, clock, {});
    auto engine = HotUpdate::create({settings, files, http, queue, center, trust},
                                    {.baseURL = "https://updates.test/", .builtInBoardDirectory = root / "web"});
    report("ready " + engine->localVersion());
    if (once) return 0;

    auto stopAt = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    long n = std::stol(engine->localVersion());
    while (std::chrono::steady_clock::now() < stopAt) {
        ++n;
        const std::string version = std::to_string(n) + ".0.0", name = std::to_string(n);
        http.routeBody(
            "https://updates.test/stable/version.json",
            R"({"version":")" + version + R"(","board":"b-)" + name + R"(.html","config":"c-)" + name + R"(.json"})");
        http.routeBody("https://updates.test/stable/b-" + name + ".html", "page " + name + " __brevalon");
        http.routeBody("https://updates.test/stable/c-" + name + ".json", "config " + name);
        bool applied = false;
        engine->checkForUpdate([&](bool done) { applied = done; });
        queue.runPending();
        if (!applied) return 4;  // an apply failed: the test reads the exit status
        report("applied " + name);
    }
    return 0;
}
