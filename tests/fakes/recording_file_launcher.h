#pragma once

#include <filesystem>
#include <functional>
#include <vector>

#include "platform/file_launcher.h"

namespace brevalon::fakes {

// Keeps every file it is asked to launch; answers at once with `takes`.
class RecordingFileLauncher : public FileLauncher {
public:
    void launch(const std::filesystem::path& file, std::function<void(bool)> done) override {
        launched.push_back(file);
        if (done) done(takes);
    }
    std::vector<std::filesystem::path> launched;
    bool takes = true;
};

}  // namespace brevalon::fakes
