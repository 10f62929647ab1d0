/*
 * Runs the settings store on files in a temporary directory and checks what one instance wrote by
 * reading it through another. A file that cannot be read in full has to be moved to a sibling
 * ending in .unreadable before the first write replaces it. When that move or the write itself
 * fails, the values stay in memory and reach the disk with a later write. The failMoves and
 * failWrites switches of the fake bring those failures about.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "fakes/temp_files.h"
#include "posix/json_file_settings.h"

using namespace brevalon;

TEST(JsonFileSettings, KeepsTypedValuesAcrossInstances) {
    fakes::TempFiles files;
    auto path = files.root() / "config" / "brevalon" / "defaults.json";
    {
        // This instance is gone before the second one opens the path, so the values checked below
        // have been through the file.
        JsonFileSettings settings(files, path);
        settings.setValue("t", SettingValue{std::string("石墨")});
        settings.setValue("b", SettingValue{true});
        settings.setValue("d", SettingValue{Bytes{0, 1, 255}});
        settings.setValue("l", SettingValue{TextList{"a", "b"}});
        settings.setValue("gone", SettingValue{true});
        settings.remove("gone");
    }
    JsonFileSettings settings(files, path);
    EXPECT_EQ(settings.text("t"), "石墨");
    EXPECT_EQ(settings.boolean("b"), true);
    EXPECT_EQ(settings.data("d"), (Bytes{0, 1, 255}));
    EXPECT_EQ(settings.textList("l"), (TextList{"a", "b"}));
    EXPECT_FALSE(settings.value("gone"));
    // Reading as the wrong type reads as absent.
    EXPECT_FALSE(settings.boolean("t"));
    EXPECT_FALSE(settings.text("l"));
}

TEST(JsonFileSettings, DamagedFileIsKeptAsideByteForByteBeforeTheFirstWrite) {
    // A file kept aside earlier is already in place, so each case also shows that the newer
    // damaged one replaces it.
    const std::string older = "{\"qz.subjects\": [\"older\"";
    for (std::string bad :
         {std::string("{\"a\":"), std::string("[1,2]"), std::string("\xff\xfe"), std::string(""),
          std::string("{\"accessPWDigest\": \"ab"), std::string("{\"a\":{\"data\":\"!!\"},\"b\":1,\"ok\":\"yes\"}")}) {
        SCOPED_TRACE(bad);
        fakes::TempFiles files;
        auto path = files.root() / "defaults.json";
        auto aside = files.root() / "defaults.json.unreadable";
        files.put(aside, older);
        files.put(path, bad);
        JsonFileSettings settings(files, path);
        EXPECT_FALSE(settings.value("a"));
        EXPECT_EQ(files.read(path), bad);  // reading alone changes nothing
        testing::internal::CaptureStderr();
        settings.setValue("k", SettingValue{std::string("v")});
        EXPECT_NE(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(files.read(aside), bad);  // the newest damaged file is the one kept
        settings.setValue("k2", SettingValue{std::string("v")});
        EXPECT_EQ(files.read(aside), bad);  // later writes leave it alone
        JsonFileSettings reread(files, path);
        EXPECT_EQ(reread.text("k"), "v");
        EXPECT_EQ(reread.text("k2"), "v");
        // Only the last case contains ok. That file is valid JSON with some unusable entries, and
        // the usable one must be carried over into the rewritten file.
        if (bad.find("ok") != std::string::npos) {
            EXPECT_EQ(reread.text("ok"), "yes");
        }
    }
}

TEST(JsonFileSettings, ReadableFileIsNeverKeptAside) {
    fakes::TempFiles files;
    auto path = files.root() / "defaults.json";
    files.put(path, R"({"t": "x", "l": ["a"], "d": {"data": "AAE="}})");
    JsonFileSettings(files, path).setValue("k", SettingValue{true});
    EXPECT_FALSE(files.exists(files.root() / "defaults.json.unreadable"));
}

TEST(JsonFileSettings, DamagedFileThatCannotBeMovedAsideIsNotWrittenOver) {
    fakes::TempFiles files;
    auto path = files.root() / "defaults.json";
    const std::string bad = "{\"ai.customKeys\": {\"data\": \"W3siaWQiOiJB";
    files.put(path, bad);
    JsonFileSettings settings(files, path);
    // Set only after the settings have loaded, so it is the writes below that run into the failing
    // move.
    files.failMoves = true;
    testing::internal::CaptureStderr();
    settings.setValue("a", SettingValue{std::string("1")});
    settings.setValue("b", SettingValue{std::string("2")});
    auto said = testing::internal::GetCapturedStderr();
    // Both writes are held back, but the message comes once and not for each of them.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(files.read(path), bad);
    EXPECT_EQ(settings.text("b"), "2");
    files.failMoves = false;
    // With moves working again, this write first puts the damaged file aside and then stores the
    // earlier values along with c.
    settings.setValue("c", SettingValue{std::string("3")});
    EXPECT_EQ(files.read(files.root() / "defaults.json.unreadable"), bad);
    JsonFileSettings reread(files, path);
    EXPECT_EQ(reread.text("a"), "1");
    EXPECT_EQ(reread.text("c"), "3");
}

TEST(JsonFileSettings, FailedWriteKeepsTheFileAndTheValueUntilTheNextWrite) {
    fakes::TempFiles files;
    auto path = files.root() / "defaults.json";
    JsonFileSettings settings(files, path);
    settings.setValue("a", SettingValue{std::string("1")});
    files.failWrites = true;
    settings.setValue("b", SettingValue{std::string("2")});
    EXPECT_EQ(settings.text("b"), "2");
    EXPECT_FALSE(JsonFileSettings(files, path).value("b"));  // the file still holds the previous state
    files.failWrites = false;
    // A write stores the whole set of values, which is how b reaches the file without being set
    // again.
    settings.setValue("c", SettingValue{std::string("3")});
    JsonFileSettings reread(files, path);
    EXPECT_EQ(reread.text("a"), "1");
    EXPECT_EQ(reread.text("b"), "2");
    EXPECT_EQ(reread.text("c"), "3");
}
