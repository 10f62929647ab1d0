#include "gtk/windows/brevalon_application.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

int main(int argc, char** argv) {
#ifdef __GLIBC__
    // glibc raises its thresholds each time a large block is freed, and then keeps up to twice
    // that much freed memory at the top of the heap: after the start's transient buffers
    // (pictures, style sheets, the engine's set-up) that was 4–5 MiB held for nothing for the
    // life of the process. Fixed thresholds: blocks from 1 MiB on are mapped on their own, and
    // more than 2 MiB free at the top goes back to the system.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 2 * 1024 * 1024);
#endif
    // The one read of the environment besides the paths (AppPaths); everything else gets values.
    return brevalon::gtk::BrevalonApplication(brevalon::gtk::LaunchEnvironment::read()).run(argc, argv);
}
