/*
 * Loads a page in the harness, fills its storage and checks that removeAll empties it and reports
 * back on the calling thread, and that the engine's directories appear inside the profile.
 */
#include <gtest/gtest.h>

#include "web_harness.h"

using namespace brevalon;
using brevalon::testing::WebHarness;

TEST(WebKitWebsiteData, RemovesThePageStorageAndCompletesOnTheMainThread) {
    WebHarness h;
    auto page = h.writeBoardFile("board.html", "<!doctype html><meta charset=utf-8><body>board</body>");
    ASSERT_TRUE(h.load(page));
    // The script closes the database before it resolves, because an open connection can hold up
    // its deletion. The returned list shows that both IndexedDB and local storage were written
    // before the removal is tried.
    auto stored = h.evaluate(R"(
        localStorage.setItem('draft', '作业');
        sessionStorage.setItem('tab', '2');
        await new Promise((resolve, reject) => {
            const open = indexedDB.open('board', 1);
            open.onupgradeneeded = () => open.result.createObjectStore('notes');
            open.onsuccess = () => { open.result.close(); resolve(); };
            open.onerror = () => reject(open.error);
        });
        return (await indexedDB.databases()).map(d => d.name).concat([localStorage.getItem('draft')]);
    )");
    ASSERT_EQ(stored, Json::parse(R"(["board", "作业"])"));

    bool completed = false;
    GThread* completionThread = nullptr;
    h.websiteData->removeAll([&] {
        completed = true;
        completionThread = g_thread_self();
    });
    ASSERT_TRUE(WebHarness::spinUntil([&] { return completed; }));
    EXPECT_EQ(completionThread, g_thread_self());

    // The values are read from a freshly loaded page. A missing key reads as null there and
    // arrives as JSON null, which the nullptr comparisons match.
    ASSERT_TRUE(h.load(page));
    auto left = h.evaluate(R"(
        return {local: localStorage.getItem('draft'), session: sessionStorage.getItem('tab'),
                databases: (await indexedDB.databases()).map(d => d.name)};
    )");
    ASSERT_TRUE(left);
    EXPECT_EQ((*left)["local"], nullptr);
    EXPECT_EQ((*left)["session"], nullptr);
    EXPECT_EQ((*left)["databases"], Json::array());
}

TEST(WebKitWebsiteData, TheEngineKeepsItsFilesInTheProfile) {
    WebHarness h;
    auto page = h.writeBoardFile("board.html", "<!doctype html><meta charset=utf-8><body>board</body>");
    ASSERT_TRUE(h.load(page));
    // The body returns true because a script without a return value would give an empty result and
    // fail the assertion.
    ASSERT_TRUE(h.evaluate("localStorage.setItem('draft', 'x'); return true;"));
    // Local storage reaches disk lazily; the engine's directories exist once the session is used.
    EXPECT_TRUE(WebHarness::spinUntil([&] { return std::filesystem::exists(h.paths().appDirectory() / "WebKit"); }));
    EXPECT_TRUE(WebHarness::spinUntil([&] { return std::filesystem::exists(h.paths().cacheDir / "WebKit"); }));
}
