#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>

#include "base/observable.h"

namespace brevalon {

// The named notifications that connect parts which do not hold each other.
// This is the one table of names; each carries exactly one kind of object.
namespace notifications {
inline constexpr const char* nativeFullscreen = "nativeFullscreen";          // bool
inline constexpr const char* bridgeMessage = "bridgeMessage";                // text
inline constexpr const char* shareText = "shareText";                        // text
inline constexpr const char* applyThemePack = "applyThemePack";              // text: pretty pack JSON
inline constexpr const char* applyThemeByName = "applyThemeByName";          // text: complete script
inline constexpr const char* hotUpdateApplied = "hotUpdateApplied";          // text: version
inline constexpr const char* hotUpdateAutoApplied = "hotUpdateAutoApplied";  // map: version, notes
inline constexpr const char* ipaDownloaded = "ipaDownloaded";                // file path of the package
inline constexpr const char* hotUpdateRolledBack = "hotUpdateRolledBack";    // text: version that failed
// The page on screen failed after it had started (its web process crashed or hung): the board
// loads it again, into a fresh web process.
inline constexpr const char* boardRestart = "boardRestart";  // nothing
}  // namespace notifications

using TextMap = std::map<std::string, std::string>;
using NotificationObject = std::variant<std::monostate, bool, std::string, TextMap, std::filesystem::path>;

// Observers run synchronously, on the poster's thread (always the main thread here),
// in the order they were added.
class NotificationCenter {
public:
    using Observer = std::function<void(const NotificationObject&)>;

    [[nodiscard]] Subscription addObserver(const std::string& name, Observer observer);
    void post(const std::string& name, const NotificationObject& object = {});

private:
    struct Entry {
        std::string name;
        Observer observer;
    };
    using Entries = std::map<long, Entry>;
    std::shared_ptr<Entries> m_entries = std::make_shared<Entries>();
    long m_nextId = 0;
};

}  // namespace brevalon
