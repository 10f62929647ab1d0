// Kills a process that writes through the real stores with SIGKILL at random moments, hundreds
// of times, and checks after every kill that both files parse and hold a complete state that
// was actually saved, that states only move forward, and that the temporaries of writes cut
// short are gone once the next process has started.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>

#include "base/json.h"
#include "reliability/driver/writer_state.h"
#include "test_paths.h"

using namespace brevalon;
namespace fs = std::filesystem;

namespace {

// One run of the writer, its stdout read line by line.
class Writer {
public:
    Writer(const fs::path& root, bool once = false) {
        int out[2];
        // Both ends close on exec, but the copy dup2 puts on descriptor 1 does not carry the flag,
        // so the child keeps only its stdout. With the parent's write end closed too, the pipe
        // reports its end when the child dies.
        if (::pipe2(out, O_CLOEXEC) != 0) std::abort();
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(out[1], 1);
            if (once)
                ::execl(BREVALON_STORE_WRITER, BREVALON_STORE_WRITER, root.c_str(), "--once", nullptr);
            else
                ::execl(BREVALON_STORE_WRITER, BREVALON_STORE_WRITER, root.c_str(), nullptr);
            // Reached only if exec failed. _exit skips the exit handlers and destructors copied
            // from the test process, and the parent sees the pipe end without a ready line.
            _exit(127);
        }
        ::close(out[1]);
        m_out = out[0];
    }
    ~Writer() {
        // reap sets m_pid to -1, and the guard matters: a kill aimed at pid -1 would signal every
        // process the user may signal.
        if (m_pid > 0) kill();
        ::close(m_out);
    }

    enum class Read { Data, Timeout, End };
    // Waits for output until the deadline and takes what arrives in one read.
    Read readSome(std::chrono::steady_clock::time_point deadline) {
        // The cast drops fractions of a millisecond: with 2.5 ms left poll waits 2 ms, and
        // readUntil spins on zero-length polls for the rest. The lower bound of 0 matters because
        // poll takes a negative timeout as no limit.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p{m_out, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(std::max<long>(0, left.count()))) <= 0) return Read::Timeout;
        char buffer[4096];
        auto n = ::read(m_out, buffer, sizeof buffer);
        if (n <= 0) return Read::End;
        m_pending.append(buffer, static_cast<std::size_t>(n));
        // A read can end inside a line, so only text up to a newline is taken and the tail waits
        // for the next read. Otherwise "store 12" cut after the 1 would be recorded as state 1.
        for (auto end = m_pending.find('\n'); end != std::string::npos; end = m_pending.find('\n')) {
            take(m_pending.substr(0, end));
            m_pending.erase(0, end + 1);
        }
        return Read::Data;
    }
    // Takes what it reports until the deadline.
    void readUntil(std::chrono::steady_clock::time_point deadline) {
        while (std::chrono::steady_clock::now() < deadline && readSome(deadline) != Read::End) {
        }
    }
    bool waitReady(std::chrono::seconds limit) {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (!ready && readSome(deadline) == Read::Data) {
        }
        return ready;
    }
    // SIGKILL, then everything it reported before dying. Returns its wait status.
    int kill() {
        ::kill(m_pid, SIGKILL);
        return reap();
    }
    // Waits for the exit without a time limit, so the process must have been killed already or be
    // going to end by itself.
    int reap() {
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        // Its last lines are still in the pipe; the pipe ends where the process did.
        while (readSome(std::chrono::steady_clock::now() + std::chrono::seconds(5)) == Read::Data) {
        }
        return status;
    }

    bool ready = false;
    std::int64_t lastStore = 0, lastSettings = 0;  // highest iteration whose save had returned

private:
    void take(const std::string& line) {
        if (line == "ready")
            ready = true;
        else if (line.rfind("store ", 0) == 0)
            lastStore = std::stoll(line.substr(6));
        else if (line.rfind("settings ", 0) == 0)
            lastSettings = std::stoll(line.substr(9));
    }

    pid_t m_pid = -1;
    int m_out = -1;
    std::string m_pending;
};

// Names with a leading dot count as temporaries. A directory that does not exist sets ec and gives
// an empty set.
std::set<fs::path> temporariesIn(const fs::path& dir) {
    std::set<fs::path> found;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().front() == '.') found.insert(it->path());
    return found;
}

std::optional<Json> readJson(const fs::path& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    std::string text;
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
    std::fclose(f);
    auto parsed = parseJson(text);
    if (!parsed) return std::nullopt;
    return *parsed;
}

struct TempRoot {
    fs::path path;
    TempRoot() {
        std::string pattern = (fs::temp_directory_path() / "brevalon-crash-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        path = pattern;
    }
    ~TempRoot() { fs::remove_all(path); }
};

}  // namespace

