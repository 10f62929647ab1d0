/*
 * Drives a sheet slot through the rise and fall of its flag. Reading sheet() after a rise calls
 * the factory, which receives a callback that lowers the flag; the slot keeps that screen until a
 * later read finds the flag down or raised anew.
 */
#include <gtest/gtest.h>

#include "ui/sheet_slot.h"

using namespace brevalon;

namespace {
class Blank : public ui::Screen {
public:
    ui::Node body() override { return ui::Page{}; }
};
}  // namespace

TEST(SheetSlot, FreshScreenForEachRiseAndDismissLowersTheFlag) {
    auto flag = ui::State<bool>::make(false);
    std::function<void()> dismissFromScreen;
    int made = 0;
    ui::SheetSlot slot(flag, [&](std::function<void()> dismiss) {
        ++made;
        dismissFromScreen = std::move(dismiss);
        return std::make_shared<Blank>();
    });
    EXPECT_FALSE(slot.sheet());

    flag->set(true);
    auto first = slot.sheet();
    ASSERT_TRUE(first);
    EXPECT_EQ(slot.sheet()->screen, first->screen) << "rebuilds keep the same screen";

    std::weak_ptr<ui::Screen> weakFirst = first->screen;
    // With the test's own reference gone, weakFirst shows whether the slot still holds the screen.
    first.reset();
    dismissFromScreen();
    EXPECT_FALSE(flag->get());
    EXPECT_FALSE(weakFirst.expired()) << "let go only on the next build, not while its button runs";
    EXPECT_FALSE(slot.sheet());
    EXPECT_TRUE(weakFirst.expired());

    // Down and up between two builds still gives a new screen.
    flag->set(true);
    // Holding the old screen keeps its address from being reused, so the comparison below is
    // reliable.
    auto second = slot.sheet()->screen;
    flag->set(false);
    flag->set(true);
    EXPECT_NE(slot.sheet()->screen, second);
    EXPECT_EQ(made, 3);

    slot.sheet()->onDismiss();
    EXPECT_FALSE(flag->get());
}
