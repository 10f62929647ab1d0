#include <gtest/gtest.h>

#include "fakes/temp_files.h"
#include "posix/json_file_settings.h"

using namespace brevalon;

TEST(JsonFileSettings, KeepsTypedValuesAcrossInstances) {
    fakes::TempFiles files;
    auto path = files.root() / "config" / "brevalon" / "defaults.json";
    {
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

TEST(JsonFileSettings, CorruptFileReadsEmptyAndIsReplaced) {
    for (const char* bad : {"{\"a\":", "[1,2]", "\xff\xfe", "", "{\"a\":{\"data\":\"!!\"},\"b\":1,\"ok\":\"yes\"}"}) {
        fakes::TempFiles files;
        auto path = files.root() / "defaults.json";
        files.put(path, bad);
        JsonFileSettings settings(files, path);
        EXPECT_FALSE(settings.value("a")) << bad;
        settings.setValue("k", SettingValue{std::string("v")});
        EXPECT_EQ(JsonFileSettings(files, path).text("k"), "v") << bad;
    }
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
    settings.setValue("c", SettingValue{std::string("3")});
    JsonFileSettings reread(files, path);
    EXPECT_EQ(reread.text("a"), "1");
    EXPECT_EQ(reread.text("b"), "2");
    EXPECT_EQ(reread.text("c"), "3");
}
