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
// Every genuine page defines the objects the shell calls under this prefix.
constexpr const char* pageMarker = "__brevalon";
constexpr const char* hotPageName = "board.html";
constexpr const char* hotConfigName = "config.json";
// The page and configuration in use before the newest apply, kept for a rollback.
constexpr const char* previousPageName = "board.previous.html";
constexpr const char* previousConfigName = "config.previous.json";
// The version of the kept page; absent when the built-in page was in use before the apply.
constexpr const char* previousVersionKey = "hot.previousVersion";
constexpr const char* blockedKeyPrefix = "hot.blocked.";

constexpr const char* writeFailedStatus = "写入失败，保留当前版本";

bool matchesDigest(std::string_view bytes, const std::string& expected) {
    Digest256 digest = sha256(bytes);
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

// The manifest and, with a public key, its signature, fetched side by side.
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
      m_status("未检查") {
    m_dir = m_files.appSupportDirectory() / build::dataFolderName / "hot";
    m_files.createDirectories(m_dir);  // when this fails, later writes fail too and the built-in page stays
    // Board files whose download was being written when the process died leave their temporaries.
    for (const char* name : {hotPageName, hotConfigName, previousPageName, previousConfigName})
        m_files.removeStaleTemporaries(m_dir / name);
    removePartialDownloads();
    m_localVersion = m_settings.text(localVersionKey()).value_or(builtInVersion);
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
    return hasHotBoard() && !m_hotPageDisabled ? m_dir / hotPageName : m_options.builtInBoardDirectory / hotPageName;
}

bool HotUpdate::hasHotBoard() const {
    return m_files.exists(m_dir / hotPageName);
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
        if (currentChannel() != m_checkChannel) m_checkAgain = true;
        if (completion) m_mainQueue.post([completion = std::move(completion)] { completion(false); });
        return;
    }
    m_checkRunning = true;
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
    auto group = std::make_shared<DispatchGroup>(m_mainQueue);
    group->enter();
    m_http.get(request, [fetch, group](HttpResponse response) {
        fetch->manifest = std::move(response);
        group->leave();
    });
    if (m_trust.signingRequired()) {
        HttpRequest signature = request;
        signature.url += ".sig";
        signature.maxBodyBytes = signatureMaxBytes;
        group->enter();
        m_http.get(signature, [fetch, group](HttpResponse response) {
            fetch->signature = std::move(response);
            group->leave();
        });
    }
    group->notify([weak, kind, fetch, finished = std::move(finished)]() mutable {
        if (auto self = weak.lock()) self->judgeManifest(kind, *fetch, std::move(finished));
    });
}

void HotUpdate::checkFinished() {
    m_checkRunning = false;
    if (!m_checkAgain) return;
    m_checkAgain = false;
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
    auto group = std::make_shared<DispatchGroup>(m_mainQueue);
    auto state = std::make_shared<ApplyState>();
    if (manifest.board) fetchBoardFile(*manifest.board, true, manifest.boardSHA256, state, group);
    if (manifest.config) fetchBoardFile(*manifest.config, false, manifest.configSHA256, state, group);
    std::weak_ptr<HotUpdate> weak = weak_from_this();
    group->notify([weak, version = manifest.version, state, completion = std::move(completion)] {
        if (auto self = weak.lock()) self->finishApply(version, *state, completion);
    });
}

