/*
 * Checks the desktop entry that starts the app at login: how a command line becomes the Exec
 * value, and when apply() writes, updates or removes the file. A command that cannot be expressed
 * gives neither an Exec value nor a text, and apply(true) then reports failure and creates no
 * file.
 */
#include <gtest/gtest.h>

#include "fakes/temp_files.h"
#include "reminders/autostart_entry.h"

namespace brevalon {
namespace {

TEST(AutostartEntry, QuotesArgumentsAsTheDesktopEntryFormatAsks) {
    struct Case {
        std::vector<std::string> command;
        const char* exec;
    };
    // Inside quotes the value is unescaped twice, first as a string and then as an argument, so $
    // gets two backslashes in front and a single backslash becomes four. A percent sign is doubled
    // because it starts a field code, and needs no quotes for that.
    Case cases[] = {
        {{"/usr/bin/brevalon", "--background"}, "/usr/bin/brevalon --background"},
        {{"/opt/my apps/brevalon", "--background"}, "\"/opt/my apps/brevalon\" --background"},
        {{"/b", "--profile", "/home/u/100%"}, "/b --profile /home/u/100%%"},
        {{"/b", "--profile", "/tmp/$HOME"}, "/b --profile \"/tmp/\\\\$HOME\""},
        {{"/b", "--profile", "/tmp/a\"b"}, "/b --profile \"/tmp/a\\\\\"b\""},
        {{"/b", "--profile", "/tmp/a\\b"}, "/b --profile \"/tmp/a\\\\\\\\b\""},
        {{"/b", "--profile", "/tmp/`x`;y"}, "/b --profile \"/tmp/\\\\`x\\\\`;y\""},
        {{"/b", "--profile", "/tmp/岫文"}, "/b --profile /tmp/岫文"},
        {{"/b", ""}, "/b \"\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exec);
        EXPECT_EQ(AutostartEntry::execValue(c.command), std::string(c.exec));
    }
    // A line break must be refused because the rest of the argument would become a line of its own
    // in the entry, here one that sets another key.
    for (std::vector<std::string> bad :
         {std::vector<std::string>{}, {"/b", "a\nX-Evil=1"}, {"/b", "a\rb"}, {"/b", std::string("\xff\xfe")}}) {
        SCOPED_TRACE(::testing::PrintToString(bad));
        EXPECT_FALSE(AutostartEntry::execValue(bad));
        EXPECT_FALSE(AutostartEntry::text(bad));
    }
}

TEST(AutostartEntry, WritesOnlyWhenWantedAndChangedAndRemovesItsOwnFile) {
    fakes::TempFiles files;
    auto path = files.root() / "config" / "autostart" / "com.brevalon.Brevalon.desktop";
    AutostartEntry entry(files, path, {"/usr/bin/brevalon", "--background"});

    EXPECT_TRUE(entry.apply(false)) << "nothing to remove";
    EXPECT_TRUE(entry.apply(true));
    auto text = files.read(path);
    ASSERT_TRUE(text);
    // rfind() from position 0 can only match at the start, so this tests for a prefix.
    EXPECT_EQ(text->rfind("[Desktop Entry]\n", 0), 0u);
    for (const char* line : {"Type=Application\n", "Exec=/usr/bin/brevalon --background\n", "NoDisplay=true\n"}) {
        SCOPED_TRACE(line);
        EXPECT_NE(text->find(line), std::string::npos);
    }

    // The file would look the same after a needless rewrite, so the count of writes is compared
    // instead.
    int writes = files.atomicWrites;
    EXPECT_TRUE(entry.apply(true));
    EXPECT_EQ(files.atomicWrites, writes) << "the same entry is not written again";

    files.put(path, "[Desktop Entry]\nExec=/old/path/brevalon --background\n");
    EXPECT_TRUE(entry.apply(true));
    EXPECT_EQ(files.read(path), text) << "an entry of an older install is brought up to date";

    EXPECT_TRUE(entry.apply(false));
    EXPECT_FALSE(files.exists(path));

    AutostartEntry broken(files, path, {"/b", "line\nbreak"});
    EXPECT_FALSE(broken.apply(true));
    EXPECT_FALSE(files.exists(path));
}

}  // namespace
}  // namespace brevalon
