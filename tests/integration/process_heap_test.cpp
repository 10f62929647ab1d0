#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "gtk/backends/process_heap.h"

using namespace brevalon;

// glibc's own rule raises the threshold to the largest block freed so far, after which every
// smaller large block stays in the heap, and its pages with it, once freed. Fixed: from 1 MiB
// on a block is mapped on its own, whatever was freed before it; below it, the heap holds it.
// Checked in a fresh process: in one that has run other tests, a free chunk left in the heap
// may serve the block before any threshold is asked.
TEST(ProcessHeap, BlocksFromOneMiBAreMappedOnTheirOwnWhateverWasFreedBefore) {
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "glibc's own malloc only";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto checkInThisProcess = [] {
        gtk::tuneProcessHeap();
        auto mapped = [] { return mallinfo2().hblks; };
        void* volatile block = std::malloc(8 * 1024 * 1024);
        std::free(block);
        const auto before = mapped();
        bool right = true;
        block = std::malloc(1536 * 1024);
        right = right && mapped() == before + 1;
        std::free(block);
        right = right && mapped() == before;
        block = std::malloc(512 * 1024);
        right = right && mapped() == before;
        std::free(block);
        gtk::releaseFreedHeap();
        std::fputs(right ? "thresholds hold\n" : "thresholds do not hold\n", stderr);
        std::_Exit(right ? 0 : 1);
    };
    EXPECT_EXIT(checkInThisProcess(), ::testing::ExitedWithCode(0), "thresholds hold");
#endif
}
