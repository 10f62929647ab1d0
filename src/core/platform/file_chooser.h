#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace brevalon {

// The platform's own file dialog (on Linux it goes through the desktop portal where there is
// one). Main thread only; `done` runs once, on the main thread, with the chosen path or
// nothing when the user cancelled or no dialog could be shown.
class FileChooser {
public:
    using Done = std::function<void(std::optional<std::filesystem::path>)>;
    virtual ~FileChooser() = default;
    // Where to save a new file, suggesting a name.
    virtual void chooseFileToSave(const std::string& title, const std::string& suggestedName, Done done) = 0;
    // A file to open.
    virtual void chooseFileToOpen(const std::string& title, Done done) = 0;
};

}  // namespace brevalon
