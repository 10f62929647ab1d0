/*
 * Exercises the file operations that survive an interrupted write: sweeping leftover temporaries,
 * writing atomically, and keeping or discarding a part file. Hashing and free space are checked
 * beside them, mainly for a large file and for paths that do not exist. Each test builds its own
 * TempFiles, so a test can count leftovers without seeing those of another.
 */
#include <gtest/gtest.h>

#include "fakes/temp_files.h"
#include "posix/json_file_settings.h"

using namespace brevalon;

TEST(PosixFilesStaleTemporaries, RemovesOnlyWhatAnInterruptedWriteOfThatFileLeaves) {
    struct Case {
        const char* name;
        bool removed;
    };
    // A name is swept only when it is a dot, the target's full file name, another dot and exactly
    // six letters or digits. Two names here qualify, and the count expected below depends on that,
    // so a new row marked true must raise it.
    const Case cases[] = {
        {".nativestore.json.Ab12Cd", true},                                          // mkstemp's six characters
        {".nativestore.json.zzzzzz", true},     {".nativestore.json.Ab12C", false},  // too short
        {".nativestore.json.Ab12Cd7", false},                                        // too long
        {".nativestore.json.Ab-2Cd", false},                                         // not a character mkstemp picks
        {"nativestore.json.unreadable", false}, {"nativestore.json", false},
        {".defaults.json.Ab12Cd", false},  // another file's temporary
        {".nativestore.jsonXAb12Cd", false},
    };
    fakes::TempFiles files;
    auto dir = files.appDirectory();
    for (const auto& c : cases) files.put(dir / c.name, "x");
    // The suffix "dir123" has six allowed characters, so the name alone would qualify and only the
    // entry's type keeps it.
    std::filesystem::create_directories(dir / ".nativestore.json.dir123");  // only files are removed

    EXPECT_EQ(files.removeStaleTemporaries(dir / "nativestore.json"), 2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(files.exists(dir / c.name), !c.removed);
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir / ".nativestore.json.dir123"));
    // A directory that does not exist counts as nothing removed, not as an error.
    EXPECT_EQ(files.removeStaleTemporaries(files.root() / "missing" / "nativestore.json"), 0);
}

TEST(PosixFilesStaleTemporaries, WriterLeavesNoTemporaryBehindOnSuccessOrFailure) {
    fakes::TempFiles files;
    auto target = files.appDirectory() / "nativestore.json";
    ASSERT_TRUE(files.createDirectories(files.appDirectory()));
    ASSERT_TRUE(files.writeAtomic(target, "{}"));
    // A target that is a directory makes the rename fail after the temporary was written.
    std::filesystem::create_directories(files.appDirectory() / "blocked.json" / "inside");
    EXPECT_FALSE(files.writeAtomic(files.appDirectory() / "blocked.json", "{}"));
    // A count of zero proves that no temporary was left for the sweep to find, neither after the
    // successful write nor after the failed rename.
    EXPECT_EQ(files.removeStaleTemporaries(target), 0);
    EXPECT_EQ(files.removeStaleTemporaries(files.appDirectory() / "blocked.json"), 0);
}

TEST(PosixFilesStaleTemporaries, SettingsRemoveLeftoversWhenTheyLoad) {
    fakes::TempFiles files;
    auto path = files.root() / "config" / "defaults.json";
    files.put(path, R"({"k": "v"})");
    // The leftover holds a cut-off value for the same key, so reading "v" below shows that the
    // settings came from the complete file.
    files.put(path.parent_path() / ".defaults.json.q1W2e3", R"({"k": "half)");
    JsonFileSettings settings(files, path);
    EXPECT_EQ(settings.text("k"), "v");
    EXPECT_FALSE(files.exists(path.parent_path() / ".defaults.json.q1W2e3"));
}

TEST(PosixFiles, Sha256ReadsTheFileInPieces) {
    fakes::TempFiles files;
    // 204807 bytes is an odd size, so with any even piece size the last read is a short one. The
    // digest must still equal the one taken over the whole string at once.
    std::string big(200 * 1024 + 7, 'x');
    files.put(files.root() / "big", big);
    EXPECT_EQ(files.sha256(files.root() / "big"), sha256(big));
    EXPECT_FALSE(files.sha256(files.root() / "missing"));
}

TEST(PosixPartFile, IsRemovedWhenDroppedUnlessReleasedAfterItsBytes) {
    fakes::TempFiles files;
    auto dir = files.appDirectory();
    ASSERT_TRUE(files.createDirectories(dir));

    std::filesystem::path dropped;
    {
        auto part = files.createPartFile(dir, ".download-");
        ASSERT_TRUE(part);
        // The path is copied out because the part object is destroyed at the end of this block,
        // which is what deletes its file.
        dropped = (*part)->path();
        EXPECT_EQ(dropped.parent_path(), dir);
        EXPECT_EQ(dropped.filename().string().rfind(".download-", 0), 0u);
        ASSERT_TRUE((*part)->append("half"));
        EXPECT_TRUE(files.exists(dropped));
    }
    EXPECT_FALSE(files.exists(dropped)) << "a part dropped before its end leaves nothing";

    auto part = files.createPartFile(dir, ".download-");
    ASSERT_TRUE(part);
    ASSERT_TRUE((*part)->append("whole "));
    ASSERT_TRUE((*part)->append("body"));
    ASSERT_TRUE((*part)->finish());
    EXPECT_FALSE((*part)->append("late")) << "nothing is appended once finished";
    EXPECT_FALSE((*part)->finish());
    // Releasing gives up the part's claim on its file. The reset that follows destroys the object,
    // and the file must outlive it with both appended pieces in order.
    auto kept = (*part)->release();
    part->reset();
    EXPECT_EQ(files.read(kept), "whole body");

    auto second = files.createPartFile(dir, ".download-");
    ASSERT_TRUE(second);
    EXPECT_NE((*second)->path(), kept) << "each part gets a name of its own";
    // The directory has to exist already; no part is created in one that does not.
    EXPECT_FALSE(files.createPartFile(files.root() / "missing", ".download-"));
}

TEST(PosixFiles, AvailableSpaceIsToldForAnExistingPathOnly) {
    fakes::TempFiles files;
    auto space = files.availableSpace(files.root());
    ASSERT_TRUE(space);
    EXPECT_GE(*space, 0);
    EXPECT_FALSE(files.availableSpace(files.root() / "missing"));
}
