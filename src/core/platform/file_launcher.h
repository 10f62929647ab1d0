#pragma once

#include <filesystem>
#include <functional>

namespace brevalon {

// Hands a local file to the program the system opens files of its type with (for a native
// package, the software installer), through the desktop portal where there is one, so that a
// sandboxed app can do it too. The file itself is handed over, never an address to fetch it from.
// Call on the main thread; done runs once, on the main thread, false when nothing took the file.
class FileLauncher {
public:
    virtual ~FileLauncher() = default;
    virtual void launch(const std::filesystem::path& file, std::function<void(bool)> done) = 0;
};

}  // namespace brevalon
