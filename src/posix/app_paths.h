#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "build_info.h"
#include "platform/provisioning.h"

namespace brevalon {

// Where the app keeps its files. Follows the XDG base directories; a profile directory
// (the app's --profile option, and every test) puts all three roots below one folder.
struct AppPaths {
    std::filesystem::path dataRoot;    // app-support root: the app's own folder (build::dataFolderName) lives here
    std::filesystem::path configRoot;  // holds brevalon/defaults.json and brevalon/provisioning.json
    std::filesystem::path cacheDir;    // the app's caches directory itself

    static AppPaths fromEnvironment();
    static AppPaths forProfile(const std::filesystem::path& profile);

    std::filesystem::path settingsFile() const { return configRoot / "brevalon" / "defaults.json"; }
    std::filesystem::path appDirectory() const { return dataRoot / build::dataFolderName; }
    // Where provisioning.json is looked for, first match wins: $BREVALON_PROVISIONING, the
    // user's config directory, then the installed data directory, whose update keys no earlier
    // file can drop or replace.
    ProvisioningSources provisioningSources() const;
    std::vector<std::filesystem::path> provisioningCandidates() const { return provisioningSources().candidates; }
};

}  // namespace brevalon