void HotUpdate::fetchBoardFile(const std::string& relativePath, bool pageFile, const std::optional<std::string>& digest,
                               std::shared_ptr<ApplyState> state, std::shared_ptr<DispatchGroup> group) {
    group->enter();
    HttpRequest request;
    request.url = m_base + "/" + currentChannel() + "/" + relativePath;
    request.timeLimit = m_options.boardFileTimeLimit;
    request.maxBodyBytes = boardFileMaxBytes;
    if (!isFormableHttpURL(request.url)) {
        if (pageFile) state->pageRefused = true;
        group->leave();
        return;
    }
    m_http.get(request, [pageFile, digest, state, group](HttpResponse response) {
        auto& body = response.body;
        bool usable = body && isValidUtf8(*body) && (!pageFile || body->find(pageMarker) != std::string::npos);
        // A file that is not what the manifest promised was changed on the way or on the server.
        if (usable && digest && !matchesDigest(*body, *digest)) {
            state->digestMismatch = true;
            usable = false;
        }
        if (pageFile) {
            state->pageRefused = !usable;
            if (usable) state->page = std::move(body);
        } else if (usable) {
            state->config = std::move(body);
        }
        group->leave();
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
    // The page in use is kept before anything of a release that will be applied replaces it.
    if (!state.pageRefused) keepPrevious();
    // A configuration file is written even when its page was refused.
    if (state.config) m_files.writeAtomic(m_dir / hotConfigName, *state.config);
    if (state.pageRefused) {
        setStatus("下载失败，保留当前版本");
        return done(false);
    }
    if (state.page && !m_files.writeAtomic(m_dir / hotPageName, *state.page)) {
        setStatus(writeFailedStatus);
        return done(false);
    }
    m_hotPageDisabled = false;
    // The channel is read now, not when the apply began: a switch meanwhile names the new one.
    setLocalVersion(version, true);
    setStatus("已更新至 v" + version + "（" + currentChannel() + "）");
    m_notifications.post(notifications::hotUpdateApplied, version);
    done(true);
}

// MARK: rollback

void HotUpdate::keepPrevious() {
    const auto previousPage = m_dir / previousPageName;
    const auto previousConfig = m_dir / previousConfigName;
    auto page = hasHotBoard() && !m_hotPageDisabled ? m_files.read(m_dir / hotPageName) : std::nullopt;
    if (!page || !m_files.writeAtomic(previousPage, *page)) {
        // The built-in page was in use (or the hot one cannot be kept): a rollback goes there.
        m_files.removeAll(previousPage);
        m_files.removeAll(previousConfig);
        m_settings.remove(previousVersionKey);
        return;
    }
    auto config = m_files.read(m_dir / hotConfigName);
    if (!config || !m_files.writeAtomic(previousConfig, *config)) m_files.removeAll(previousConfig);
    m_settings.setValue(previousVersionKey, SettingValue{m_localVersion});
}

void HotUpdate::pageLoadStarted(const std::filesystem::path& page) {
    const std::uint64_t generation = ++m_loadGeneration;
    // The built-in page is the last resort: it is never watched, so a rollback cannot loop.
    m_watching = page == m_dir / hotPageName;
    if (!m_watching) return;
    std::weak_ptr<HotUpdate> weak = weak_from_this();
    m_mainQueue.postAfter(m_options.readyTimeLimit, [weak, generation] {
        auto self = weak.lock();
        if (self && self->m_watching && self->m_loadGeneration == generation) self->rollBack();
    });
}

void HotUpdate::pageReady() {
    m_watching = false;
}

void HotUpdate::pageProcessEnded() {
    if (m_watching) rollBack();
}

void HotUpdate::rollBack() {
    m_watching = false;
    if (!hasHotBoard() || m_hotPageDisabled) return;
    const std::string failed = m_localVersion;
    auto blocked = blockedVersions();
    if (std::find(blocked.begin(), blocked.end(), failed) == blocked.end()) blocked.push_back(failed);
    setBlocked(std::move(blocked));

    const auto previousPage = m_dir / previousPageName;
    const auto previousConfig = m_dir / previousConfigName;
    auto previousVersion = m_settings.text(previousVersionKey);
    bool restored = false;
    if (previousVersion && m_files.exists(previousPage)) {
        restored = m_files.exists(previousConfig) ? m_files.move(previousConfig, m_dir / hotConfigName)
                                                  : m_files.removeAll(m_dir / hotConfigName);
        restored = restored && m_files.move(previousPage, m_dir / hotPageName);
    }
    // The kept page is used once: should it fail as well, the next rollback ends at the built-in one.
    m_files.removeAll(previousPage);
    m_files.removeAll(previousConfig);
    m_settings.remove(previousVersionKey);
    if (restored) {
        setLocalVersion(*previousVersion, true);
    } else {
        removeHotFiles();
        m_hotPageDisabled = hasHotBoard();
        setLocalVersion(builtInVersion, true);
    }
    setStatus("已回退：v" + failed + " 未能启动，已恢复上一版本");
    m_notifications.post(notifications::hotUpdateRolledBack, failed);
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
    for (const auto& path : partial) m_files.removeAll(path);
}

void HotUpdate::removeHotFiles() {
    for (const char* name : {hotPageName, hotConfigName, previousPageName, previousConfigName})
        m_files.removeAll(m_dir / name);
    m_settings.remove(previousVersionKey);
    m_hotPageDisabled = hasHotBoard();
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
    HttpRequest request;
    request.url = package.url;
    request.stallLimit = m_options.packageStallLimit;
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
    // Whatever failed (an error page too), no file is in place, so the next check that sees
    // the package starts again; the status says why this one did not arrive.
    if (!download.file) {
        setStatus("安装包下载失败：" + std::string(describeHttpError(download.error.value_or(HttpErrorKind::Network))));
        return;
    }
    if (digest) {
        auto actual = m_files.sha256(*download.file);
        if (!actual || lowerHex(*actual) != *digest) {
            m_files.removeAll(*download.file);
            setStatus("安装包下载失败：" + std::string(describeHttpError(HttpErrorKind::DigestMismatch)));
            return;
        }
    }
    auto target = m_dir / targetName;
    m_files.removeAll(target);
    if (!m_files.move(*download.file, target)) {
        m_files.removeAll(*download.file);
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
