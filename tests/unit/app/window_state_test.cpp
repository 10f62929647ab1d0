/*
 * Checks how the window's size and maximized flag are restored and remembered through the
 * settings. A table covers the opening size for combinations of stored text and screen, and a
 * second test follows values from one WindowState to the next over the same settings. Stored
 * values are treated as untrusted input: text that does not parse, sizes out of range and values
 * of the wrong type fall back to the defaults.
 */
#include <gtest/gtest.h>

#include "app/window_state.h"
#include "fakes/memory_settings.h"

using namespace brevalon;

TEST(WindowState, OpensAtTheRememberedSizeElseTheScreensDefault) {
    struct Case {
        const char* stored;  // nullptr: nothing stored
        std::optional<WindowSize> screen;
        WindowSize opens;
    };
    // With nothing usable stored, the screen decides between the desktop and the phone default,
    // and no known screen means the phone one. A remembered size is limited side by side to the
    // screen: 900x650 on 720x600 becomes 720x600.
    for (auto c : {
             Case{nullptr, WindowSize{1280, 800}, WindowState::desktop},
             Case{nullptr, WindowSize{360, 720}, WindowSize{360, 720}},  // a phone: its default, within it
             Case{nullptr, std::nullopt, WindowState::phone},
             Case{"900x650", WindowSize{1280, 800}, WindowSize{900, 650}},
             Case{"900x650", WindowSize{720, 600}, WindowSize{720, 600}},  // a smaller screen than last time
             // A damaged or hostile value is no size.
             Case{"900", WindowSize{1280, 800}, WindowState::desktop},
             Case{"900x", WindowSize{1280, 800}, WindowState::desktop},
             Case{"x650", WindowSize{1280, 800}, WindowState::desktop},
             Case{"-900x650", WindowSize{1280, 800}, WindowState::desktop},
             Case{"900x650x1", WindowSize{1280, 800}, WindowState::desktop},
             Case{"10x10", WindowSize{1280, 800}, WindowState::desktop},
             Case{"99999999x650", WindowSize{1280, 800}, WindowState::desktop},
             Case{"99999999999999999999x650", WindowSize{1280, 800}, WindowState::desktop},
             Case{" 900x650", WindowSize{1280, 800}, WindowState::desktop},
         }) {
        // Fresh settings for every case, so a stored value cannot leak into the cases with nothing
        // stored.
        fakes::MemorySettings settings;
        if (c.stored) settings.values[WindowState::sizeKey] = std::string(c.stored);
        WindowSize opens = WindowState(settings).openingSize(c.screen);
        EXPECT_EQ(opens, c.opens) << (c.stored ? c.stored : "nothing") << " → " << opens.width << "x" << opens.height;
    }
}

TEST(WindowState, RemembersSizeAndMaximizedWritingOnlyChanges) {
    fakes::MemorySettings settings;
    WindowState state(settings);
    EXPECT_FALSE(state.maximized());
    state.remember({900, 650}, true);
    // One write for the size and one for the flag.
    EXPECT_EQ(settings.writes, 2);

    // A second object over the same settings stands for the next start of the app, so the values
    // must come from storage and not from the first object's memory.
    WindowState next(settings);
    EXPECT_EQ(next.openingSize(WindowSize{1280, 800}), (WindowSize{900, 650}));
    EXPECT_TRUE(next.maximized());
    next.remember({900, 650}, true);
    EXPECT_EQ(settings.writes, 2) << "nothing changed";

    // A size below the window's minimum (a surface not laid out yet) is not remembered.
    next.remember({0, 0}, false);
    // The two values are judged separately: the size of 0x0 is refused and 900x650 stays, while
    // the flag from the same call is taken.
    EXPECT_EQ(next.openingSize(WindowSize{1280, 800}), (WindowSize{900, 650}));
    EXPECT_FALSE(next.maximized());

    // The wrong type under the key reads as nothing stored.
    settings.values[WindowState::sizeKey] = true;
    settings.values[WindowState::maximizedKey] = std::string("yes");
    EXPECT_EQ(WindowState(settings).openingSize(WindowSize{1280, 800}), WindowState::desktop);
    EXPECT_FALSE(WindowState(settings).maximized());
}
