#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "platform/worker.h"

namespace brevalon {

class MainQueue;

// Takes bridge messages as the JSON text the web engine gives for them, whole or in pieces, and
// hands each one, read, to the main thread in the order they arrived. Reading a message of many megabytes takes far
// longer than a frame, so large ones are read off the main thread, by one job of the worker the
// inbox is handed; a small one is read at once on the main thread, but only when nothing waits
// ahead of it, so a small message never overtakes a large one. Main thread only (the job is the
// inbox's own business).
class MessageInbox {
public:
    // A message's text as it came: one piece, or several that only the reader knows how to join.
    using Pieces = std::vector<std::string>;
    // Reads a message's text; nothing when it is no message (too large, not JSON). Runs on either thread.
    using Read = std::function<std::optional<Json>(const Pieces& text)>;
    using Deliver = std::function<void(Json body)>;

    // Messages up to this size are read on the main thread when nothing waits: well under a millisecond.
    static constexpr std::size_t inlineBytes = std::size_t{64} << 10;

    // Large messages are read on a job of worker.
    MessageInbox(MainQueue& queue, Worker& worker, Read read);
    // Waits for a read in progress; what was not yet delivered is dropped.
    ~MessageInbox();
    MessageInbox(const MessageInbox&) = delete;
    MessageInbox& operator=(const MessageInbox&) = delete;

    // deliver runs on the main thread with the message once every earlier one has been delivered;
    // never when the text does not read as a message.
    void push(Pieces text, Deliver deliver);
    // Waits for the worker and delivers everything pushed so far, now: for the end of the process.
    void finish();
    // Nothing is waiting to be read or delivered.
    bool idle() const;

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    Worker& m_worker;
    std::unique_ptr<Worker::Job> m_job;
};

}  // namespace brevalon
