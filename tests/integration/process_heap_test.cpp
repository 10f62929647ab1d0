#include <gtest/gtest.h>

#include <cstdlib>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "gtk/backends/process_heap.h"

using namespace brevalon;

// glibc's own rule raises the threshold to the largest block freed so far, after which every
// smaller large block stays in the heap, and its pages with it, once freed. Fixed: from 1 MiB
// on a block is mapped on its own, whatever was freed before it; below it, the heap holds it.
TEST(ProcessHeap, BlocksFromOneMiBAreMappedOnTheirOwnWhateverWasFreedBefore) {
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "glibc's own malloc only";
#else
    gtk::tuneProcessHeap();
    auto mapped = [] { return mallinfo2().hblks; };
    void* volatile block = std::malloc(8 * 1024 * 1024);
    std::free(block);
    const auto before = mapped();
    block = std::malloc(1536 * 1024);
    EXPECT_EQ(mapped(), before + 1);
    std::free(block);
    EXPECT_EQ(mapped(), before);
    block = std::malloc(512 * 1024);
    EXPECT_EQ(mapped(), before);
    std::free(block);
    gtk::releaseFreedHeap();
#endif
}
