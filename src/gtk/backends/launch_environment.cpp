/*
 * Gathers the environment variables the backends depend on into one value, with the standard
 * Secret Service bus name filled in when none is set.
 */
#include "gtk/backends/launch_environment.h"

#include <cstdlib>
#include <string_view>

#include "gtk/backends/secret_service_credentials.h"

namespace brevalon::gtk {

namespace {

// An empty value counts as unset, as the shell's `VAR= program` means it.
std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    return std::string(value);
}

}  // namespace

LaunchEnvironment LaunchEnvironment::read() {
    LaunchEnvironment environment;
    if (auto caFile = variable("BREVALON_CA_FILE")) environment.caFile = *caFile;
    environment.secretServiceBusName =
        variable("SECRET_SERVICE_BUS_NAME").value_or(SecretServiceCredentials::standardBusName);
    auto softwareGl = variable("LIBGL_ALWAYS_SOFTWARE");
    // For LIBGL_ALWAYS_SOFTWARE every non-empty value but "0" counts, even "false"; GSK_RENDERER
    // has to be exactly "cairo".
    environment.softwareRendering =
        (softwareGl && *softwareGl != "0") || variable("GSK_RENDERER").value_or("") == std::string_view("cairo");
    return environment;
}

}  // namespace brevalon::gtk
