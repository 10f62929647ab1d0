#pragma once

#include "platform/worker.h"

namespace brevalon {

// A Worker that gives every job a std::thread of its own, joined when the job is dropped.
class ThreadWorker : public Worker {
public:
    std::unique_ptr<Job> start(std::function<void()> job) override;
};

}  // namespace brevalon
