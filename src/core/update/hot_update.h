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
#include "update/hot_release.h"
#include "update/manifest.h"
#include "update/page_watch.h"

namespace brevalon {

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
// applies newer board files into the hot directory, each release whole or not at all
// (HotRelease). It also judges each start of a downloaded page (PageWatch) and puts the page
// before it back when the new one cannot start. Main thread only. The engine is always held by
// a shared_ptr: transfers in flight hold it weakly and drop their result once it is gone.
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
        // An installer package download fails when no byte arrives for this long, or when it
        // arrives slower than packageRateFloor bytes a second on average (counted once
        // packageRateGrace has passed).
        std::chrono::milliseconds packageStallLimit{60000};
        std::int64_t packageRateFloor = 4096;
        std::chrono::milliseconds packageRateGrace{60000};
        // Largest installer package fetched (the transport also keeps the disk from filling).
        std::int64_t packageMaxBytes = std::int64_t{1} << 30;
        // A new page that has not posted "ready" after this much time in which its web process
        // answered, counted from its document's load, did not start.
        std::chrono::milliseconds readyTimeLimit{10000};
        // A page whose document has not loaded after this much time in which its web process
        // answered, counted from its load, did not start either.
        std::chrono::milliseconds loadTimeLimit{30000};
        // A web process that has not answered for this long in a row hangs.
        std::chrono::milliseconds hangLimit{30000};
    };

    static constexpr const char* builtInVersion = build::version;
    static constexpr const char* appVersion = "1.0.0";
    // Bodies above these sizes are refused by the transport instead of being held in memory.
    static constexpr std::int64_t manifestMaxBytes = 4 << 20;
    static constexpr std::int64_t boardFileMaxBytes = 64 << 20;
    static constexpr std::int64_t signatureMaxBytes = 1024;
    // Every genuine page defines the objects the shell calls under this prefix; a page file
    // without it is refused (and the publisher refuses to publish one).
    static constexpr const char* pageMarker = "__brevalon";
    // Versions that failed to start are remembered per channel, the newest this many.
    static constexpr std::size_t blockedVersionsKept = 16;
    // A version is blocked after it failed on this many starts running.
    static constexpr int failedStartsToBlock = 2;
    // A page that fails again and again within one start is loaded afresh this many times at
    // most; after that it counts as a failed start (or, for the built-in page, is left be).
    static constexpr int restartsPerStart = 3;

    static std::shared_ptr<HotUpdate> create(Dependencies dependencies, Options options);

    // For the settings screens: what they show, and what the user asks of the engine there.
    const std::string& localVersion() const { return m_localVersion; }
    const std::string& status() const { return m_status; }
    const std::vector<ReleaseEntry>& history() const { return m_history; }
    // What releases (and documents) are judged by: with a key provisioned, a manifest is taken
    // only with a valid detached signature (version.json.sig) of its exact bytes.
    UpdateTrust& trust() const { return m_trust; }
    const std::filesystem::path& dir() const { return m_dir; }
    std::string currentChannel() const;
    void setChannel(const std::string& channel);
    // The manual check: always fetches a newer installer package.
    void downloadLatest();
    void restoreBuiltIn();
    bool autoDownload() const;
    void setAutoDownload(bool on);
    bool hasHotBoard() const;

    // For the app's rules (start, coming back to the foreground) and the root screen: the
    // automatic check (the settings screen asks for it too), and the installer package it may
    // leave. completion, when given, runs once: true only when an apply succeeded.
    void checkForUpdate(std::function<void(bool)> completion = {});
    const std::optional<IPAInfo>& pendingIPA() const { return m_pendingIPA; }
    const std::optional<std::filesystem::path>& ipaDownloadedURL() const { return m_ipaDownloadedURL; }
    void clearDownloadedPackage();

    // For the board session. The page to load: the downloaded one in use whenever there is one,
    // else the built-in one; for the rest of a start in which the downloaded page failed, the one
    // before it.
    std::filesystem::path boardPageURL() const;
    // The board session reports each load of the page it shows and what the web engine says of
    // it. How a failure (PageWatch) is taken:
    // - after "ready", and for a page that once posted "ready" on this device when it is slow or
    //   hangs: the page is loaded again into a fresh web process ("boardRestart");
    // - a new page that is slow, hangs or crashes before "ready", and any downloaded page whose
    //   web process crashes before "ready": a failed start of its version. The first puts the
    //   page before it back for the rest of this start; the next start tries the version again;
    //   failedStartsToBlock starts failed running roll it back for good and block it on this
    //   channel. A start that ended for any reason while a new page was under watch (a marker on
    //   disk from the load to "ready") counts as a failed start at the next one.
    void pageLoadStarted(const std::filesystem::path& page);
    void pageDocumentLoaded();
    void pageResponsivenessChanged(bool responsive);
    void pageReady();
    void pageProcessEnded();

    // The engine's own state and steps, public so that their rules can be exercised on their own.
    const std::string& base() const { return m_base; }
    const std::string& ipaTargetName() const { return m_ipaTargetName; }
    // Whether a check (with its apply) is under way; another one asked for meanwhile is folded into it.
    bool checking() const { return m_checkRunning; }
    // Versions of the current channel that failed to start; never applied again.
    std::vector<std::string> blockedVersions() const;
    void downloadPackage(const IPAInfo& package);
    void mergeHistory(const Manifest& manifest);
    void applyManifest(const Manifest& manifest, std::function<void(bool)> completion = {});
    std::string manifestURL() const;

    HotUpdate(Dependencies dependencies, Options options);  // use create()

