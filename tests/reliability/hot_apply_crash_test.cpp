// Kills a process that applies board releases through the real engine and files with SIGKILL at
// random moments, hundreds of times, and checks after every kill that the record on disk names
// a whole release with its true version (the old one or the new one, never a mix), the release
// before it whole too, and that the next start finds that same version and leaves nothing of a
// release cut short.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "base/json.h"
#include "reliability/killed_process.h"
#include "test_paths.h"
#include "update/hot_release.h"

using namespace brevalon;
namespace fs = std::filesystem;

namespace {

class Applier : public testing_support::KilledProcess {
public:
    explicit Applier(const fs::path& root, bool once = false)
        : KilledProcess(once ? std::vector<std::string>{BREVALON_HOT_APPLIER, root, "--once"}
                             : std::vector<std::string>{BREVALON_HOT_APPLIER, root},
                        [this](const std::string& line) {
                            if (line.rfind("applied ", 0) == 0) lastApplied = std::stol(line.substr(8));
                        }) {}
    long lastApplied = 0;
};

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The release n of the applier, as its entry on disk must hold it.
void expectWhole(const fs::path& hot, const HotRelease::Entry& entry, long n) {
    EXPECT_EQ(entry.version, std::to_string(n) + ".0.0");
    ASSERT_TRUE(entry.folder);
    EXPECT_EQ(readText(hot / *entry.folder / "board.html"), "page " + std::to_string(n) + " __brevalon");
    EXPECT_EQ(readText(hot / *entry.folder / "config.json"), "config " + std::to_string(n));
}

std::size_t releaseFolders(const fs::path& hot) {
    std::size_t count = 0;
    for (const auto& entry : fs::directory_iterator(hot))
        count += entry.is_directory() && entry.path().filename().string().rfind(HotRelease::folderPrefix, 0) == 0;
    return count;
}

struct TempRoot {
    fs::path path;
    TempRoot() {
        std::string pattern = (fs::temp_directory_path() / "brevalon-apply-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        path = pattern;
    }
    ~TempRoot() { fs::remove_all(path); }
};

}  // namespace

TEST(HotApplyCrash, EveryKillLeavesOneWholeReleaseWithItsTrueVersion) {
    const int rounds = std::getenv("BREVALON_CRASH_ROUNDS") ? std::atoi(std::getenv("BREVALON_CRASH_ROUNDS")) : 300;
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> killAfterMicros(0, 40000);
    SCOPED_TRACE("seed " + std::to_string(seed));

    TempRoot root;
    const fs::path hot = root.path / "data" / "Brevalon" / "hot";
    long before = 1;
    std::string inUse = "1.0.1";  // the built-in page's version
    int cutShort = 0;
    // Generous: a start reads two small files, but a machine running a build beside the test can
    // hold a new process back for seconds. A start that never says "ready" says how it ended.
    const auto startLimit = std::chrono::seconds(60);
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // A start finds what the last round left on disk, and tidies what a cut apply left.
        {
            Applier start(root.path, true);
            ASSERT_TRUE(start.waitReady(startLimit)) << "the start: " << start.howItEnded();
            start.reap();
            EXPECT_EQ(start.readyLine, "ready " + inUse);
            if (fs::exists(hot)) {
                EXPECT_LE(releaseFolders(hot), 2u);
            }
        }
        Applier applier(root.path);
        ASSERT_TRUE(applier.waitReady(startLimit)) << "the applier: " << applier.howItEnded();
        applier.readUntil(std::chrono::steady_clock::now() + std::chrono::microseconds(killAfterMicros(random)));
        int status = applier.kill();
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the applier stopped by itself: " << status;
        if (!fs::exists(hot / HotRelease::recordName)) {
            EXPECT_EQ(applier.lastApplied, 0) << "an apply returned without its record";
            continue;
        }

        // The record names the last release whose apply returned, or the one being applied.
        auto json = parseJson(readText(hot / HotRelease::recordName));
        ASSERT_TRUE(json) << "release.json does not parse";
        auto record = HotRelease::decode(*json);
        ASSERT_TRUE(record) << record.error().message;
        long n = std::stol(record->current.version);
        EXPECT_GE(n, std::max(applier.lastApplied, before));
        EXPECT_LE(n, std::max(applier.lastApplied, before) + 1);
        expectWhole(hot, record->current, n);
        if (n > 2) {
            ASSERT_TRUE(record->previous);
            expectWhole(hot, *record->previous, n - 1);
        }
        cutShort += releaseFolders(hot) > 2;
        before = n;
        inUse = record->current.version;
        if (HasFatalFailure()) return;
    }

    Applier last(root.path, true);
    EXPECT_TRUE(last.waitReady(startLimit)) << "the last start: " << last.howItEnded();
    last.reap();
    EXPECT_EQ(last.readyLine, "ready " + inUse);
    EXPECT_LE(releaseFolders(hot), 2u);
    std::printf("hot apply: %d kills, release %ld reached; %d kills cut an apply after its folder was made\n", rounds,
                before, cutShort);
}
