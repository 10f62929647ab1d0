/*
 * Checks a list of subject names kept in settings: how it is loaded, changed and written back. A
 * store takes its list from settings when it is built, so each test that needs a stored list fills
 * settings.values first. Changes are saved within the call that makes them, with no queue to run,
 * so the list and the count of writes can be read straight away. Loading writes nothing, and a
 * refused add neither saves nor publishes.
 */
#include <gtest/gtest.h>

#include "fakes/memory_settings.h"
#include "stores/subject_store.h"

using namespace brevalon;

namespace {
// Gives n different names, so that only the size of the list can be the reason for refusing
// another one.
TextList numbered(int n) {
    TextList list;
    for (int i = 0; i < n; ++i) list.push_back("科目" + std::to_string(i));
    return list;
}
}  // namespace

TEST(SubjectStore, StartsFromTheStoredListOrTheDefaults) {
    struct Case {
        const char* label;
        std::optional<SettingValue> stored;
        TextList expected;
    };
    // An absent, empty or wrongly typed setting gives the defaults. A stored list is taken as it
    // stands, spaces and near duplicates included: trimming is for names that come in through add
    // or rename.
    const Case cases[] = {
        {"absent", std::nullopt, SubjectStore::defaultSubjects},
        {"empty array", TextList{}, SubjectStore::defaultSubjects},
        {"not a list", SettingValue(std::string("数学")), SubjectStore::defaultSubjects},
        {"stored", TextList{" 数学 ", "数学", "音乐"}, TextList{" 数学 ", "数学", "音乐"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        fakes::MemorySettings settings;
        if (c.stored) settings.values[SubjectStore::kSubjects] = *c.stored;
        SubjectStore store(settings);
        EXPECT_EQ(store.subjects(), c.expected);
        EXPECT_EQ(settings.writes, 0);  // defaults wait for the first change
    }
    EXPECT_EQ(SubjectStore::defaultSubjects.size(), 10u);
    EXPECT_EQ(SubjectStore::defaultSubjects.front(), "语文");
    EXPECT_EQ(SubjectStore::defaultSubjects.back(), "其他");
}

TEST(SubjectStore, AddTrimsAndRefuses) {
    struct Case {
        TextList start;
        std::string name;
        bool added;
        std::string stored;
    };
    // Names are trimmed before they are compared, so "  数学 " counts as already listed. The bytes
    // E3 80 80 are the full-width space U+3000, which is trimmed too, while a space inside a name
    // stays and makes it a different name. The limit is 30: a list of 29 takes one more and a list
    // of 30 refuses.
    const Case cases[] = {
        {SubjectStore::defaultSubjects, " 音乐\t\n", true, "音乐"},
        {SubjectStore::defaultSubjects, "\xE3\x80\x80美术\xE3\x80\x80", true, "美术"},
        {SubjectStore::defaultSubjects, "  数学 ", false, ""},
        {SubjectStore::defaultSubjects, " \t\r\n", false, ""},
        {SubjectStore::defaultSubjects, "", false, ""},
        {SubjectStore::defaultSubjects, "数 学", true, "数 学"},
        {numbered(29), "第三十", true, "第三十"},
        {numbered(30), "第三十一", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fakes::MemorySettings settings;
        settings.values[SubjectStore::kSubjects] = c.start;
        SubjectStore store(settings);
        int published = 0;
        auto sub = store.subscribe([&] { ++published; });
        EXPECT_EQ(store.add(c.name), c.added);
        TextList expected = c.start;
        if (c.added) expected.push_back(c.stored);
        EXPECT_EQ(store.subjects(), expected);
        // An accepted name causes exactly one save and one notification, so subscribers do not
        // hear of a refusal.
        EXPECT_EQ(settings.writes, c.added ? 1 : 0);
        EXPECT_EQ(published, c.added ? 1 : 0);
        if (c.added) {
            EXPECT_EQ(std::get<TextList>(settings.values[SubjectStore::kSubjects]), expected);
        }
    }
}

TEST(SubjectStore, RemoveKeepsAtLeastOneSubject) {
    struct Case {
        TextList start;
        std::string name;
        TextList expected;
        int writes;
    };
    // remove takes out every equal name, and what counts is the list that would be left. Three
    // entries with two copies shrink to one and are saved; two copies of a single subject would
    // leave nothing, so the call changes and writes nothing.
    const Case cases[] = {
        {{"语文", "数学"}, "数学", {"语文"}, 1},
        {{"语文"}, "语文", {"语文"}, 0},
        {{"数学", "语文", "数学"}, "数学", {"语文"}, 1},
        {{"语文", "数学"}, "化学", {"语文", "数学"}, 1},  // not listed: unchanged but saved
        {{"数学", "数学"}, "数学", {"数学", "数学"}, 0},  // would leave the board with no subject
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fakes::MemorySettings settings;
        settings.values[SubjectStore::kSubjects] = c.start;
        SubjectStore store(settings);
        store.remove(c.name);
        EXPECT_EQ(store.subjects(), c.expected);
        EXPECT_EQ(settings.writes, c.writes);
    }
}

TEST(SubjectStore, ResetAndWholeListAssignmentSave) {
    fakes::MemorySettings settings;
    settings.values[SubjectStore::kSubjects] = TextList{"音乐"};
    SubjectStore store(settings);
    store.setSubjects({"a", "b"});
    EXPECT_EQ(std::get<TextList>(settings.values[SubjectStore::kSubjects]), (TextList{"a", "b"}));
    store.reset();
    EXPECT_EQ(store.subjects(), SubjectStore::defaultSubjects);
    // reset() stores the default list itself and does not remove the key, so the setting holds a
    // list afterwards.
    EXPECT_EQ(std::get<TextList>(settings.values[SubjectStore::kSubjects]), SubjectStore::defaultSubjects);

    SubjectStore reloaded(settings);
    EXPECT_EQ(reloaded.subjects(), SubjectStore::defaultSubjects);
}

TEST(SubjectStore, RenameKeepsThePlaceAndRefusesWhatWouldClash) {
    fakes::MemorySettings settings;
    SubjectStore store(settings);
    store.setSubjects({"语文", "物理", "化学", "物理"});
    struct Case {
        const char* from;
        const char* to;
        bool renamed;
    };
    // The cases run in order on one store, and the last works only if the refusals before it left
    // the list alone. They are an unknown old name, a blank new name, a name already listed, and
    // one that trims to the old name itself.
    for (const auto& c : {Case{"生物", "科学", false}, Case{"物理", "  ", false}, Case{"物理", "化学", false},
                          Case{"物理", " 物理 ", false}, Case{"物理", " 科学\n", true}}) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        EXPECT_EQ(store.rename(c.from, c.to), c.renamed);
    }
    // Four entries become three: the first 物理 is replaced where it stands and the second is
    // dropped, so the new name does not appear twice.
    EXPECT_EQ(store.subjects(), (TextList{"语文", "科学", "化学"})) << "the copy of the old name goes with it";
    EXPECT_EQ(settings.textList(SubjectStore::kSubjects), store.subjects()) << "saved";
}
