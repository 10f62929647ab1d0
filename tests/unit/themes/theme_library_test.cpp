/*
 * Exercises ThemeLibrary against a temporary directory and in-memory settings: loading the index,
 * importing, activating and reopening. Packs live in themes/index.json, while the active id is
 * kept in the settings. Many tests build a second library over the same files, which shows what
 * was really saved and not just held in memory. A record that decodes but fails verification is
 * dropped alone, whereas one that does not decode empties the whole list.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "board/web_view_coordinator.h"
#include "fakes/memory_settings.h"
#include "fakes/temp_files.h"
#include "signed_packs.h"
#include "themes/library/theme_library.h"

using namespace brevalon;
using namespace brevalon::testing_packs;

namespace {

// The fixture holds no library, because loading happens in the constructor and tests must first
// prepare the index and settings.
struct ThemeLibraryTest : testing::Test {
    fakes::TempFiles files;
    fakes::MemorySettings settings;
    std::filesystem::path index() const { return files.appDirectory() / "themes" / "index.json"; }
    // Records are joined as raw text, so a test can plant one that is no valid pack. A size above
    // 1 means something already follows the bracket and a comma is due: "{}" and "null" give
    // [{},null], and no records give [].
    void writeIndex(const std::vector<std::string>& records) {
        std::string text = "[";
        for (const auto& r : records) text += (text.size() > 1 ? "," : "") + r;
        files.put(index(), text + "]");
    }
    std::vector<std::string> ids(const ThemeLibrary& library) {
        std::vector<std::string> out;
        for (const auto& p : library.packs()) out.push_back(p.id);
        return out;
    }
};

}  // namespace

TEST_F(ThemeLibraryTest, StartsEmptyWithoutAnIndex) {
    ThemeLibrary library(files, settings, testing_packs::secret);
    EXPECT_TRUE(library.packs().empty());
    EXPECT_FALSE(library.activePackID());
    // Constructing the library is enough to create its directory; no import is needed first.
    EXPECT_TRUE(std::filesystem::is_directory(library.dir()));
}

TEST_F(ThemeLibraryTest, LoadLeavesOutPacksThatNoLongerVerify) {
    auto forged = signedPack("b", "B");
    // The record still decodes, but its name is no longer the one that was signed, so just this
    // pack is left out and its neighbours load.
    forged.name = "改过";
    writeIndex({compact(signedPack("a", "A")), compact(forged), compact(signedPack("c", "C"))});
    ThemeLibrary library(files, settings, testing_packs::secret);
    EXPECT_EQ(ids(library), (std::vector<std::string>{"a", "c"}));
}

TEST_F(ThemeLibraryTest, OneBadRecordEmptiesTheLibraryUntilTheNextImportRewritesIt) {
    auto good = compact(signedPack("a", "A"));
    auto noSig = Json::parse(compact(signedPack("b", "B")));
    noSig.erase("sig");
    for (const std::string& bad : {compactJson(noSig), std::string("{}"), std::string("null")}) {
        SCOPED_TRACE(bad);
        writeIndex({good, bad});
        // The id belongs to the good record. It is still not taken, because the bad record keeps
        // the whole list from loading.
        settings.values[ThemeLibrary::activePackKey] = std::string("a");
        ThemeLibrary library(files, settings, testing_packs::secret);
        EXPECT_TRUE(library.packs().empty());
        EXPECT_FALSE(library.activePackID());
    }
    files.put(index(), "not json");
    ThemeLibrary library(files, settings, testing_packs::secret);
    EXPECT_TRUE(library.packs().empty());
    EXPECT_EQ(library.importPack(pretty(signedPack("n", "新"))), std::nullopt);
    // The reopened library finds just the new pack, so the import replaced the unreadable text
    // with a proper index.
    EXPECT_EQ(ids(ThemeLibrary(files, settings, testing_packs::secret)), std::vector<std::string>{"n"});
}

// The library still loads as it always did (whole file or nothing, verified packs only), but
// the file that held more than it could load is kept aside, byte for byte, before the next
// import writes over it; an older kept file gives way to the newer one.
TEST_F(ThemeLibraryTest, IndexWithPacksItCannotLoadIsKeptAsideBeforeTheFirstRewrite) {
    auto good = compact(signedPack("a", "A"));
    auto noSig = Json::parse(good);
    noSig.erase("sig");
    auto forged = signedPack("b", "B");
    forged.name = "改过";
    struct Case {
        std::string text;
        std::vector<std::string> loaded;
        bool keptAside;
    };
    // The kept cases are a missing signature, a forged pack, a cut-off array, invalid UTF-8 and an
    // empty file, which is not valid JSON. A fully loaded index and "[]" lose nothing in a
    // rewrite, so they are not set aside.
    for (const auto& c :
         {Case{"[" + good + "," + compactJson(noSig) + "]", {}, true},
          Case{"[" + good + "," + compact(forged) + "]", {"a"}, true}, Case{"[" + good + ",", {}, true},
          Case{"\xff[]", {}, true}, Case{"", {}, true}, Case{"[" + good + "]", {"a"}, false}, Case{"[]", {}, false}}) {
        SCOPED_TRACE(c.text);
        auto aside = index().string() + ".unreadable";
        // An older kept file is planted to tell the two outcomes apart: it is replaced when the
        // index is set aside and left alone otherwise.
        files.put(aside, "older");
        files.put(index(), c.text);
        ThemeLibrary library(files, settings, testing_packs::secret);
        EXPECT_EQ(ids(library), c.loaded);
        EXPECT_EQ(files.read(index()), c.text);  // loading alone writes nothing
        testing::internal::CaptureStderr();
        ASSERT_EQ(library.importPack(pretty(signedPack("n", "新"))), std::nullopt);
        // Something is logged exactly when the index is set aside. Fetching the text also ends the
        // capture, which must happen before the next round starts another.
        EXPECT_EQ(testing::internal::GetCapturedStderr().empty(), !c.keptAside);
        EXPECT_EQ(files.read(aside), c.keptAside ? c.text : "older");
        library.importPack(pretty(signedPack("m", "M")));
        EXPECT_EQ(files.read(aside), c.keptAside ? c.text : "older");  // only the first rewrite moves it
        // The rewritten index holds what was loaded, then the two imports in order. For the forged
        // case that is a, n, m.
        auto expected = c.loaded;
        expected.insert(expected.end(), {"n", "m"});
        EXPECT_EQ(ids(ThemeLibrary(files, settings, testing_packs::secret)), expected);
    }
}

TEST_F(ThemeLibraryTest, IndexThatCannotBeMovedAsideIsNotWrittenOver) {
    const std::string bad = "[" + compact(signedPack("a", "A")) + ",{}]";
    files.put(index(), bad);
    ThemeLibrary library(files, settings, testing_packs::secret);
    // Set before the first import, since that is when the index would be moved aside.
    files.failMoves = true;
    testing::internal::CaptureStderr();
    // A pack that cannot be kept is not imported: the user is told, and it is not listed.
    EXPECT_EQ(library.importPack(pretty(signedPack("n", "新"))), std::string(ThemeLibrary::importSaveFailedMessage));
    EXPECT_EQ(library.lastMessage(), ThemeLibrary::importSaveFailedMessage);
    library.importPack(pretty(signedPack("m", "M")));
    auto said = testing::internal::GetCapturedStderr();
    // Why the index stays (once), and each import that could not be saved.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 3) << said;
    // Without a copy set aside, writing would destroy the record for "a", so the file must stay as
    // it was.
    EXPECT_EQ(files.read(index()), bad);
    EXPECT_TRUE(ids(library).empty());

    // The same library object tries the move again on the next import, so a passing failure does
    // not block it for good. The saved list is just "n": "a" was not loaded and "m" was refused.
    files.failMoves = false;
    EXPECT_EQ(library.importPack(pretty(signedPack("n", "新"))), std::nullopt);
    EXPECT_EQ(ids(ThemeLibrary(files, settings, testing_packs::secret)), (std::vector<std::string>{"n"}));
}

// importPack returns no value on success and the reason on refusal; lastMessage holds the text for
// the user in both cases.
TEST_F(ThemeLibraryTest, ImportAppendsOrReplacesInPlaceAndSaysWhy) {
    ThemeLibrary library(files, settings, testing_packs::secret);
    EXPECT_EQ(library.importPack(pretty(signedPack("a", "A"))), std::nullopt);
    EXPECT_EQ(library.importPack(pretty(signedPack("b", "晴空"))), std::nullopt);
    EXPECT_EQ(library.lastMessage(), "已导入主题「晴空」");
    // The id decides between replacing and appending: "a" gets its new name but keeps its place
    // ahead of "b".
    EXPECT_EQ(library.importPack(pretty(signedPack("a", "A2"))), std::nullopt);
    EXPECT_EQ(ids(library), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(library.packs()[0].name, "A2");

    auto forged = signedPack("c", "C");
    // The digit is swapped for a different hex digit, so the signature keeps its length and
    // alphabet and fails on its value alone.
    forged.signature[0] = forged.signature[0] == 'a' ? 'b' : 'a';
    struct Case {
        std::string bytes, message;
    };
    for (const auto& c :
         {Case{"not json", "拒绝：不是有效的主题包格式"}, Case{"{\"id\":\"x\"}", "拒绝：不是有效的主题包格式"},
          Case{pretty(forged), "拒绝：签名校验失败（非绘岚签发，不予导入）"}}) {
        SCOPED_TRACE(c.bytes.substr(0, 40) + " -> " + c.message);
        EXPECT_EQ(library.importPack(c.bytes), c.message);
        EXPECT_EQ(library.lastMessage(), c.message);
    }
    // The three refused imports left the saved index untouched.
    EXPECT_EQ(ids(ThemeLibrary(files, settings, testing_packs::secret)), (std::vector<std::string>{"a", "b"}));
    // The file is the compact form: "/" escaped.
    library.importPack(pretty(signedPack("u", "a/b")));
    EXPECT_NE(files.read(index())->find("a\\/b"), std::string::npos);
}

TEST_F(ThemeLibraryTest, ActivatePersistsAndNeedsAStoredVerifiedPack) {
    {
        // The block ends this library's life, so the one opened below can rely only on what was
        // saved.
        ThemeLibrary library(files, settings, testing_packs::secret);
        library.importPack(pretty(signedPack("a", "A")));
        EXPECT_FALSE(library.activate("missing"));
        // A failed activation must not leave an id in the settings.
        EXPECT_FALSE(settings.value(ThemeLibrary::activePackKey));
        auto pack = library.activate("a");
        ASSERT_TRUE(pack);
        EXPECT_EQ(pack->name, "A");
        EXPECT_EQ(library.activePackID(), "a");
        // Importing never changes the active pack, even when it replaces it.
        library.importPack(pretty(signedPack("a", "A2")));
        library.importPack(pretty(signedPack("b", "B")));
        EXPECT_EQ(library.activePackID(), "a");
    }
    ThemeLibrary reopened(files, settings, testing_packs::secret);
    EXPECT_EQ(reopened.activePackID(), "a");
    // What is stored as active is the id and not a copy of the pack, so the JSON comes from the
    // replacement A2.
    EXPECT_EQ(reopened.activePackJson(), pretty(signedPack("a", "A2")));
}

// A stored id counts only if a loaded pack has it; otherwise there would be an active id with no
// JSON behind it.
TEST_F(ThemeLibraryTest, StoredActiveIdNamingNoLoadedPackIsNotTaken) {
    writeIndex({compact(signedPack("a", "A"))});
    settings.values[ThemeLibrary::activePackKey] = std::string("gone");
    ThemeLibrary library(files, settings, testing_packs::secret);
    EXPECT_FALSE(library.activePackID());
    EXPECT_FALSE(library.activePackJson());
    EXPECT_EQ(settings.text(ThemeLibrary::activePackKey), "gone");  // not removed
}

TEST_F(ThemeLibraryTest, WithoutASecretNothingVerifies) {
    writeIndex({compact(signedPack("a", "A"))});
    // The pack is properly signed, but with no secret there is nothing to check it against, so it
    // is treated like a forged one.
    ThemeLibrary library(files, settings, std::nullopt);
    EXPECT_TRUE(library.packs().empty());
    EXPECT_EQ(library.importPack(pretty(signedPack("b", "B"))), "拒绝：签名校验失败（非绘岚签发，不予导入）");
}

TEST_F(ThemeLibraryTest, StartRemovesTemporariesOfASaveCutShortByACrash) {
    writeIndex({});
    // The leftover sits beside the index under a hidden name built from the index's own, with a
    // random-looking ending. The cleanup must remove it and spare the real index.
    auto leftover = index().parent_path() / ".index.json.Zq81aB";
    files.put(leftover, "[{\"id\":");
    ThemeLibrary library(files, settings, testing_packs::secret);
    EXPECT_FALSE(files.exists(leftover));
    EXPECT_TRUE(files.exists(index()));
}
