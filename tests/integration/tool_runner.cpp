#include "tool_runner.h"

#include <gio/gio.h>

#include <stdexcept>

namespace brevalon::testing_support {

namespace {

std::string text(GBytes* bytes) {
    if (!bytes) return {};
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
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
    for (const auto& [name, value] : environment)
        g_subprocess_launcher_setenv(launcher, name.c_str(), value.c_str(), TRUE);
    std::vector<const char*> cArgv;
    for (const auto& word : argv) cArgv.push_back(word.c_str());
    cArgv.push_back(nullptr);
    GError* error = nullptr;
    GSubprocess* process = g_subprocess_launcher_spawnv(launcher, cArgv.data(), &error);
    g_object_unref(launcher);
    if (!process) throw std::runtime_error("cannot run " + argv.front() + ": " + error->message);

    GBytes* stdinBytes = g_bytes_new(input.data(), input.size());
    GBytes* out = nullptr;
    GBytes* err = nullptr;
    g_subprocess_communicate(process, stdinBytes, nullptr, &out, &err, &error);
    g_bytes_unref(stdinBytes);
    ToolRun run;
    run.out = text(out);
    run.err = text(err);
    if (g_subprocess_get_if_exited(process)) run.exitCode = g_subprocess_get_exit_status(process);
    g_object_unref(process);
    if (error) g_error_free(error);
    return run;
}

}  // namespace brevalon::testing_support
