/*
 * Takes all 256 byte values to Unicode and back, so each needs a distinct code; a character
 * without a byte gives -1.
 */
#include "platform/core/cp1252.h"

#include <gtest/gtest.h>

TEST(Cp1252, EveryByteRoundTripsAndTheSpecialRangeMapsToPunctuation)
{
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(UnicodeToCp1252(Cp1252ToUnicode(static_cast<BYTE>(b))), b);
    EXPECT_EQ(Cp1252ToUnicode(0x80), 0x20AC);
    EXPECT_EQ(Cp1252ToUnicode(0x93), 0x201C);
    EXPECT_EQ(Cp1252ToUnicode(0xE9), 0x00E9);
    EXPECT_EQ(UnicodeToCp1252(0x4E2D), -1);
}
