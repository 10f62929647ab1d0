#include "update/hot_update.h"

#include "base/dispatch_group.h"
#include "base/notification_center.h"
#include "base/url.h"
#include "base/utf8.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/main_queue.h"
#include "platform/platform.h"
#include "platform/settings.h"
#include "posix/web_directory.h"
#include "update/update_server.h"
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

}  // namespace

std::shared_ptr<HotUpdate> HotUpdate::create(Dependencies dependencies, Options options) {
    return std::make_shared<HotUpdate>(dependencies, std::move(options));
}

HotUpdate& HotUpdate::shared() {
    static std::shared_ptr<HotUpdate> engine = [] {
        const Platform& platform = Platform::current();
        return create({*platform.settings, *platform.files, *platform.http, *platform.mainQueue,
                       NotificationCenter::defaultCenter()},
                      {updateServerBase(), builtInWebDirectory()});
    }();
    return *engine;
}

HotUpdate::HotUpdate(Dependencies dependencies, Options options)
    : m_settings(dependencies.settings),
      m_files(dependencies.files),
      m_http(dependencies.http),
      m_mainQueue(dependencies.mainQueue),
      m_notifications(dependencies.notifications),
      m_options(std::move(options)),
      m_base(withoutTrailingSlash(m_options.baseURL)),
      m_status("未检查") {
    m_dir = m_files.appSupportDirectory() / "Brevalon" / "hot";
    m_files.createDirectories(m_dir);  // when this fails, later writes fail too and the built-in page stays
    // Board files whose download was being written when the process died leave their temporaries.
    for (const char* name : {hotPageName, hotConfigName}) m_files.removeStaleTemporaries(m_dir / name);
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
    return hasHotBoard() ? m_dir / hotPageName : m_options.builtInBoardDirectory / hotPageName;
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
    setStatus(kind == CheckKind::Automatic ? "检查更新中…（" + currentChannel() + "）" : "手动检查更新…");
    HttpRequest request;
    request.url = manifestURL();
    request.headers["User-Agent"] = std::string("BrevalonApp/") + appVersion;
    request.bypassCache = true;
    request.timeLimit = m_options.manifestTimeLimit;
    request.maxBodyBytes = manifestMaxBytes;
    std::weak_ptr<HotUpdate> weak = weak_from_this();
    m_http.get(request, [weak, kind, completion = std::move(completion)](HttpResponse response) mutable {
        if (auto self = weak.lock()) self->judgeManifest(kind, response, std::move(completion));
    });
}

void HotUpdate::judgeManifest(CheckKind kind, const HttpResponse& response, std::function<void(bool)> completion) {
    const bool automatic = kind == CheckKind::Automatic;
    auto finish = [&completion](bool applied) {
        if (completion) completion(applied);
    };
    // The manual check does not tell a transfer error from a missing body; an error status
    // is a missing body to both.
    if (automatic && response.error && *response.error != HttpErrorKind::BadStatus) {
        setStatus("检查失败：" + std::string(describeHttpError(*response.error)));
        return finish(false);
    }
    auto manifest = response.body ? Manifest::parse(*response.body) : Result<Manifest>(Error::format("no body"));
    if (!manifest) {
        setStatus(automatic ? "更新清单格式错误" : "检查失败");
        return finish(false);
    }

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

    if (!isNewer(manifest->version, m_localVersion) && !manifest->forced()) {
        if (!packageStatusSet) setStatus(upToDateStatus());
        return finish(false);
    }

    if (!automatic) return applyManifest(*manifest);
    std::weak_ptr<HotUpdate> weak = weak_from_this();
    applyManifest(*manifest, [weak, version = manifest->version, notes = manifest->notes.value_or(""),
                              completion = std::move(completion)](bool applied) {
        auto self = weak.lock();
        if (applied && self)
            self->m_notifications.post(notifications::hotUpdateAutoApplied,
                                       TextMap{{"version", version}, {"notes", notes}});
        if (completion) completion(applied);
    });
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
    auto success = std::make_shared<bool>(true);
    if (manifest.board) fetchBoardFile(*manifest.board, hotPageName, true, success, group);
    if (manifest.config) fetchBoardFile(*manifest.config, hotConfigName, false, success, group);
    std::weak_ptr<HotUpdate> weak = weak_from_this();
    group->notify([weak, version = manifest.version, success, completion = std::move(completion)] {
        if (auto self = weak.lock()) self->finishApply(version, *success, completion);
    });
}

void HotUpdate::fetchBoardFile(const std::string& relativePath, const std::string& localName, bool pageFile,
                               std::shared_ptr<bool> success, std::shared_ptr<DispatchGroup> group) {
    group->enter();
    HttpRequest request;
    request.url = m_base + "/" + currentChannel() + "/" + relativePath;
    request.timeLimit = m_options.boardFileTimeLimit;
    request.maxBodyBytes = boardFileMaxBytes;
    if (!isFormableHttpURL(request.url)) {
        if (pageFile) *success = false;
        group->leave();
        return;
    }
    std::weak_ptr<HotUpdate> weak = weak_from_this();
    m_http.get(request, [weak, localName, pageFile, success, group](HttpResponse response) {
        const auto& body = response.body;
        bool usable = body && isValidUtf8(*body) && (!pageFile || body->find(pageMarker) != std::string::npos);
        // Each file is written as soon as it passes, whatever becomes of the other one;
        // a failed write leaves the previous file and does not fail the apply.
        if (auto self = weak.lock(); self && usable) self->m_files.writeAtomic(self->m_dir / localName, *body);
        if (pageFile && !usable) *success = false;
        group->leave();
    });
}

void HotUpdate::finishApply(const std::string& version, bool success, const std::function<void(bool)>& completion) {
    if (success) {
        // The channel is read now, not when the apply began: a switch meanwhile names the new one.
        setLocalVersion(version, true);
        setStatus("已更新至 v" + version + "（" + currentChannel() + "）");
        m_notifications.post(notifications::hotUpdateApplied, version);
    } else {
        setStatus("下载失败，保留当前版本");
    }
    if (completion) completion(success);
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
    m_files.removeAll(m_dir / hotPageName);
    m_files.removeAll(m_dir / hotConfigName);
}

void HotUpdate::restoreBuiltIn() {
    removeHotFiles();
    setLocalVersion(builtInVersion, true);
    setStatus("已恢复内置版本");
}

void HotUpdate::setChannel(const std::string& channel) {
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
    m_http.download(request, m_dir, [weak, targetName](HttpDownload download) {
        if (auto self = weak.lock()) self->packageFinished(targetName, download);
    });
    return true;
}

void HotUpdate::packageFinished(const std::string& targetName, const HttpDownload& download) {
    // Whatever failed (an error page too), no file is in place, so the next check that sees
    // the package starts again; the status says why this one did not arrive.
    if (!download.file) {
        setStatus("安装包下载失败：" + std::string(describeHttpError(download.error.value_or(HttpErrorKind::Network))));
        return;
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
