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
#include "reliability/killed_process.h"
#include "test_paths.h"

using namespace brevalon;
namespace fs = std::filesystem;

namespace {

// One run of the store writer, what it reports taken line by line.
class Writer : public testing_support::KilledProcess {
public:
    explicit Writer(const fs::path& root, bool once = false)
        : KilledProcess(once ? std::vector<std::string>{BREVALON_STORE_WRITER, root, "--once"}
                             : std::vector<std::string>{BREVALON_STORE_WRITER, root},
                        [this](const std::string& line) { take(line); }) {}

    // Both stay 0 in a run killed before its first report. They are final only once kill() has
    // returned, because that also drains the lines still in the pipe.
    std::int64_t lastStore = 0, lastSettings = 0;  // highest iteration whose save had returned

private:
    void take(const std::string& line) {
        if (line.rfind("store ", 0) == 0)
            lastStore = std::stoll(line.substr(6));
        else if (line.rfind("settings ", 0) == 0)
            lastSettings = std::stoll(line.substr(9));
    }
};

// A leading dot marks a temporary here. A directory that cannot be opened, for example because it
// does not exist yet, gives an empty set instead of an exception.
std::set<fs::path> temporariesIn(const fs::path& dir) {
    std::set<fs::path> found;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().front() == '.') found.insert(it->path());
    return found;
}

// A file that cannot be opened and one that does not parse both come back as nullopt, so a caller
// for whom absence is fine has to check for the file first.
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

// All rounds share one root: each writer goes on from the state the killed one left, and the
// values carried over bound what the next kill may leave.
TEST(CrashConsistency, EveryKillLeavesACompleteSavedStateAndNoLeftovers) {
    const int rounds = std::getenv("BREVALON_CRASH_ROUNDS") ? std::atoi(std::getenv("BREVALON_CRASH_ROUNDS")) : 400;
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
        // The new writer may already have temporaries of its own, so the check is for the paths
        // seen after the last kill, not for an empty directory.
        for (const auto& path : leftovers) EXPECT_FALSE(fs::exists(path)) << path << " survived a start";

        writer.readUntil(std::chrono::steady_clock::now() + std::chrono::microseconds(killAfterMicros(random)));
        int status = writer.kill();
        // The driver can also end by itself, with 4 after a failed save or 0 after a minute, and
        // such an end would prove nothing about a kill.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer stopped by itself: " << status;

        // The store holds the last state whose save returned, or the one being saved at the kill.
        std::int64_t n = 0;
        // The file is missing until the first save lands; n then stays 0, which the bounds below
        // accept only if no save was reported.
        if (fs::exists(storeFile)) {
            auto store = readJson(storeFile);
            ASSERT_TRUE(store && store->is_object()) << "nativestore.json does not parse";
            n = store->value("counter", std::int64_t{0});
            // The writer sets counter, payload and mirror one after the other and saves them once,
            // so a file mixing two iterations shows up as a disagreement among them.
            EXPECT_EQ((*store)["mirror"], Json(n));
            EXPECT_EQ((*store)["payload"], writer::storePayload(n));
        }
        EXPECT_GE(n, writer.lastStore);
        // At most one save can be under way beyond the last one reported. With storeBefore 40, a
        // kill before any report allows 40 or 41; once 57 was reported, 57 or 58.
        EXPECT_LE(n, std::max(writer.lastStore, storeBefore) + 1);
        // lastStore starts at 0 in each run, so only this catches a fallback when the kill came
        // before a report.
        EXPECT_GE(n, storeBefore) << "went back to an older state";
        storeBefore = n;

        auto settings = readJson(settingsFile);
        // Unlike the store, this file must exist: the driver writes the fixed key before it says
        // ready.
        ASSERT_TRUE(settings && settings->is_object()) << "defaults.json does not parse";
        EXPECT_EQ((*settings)[writer::fixedSettingsKey], Json::array({"constant"}));
        std::int64_t s = 0;
        if (settings->contains(writer::settingsKey)) {
            // The first element is the iteration in decimal; the whole list is then rebuilt from
            // it, so "12" must come with "84" and the blob for 12.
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
    // With --once the process ends by itself after ready, so it is reaped without a kill, and with
    // no save loop running no temporary at all may remain.
    EXPECT_TRUE(last.waitReady(std::chrono::seconds(20)));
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
