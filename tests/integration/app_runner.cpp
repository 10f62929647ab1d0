/*
 * Starts the app as a subprocess, collects its output asynchronously and spins the main context
 * until the callback marks the run as done or the deadline passes.
 */
#include "app_runner.h"

#include <gtest/gtest.h>

#include <gio/gio.h>

#include "test_paths.h"
#include "web_harness.h"

namespace brevalon::testing {

using namespace std::chrono_literals;

AppRun runApp(const std::vector<std::string>& args) {
    std::vector<const char*> argv{BREVALON_APP_BINARY};
    for (const auto& a : args) argv.push_back(a.c_str());
    // The argument vector must end with a null pointer.
    argv.push_back(nullptr);
    GError* error = nullptr;
    GSubprocess* process = g_subprocess_newv(argv.data(), G_SUBPROCESS_FLAGS_STDOUT_PIPE, &error);
    AppRun run;
    // A failed start is reported as a test failure and returns the defaults: done false and status
    // -1.
    if (!process) {
        ADD_FAILURE() << error->message;
        g_clear_error(&error);
        return run;
    }
    g_subprocess_communicate_utf8_async(
        process, nullptr, nullptr,
        +[](GObject* source, GAsyncResult* result, gpointer data) {
            auto* r = static_cast<AppRun*>(data);
            char* out = nullptr;
            g_subprocess_communicate_utf8_finish(G_SUBPROCESS(source), result, &out, nullptr, nullptr);
            r->out = out ? out : "";
            g_free(out);
            // An exit status exists only after a normal exit; a process ended by a signal gets -1.
            r->status = g_subprocess_get_if_exited(G_SUBPROCESS(source))
                            ? g_subprocess_get_exit_status(G_SUBPROCESS(source))
                            : -1;
            r->done = true;
        },
        &run);
    if (!WebHarness::spinUntil([&] { return run.done; }, 90s)) {
        g_subprocess_force_exit(process);
        // The callback writes into the local run, so the loop keeps spinning after the kill to let
        // it finish. It sets done to true, which is reset below to report the timeout.
        WebHarness::spinUntil([&] { return run.done; }, 10s);
        run.done = false;
    }
    g_object_unref(process);
    return run;
}

}  // namespace brevalon::testing
