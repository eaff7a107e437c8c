/*
 * Drives AddLongs to both ends of the 32-bit range while RecordBox stands in for the message box
 * and keeps its last text, flags and count for the test to read.
 */
#include "forms/units.h"

#include "platform/message_box.h"
#include "resources/app.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string sLastText;
UINT nLastFlags = 0;
int nBoxes = 0;

int RecordBox(HWND, LPCSTR text, LPCSTR, UINT flags)
{
    sLastText = text;
    nLastFlags = flags;
    ++nBoxes;
    return IDOK;
}

TEST(AddLongs, WarnsAndMarksTheCallersErrorWordOnOverflow)
{
    CxRegisterAppResources();
    MessageBoxHandler previous = PlatformSetMessageBoxHandler(RecordBox);
    WORD wError = 0x0010;
    EXPECT_EQ(AddLongs(0, 2147483646, 1, &wError), 2147483647);
    EXPECT_EQ(nBoxes, 0);
    EXPECT_EQ(AddLongs(0, 2147483647, 1, &wError), 0);
    // The overflow adds bit 0x0001 and keeps the 0x0010 set beforehand.
    EXPECT_EQ(wError, 0x0011);
    EXPECT_EQ(nBoxes, 1);
    EXPECT_EQ(sLastText, "Numeric overflow.");
    EXPECT_EQ(nLastFlags & MB_ICONMASK, MB_ICONEXCLAMATION);
    EXPECT_EQ(AddLongs(0, -2147483647 - 1, -1, &wError), 0);
    EXPECT_EQ(nBoxes, 2);
    EXPECT_EQ(AddLongs(0, -5, 3, &wError), -2);
    // The handler is global to the process, so the previous one is put back.
    PlatformSetMessageBoxHandler(previous);
}

}  // namespace
