#include "board/message_inbox.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

#include "platform/main_queue.h"

namespace brevalon {

namespace {

struct Entry {
    MessageInbox::Pieces text;
    MessageInbox::Deliver deliver;
    std::optional<Json> body;
    bool read = false;
};

}  // namespace

// What the worker and the tasks it posts share with the inbox; it outlives the inbox while either
// still holds it.
struct MessageInbox::Shared {
    MainQueue& queue;
    Read read;
    mutable std::mutex mutex;
    std::condition_variable wake;                // the worker: something to read, or stop
    std::condition_variable wasRead;             // finish(): the worker read one more
    std::deque<std::shared_ptr<Entry>> waiting;  // every message not yet delivered, in arrival order
    std::deque<std::shared_ptr<Entry>> toRead;   // the worker's share of them
    bool stopping = false;

    Shared(MainQueue& q, Read r) : queue(q), read(std::move(r)) {}

    void work(const std::shared_ptr<Shared>& self) {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stopping || !toRead.empty(); });
            if (stopping) return;
            auto entry = toRead.front();
            toRead.pop_front();
            lock.unlock();
            auto body = read(entry->text);
            MessageInbox::Pieces().swap(entry->text);  // as large as the message: gone at once
            lock.lock();
            entry->body = std::move(body);
            entry->read = true;
            wasRead.notify_all();
            std::weak_ptr<Shared> weak = self;
            queue.post([weak] {
                if (auto shared = weak.lock()) shared->deliverReady();
            });
        }
    }

    // Main thread: delivers from the front while the front has been read. A delivery may end the
    // inbox's owner, so nothing is held locked while one runs.
    void deliverReady() {
        for (;;) {
            std::shared_ptr<Entry> entry;
            {
                std::lock_guard lock(mutex);
                if (waiting.empty() || !waiting.front()->read) return;
                entry = std::move(waiting.front());
                waiting.pop_front();
            }
            if (entry->body) entry->deliver(std::move(*entry->body));
        }
    }
};

MessageInbox::MessageInbox(MainQueue& queue, Worker& worker, Read read)
    : m_shared(std::make_shared<Shared>(queue, std::move(read))), m_worker(worker) {}

MessageInbox::~MessageInbox() {
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->stopping = true;
    }
    m_shared->wake.notify_one();
    m_job.reset();
}

void MessageInbox::push(Pieces text, Deliver deliver) {
    auto& shared = *m_shared;
    std::size_t size = 0;
    for (const auto& piece : text) size += piece.size();
    if (size <= inlineBytes && idle()) {
        if (auto body = shared.read(text)) deliver(std::move(*body));
        return;
    }
    auto entry = std::make_shared<Entry>();
    entry->deliver = std::move(deliver);
    std::lock_guard lock(shared.mutex);
    if (size <= inlineBytes) {
        // Small, but behind a large one: read now, delivered in its turn.
        entry->body = shared.read(text);
        entry->read = true;
        shared.waiting.push_back(std::move(entry));
        return;
    }
    entry->text = std::move(text);
    shared.waiting.push_back(entry);
    shared.toRead.push_back(std::move(entry));
    // Started on first use: a page that never posts a large message costs no thread.
    if (!m_job) m_job = m_worker.start([shared = m_shared] { shared->work(shared); });
    shared.wake.notify_one();
}

void MessageInbox::finish() {
    {
        std::unique_lock lock(m_shared->mutex);
        auto& waiting = m_shared->waiting;
        m_shared->wasRead.wait(lock, [&] {
            return std::all_of(waiting.begin(), waiting.end(), [](const auto& entry) { return entry->read; });
        });
    }
    m_shared->deliverReady();
}

bool MessageInbox::idle() const {
    std::lock_guard lock(m_shared->mutex);
    return m_shared->waiting.empty();
}

}  // namespace brevalon
