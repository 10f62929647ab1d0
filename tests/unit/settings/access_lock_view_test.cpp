/*
 * Checks when the lock in front of Settings is closed and what opens it. It starts closed if a
 * usable password is stored, opens on the exact entry, and closes again on lock(), which stands
 * for the app going to the background. Password changes are made through the same settings object
 * the view holds, so the tests also show which of them a living view follows at once.
 */
#include <gtest/gtest.h>

#include "fakes/memory_settings.h"
#include "fakes/ui_driver.h"
#include "settings/access_lock_view.h"
#include "stores/access_password.h"

using namespace brevalon;

TEST(AccessLockView, NoPasswordMeansNoLock) {
    fakes::MemorySettings settings;
    AccessLockView lock(settings);
    EXPECT_FALSE(lock.isLocked());
    // Locking without a password must have no effect, since no entry could open the screen again.
    lock.lock();
    EXPECT_FALSE(lock.isLocked());
}

TEST(AccessLockView, WrongEntryIsRefusedAndClearedRightOneUnlocksUntilBackground) {
    fakes::MemorySettings settings;
    AccessPassword::set(settings, "1234");
    auto view = std::make_shared<AccessLockView>(settings);
    fakes::UiDriver ui(view);
    EXPECT_TRUE(view->isLocked());
    EXPECT_EQ(ui.page().title, "设置");
    EXPECT_TRUE(ui.field("输入访问密码")->secure);
    EXPECT_FALSE(ui.shows("密码错误"));

    ui.type("输入访问密码", "123");
    ui.press("解锁");
    EXPECT_TRUE(view->isLocked());
    EXPECT_TRUE(ui.shows("密码错误"));
    EXPECT_EQ(ui.field("输入访问密码")->text, "");

    // A trailing space makes it another password.
    ui.type("输入访问密码", "1234 ");
    ui.submit("输入访问密码");
    EXPECT_TRUE(view->isLocked());

    int before = ui.publishes(view);
    ui.type("输入访问密码", "1234");
    ui.submit("输入访问密码");
    EXPECT_FALSE(view->isLocked());
    EXPECT_GT(ui.publishes(view), before);  // the root learns it can show Settings
    EXPECT_FALSE(view->isLocked()) << "stays open while in the foreground";

    view->lock();
    EXPECT_TRUE(view->isLocked());
    EXPECT_FALSE(ui.shows("密码错误"));
    EXPECT_EQ(ui.field("输入访问密码")->text, "");
}

TEST(AccessLockView, PasswordSetInsideSettingsLocksFromTheNextBackground) {
    fakes::MemorySettings settings;
    AccessLockView lock(settings);
    ASSERT_FALSE(lock.isLocked());
    // A new password does not close a view that is already open, or the user would be thrown out
    // of Settings right after setting it. Disabling works at once, even on a closed lock.
    AccessPassword::set(settings, "abcd");
    EXPECT_FALSE(lock.isLocked());
    lock.lock();
    EXPECT_TRUE(lock.isLocked());
    AccessPassword::disable(settings);
    EXPECT_FALSE(lock.isLocked());
}

TEST(AccessLockView, FlagWithoutAReadableDigestDoesNotShutTheUserOut) {
    // The flag says a password is on, but the digest is absent or malformed. No entry could match,
    // so this counts as having no password.
    for (std::optional<std::string> digest : {std::optional<std::string>{}, std::optional<std::string>{"xyz"}}) {
        SCOPED_TRACE(digest.value_or("no digest"));
        fakes::MemorySettings settings;
        settings.values["accessPWEnabled"] = true;
        if (digest) settings.values["accessPWDigest"] = *digest;
        AccessLockView lock(settings);
        EXPECT_FALSE(lock.isLocked());
    }
}
