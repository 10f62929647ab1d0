#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace brevalon::gtk {

// What the process takes from its environment besides its paths, read once by main() and
// handed to the backends as values: no backend reads the environment itself, so a test hands
// its own values in directly.
struct LaunchEnvironment {
    // BREVALON_CA_FILE: the only authority HTTPS trusts (a test's own); the system's when unset.
    std::optional<std::filesystem::path> caFile;
    // SECRET_SERVICE_BUS_NAME: the Secret Service provider's name on the session bus. libsecret
    // reads the variable as well, and only from there, so a test that names another provider sets
    // the variable before anything starts.
    std::string secretServiceBusName;
    // LIBGL_ALWAYS_SOFTWARE, or GSK_RENDERER=cairo: the screen is drawn without a GPU.
    bool softwareRendering = false;

    static LaunchEnvironment read();
};

}  // namespace brevalon::gtk
