#include "gtk/backends/process_heap.h"

#include <cstdlib>  // defines __GLIBC__ where it applies

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace brevalon::gtk {

void tuneProcessHeap() {
#ifdef __GLIBC__
    // glibc raises its thresholds each time a large block is freed, and then keeps up to twice
    // that much freed memory at the top of the heap: after the start's transient buffers
    // (pictures, style sheets, the engine's set-up) that was 4–5 MiB held for nothing for the
    // life of the process. Fixed thresholds: blocks from 1 MiB on are mapped on their own, and
    // more than 2 MiB free at the top goes back to the system.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 2 * 1024 * 1024);
    // Every thread that allocates (the workers, GLib's and the engine's) got an arena of its own,
    // each keeping its own freed pages and top: about 1 MiB at "ready". The threads other than
    // the main one share one arena instead; none of them allocates often enough to queue on it.
    mallopt(M_ARENA_MAX, 2);
#endif
}

void releaseFreedHeap() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

}  // namespace brevalon::gtk
