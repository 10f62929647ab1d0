/*
 * Starts each job on a std::thread owned by the returned ThreadJob.
 */
#include "posix/thread_worker.h"

#include <thread>
#include <utility>

namespace brevalon {

namespace {

class ThreadJob : public Worker::Job {
public:
    explicit ThreadJob(std::function<void()> job) : m_thread(std::move(job)) {}
    // Destroying a joinable std::thread ends the program, so dropping a job blocks until it
    // finishes.
    ~ThreadJob() override { wait(); }
    ThreadJob(const ThreadJob&) = delete;
    ThreadJob& operator=(const ThreadJob&) = delete;

    void wait() override {
        // Not joinable after the first join, so waiting again returns at once.
        if (m_thread.joinable()) m_thread.join();
    }

private:
    std::thread m_thread;
};

}  // namespace

std::unique_ptr<Worker::Job> ThreadWorker::start(std::function<void()> job) {
    return std::make_unique<ThreadJob>(std::move(job));
}

}  // namespace brevalon
