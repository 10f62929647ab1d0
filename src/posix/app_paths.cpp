/*
 * Works out the data, config and cache locations, from XDG variables with fallbacks below the home
 * directory or from one profile folder, and lists the provisioning files in order of preference.
 */
#include "posix/app_paths.h"

#include <cstdlib>

#include "posix/web_directory.h"

namespace brevalon {

namespace {

// An XDG variable counts only when it holds an absolute path.
std::filesystem::path xdg(const char* variable, const char* fallbackBelowHome) {
    if (const char* v = std::getenv(variable); v && v[0] == '/') return v;
    const char* home = std::getenv("HOME");
    // Without a usable HOME the data root becomes /tmp/.local/share.
    return std::filesystem::path(home && home[0] ? home : "/tmp") / fallbackBelowHome;
}

}  // namespace

AppPaths AppPaths::fromEnvironment() {
    return {xdg("XDG_DATA_HOME", ".local/share"), xdg("XDG_CONFIG_HOME", ".config"),
            xdg("XDG_CACHE_HOME", ".cache") / build::dataFolderName};
}

AppPaths AppPaths::forProfile(const std::filesystem::path& profile) {
    // Made absolute so that a later change of working directory does not move the folders.
    auto root = std::filesystem::absolute(profile);
    return {root / "data", root / "config", root / "cache" / build::dataFolderName};
}

ProvisioningSources AppPaths::provisioningSources() const {
    ProvisioningSources sources;
    if (const char* env = std::getenv("BREVALON_PROVISIONING"); env && env[0]) sources.candidates.emplace_back(env);
    sources.candidates.push_back(configRoot / "brevalon" / "provisioning.json");
    // Kept apart as well as being the last candidate, so a reader of the result can tell it from
    // the others.
    sources.installed = installedDataDirectory() / "provisioning.json";
    sources.candidates.push_back(*sources.installed);
    return sources;
}

}  // namespace brevalon
