/*
 * Checks that AddLongs returns the sum, or on overflow returns 0, marks the caller's error word
 * and shows one warning box, which a recorder collects for comparison.
 */
#include "forms/units.h"

#include "platform/message_box.h"
#include "resources/app.h"
#include "tests/support/message_boxes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(AddLongs, WarnsAndMarksTheCallersErrorWordOnOverflow)
{
    CxRegisterAppResources();
    BoxRecorder boxes;
    RecordBoxes(&boxes);
    // A bit is set beforehand to prove that the overflow bit is added to the word and does not
    // replace it.
    WORD wError = 0x0010;
    EXPECT_EQ(AddLongs(0, 2147483646, 1, &wError), 2147483647);
    EXPECT_EQ(boxes.shown.size(), 0u);
    EXPECT_EQ(AddLongs(0, 2147483647, 1, &wError), 0);
    EXPECT_EQ(wError, 0x0011);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Numeric overflow."});
    for (const ShownBox& box : boxes.shown)
        EXPECT_EQ(box.flags & MB_ICONMASK, MB_ICONEXCLAMATION);
    EXPECT_EQ(AddLongs(0, -2147483647 - 1, -1, &wError), 0);
    EXPECT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(AddLongs(0, -5, 3, &wError), -2);
    // The recorder is a local variable, so recording ends before it goes out of scope.
    StopRecordingBoxes();
}

}  // namespace
