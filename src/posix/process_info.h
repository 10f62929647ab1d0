#pragma once

#include <filesystem>
#include <optional>

namespace brevalon {

// What the system tells of the running process.
struct ProcessInfo {
    // Milliseconds since the kernel started this process, so loading the libraries counts too;
    // nullopt when the system cannot tell.
    static std::optional<long> ageMilliseconds();
    // The file this process runs; nullopt when the system cannot tell.
    static std::optional<std::filesystem::path> executable();
};

}  // namespace brevalon