private:
    enum class CheckKind { Automatic, Manual };
    // Which page this start shows: the release in use, the one before it after the release in
    // use failed this start, or the built-in one after both did.
    enum class PageLevel { Current, Previous, BuiltIn };
    // The marker of a new page's starts (watch.json): its version, the starts it failed
    // running, and whether a load of it is under watch right now.
    struct StartMarker {
        std::string version;
        int failedStarts = 0;
        bool underWatch = false;
    };

    struct ApplyState;
    struct ManifestFetch;

    void check(CheckKind kind, std::function<void(bool)> completion);
    void checkFinished();
    void judgeManifest(CheckKind kind, const ManifestFetch& fetch, std::function<void(bool)> completion);
    // Why a read manifest fetched from channel is not to be used; nullopt when it is.
    std::optional<std::string> manifestRefusal(const ManifestFetch& fetch, const Manifest& manifest) const;
    // Fetches and judges one file of a release into state, then runs then.
    void fetchBoardFile(const std::string& url, bool pageFile, const std::optional<std::string>& digest,
                        std::shared_ptr<ApplyState> state, std::function<void()> then);
    void finishApply(const std::string& version, ApplyState& state, const std::function<void(bool)>& completion);
    // The record of a release of version whose files are in folder (none: the same as now).
    HotRelease::Record recordFor(const std::string& version, std::optional<std::string> folder, bool proven) const;
    std::optional<std::string> currentFile(const char* name) const;
    const HotRelease::Entry* entryAt(PageLevel level) const;
    void pageFailed(PageWatch::Failure failure, bool beforeReady);
    void failedStart(const std::string& version);
    void fallBack(PageLevel to, const std::string& failed, bool forGood);
    void restartPage();
    void rollBackForGood(const std::string& failed);
    void markProven();
    void judgeEndedStart();
    std::optional<StartMarker> readMarker() const;
    void writeMarker(const StartMarker& marker);
    void clearMarker();
    std::filesystem::path markerFile() const { return m_dir / "watch.json"; }
    void setBlocked(std::vector<std::string> versions);
    void clearBlocked(const std::string& channel);
    void packageFinished(const std::string& targetName, const std::optional<std::string>& digest,
                         const HttpDownload& download);
    bool startPackageDownload(const IPAInfo& package);
    void removeHotFiles();
    void setLevel(PageLevel level);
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

    // One check at a time: an automatic one asked for while one runs is folded into it, unless
    // the channel changed meanwhile; a manual one runs when the running one ends.
    bool m_checkRunning = false;
    CheckKind m_runningKind = CheckKind::Automatic;
    std::string m_checkChannel;
    bool m_checkAgain = false;
    bool m_manualAfter = false;
    // Installer packages being downloaded, by file name: a later check joins, never starts another.
    std::vector<std::string> m_packagesInFlight;

    HotRelease m_release;
    PageWatch m_watch;
    PageLevel m_level = PageLevel::Current;
    // The level of the page whose load is being watched.
    PageLevel m_watchedLevel = PageLevel::Current;
    int m_restarts = 0;
    // A failed start of the page in use was counted this start already.
    bool m_startCounted = false;
};

}  // namespace brevalon
