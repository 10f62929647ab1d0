#include <gtest/gtest.h>

#include <algorithm>

#include "fakes/temp_files.h"
#include "platform/unreadable_file.h"

using namespace brevalon;

// The keep-aside every file of ours goes through: moved once, before the first write, with one
// line; never when nothing was marked; and not at all when the unreadable file has gone by the
// time of the first write, so a later file of ours is not taken for it.
TEST(UnreadableFile, IsKeptAsideOnceBeforeTheFirstWriteAndOnlyWhileItIsThere) {
    fakes::TempFiles files;
    const auto path = files.appDirectory() / "file.json";
    const auto aside = files.appDirectory() / "file.json.unreadable";

    UnreadableFile unmarked{"owner", "could not be read"};
    files.put(path, "{ours");
    EXPECT_TRUE(unmarked.mayWrite(files, path));
    EXPECT_FALSE(files.exists(aside));

    UnreadableFile marked{"owner", "could not be read"};
    marked.mark();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(marked.mayWrite(files, path));
    EXPECT_TRUE(marked.mayWrite(files, path));
    auto said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(files.read(aside), "{ours");
    EXPECT_FALSE(files.exists(path));
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("owner: " + path.string() + " could not be read; kept aside as"), std::string::npos) << said;

    UnreadableFile gone{"owner", "could not be read"};
    gone.mark();
    files.put(aside, "{kept");
    EXPECT_TRUE(gone.mayWrite(files, path));  // nothing there to keep
    files.put(path, R"({"written": "by us"})");
    EXPECT_TRUE(gone.mayWrite(files, path));
    EXPECT_EQ(files.read(aside), "{kept") << "the file kept aside earlier is not replaced by ours";
}