// The rounds share one root, so each writer starts from the state the previous kill left, and the
// values found after a kill become lower bounds for the next round.
TEST(CrashConsistency, EveryKillLeavesACompleteSavedStateAndNoLeftovers) {
    const int rounds = std::getenv("BREVALON_CRASH_ROUNDS") ? std::atoi(std::getenv("BREVALON_CRASH_ROUNDS")) : 400;
    // The seed repeats the delays, not the exact point in the writer's work at which a kill lands.
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> killAfterMicros(0, 60000);
    SCOPED_TRACE("seed " + std::to_string(seed));

    TempRoot root;
    const fs::path storeDir = root.path / "data" / "Brevalon";
    const fs::path storeFile = storeDir / "nativestore.json";
    const fs::path settingsDir = root.path / "config" / "brevalon";
    const fs::path settingsFile = settingsDir / "defaults.json";

    std::int64_t storeBefore = 0, settingsBefore = 0;
    int leftoversSeen = 0, roundsWithLeftovers = 0;
    std::set<fs::path> leftovers;
    auto started = std::chrono::steady_clock::now();
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Writer writer(root.path);
        ASSERT_TRUE(writer.waitReady(std::chrono::seconds(20)));
        // leftovers was gathered after the previous kill; checking it here means the cleanup must
        // be finished by the time the writer reports ready.
        for (const auto& path : leftovers) EXPECT_FALSE(fs::exists(path)) << path << " survived a start";

        writer.readUntil(std::chrono::steady_clock::now() + std::chrono::microseconds(killAfterMicros(random)));
        int status = writer.kill();
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer stopped by itself: " << status;

        // The store holds the last state whose save returned, or the one being saved at the kill.
        std::int64_t n = 0;
        // A missing file is accepted only while no save has been reported: n then stays 0, and the
        // bounds below fail if lastStore or storeBefore is higher.
        if (fs::exists(storeFile)) {
            auto store = readJson(storeFile);
            ASSERT_TRUE(store && store->is_object()) << "nativestore.json does not parse";
            n = store->value("counter", std::int64_t{0});
            // The counter, its mirror and the payload must come from the same save; parts of two
            // saves in one file would disagree.
            EXPECT_EQ((*store)["mirror"], Json(n));
            EXPECT_EQ((*store)["payload"], writer::storePayload(n));
        }
        // If the last round ended at 40 and this writer reported 52, n may be 52 or 53. If it died
        // before reporting a save, lastStore is 0 and 40 or 41 is accepted.
        EXPECT_GE(n, writer.lastStore);
        EXPECT_LE(n, std::max(writer.lastStore, storeBefore) + 1);
        EXPECT_GE(n, storeBefore) << "went back to an older state";
        storeBefore = n;

        auto settings = readJson(settingsFile);
        // Unlike the store, the settings file has to exist after every kill, even one right after
        // the ready line, and the fixed key must outlast the rewrites of the other one.
        ASSERT_TRUE(settings && settings->is_object()) << "defaults.json does not parse";
        EXPECT_EQ((*settings)[writer::fixedSettingsKey], Json::array({"constant"}));
        std::int64_t s = 0;
        if (settings->contains(writer::settingsKey)) {
            s = std::stoll((*settings)[writer::settingsKey][0].get<std::string>());
            EXPECT_EQ((*settings)[writer::settingsKey], Json(writer::settingsValue(s)));
        }
        EXPECT_GE(s, writer.lastSettings);
        EXPECT_LE(s, std::max(writer.lastSettings, settingsBefore) + 1);
        EXPECT_GE(s, settingsBefore);
        settingsBefore = s;

        EXPECT_FALSE(fs::exists(storeFile.string() + ".unreadable")) << "a start found the store unreadable";
        leftovers = temporariesIn(storeDir);
        leftovers.merge(temporariesIn(settingsDir));
        leftoversSeen += static_cast<int>(leftovers.size());
        roundsWithLeftovers += !leftovers.empty();
        if (HasFatalFailure()) return;
    }

    // A start after the last kill cleans up too.
    Writer last(root.path, true);
    EXPECT_TRUE(last.waitReady(std::chrono::seconds(20)));
    // This run is not killed: it has to end by itself, and the directories are checked once it has
    // exited.
    last.reap();
    EXPECT_TRUE(temporariesIn(storeDir).empty());
    EXPECT_TRUE(temporariesIn(settingsDir).empty());

    auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf(
        "crash consistency: %d kills survived in %.1f s; store reached state %lld, settings %lld; "
        "%d temporaries of cut-short writes (in %d rounds) removed at the next start\n",
        rounds, seconds, static_cast<long long>(storeBefore), static_cast<long long>(settingsBefore), leftoversSeen,
        roundsWithLeftovers);
}
