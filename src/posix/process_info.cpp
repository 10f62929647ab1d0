/*
 * Reads facts about the running process from /proc/self, so it needs a Linux-style proc file
 * system. The two functions share no state, and both turn a failed lookup into nullopt.
 */
#include "posix/process_info.h"

#include <unistd.h>

#include <charconv>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <system_error>

namespace brevalon {

std::optional<long> ProcessInfo::ageMilliseconds() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command name in parentheses may hold spaces and ")"; the fields after the last ")" do not.
    auto close = text.rfind(')');
    // Read after the stat text, on the boot clock that starttime also counts from, so the
    // difference is an age.
    timespec now{};
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    // A file that could not be opened leaves the text empty and stops here; the length test keeps
    // substr from throwing.
    if (close == std::string::npos || close + 2 > text.size() || ticksPerSecond <= 0 ||
        ::clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return std::nullopt;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    // starttime is the 22nd field; the text after ")" begins with the 3rd.
    for (int i = 3; i <= 22 && fields >> field; ++i) {
        if (i != 22) continue;
        unsigned long long startTicks = 0;
        auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), startTicks);
        if (error != std::errc{} || end != field.data() + field.size()) return std::nullopt;
        double started = static_cast<double>(startTicks) / static_cast<double>(ticksPerSecond);
        double age = static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9 - started;
        // With 100 ticks per second, startTicks 5000 is 50.0 s; at 52.5 s since boot the age is
        // 2500.
        return static_cast<long>(age * 1000.0);
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> ProcessInfo::executable() {
    std::error_code ec;
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || path.empty()) return std::nullopt;
    return path;
}

}  // namespace brevalon
