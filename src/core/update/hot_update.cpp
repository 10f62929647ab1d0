#include "update/hot_update.h"

#include <algorithm>

#include "base/crypto.h"
#include "base/notification_center.h"
#include "base/url.h"
#include "base/utf8.h"
#include "build_info.h"
#include "platform/dispatch_group.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/main_queue.h"
#include "platform/settings.h"
#include "update/update_server.h"
#include "update/update_trust.h"
#include "update/version.h"

namespace brevalon {

namespace {

constexpr const char* channelKey = "hot.channel";
constexpr const char* localVersionKeyPrefix = "hot.localVersion.";
constexpr const char* historyKey = "hot.history";
constexpr const char* autoDownloadKey = "hot.autoDownload";
constexpr const char* defaultChannel = "stable";
// The version of the kept page in the flat layout of earlier versions, read once to adopt it.
constexpr const char* previousVersionKey = "hot.previousVersion";
constexpr const char* blockedKeyPrefix = "hot.blocked.";

constexpr const char* writeFailedStatus = "写入失败，保留当前版本";

bool matchesDigest(const Digest256& digest, const std::string& expected) {
    std::string actual = lowerHex(digest);
    return std::equal(actual.begin(), actual.end(), expected.begin(), expected.end(), [](char a, char b) {
        return a == (b >= 'A' && b <= 'F' ? static_cast<char>(b - 'A' + 'a') : b);
    });
}

}  // namespace

// The board files of one apply, judged as they arrive and written together once both are in.
struct HotUpdate::ApplyState {
    std::optional<std::string> page;
    std::optional<std::string> config;
    bool pageRefused = false;
    bool digestMismatch = false;
};

// The manifest and, with a public key, its signature, fetched one after the other.
struct HotUpdate::ManifestFetch {
    std::string channel;  // whose directory it came from
    HttpResponse manifest;
    std::optional<HttpResponse> signature;
};

std::shared_ptr<HotUpdate> HotUpdate::create(Dependencies dependencies, Options options) {
    return std::make_shared<HotUpdate>(dependencies, std::move(options));
}

HotUpdate::HotUpdate(Dependencies dependencies, Options options)
    : m_settings(dependencies.settings),
      m_files(dependencies.files),
      m_http(dependencies.http),
      m_mainQueue(dependencies.mainQueue),
      m_notifications(dependencies.notifications),
      m_trust(dependencies.trust),
      m_options(std::move(options)),
      m_base(withoutTrailingSlash(m_options.baseURL)),
      m_dir(m_files.appSupportDirectory() / build::dataFolderName / "hot"),
      m_status("未检查"),
      m_release(m_files, m_dir),
      m_watch(m_mainQueue, {m_options.readyTimeLimit, m_options.loadTimeLimit, m_options.hangLimit},
              [this](PageWatch::Failure failure, bool beforeReady) { pageFailed(failure, beforeReady); }) {
    // When this fails, later writes fail too and the built-in page stays.
    logFailure(m_files.createDirectories(m_dir), "creating the hot directory");
    removePartialDownloads();
    m_files.removeStaleTemporaries(markerFile());
    m_release.load(currentChannel(), m_settings.text(localVersionKey()).value_or(builtInVersion),
                   m_settings.text(previousVersionKey));
    if (m_settings.value(previousVersionKey)) m_settings.remove(previousVersionKey);
    const auto& record = m_release.record();
    m_localVersion = record ? record->current.version : m_settings.text(localVersionKey()).value_or(builtInVersion);
    judgeEndedStart();
    loadHistory();
}

std::string HotUpdate::currentChannel() const {
    return m_settings.text(channelKey).value_or(defaultChannel);
}

std::string HotUpdate::localVersionKey() const {
    return localVersionKeyPrefix + currentChannel();
}

std::string HotUpdate::manifestURL() const {
    return m_base + "/" + currentChannel() + "/version.json";
}

std::string HotUpdate::upToDateStatus() const {
    return "已是最新（v" + m_localVersion + " · " + currentChannel() + "）";
}

void HotUpdate::setStatus(std::string status) {
    m_status = std::move(status);
    publish();
}

void HotUpdate::setLocalVersion(std::string version, bool store) {
    m_localVersion = std::move(version);
    if (store) m_settings.setValue(localVersionKey(), SettingValue{m_localVersion});
    publish();
}

void HotUpdate::loadHistory() {
    auto data = m_settings.data(historyKey);
    if (!data) return;
    auto json = parseJson(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
    if (!json) return;
    // Unreadable data is left in place: the history only starts empty.
    if (auto entries = decodeReleaseEntries(*json)) m_history = std::move(entries).value();
}

bool HotUpdate::autoDownload() const {
    return m_settings.boolean(autoDownloadKey).value_or(true);
}

void HotUpdate::setAutoDownload(bool on) {
    m_settings.setValue(autoDownloadKey, SettingValue{on});
    publish();
}

std::filesystem::path HotUpdate::boardPageURL() const {
    const HotRelease::Entry* entry = entryAt(m_level);
    if (entry && entry->folder) return m_release.pageOf(*entry);
    return m_options.builtInBoardDirectory / HotRelease::pageName;
}

bool HotUpdate::hasHotBoard() const {
    const auto& record = m_release.record();
    return record && record->current.folder;
}

const HotRelease::Entry* HotUpdate::entryAt(PageLevel level) const {
    const auto& record = m_release.record();
    if (!record || level == PageLevel::BuiltIn) return nullptr;
    if (level == PageLevel::Current) return &record->current;
    return record->previous ? &*record->previous : nullptr;
}

// MARK: checks

void HotUpdate::checkForUpdate(std::function<void(bool)> completion) {
    check(CheckKind::Automatic, std::move(completion));
}

void HotUpdate::downloadLatest() {
    check(CheckKind::Manual, {});
}

void HotUpdate::check(CheckKind kind, std::function<void(bool)> completion) {
    if (m_checkRunning) {
        // A second check would fetch and apply the same files again and reload the page twice.
        // The user's own check is not lost: it runs, with its own rules, once this one ends.
        if (kind == CheckKind::Manual && m_runningKind == CheckKind::Automatic)
            m_manualAfter = true;
        else if (currentChannel() != m_checkChannel)
            m_checkAgain = true;
        if (completion) m_mainQueue.post([completion = std::move(completion)] { completion(false); });
        return;
    }
    m_checkRunning = true;
    m_runningKind = kind;
    m_checkChannel = currentChannel();
    setStatus(kind == CheckKind::Automatic ? "检查更新中…（" + currentChannel() + "）" : "手动检查更新…");
    HttpRequest request;
    request.url = manifestURL();
    request.headers["User-Agent"] = std::string("BrevalonApp/") + appVersion;
    request.bypassCache = true;
    request.timeLimit = m_options.manifestTimeLimit;
    request.maxBodyBytes = manifestMaxBytes;

    std::weak_ptr<HotUpdate> weak = weak_from_this();
    std::function<void(bool)> finished = [weak, completion = std::move(completion)](bool applied) {
        if (auto self = weak.lock()) self->checkFinished();
        if (completion) completion(applied);
    };
    auto fetch = std::make_shared<ManifestFetch>();
    fetch->channel = m_checkChannel;
    // The signature is asked for once the manifest is in, so it comes over the manifest's
    // connection: every new TLS connection costs the main thread a read of the system's whole
    // trust store (several milliseconds), more than the round trip an overlap would save.
    // A manifest without a body is judged without one.
    std::optional<HttpRequest> signature;
    if (m_trust.signingRequired()) {
        signature = request;
        signature->url += ".sig";
        signature->maxBodyBytes = signatureMaxBytes;
    }
    m_http.get(request, [weak, kind, fetch, signature = std::move(signature),
                         finished = std::move(finished)](HttpResponse response) mutable {
        fetch->manifest = std::move(response);
        auto self = weak.lock();
        if (!self) return;
        if (!signature || !fetch->manifest.body) return self->judgeManifest(kind, *fetch, std::move(finished));
        self->m_http.get(*signature,
                         [weak, kind, fetch, finished = std::move(finished)](HttpResponse response) mutable {
                             fetch->signature = std::move(response);
                             if (auto self = weak.lock()) self->judgeManifest(kind, *fetch, std::move(finished));
                         });
    });
}

void HotUpdate::checkFinished() {
    m_checkRunning = false;
    // A manual check reads the channel in force when it starts, so it also covers a switch.
    if (std::exchange(m_manualAfter, false)) {
        m_checkAgain = false;
        downloadLatest();
        return;
    }
    if (!std::exchange(m_checkAgain, false)) return;
    checkForUpdate();
}

void HotUpdate::judgeManifest(CheckKind kind, const ManifestFetch& fetch, std::function<void(bool)> completion) {
    const bool automatic = kind == CheckKind::Automatic;
    const HttpResponse& response = fetch.manifest;
    auto finish = [&completion](bool applied) {
        if (completion) completion(applied);
    };
    // The manual check does not tell a transfer error from a missing body; an error status
    // is a missing body to both.
    if (automatic && response.error && *response.error != HttpErrorKind::BadStatus) {
        setStatus("检查失败：" + std::string(describeHttpError(*response.error)));
        return finish(false);
    }
    // With a key provisioned only the exact bytes the publisher signed are read at all.
    if (m_trust.signingRequired() && response.body) {
        const auto& signature = fetch.signature;
        if (auto refusal = m_trust.verify(*response.body, signature ? signature->body : std::nullopt)) {
            setStatus("检查失败：" + std::string(refusalReason(*refusal, UpdateDocument::manifest)));
            return finish(false);
        }
    }
    auto manifest = response.body ? Manifest::parse(*response.body) : Result<Manifest>(Error::format("no body"));
    if (!manifest) {
        setStatus(automatic ? "更新清单格式错误" : "检查失败");
        return finish(false);
    }
    // Nothing of a manifest that is not the current one for this channel is taken, not even its notes.
    if (auto refusal = manifestRefusal(fetch, *manifest)) {
        setStatus(*refusal);
        return finish(false);
    }

    // A forced release acts once, with a sequence higher than any this channel accepted before:
    // served again, or after a newer one, it cannot put its page back. Its sequence is recorded
    // once it has been applied, so that an apply that failed is tried again.
    const auto& sequence = manifest->stamp.sequence;
    const auto accepted = m_trust.acceptedSequence(UpdateDocument::manifest, fetch.channel);
    const bool forced = manifest->forced() && (!sequence || !accepted || *sequence > *accepted);
    if (sequence && !forced) m_trust.accept(UpdateDocument::manifest, fetch.channel, *sequence);

    mergeHistory(*manifest);

    // A status the package step sets is the news of this check, so the up-to-date text must not hide it.
    bool packageStatusSet = false;
    if (manifest->ipa && isNewer(manifest->ipa->version, appVersion)) {
        m_pendingIPA = manifest->ipa;
        publish();
        if (!automatic || autoDownload()) {
            packageStatusSet = startPackageDownload(*manifest->ipa);
        } else {
            setStatus("发现原生新版 v" + manifest->ipa->version + "，可在设置中手动更新");
            packageStatusSet = true;
        }
    }

    if (!isNewer(manifest->version, m_localVersion) && !forced) {
        if (!packageStatusSet) setStatus(upToDateStatus());
        return finish(false);
    }
    // A version that once failed to start stays out, forced or not; a newer one is taken as usual.
    auto blocked = blockedVersions();
    if (std::find(blocked.begin(), blocked.end(), manifest->version) != blocked.end()) {
        if (!packageStatusSet) setStatus("已跳过 v" + manifest->version + "：该版本曾未能启动");
        return finish(false);
    }

    std::weak_ptr<HotUpdate> weak = weak_from_this();
    applyManifest(*manifest, [weak, automatic, channel = fetch.channel,
                              forcedSequence = forced ? sequence : std::nullopt, version = manifest->version,
                              notes = manifest->notes.value_or(""), completion = std::move(completion)](bool applied) {
        auto self = weak.lock();
        if (applied && self) {
            if (forcedSequence) self->m_trust.accept(UpdateDocument::manifest, channel, *forcedSequence);
            if (automatic)
                self->m_notifications.post(notifications::hotUpdateAutoApplied,
                                           TextMap{{"version", version}, {"notes", notes}});
        }
        if (completion) completion(applied);
    });
}

std::optional<std::string> HotUpdate::manifestRefusal(const ManifestFetch& fetch, const Manifest& manifest) const {
    auto refusal = m_trust.judge(UpdateDocument::manifest, manifest.stamp, fetch.channel);
    // Under a key the signature must reach every file the release names.
    if (!refusal && m_trust.signingRequired() && !manifest.namesEveryDigest()) refusal = TrustRefusal::missingDigest;
    if (!refusal) return std::nullopt;
    return "检查失败：" + std::string(refusalReason(*refusal, UpdateDocument::manifest));
}

void HotUpdate::mergeHistory(const Manifest& manifest) {
    std::vector<ReleaseEntry> merged;
    if (manifest.notesList && !manifest.notesList->empty()) {
        merged = *manifest.notesList;
    } else if (manifest.notes && !manifest.notes->empty()) {
        merged.push_back({manifest.version, *manifest.notes, manifest.publishedAt.value_or(""), currentChannel()});
        for (const auto& entry : m_history)
            if (entry.version != manifest.version) merged.push_back(entry);
    } else {
        return;
    }
    m_history = std::move(merged);
    std::string encoded = compactJson(encodeReleaseEntries(m_history));
    m_settings.setValue(historyKey, SettingValue{Bytes(encoded.begin(), encoded.end())});
    publish();
}

// MARK: applying board files

void HotUpdate::applyManifest(const Manifest& manifest, std::function<void(bool)> completion) {
    setStatus("下载 v" + manifest.version + "…");
    auto state = std::make_shared<ApplyState>();
    std::weak_ptr<HotUpdate> weak = weak_from_this();
    auto finish = [weak, version = manifest.version, state, completion = std::move(completion)] {
        if (auto self = weak.lock()) self->finishApply(version, *state, completion);
    };
    // The page and its configuration are fetched side by side; both addresses are taken now, so
    // a channel switched meanwhile cannot mix two channels' files.
    const auto channelBase = m_base + "/" + currentChannel() + "/";
    auto group = std::make_shared<DispatchGroup>(m_mainQueue);
    auto leave = [group] { group->leave(); };
    if (manifest.board) {
        group->enter();
        fetchBoardFile(channelBase + *manifest.board, true, manifest.boardSHA256, state, leave);
    }
    if (manifest.config) {
        group->enter();
        fetchBoardFile(channelBase + *manifest.config, false, manifest.configSHA256, state, leave);
    }
    group->notify(std::move(finish));
}

void HotUpdate::fetchBoardFile(const std::string& url, bool pageFile, const std::optional<std::string>& digest,
                               std::shared_ptr<ApplyState> state, std::function<void()> then) {
    HttpRequest request;
    request.url = url;
    request.timeLimit = m_options.boardFileTimeLimit;
    request.maxBodyBytes = boardFileMaxBytes;
    request.digest = digest.has_value();
    if (!isFormableHttpURL(request.url)) {
        if (pageFile) state->pageRefused = true;
        return then();
    }
    m_http.get(request, [pageFile, digest, state, then = std::move(then)](HttpResponse response) {
        auto& body = response.body;
        bool usable = body && isValidUtf8(*body) && (!pageFile || body->find(pageMarker) != std::string::npos);
        // A file that is not what the manifest promised was changed on the way or on the server.
        if (usable && digest && !(response.sha256 && matchesDigest(*response.sha256, *digest))) {
            state->digestMismatch = true;
            usable = false;
        }
        if (pageFile) {
            state->pageRefused = !usable;
            if (usable) state->page = std::move(body);
        } else if (usable) {
            state->config = std::move(body);
        }
        then();
    });
}

void HotUpdate::finishApply(const std::string& version, ApplyState& state,
                            const std::function<void(bool)>& completion) {
    auto done = [&completion](bool applied) {
        if (completion) completion(applied);
    };
    // A file that fails its digest taints the release: nothing of it is written.
    if (state.digestMismatch) {
        setStatus("检查失败：" + std::string(describeHttpError(HttpErrorKind::DigestMismatch)));
        return done(false);
    }
    // A release is applied whole or not at all: a configuration never goes in under a page
    // it was not published with.
    if (state.pageRefused) {
        setStatus("下载失败，保留当前版本");
        return done(false);
    }
    std::optional<std::string> folder;
    if (state.page || state.config) {
        // A release that brings one file keeps the other as it is now.
        auto page = state.page ? state.page : currentFile(HotRelease::pageName);
        auto config = state.config ? state.config : currentFile(HotRelease::configName);
        auto staged = page ? m_release.stage(*page, config) : Result<std::string>(Error::io("no page to keep"));
        if (!staged) {
            logFailure(staged.error(), "writing the downloaded release");
            setStatus(writeFailedStatus);
            return done(false);
        }
        folder = std::move(staged).value();
    }
    // The one commit point: the record names the new release, its version and the one before it.
    if (auto committed = m_release.commit(recordFor(version, folder, false)); !committed) {
        logFailure(committed, "recording the downloaded release");
        m_release.tidy();  // the staged folder
        setStatus(writeFailedStatus);
        return done(false);
    }
    clearMarker();  // it spoke of the release before
    setLevel(PageLevel::Current);
    // The channel is read now, not when the apply began: a switch meanwhile names the new one.
    setLocalVersion(version, true);
    setStatus("已更新至 v" + version + "（" + currentChannel() + "）");
    m_notifications.post(notifications::hotUpdateApplied, version);
    done(true);
}

HotRelease::Record HotUpdate::recordFor(const std::string& version, std::optional<std::string> folder,
                                        bool proven) const {
    const auto& record = m_release.record();
    HotRelease::Entry before = record ? record->current : HotRelease::Entry{m_localVersion, std::nullopt, true};
    if (!folder) {
        // Nothing new to load: the same files under the new version, as proven as they were.
        folder = before.folder;
        proven = before.proven;
    }
    return {currentChannel(), {version, folder, proven}, before};
}

// A file of the release in use: the downloaded one's, or the built-in page's.
std::optional<std::string> HotUpdate::currentFile(const char* name) const {
    const auto& record = m_release.record();
    if (record && record->current.folder) return m_files.read(m_release.folderPath(*record->current.folder) / name);
    auto builtIn = m_options.builtInBoardDirectory / name;
    return m_files.exists(builtIn) ? m_files.read(builtIn) : std::nullopt;
}

// MARK: judging starts

void HotUpdate::pageLoadStarted(const std::filesystem::path& page) {
    m_watch.loadStarted();
    m_watchedLevel = page == boardPageURL() ? m_level : PageLevel::BuiltIn;
    // A new page is under watch from before its load to "ready": a start that ends meanwhile,
    // by whatever route, counts against it at the next one.
    const HotRelease::Entry* entry = entryAt(m_watchedLevel);
    if (m_watchedLevel == PageLevel::Current && entry && entry->folder && !entry->proven) {
        auto marker = readMarker();
        int failed = marker && marker->version == entry->version ? marker->failedStarts : 0;
        writeMarker({entry->version, failed, true});
    }
}

void HotUpdate::pageDocumentLoaded() {
    m_watch.documentLoaded();
}

void HotUpdate::pageResponsivenessChanged(bool responsive) {
    m_watch.responsivenessChanged(responsive);
}

void HotUpdate::pageReady() {
    m_watch.ready();
    if (m_watchedLevel == PageLevel::Current) markProven();
}

void HotUpdate::pageProcessEnded() {
    m_watch.processEnded();
}

// The page in use started on this device: from now on only a crash before "ready" counts
// against it, and its failed starts begin again from none.
void HotUpdate::markProven() {
    const auto& record = m_release.record();
    if (record && record->current.folder && !record->current.proven) {
        auto proven = *record;
        proven.current.proven = true;
        logFailure(m_release.commit(proven), "noting that the downloaded page started");
    }
    clearMarker();
}

void HotUpdate::pageFailed(PageWatch::Failure failure, bool beforeReady) {
    const bool crashed = failure == PageWatch::Failure::Crashed;
    const HotRelease::Entry* entry = entryAt(m_watchedLevel);
    const bool downloaded = entry && entry->folder;
    const bool restartable = ++m_restarts <= restartsPerStart;
    // The built-in page is the last resort: loaded again, never given up.
    if (!downloaded) {
        if (restartable) return restartPage();
        std::fprintf(stderr, "hot update: the built-in page keeps failing; it is left as it is\n");
        return;
    }
    // A page that has started on this device is slow or stuck because of the device or this
    // run, not because of itself: it is loaded again, and never given up for that.
    if (beforeReady && entry->proven && !crashed) {
        if (restartable) restartPage();
        return;
    }
    // After "ready" a crash or a hang is loaded again; one that keeps coming counts.
    if (!beforeReady && restartable) return restartPage();
    std::string version = entry->version;
    if (m_watchedLevel == PageLevel::Current) return failedStart(version);
    // The page kept from before failed too: the built-in one is the last resort.
    fallBack(PageLevel::BuiltIn, version, false);
}

void HotUpdate::restartPage() {
    std::fprintf(stderr, "hot update: the board page stopped working; it is loaded again\n");
    m_notifications.post(notifications::boardRestart);
}

// One failed start of the release in use. The first of a run puts the page before it back for
// the rest of this start, and the next start tries it again; the last one gives it up for good.
void HotUpdate::failedStart(const std::string& version) {
    auto marker = readMarker();
    int failed = marker && marker->version == version ? marker->failedStarts : 0;
    if (!std::exchange(m_startCounted, true)) ++failed;
    if (failed >= failedStartsToBlock) return rollBackForGood(version);
    writeMarker({version, failed, false});
    fallBack(PageLevel::Previous, version, false);
}

void HotUpdate::fallBack(PageLevel to, const std::string& failed, bool forGood) {
    setLevel(to);
    m_restarts = 0;
    if (forGood)
        setStatus("已回退：v" + failed + " 未能启动，已恢复上一版本");
    else
        setStatus("v" + failed + " 本次未能启动，已暂时换回上一版本");
    m_notifications.post(notifications::hotUpdateRolledBack, failed);
}

// The release before the failed one becomes the one in use (the built-in page when there was
// none), in one commit; the failed version is never applied again on this channel.
void HotUpdate::rollBackForGood(const std::string& failed) {
    auto blocked = blockedVersions();
    if (std::find(blocked.begin(), blocked.end(), failed) == blocked.end()) blocked.push_back(failed);
    setBlocked(std::move(blocked));
    clearMarker();
    const auto& record = m_release.record();
    std::optional<HotRelease::Record> back;
    if (record && record->previous && record->previous->folder)
        back = HotRelease::Record{record->channel, *record->previous, std::nullopt};
    std::string version = back ? back->current.version : std::string(builtInVersion);
    if (auto committed = m_release.commit(back); !committed) {
        // The failed release stays on disk: this start, and each next one, shows the built-in page.
        logFailure(committed, "putting the release before a failed one back");
        setLevel(PageLevel::BuiltIn);
    } else {
        setLevel(PageLevel::Current);
    }
    setLocalVersion(version, true);
    fallBack(m_level, failed, true);
}

// The last start ended while a new page was under watch: whatever ended it, that start failed.
void HotUpdate::judgeEndedStart() {
    auto marker = readMarker();
    const auto& record = m_release.record();
    if (!marker) return;
    if (!record || record->current.version != marker->version || !record->current.folder) return clearMarker();
    if (!marker->underWatch) return;
    int failed = marker->failedStarts + 1;
    std::fprintf(stderr, "hot update: the last start of v%s ended before its page was ready\n",
                 marker->version.c_str());
    if (failed >= failedStartsToBlock) return rollBackForGood(marker->version);
    writeMarker({marker->version, failed, false});
}

std::optional<HotUpdate::StartMarker> HotUpdate::readMarker() const {
    if (!m_files.exists(markerFile())) return std::nullopt;
    auto text = m_files.read(markerFile());
    auto json = text ? parseJson(*text) : Result<Json>(Error::io("unreadable"));
    if (!json || !json->is_object()) return std::nullopt;
    auto version = requiredString(*json, "version");
    auto failed = requiredInt64(*json, "failedStarts");
    auto underWatch = requiredBool(*json, "underWatch");
    if (!version || !failed || !underWatch || *failed < 0 || *failed > failedStartsToBlock) return std::nullopt;
    return StartMarker{std::move(version).value(), static_cast<int>(*failed), *underWatch};
}

void HotUpdate::writeMarker(const StartMarker& marker) {
    Json json{{"version", marker.version}, {"failedStarts", marker.failedStarts}, {"underWatch", marker.underWatch}};
    logFailure(m_files.writeAtomic(markerFile(), compactJson(json) + "\n"), "writing the start marker");
}

void HotUpdate::clearMarker() {
    if (m_files.exists(markerFile())) logFailure(m_files.removeAll(markerFile()), "removing the start marker");
}

void HotUpdate::setLevel(PageLevel level) {
    m_level = level;
    if (level == PageLevel::Current) m_startCounted = false;
}

std::vector<std::string> HotUpdate::blockedVersions() const {
    return m_settings.textList(blockedKeyPrefix + currentChannel()).value_or(TextList{});
}

void HotUpdate::setBlocked(std::vector<std::string> versions) {
    if (versions.size() > blockedVersionsKept)
        versions.erase(versions.begin(), versions.end() - static_cast<std::ptrdiff_t>(blockedVersionsKept));
    m_settings.setValue(blockedKeyPrefix + currentChannel(), SettingValue{std::move(versions)});
}

void HotUpdate::clearBlocked(const std::string& channel) {
    m_settings.remove(blockedKeyPrefix + channel);
}

// MARK: falling back

// Package downloads cut short by the end of a process leave their temporary files.
void HotUpdate::removePartialDownloads() {
    std::vector<std::filesystem::path> partial;
    m_files.walk(m_dir, [&](const std::filesystem::path& path, std::optional<std::int64_t>) {
        if (path.parent_path() == m_dir && path.filename().string().rfind(Http::downloadPrefix, 0) == 0)
            partial.push_back(path);
    });
    for (const auto& path : partial) logFailure(m_files.removeAll(path), "removing a partial download");
}

void HotUpdate::removeHotFiles() {
    if (auto removed = m_release.commit(std::nullopt); !removed) {
        logFailure(removed, "removing the downloaded page");
        setLevel(PageLevel::BuiltIn);  // for this start at least
    } else {
        setLevel(PageLevel::Current);
    }
    clearMarker();
}

void HotUpdate::restoreBuiltIn() {
    removeHotFiles();
    clearBlocked(currentChannel());
    setLocalVersion(builtInVersion, true);
    setStatus("已恢复内置版本");
}

void HotUpdate::setChannel(const std::string& channel) {
    clearBlocked(currentChannel());
    clearBlocked(channel);
    m_settings.setValue(channelKey, SettingValue{channel});
    // The switch removes the hot files, so the built-in page is what is in use from here on;
    // recording its version lets the check below fetch anything newer the channel has.
    setLocalVersion(builtInVersion, true);
    removeHotFiles();
    checkForUpdate();
}

// MARK: installer packages

void HotUpdate::downloadPackage(const IPAInfo& package) {
    startPackageDownload(package);
}

bool HotUpdate::startPackageDownload(const IPAInfo& package) {
    // The version names a file in the hot directory; one that could reach outside it, or
    // that no file system would take, is refused as silently as an unusable address.
    std::string targetName = "Brevalon_" + package.version + ".ipa";
    // Only https: the package is the one thing the user is asked to install.
    if (!isFormableHttpsURL(package.url) || !isSafeFileName(targetName)) return false;
    m_ipaTargetName = targetName;
    auto target = m_dir / targetName;
    if (m_files.exists(target)) {
        m_ipaDownloadedURL = target;
        publish();
        return false;
    }
    setStatus("后台下载原生安装包 v" + package.version + "…");
    // A check that finds the package on its way joins that download.
    if (std::find(m_packagesInFlight.begin(), m_packagesInFlight.end(), targetName) != m_packagesInFlight.end())
        return true;
    m_packagesInFlight.push_back(targetName);
    HttpRequest request;
    request.url = package.url;
    request.stallLimit = m_options.packageStallLimit;
    request.minimumRate = m_options.packageRateFloor;
    request.rateGrace = m_options.packageRateGrace;
    request.maxBodyBytes = m_options.packageMaxBytes;
    std::weak_ptr<HotUpdate> weak = weak_from_this();
    // Each download keeps the name it started with, so two versions in flight land apart.
    m_http.download(request, m_dir, [weak, targetName, digest = package.sha256](HttpDownload download) {
        if (auto self = weak.lock()) self->packageFinished(targetName, digest, download);
    });
    return true;
}

void HotUpdate::packageFinished(const std::string& targetName, const std::optional<std::string>& digest,
                                const HttpDownload& download) {
    std::erase(m_packagesInFlight, targetName);
    // Whatever failed (an error page too), no file is in place, so the next check that sees
    // the package starts again; the status says why this one did not arrive.
    if (!download.file) {
        setStatus("安装包下载失败：" + std::string(describeHttpError(download.error.value_or(HttpErrorKind::Network))));
        return;
    }
    // The transport digests the body as it arrives: a package of a gigabyte is never read
    // again, on this thread or any other.
    if (digest) {
        if (!download.sha256 || !matchesDigest(*download.sha256, *digest)) {
            logFailure(m_files.removeAll(*download.file), "removing a refused package");
            setStatus("安装包下载失败：" + std::string(describeHttpError(HttpErrorKind::DigestMismatch)));
            return;
        }
    }
    auto target = m_dir / targetName;
    logFailure(m_files.removeAll(target), "removing an earlier package");
    if (!m_files.move(*download.file, target)) {
        logFailure(m_files.removeAll(*download.file), "removing a package that could not be moved");
        setStatus("安装包下载失败：无法把安装包移入更新目录");
        return;
    }
    m_ipaDownloadedURL = target;
    setStatus("原生安装包已下载，可一键安装");
    m_notifications.post(notifications::ipaDownloaded, target);
}

void HotUpdate::clearDownloadedPackage() {
    m_ipaDownloadedURL.reset();
    publish();
}

}  // namespace brevalon
