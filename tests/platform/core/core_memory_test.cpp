/*
 * Checks the handle-based local and global heaps: contents, lock counts, stale handles, size
 * limits and injected failures. A handle must be locked to get a pointer. Failure shows as 0 or
 * null, except when freeing, where the handle itself comes back.
 */
#include "platform/core/memory.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(Memory, ZeroFilledMoveableBlockKeepsItsContentsAcrossGrowth)
{
    HLOCAL h = LocalAlloc(LHND, 16);
    ASSERT_NE(h, 0);
    auto* p = static_cast<unsigned char*>(LocalLock(h));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(p[i], 0);
    std::memcpy(p, "abcdefghijklmnop", 16);
    EXPECT_EQ(LocalFlags(h) & LMEM_LOCKCOUNT, 1u);
    EXPECT_FALSE(LocalUnlock(h));
    // The handle stays the same, but the block may move, so the pointer is fetched again by a new
    // lock.
    ASSERT_EQ(LocalReAlloc(h, 4000, LMEM_MOVEABLE | LMEM_ZEROINIT), h);
    p = static_cast<unsigned char*>(LocalLock(h));
    EXPECT_EQ(std::memcmp(p, "abcdefghijklmnop", 16), 0);
    EXPECT_EQ(p[3999], 0);
    LocalUnlock(h);
    EXPECT_EQ(LocalSize(h), 4000u);
    EXPECT_EQ(LocalFree(h), 0);
}

TEST(Memory, StaleAndForgedHandlesFailWithoutCrashing)
{
    HGLOBAL h = GlobalAlloc(GHND, 100);
    ASSERT_NE(h, 0);
    EXPECT_EQ(GlobalFree(h), 0);
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_EQ(GlobalSize(h), 0u);
    // Freeing twice is refused and gives the handle back, where success gives 0.
    EXPECT_EQ(GlobalFree(h), h);
    EXPECT_EQ(GlobalLock(0xFFFF), nullptr);
    EXPECT_EQ(LocalLock(0), nullptr);
    EXPECT_FALSE(GlobalUnlock(12345));
    /* A freed handle is not handed out again at once. */
    HGLOBAL h2 = GlobalAlloc(GHND, 10);
    EXPECT_NE(h2, h);
    GlobalFree(h2);
}

TEST(Memory, LocalHandlesReadAsPositiveShortsHoweverManyWereGiven)
{
    /* Handles go round: after many allocations they must still fit the
    ** signed 16-bit fields that blocks keep them in, and never be -1. */
    for (int i = 0; i < 70000; ++i) {
        HLOCAL h = LocalAlloc(LMEM_MOVEABLE, 4);
        ASSERT_NE(h, 0);
        ASSERT_GT(static_cast<SHORT>(h), 0) << i;
        LocalFree(h);
    }
}

TEST(Memory, InjectedFailureHitsExactlyTheChosenAllocation)
{
    // Counting starts from this call: the second allocation fails and the third works again.
    PlatformFailAllocations(2);
    HLOCAL a = LocalAlloc(LHND, 8);
    HLOCAL b = LocalAlloc(LHND, 8);
    HLOCAL c = LocalAlloc(LHND, 8);
    EXPECT_NE(a, 0);
    EXPECT_EQ(b, 0);
    EXPECT_NE(c, 0);
    LocalFree(a);
    LocalFree(c);

    // The second argument is how many allocations fail in a row, starting with the first.
    PlatformFailAllocations(1, 2);
    EXPECT_EQ(GlobalAlloc(GHND, 8), 0);
    EXPECT_EQ(GlobalAlloc(GHND, 8), 0);
    HGLOBAL d = GlobalAlloc(GHND, 8);
    EXPECT_NE(d, 0);
    GlobalFree(d);
}

TEST(Memory, LimitsAreEnforced)
{
    // A local block of 70000 bytes is refused, while a global one of 100000 is granted.
    EXPECT_EQ(LocalAlloc(LHND, 70000), 0);
    HGLOBAL g = GlobalAlloc(GHND, 100000);
    ASSERT_NE(g, 0);
    GlobalFree(g);
}
