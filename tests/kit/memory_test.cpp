/*
 * Checks the helpers around local and global allocation by making chosen allocations fail and
 * recording the message boxes that follow. A test arms the failures with PlatformFailAllocations,
 * calls a helper, then looks at the returned handle and at g_boxes.shown. Answers queued in
 * g_boxes decide whether a global request is tried again. The fixture renews the recorder before
 * each test and disarms the failures after it.
 */
#include "platform/memory.h"
#include "platform/message_box.h"
#include "kit/globals.h"
#include "kit/memory.h"
#include "tests/support/message_boxes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

/* Answers given in turn; IDCANCEL when they run out. */
BoxRecorder g_boxes;

class MemoryHelpers : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_boxes = BoxRecorder{};
        g_boxes.fallback = AnswerCancel;
        // Boxes are recorded and not displayed, so the owner handle needs only a value the tests
        // can recognise.
        hwndFrame = 0x1234;
        RecordBoxes(&g_boxes);
    }
    void TearDown() override
    {
        PlatformFailAllocations(0);
        StopRecordingBoxes();
    }
};

TEST_F(MemoryHelpers, LocalAllocRetriesOnceThenReports)
{
    // One armed failure hits the first attempt and the retry succeeds. With two, further down,
    // both attempts fail and the box appears.
    PlatformFailAllocations(1);
    HLOCAL h = MerLocalAlloc(LHND, 40);
    EXPECT_NE(h, 0);
    EXPECT_TRUE(g_boxes.shown.empty());
    LocalFree(h);

    PlatformFailAllocations(1, 2);
    EXPECT_EQ(MerLocalAlloc(LHND, 40), 0);
    ASSERT_EQ(g_boxes.shown.size(), 1u);
    EXPECT_EQ(g_boxes.shown[0].text, "Insufficient Local Memory");
    EXPECT_EQ(g_boxes.shown[0].caption, "Error");
    EXPECT_EQ(g_boxes.shown[0].owner, 0x1234);
    EXPECT_EQ(g_boxes.shown[0].flags, MB_OK);

    /* A request beyond what compacting can give is reported at once. */
    g_boxes.shown.clear();
    // 70000 is more than the 65535 bytes a 16-bit size can express, and the armed failures are
    // used up, so the size alone brings the box.
    EXPECT_EQ(MerLocalAlloc(LHND, 70000), 0);
    EXPECT_EQ(g_boxes.shown.size(), 1u);
}

TEST_F(MemoryHelpers, GlobalAllocAsksRetryOrCancel)
{
    // No answer is queued, so the fallback cancels and the helper returns 0.
    PlatformFailAllocations(1, 2);
    HGLOBAL h = MerGlobalAlloc(GHND, 1000);
    EXPECT_EQ(h, 0);
    ASSERT_EQ(g_boxes.shown.size(), 1u);
    EXPECT_EQ(g_boxes.shown[0].text, "Insufficient Global Memory");
    EXPECT_EQ(g_boxes.shown[0].flags, MB_ICONSTOP | MB_RETRYCANCEL);
    EXPECT_EQ(g_boxes.shown[0].owner, 0x1234);

    /* Retry starts over: two more failures, a second question, then success. */
    g_boxes.shown.clear();
    g_boxes.answers = {IDRETRY, IDRETRY};
    // Attempts 1 and 2 fail and bring the first box, 3 and 4 the second, and attempt 5 succeeds.
    PlatformFailAllocations(1, 4);
    h = MerGlobalAlloc(GHND, 1000);
    ASSERT_NE(h, 0);
    EXPECT_EQ(g_boxes.shown.size(), 2u);
    EXPECT_EQ(GlobalSize(h), 1000u);
    GlobalFree(h);
}

TEST_F(MemoryHelpers, GlobalReAllocKeepsTheBlockWhenCancelled)
{
    HGLOBAL h = GlobalAlloc(GHND, 16);
    std::memcpy(GlobalLock(h), "payload", 8);
    GlobalUnlock(h);

    PlatformFailAllocations(1, 2);
    // On cancel the result is 0 while h stays valid at 16 bytes, so a caller must not overwrite
    // its only handle with the result.
    EXPECT_EQ(MerGlobalReAlloc(h, 4096, GMEM_MOVEABLE), 0);
    EXPECT_EQ(g_boxes.shown.size(), 1u);
    EXPECT_EQ(GlobalSize(h), 16u);

    g_boxes.answers = {IDRETRY};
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
    EXPECT_TRUE(g_boxes.shown.empty());
    // Two locks show that the box reports the real count and not merely that the block is locked.
    GlobalLock(h);
    GlobalLock(h);
    CheckLockCount(h);
    ASSERT_EQ(g_boxes.shown.size(), 1u);
    EXPECT_EQ(g_boxes.shown[0].text, "Lock Count 2");
    EXPECT_EQ(g_boxes.shown[0].caption, "Error");
    GlobalUnlock(h);
    GlobalUnlock(h);
    GlobalFree(h);
}

} // namespace
