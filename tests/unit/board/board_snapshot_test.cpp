#include <gtest/gtest.h>

#include <sys/stat.h>

#include "board/board_snapshot.h"
#include "fakes/manual_main_queue.h"
#include "fakes/recording_web_view.h"
#include "fakes/temp_files.h"

using namespace brevalon;
using namespace std::chrono_literals;

namespace {

struct SnapshotWorld {
    fakes::TempFiles files;
    fakes::ManualMainQueue queue;
    std::optional<BoardSnapshot::Conditions> now = BoardSnapshot::Conditions{"2027-01-03", "石墨/light", "page-1"};
    BoardSnapshot snapshot{{files, queue, files.appDirectory(), [this] { return now; }}};
};

}  // namespace

// Shown only while day, theme and page are those it was taken with; the width is the view's
// to match, so it comes back with the picture.
TEST(BoardSnapshot, IsShownOnlyAsItWasTaken) {
    struct Case {
        const char* what;
        BoardSnapshot::Conditions now;
        const char* loading;
        bool shown;
    };
    for (auto c : {Case{"as taken", {"2027-01-03", "石墨/light", "page-1"}, "page-1", true},
                   Case{"the next day", {"2027-01-04", "石墨/light", "page-1"}, "page-1", false},
                   Case{"dark now", {"2027-01-03", "石墨/dark", "page-1"}, "page-1", false},
                   Case{"another pack's theme", {"2027-01-03", "青瓷/light", "page-1"}, "page-1", false},
                   Case{"another page loading (hot update, rollback)",
                        {"2027-01-03", "石墨/light", "page-2"},
                        "page-2",
                        false}}) {
        SnapshotWorld w;
        ASSERT_TRUE(w.snapshot.keep("png-bytes", 412));
        w.now = c.now;
        auto shown = w.snapshot.shownFor(c.loading);
        EXPECT_EQ(shown.has_value(), c.shown) << c.what;
        if (shown) {
            EXPECT_EQ(shown->picture, w.snapshot.pictureFile());
            EXPECT_EQ(shown->width, 412);
        }
    }
}

TEST(BoardSnapshot, KeepsOwnerOnlyFilesAndRemovesThem) {
    SnapshotWorld w;
    ASSERT_TRUE(w.snapshot.keep("png-bytes", 400));
    EXPECT_EQ(w.files.read(w.snapshot.pictureFile()), "png-bytes");
    struct stat info {};
    ASSERT_EQ(stat(w.snapshot.pictureFile().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    ASSERT_TRUE(w.snapshot.remove());
    EXPECT_FALSE(w.files.exists(w.snapshot.pictureFile()));
    EXPECT_FALSE(w.files.exists(w.snapshot.recordFile()));
    EXPECT_FALSE(w.snapshot.shownFor("page-1"));
    EXPECT_TRUE(w.snapshot.remove()) << "nothing left is fine";

    // Nothing to note it with (no calendar): nothing is kept.
    w.now.reset();
    EXPECT_FALSE(w.snapshot.keep("png-bytes", 400));
    EXPECT_FALSE(w.files.exists(w.snapshot.pictureFile()));
}

// The record is read as outside input: anything but the four members of the right kind, or a
// picture without its record, shows nothing.
TEST(BoardSnapshot, ADamagedRecordOrAMissingPictureShowsNothing) {
    for (const char* record : {"", "not json", "[]", R"({"day":"2027-01-03","width":412,"theme":"石墨/light"})",
                               R"({"day":"2027-01-03","width":"412","theme":"石墨/light","release":"page-1"})",
                               R"({"day":"2027-01-03","width":0,"theme":"石墨/light","release":"page-1"})",
                               R"({"day":"2027-01-03","width":99999999,"theme":"石墨/light","release":"page-1"})",
                               R"({"day":2027,"width":412,"theme":"石墨/light","release":"page-1"})"}) {
        SnapshotWorld w;
        ASSERT_TRUE(w.snapshot.keep("png-bytes", 412));
        w.files.put(w.snapshot.recordFile(), record);
        EXPECT_FALSE(w.snapshot.shownFor("page-1")) << record;
    }
    SnapshotWorld w;
    ASSERT_TRUE(w.snapshot.keep("png-bytes", 412));
    ASSERT_TRUE(w.snapshot.shownFor("page-1"));
    ASSERT_TRUE(w.files.removeAll(w.snapshot.pictureFile()));
    EXPECT_FALSE(w.snapshot.shownFor("page-1"));
}

// A picture is taken once the board has been quiet for the settle delay, one for a burst of
// changes; at once when asked; and never of a view that is gone or had nothing to give.
TEST(BoardSnapshot, TakesAPictureOnceTheBoardSettles) {
    SnapshotWorld w;
    auto view = std::make_shared<fakes::RecordingWebView>();
    w.snapshot.changed(view);
    w.queue.advance(1s);
    w.snapshot.changed(view);
    w.queue.advance(1s);
    EXPECT_TRUE(view->pictureRequests.empty()) << "still changing";
    w.queue.advance(BoardSnapshot::settleDelay);
    ASSERT_EQ(view->pictureRequests.size(), 1u);
    view->answerPicture(WebView::Picture{"first", 400});
    EXPECT_EQ(w.files.read(w.snapshot.pictureFile()), "first");

    w.snapshot.takeNow(view);
    ASSERT_EQ(view->pictureRequests.size(), 1u);
    view->answerPicture(std::nullopt);
    EXPECT_EQ(w.files.read(w.snapshot.pictureFile()), "first") << "no picture keeps the last one";

    // The end of the app waits on done: it comes with the picture, or at once without a view.
    int done = 0;
    w.snapshot.takeNow(view, [&] { ++done; });
    EXPECT_EQ(done, 0);
    view->answerPicture(WebView::Picture{"last", 400});
    EXPECT_EQ(done, 1);
    EXPECT_EQ(w.files.read(w.snapshot.pictureFile()), "last");

    w.snapshot.changed(view);
    view.reset();
    w.queue.advance(BoardSnapshot::settleDelay);  // nothing to take a picture of; no crash
    w.snapshot.takeNow(view, [&] { ++done; });
    EXPECT_EQ(done, 2);
}
