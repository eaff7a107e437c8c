/*
** A report page as text: texts of one y on one line in column order,
** right-aligned and centred texts in the columns they end or centre on, and
** texts that would overlap kept apart.
*/
#include "platform/gdi.h"
#include "reports/page_text.h"

#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <vector>

namespace {

std::string Text(const std::vector<PAGETEXT>& texts)
{
    int n = PageTextLines(texts.data(), static_cast<int>(texts.size()), nullptr, 0);
    std::string s(static_cast<size_t>(n) + 1, '\0');
    EXPECT_EQ(PageTextLines(texts.data(), static_cast<int>(texts.size()), s.data(), n + 1), n);
    s.resize(static_cast<size_t>(n));
    return s;
}

PAGETEXT T(int x, int y, UINT nAlign, const char* psz, int cw = 100)
{
    return {x, y, nAlign, cw, psz, static_cast<int>(std::strlen(psz))};
}

TEST(PageText, PlacesTextsInReadingOrderOnTheirColumns)
{
    /* Drawn out of order: the amount right-aligned at 2000 (ending at column 20), the
    ** title centred at 1000 (its half-cell edge rounds up), a label at 0 and
    ** one at 300. */
    std::vector<PAGETEXT> texts = {
        T(2000, 500, TA_RIGHT, "12.50 "), T(300, 500, TA_LEFT, "Fee"), T(1000, 200, TA_CENTER, "Title"),
        T(0, 500, TA_LEFT, "A"), T(0, 900, TA_LEFT, "Last  "),
    };
    EXPECT_EQ(Text(texts), "        Title\nA  Fee        12.50\nLast\n");
}

TEST(PageText, KeepsOverlappingTextsApartAndRoundsToTheNearestColumn)
{
    std::vector<PAGETEXT> texts = {
        T(0, 0, TA_LEFT, "Subtotal"), T(400, 0, TA_LEFT, "Client"),   /* starts inside "Subtotal" */
        T(149, 100, TA_LEFT, "x"), T(151, 100, TA_LEFT, "y"),         /* columns 1 and 2 */
        T(0, 200, TA_LEFT, ""),                                      /* nothing to place */
    };
    EXPECT_EQ(Text(texts), "Subtotal Client\n xy\n");
    EXPECT_EQ(Text({}), "");
    char sz[4];
    std::vector<PAGETEXT> one = {T(0, 0, TA_LEFT, "abcdef")};
    EXPECT_EQ(PageTextLines(one.data(), 1, sz, sizeof sz), 7);
    EXPECT_STREQ(sz, "abc");
}

} // namespace
