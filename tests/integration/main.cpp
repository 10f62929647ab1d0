#include <gtest/gtest.h>

#include <adwaita.h>

// Integration tests run real GTK, WebKit, libsoup and libsecret, so GTK is initialised once
// per process before any test; each test spins the default main context until its deadline.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    adw_init();
    return RUN_ALL_TESTS();
}
