/*
 * Keeps one process-wide copy of the backend pointers: install() replaces it, and current()
 * returns a reference to it or aborts when install() has not run.
 */
#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>

namespace brevalon {

namespace {
Platform installed;
bool isInstalled = false;
}  // namespace

void Platform::install(const Platform& platform) {
    installed = platform;
    isInstalled = true;
}

const Platform& Platform::current() {
    if (!isInstalled) {
        std::fputs("brevalon: no platform installed before first use of a shared store\n", stderr);
        std::abort();
    }
    return installed;
}

}  // namespace brevalon
