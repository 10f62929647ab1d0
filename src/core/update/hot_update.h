#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/observable.h"
#include "build_info.h"
#include "update/manifest.h"

namespace brevalon {

class DispatchGroup;
class Files;
class Http;
class MainQueue;
class NotificationCenter;
class Settings;
class UpdateTrust;
struct HttpDownload;
struct HttpResponse;

// Keeps the board page current from the update server: reads the channel's manifest, folds
// its notes into the release history, fetches newer installer packages, and downloads and
// applies newer board files into the hot directory. Main thread only. The engine is always
// held by a shared_ptr: transfers in flight hold it weakly and drop their result once it is gone.
class HotUpdate : public Observable, public std::enable_shared_from_this<HotUpdate> {
public:
    struct Dependencies {
        Settings& settings;
        Files& files;
        Http& http;
        MainQueue& mainQueue;
        NotificationCenter& notifications;
        // The keys, clock and accepted sequences manifests are judged by.
        UpdateTrust& trust;
    };
    struct Options {
        // The update server's base URL (the directory holding the channel directories).
        std::string baseURL;
        // Where the built-in board.html (and its config.json) lie.
        std::filesystem::path builtInBoardDirectory;
        // Whole-request limit of the manifest request.
        std::chrono::milliseconds manifestTimeLimit{15000};
        // Whole-request limit of each board file, so a trickling server cannot hold an apply open.
        std::chrono::milliseconds boardFileTimeLimit{60000};
        // An installer package download fails when no byte arrives for this long; a package
        // may take as long as it needs while it keeps arriving.
        std::chrono::milliseconds packageStallLimit{60000};
        // Largest installer package fetched (the transport also keeps the disk from filling).
        std::int64_t packageMaxBytes = std::int64_t{1} << 30;
        // A hot page that has not posted "ready" this long after its load started is rolled back.
        std::chrono::milliseconds readyTimeLimit{10000};
    };

    static constexpr const char* builtInVersion = build::version;
    static constexpr const char* appVersion = "1.0.0";
    // Bodies above these sizes are refused by the transport instead of being held in memory.
    static constexpr std::int64_t manifestMaxBytes = 4 << 20;
    static constexpr std::int64_t boardFileMaxBytes = 64 << 20;
    static constexpr std::int64_t signatureMaxBytes = 1024;
    // Versions that failed to start are remembered per channel, the newest this many.
    static constexpr std::size_t blockedVersionsKept = 16;

    static std::shared_ptr<HotUpdate> create(Dependencies dependencies, Options options);
    // The process's engine: the one the composition made.
    static HotUpdate& shared();

    // Published state.
    const std::string& localVersion() const { return m_localVersion; }
    const std::string& status() const { return m_status; }
    const std::optional<IPAInfo>& pendingIPA() const { return m_pendingIPA; }
    const std::vector<ReleaseEntry>& history() const { return m_history; }
    const std::optional<std::filesystem::path>& ipaDownloadedURL() const { return m_ipaDownloadedURL; }

    const std::string& base() const { return m_base; }
    // What releases (and documents) are judged by: with a key provisioned, a manifest is taken
    // only with a valid detached signature (version.json.sig) of its exact bytes.
    UpdateTrust& trust() const { return m_trust; }
    const std::filesystem::path& dir() const { return m_dir; }
    const std::string& ipaTargetName() const { return m_ipaTargetName; }

    // Whether a check (with its apply) is under way; another one asked for meanwhile is folded into it.
    bool checking() const { return m_checkRunning; }
    std::string currentChannel() const;
    void setChannel(const std::string& channel);
    // The automatic check. completion, when given, runs once: true only when an apply succeeded.
    void checkForUpdate(std::function<void(bool)> completion = {});
    // The manual check: always fetches a newer installer package.
    void downloadLatest();
    void restoreBuiltIn();
    bool autoDownload() const;
    void setAutoDownload(bool on);
    // The page to load: the hot board.html whenever it exists, else the built-in one.
    std::filesystem::path boardPageURL() const;
    bool hasHotBoard() const;

    // The board host reports each load of the page it shows and how it went. A hot page that
    // does not post "ready" within readyTimeLimit of its load, or whose web process ends before
    // that, is rolled back: the page before it is put back (the built-in one when none was
    // kept), its version is blocked on this channel, and the host is told to reload.
    void pageLoadStarted(const std::filesystem::path& page);
    void pageReady();
    void pageProcessEnded();
    // Versions of the current channel that failed to start; never applied again.
    std::vector<std::string> blockedVersions() const;

    // Installer packages.
    void downloadPackage(const IPAInfo& package);
    void clearDownloadedPackage();

    // Steps of a check, public so that their rules can be exercised on their own.
    void mergeHistory(const Manifest& manifest);
    void applyManifest(const Manifest& manifest, std::function<void(bool)> completion = {});

    std::string manifestURL() const;

    HotUpdate(Dependencies dependencies, Options options);  // use create()

private:
    enum class CheckKind { Automatic, Manual };

    struct ApplyState;
    struct ManifestFetch;

    void check(CheckKind kind, std::function<void(bool)> completion);
    void checkFinished();
    void judgeManifest(CheckKind kind, const ManifestFetch& fetch, std::function<void(bool)> completion);
    // Why a read manifest fetched from channel is not to be used; nullopt when it is.
    std::optional<std::string> manifestRefusal(const ManifestFetch& fetch, const Manifest& manifest) const;
    void fetchBoardFile(const std::string& relativePath, bool pageFile, const std::optional<std::string>& digest,
                        std::shared_ptr<ApplyState> state, std::shared_ptr<DispatchGroup> group);
    void finishApply(const std::string& version, ApplyState& state, const std::function<void(bool)>& completion);
    void keepPrevious();
    void rollBack();
    void setBlocked(std::vector<std::string> versions);
    void clearBlocked(const std::string& channel);
    void packageFinished(const std::string& targetName, const std::optional<std::string>& digest,
                         const HttpDownload& download);
    bool startPackageDownload(const IPAInfo& package);
    void removeHotFiles();
    void removePartialDownloads();
    void loadHistory();
    void setLocalVersion(std::string version, bool store);
    void setStatus(std::string status);
    std::string localVersionKey() const;
    std::string upToDateStatus() const;

    Settings& m_settings;
    Files& m_files;
    Http& m_http;
    MainQueue& m_mainQueue;
    NotificationCenter& m_notifications;
    UpdateTrust& m_trust;
    Options m_options;

    std::string m_base;
    std::filesystem::path m_dir;
    std::string m_localVersion;
    std::string m_status;
    std::optional<IPAInfo> m_pendingIPA;
    std::vector<ReleaseEntry> m_history;
    std::optional<std::filesystem::path> m_ipaDownloadedURL;
    std::string m_ipaTargetName;

    // One check at a time: a request while one runs is dropped, unless the channel changed
    // meanwhile, in which case one more check follows the running one.
    bool m_checkRunning = false;
    std::string m_checkChannel;
    bool m_checkAgain = false;

    // The newest page load being watched for "ready".
    std::uint64_t m_loadGeneration = 0;
    bool m_watching = false;
    // Set when a rollback could not remove a failing hot page: the built-in one is shown anyway.
    bool m_hotPageDisabled = false;
};

}  // namespace brevalon
