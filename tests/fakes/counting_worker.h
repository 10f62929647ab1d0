#pragma once

#include <atomic>

#include "posix/thread_worker.h"

namespace brevalon::fakes {

// The real worker, counting the jobs started on it: what costs a thread, and when.
class CountingWorker : public ThreadWorker {
public:
    std::unique_ptr<Job> start(std::function<void()> job) override {
        ++started;
        return ThreadWorker::start(std::move(job));
    }

    std::atomic<int> started = 0;
};

}  // namespace brevalon::fakes
