#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/worker.h"

namespace brevalon {

class Files;

// Adds up the sizes below one directory off the main thread, on one job of the worker it is
// handed, so that a caches
// directory of tens of thousands of files never stalls the main thread. One walk runs at a
// time; requests made while a walk runs are folded into one more walk after it, so the last
// result always reflects the directory as it was after the last request.
class CacheMeter {
public:
    // measured runs on the worker's job with the total (0 when the directory cannot be
    // listed); it is expected to hand the figure to the main thread.
    CacheMeter(Worker& worker, const Files& files, std::filesystem::path dir,
               std::function<void(std::int64_t)> measured);
    // Waits for a walk in progress; a walk only requested is dropped.
    ~CacheMeter();
    CacheMeter(const CacheMeter&) = delete;
    CacheMeter& operator=(const CacheMeter&) = delete;

    void request();
    // Ends the worker as the destructor does; later requests are ignored.
    void stop();

    // The same walk, on the calling thread.
    static std::int64_t directorySize(const Files& files, const std::filesystem::path& dir);

private:
    void run();

    Worker& m_worker;
    const Files& m_files;
    const std::filesystem::path m_dir;
    std::function<void(std::int64_t)> m_measured;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_requested = false;
    bool m_stopping = false;
    std::unique_ptr<Worker::Job> m_job;
};

}  // namespace brevalon
