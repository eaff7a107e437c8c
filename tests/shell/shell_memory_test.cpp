/*
 * Exercises the Mer allocation wrappers and CheckLockCount while allocations are made to fail on
 * demand. PlatformFailAllocations arms the failures, and answerBox takes the place of the message
 * box, recording what would be shown and handing back prepared answers. A test arms failures and
 * answers first, calls the wrapper, then inspects the recorded boxes. The records and answers are
 * globals shared by the tests, so the fixture empties them before each one.
 */
#include "platform/memory.h"
#include "platform/message_box.h"
#include "kit/globals.h"
#include "kit/memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct Box {
    HWND owner;
    std::string text, caption;
    UINT flags;
};
std::vector<Box> g_boxes;
std::vector<int> g_answers; /* answers given in turn; IDCANCEL when they run out */

int answerBox(HWND owner, LPCSTR text, LPCSTR caption, UINT flags)
{
    // Both strings are copied, so a record outlives the caller's buffers; neither pointer may be
    // null.
    g_boxes.push_back({owner, text, caption, flags});
    if (g_answers.empty())
        return IDCANCEL;
    int a = g_answers.front();
    g_answers.erase(g_answers.begin());
    return a;
}

class MemoryHelpers : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_boxes.clear();
        g_answers.clear();
        hwndFrame = 0x1234;
        PlatformSetMessageBoxHandler(answerBox);
    }
    void TearDown() override
    {
        // Disarms failures that a test stopped by an ASSERT has left, so they cannot hit the next
        // test.
        PlatformFailAllocations(0);
        PlatformSetMessageBoxHandler(nullptr);
    }
};

TEST_F(MemoryHelpers, LocalAllocRetriesOnceThenReports)
{
    PlatformFailAllocations(1);
    HLOCAL h = MerLocalAlloc(LHND, 40);
    EXPECT_NE(h, 0);
    EXPECT_TRUE(g_boxes.empty());
    LocalFree(h);

    // Two failures in a row from the next allocation on: the first try and the single retry both
    // fail, so the box appears.
    PlatformFailAllocations(1, 2);
    EXPECT_EQ(MerLocalAlloc(LHND, 40), 0);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].text, "Insufficient Local Memory");
    EXPECT_EQ(g_boxes[0].caption, "Error");
    EXPECT_EQ(g_boxes[0].owner, 0x1234);
    EXPECT_EQ(g_boxes[0].flags, MB_OK);

    /* A request beyond what compacting can give is reported at once. */
    g_boxes.clear();
    EXPECT_EQ(MerLocalAlloc(LHND, 70000), 0);
    EXPECT_EQ(g_boxes.size(), 1u);
}

TEST_F(MemoryHelpers, GlobalAllocAsksRetryOrCancel)
{
    // No answers are queued, so answerBox gives IDCANCEL and the wrapper gives up after one
    // question.
    PlatformFailAllocations(1, 2);
    HGLOBAL h = MerGlobalAlloc(GHND, 1000);
    EXPECT_EQ(h, 0);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].text, "Insufficient Global Memory");
    EXPECT_EQ(g_boxes[0].flags, MB_ICONSTOP | MB_RETRYCANCEL);
    EXPECT_EQ(g_boxes[0].owner, 0x1234);

    /* Retry starts over: two more failures, a second question, then success. */
    g_boxes.clear();
    g_answers = {IDRETRY, IDRETRY};
    // Four failures make two rounds of two tries. Each round ends in a question answered IDRETRY,
    // and the fifth try succeeds, hence two boxes.
    PlatformFailAllocations(1, 4);
    h = MerGlobalAlloc(GHND, 1000);
    ASSERT_NE(h, 0);
    EXPECT_EQ(g_boxes.size(), 2u);
    EXPECT_EQ(GlobalSize(h), 1000u);
    GlobalFree(h);
}

TEST_F(MemoryHelpers, GlobalReAllocKeepsTheBlockWhenCancelled)
{
    HGLOBAL h = GlobalAlloc(GHND, 16);
    // Eight bytes are the seven letters and the terminator that EXPECT_STREQ needs later.
    std::memcpy(GlobalLock(h), "payload", 8);
    GlobalUnlock(h);

    PlatformFailAllocations(1, 2);
    EXPECT_EQ(MerGlobalReAlloc(h, 4096, GMEM_MOVEABLE), 0);
    EXPECT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(GlobalSize(h), 16u);

    g_answers = {IDRETRY};
    PlatformFailAllocations(1, 2);
    EXPECT_EQ(MerGlobalReAlloc(h, 4096, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
    EXPECT_EQ(GlobalSize(h), 4096u);
    EXPECT_STREQ(static_cast<char*>(GlobalLock(h)), "payload");
    GlobalUnlock(h);
    GlobalFree(h);
}

TEST_F(MemoryHelpers, CheckLockCountShowsAStillLockedBlock)
{
    HGLOBAL h = GlobalAlloc(GHND, 16);
    CheckLockCount(h);
    CheckLockCount(0);
    EXPECT_TRUE(g_boxes.empty());
    GlobalLock(h);
    GlobalLock(h);
    CheckLockCount(h);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].text, "Lock Count 2");
    EXPECT_EQ(g_boxes[0].caption, "Error");
    GlobalUnlock(h);
    GlobalUnlock(h);
    GlobalFree(h);
}

} // namespace
