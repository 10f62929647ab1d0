/*
 * Runs a child process with all three standard streams piped and gathers its output while the
 * caller's main context keeps turning. The asynchronous exchange reports into a local record, and
 * the wait spins the loop until that record is marked done. A child that overruns is killed, then
 * given a short second wait so its output can still be collected.
 */
#include "tool_runner.h"

#include <gio/gio.h>

#include <chrono>
#include <stdexcept>

#include "test_paths.h"
#include "web_harness.h"

namespace brevalon::testing_support {

namespace {

// Takes over the caller's reference and releases it; null gives an empty string.
std::string text(GBytes* bytes) {
    if (!bytes) return {};
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    // GLib may return a null pointer for empty bytes, which std::string must not be given.
    std::string result(data ? data : "", size);
    g_bytes_unref(bytes);
    return result;
}

}  // namespace

std::string toolPath(const std::string& name) {
    return std::string(BREVALON_TOOLS_DIR) + "/" + name;
}

ToolRun runTool(const std::vector<std::string>& argv, const std::map<std::string, std::string>& environment,
                const std::string& input) {
    GSubprocessLauncher* launcher = g_subprocess_launcher_new(GSubprocessFlags(
        G_SUBPROCESS_FLAGS_STDIN_PIPE | G_SUBPROCESS_FLAGS_STDOUT_PIPE | G_SUBPROCESS_FLAGS_STDERR_PIPE));
    // These are added to the inherited environment, replacing variables of the same name.
    for (const auto& [name, value] : environment)
        g_subprocess_launcher_setenv(launcher, name.c_str(), value.c_str(), TRUE);
    std::vector<const char*> cArgv;
    // The pointers borrow from argv, which outlives the spawn call.
    for (const auto& word : argv) cArgv.push_back(word.c_str());
    cArgv.push_back(nullptr);
    GError* error = nullptr;
    GSubprocess* process = g_subprocess_launcher_spawnv(launcher, cArgv.data(), &error);
    g_object_unref(launcher);
    if (!process) throw std::runtime_error("cannot run " + argv.front() + ": " + error->message);

    struct Pending {
        bool done = false;
        GBytes* out = nullptr;
        GBytes* err = nullptr;
    } pending;
    GBytes* stdinBytes = g_bytes_new(input.data(), input.size());
    // Input is written while both outputs are drained, so a full pipe cannot stall the child.
    g_subprocess_communicate_async(
        process, stdinBytes, nullptr,
        +[](GObject* source, GAsyncResult* result, gpointer data) {
            auto* p = static_cast<Pending*>(data);
            g_subprocess_communicate_finish(G_SUBPROCESS(source), result, &p->out, &p->err, nullptr);
            p->done = true;
        },
        &pending);
    g_bytes_unref(stdinBytes);
    using namespace std::chrono_literals;
    bool killed = false;
    if (!brevalon::testing::WebHarness::spinUntil([&] { return pending.done; }, 90s)) {
        killed = true;
        g_subprocess_force_exit(process);
        brevalon::testing::WebHarness::spinUntil([&] { return pending.done; }, 10s);
    }
    ToolRun run;
    run.out = text(pending.out);
    run.err = text(pending.err);
    // The exit status is only defined after a normal exit; a killed or signalled child keeps -1.
    if (!killed && g_subprocess_get_if_exited(process)) run.exitCode = g_subprocess_get_exit_status(process);
    g_object_unref(process);
    return run;
}

}  // namespace brevalon::testing_support
