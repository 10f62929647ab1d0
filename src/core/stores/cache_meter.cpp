#include "stores/cache_meter.h"

#include "platform/files.h"

namespace brevalon {

CacheMeter::CacheMeter(Worker& worker, const Files& files, std::filesystem::path dir,
                       std::function<void(std::int64_t)> measured)
    : m_worker(worker), m_files(files), m_dir(std::move(dir)), m_measured(std::move(measured)) {}

CacheMeter::~CacheMeter() {
    stop();
}

void CacheMeter::request() {
    std::lock_guard lock(m_mutex);
    if (m_stopping) return;
    m_requested = true;
    // Started on first use: a store that is never measured costs no thread.
    if (!m_job) m_job = m_worker.start([this] { run(); });
    m_wake.notify_one();
}

void CacheMeter::stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_requested = false;
    }
    m_wake.notify_one();
    m_job.reset();
}

std::int64_t CacheMeter::directorySize(const Files& files, const std::filesystem::path& dir) {
    std::int64_t total = 0;
    bool listed = files.walk(
        dir, [&](const std::filesystem::path&, std::optional<std::int64_t> size) { total += size.value_or(0); });
    // A failed walk reports 0 and not a partial sum.
    return listed ? total : 0;
}

void CacheMeter::run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_requested || m_stopping; });
        if (m_stopping) return;
        // Cleared before the walk, not after it, or a request made meanwhile would be lost.
        m_requested = false;
        lock.unlock();
        auto total = directorySize(m_files, m_dir);
        lock.lock();
        if (m_stopping) return;  // whoever takes the figure may be going away
        lock.unlock();
        m_measured(total);
        lock.lock();
    }
}

}  // namespace brevalon
