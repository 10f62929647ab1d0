#pragma once

#include <functional>
#include <memory>

namespace brevalon {

// Runs core's work off the main thread. Core never starts a thread itself: what it does
// elsewhere (a save's writing, a large message's reading, the caches' walk) goes through the
// Worker it is handed, so whoever composes it decides how that work runs and can see it.
class Worker {
public:
    // A job that start() began. Dropping it waits for the job to end, so a job may use its
    // owner's members for as long as the owner holds it.
    class Job {
    public:
        virtual ~Job() = default;
        // Returns once the job has ended.
        virtual void wait() = 0;
    };

    virtual ~Worker() = default;
    // Runs job on a thread of its own, begun now. A job may wait for its owner, never for the
    // main thread: the owner waits for it there.
    [[nodiscard]] virtual std::unique_ptr<Job> start(std::function<void()> job) = 0;
};

}  // namespace brevalon
