/*
** The arithmetic of reordering invoice items by dragging: where a pointer
** inserts, and the sequence numbers after a move.
*/
#include "billing/invoice_window.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(InvoiceDrag, ThePointerInsertsAboveOrBelowTheRowByItsHalf)
{
    struct Case {
        int y, h, n, want;
    };
    const Case cases[] = {
        {-5, 18, 3, 0},   /* above the list: the top */
        {0, 18, 3, 0},    {9, 18, 3, 0},   /* the upper half of row 0 and its middle */
        {10, 18, 3, 1},   /* past the middle: below row 0 */
        {27, 18, 3, 1},   {28, 18, 3, 2},
        {53, 18, 3, 3},   /* the lower half of the last row */
        {54, 18, 3, 3},   {500, 18, 3, 3},  /* beyond the last row: the end */
        {0, 18, 0, 0},    /* an empty list */
    };
    for (const Case& c : cases)
        EXPECT_EQ(InvoiceDragInsertion(c.y, c.h, c.n), c.want) << "y " << c.y << " of " << c.n;
}

TEST(InvoiceDrag, MovingAnItemRenumbersTheItemsBetween)
{
    struct Case {
        std::vector<SHORT> before;
        int s, t;
        std::vector<SHORT> after;
    };
    const Case cases[] = {
        {{0, 1, 2}, 0, 3, {2, 0, 1}},           /* item 0 of three to the end */
        {{0, 1, 2}, 2, 0, {1, 2, 0}},           /* item 2 of three to the top */
        {{0, 1, 2, 3, 4}, 1, 4, {0, 3, 1, 2, 4}},
        {{0, 1, 2, 3, 4}, 3, 1, {0, 2, 3, 1, 4}},
        {{0, 1, 2}, 1, 1, {0, 1, 2}},           /* onto its own row: nothing */
        {{0, 1, 2}, 1, 2, {0, 1, 2}},           /* onto the boundary below it: nothing */
    };
    for (const Case& c : cases) {
        std::vector<SHORT> seq = c.before;
        InvoiceDragRenumber(seq.data(), static_cast<int>(seq.size()), c.s, c.t);
        EXPECT_EQ(seq, c.after) << "from " << c.s << " to " << c.t;
    }
}

} // namespace
