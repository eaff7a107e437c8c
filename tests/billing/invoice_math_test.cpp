/*
** The arithmetic of invoices, without a window or a database: the totals
** over arrays of items, the tax and rounding rule, the amount of a time
** form, the address letter of the invoice style and the invoice numbers.
*/
#include "billing/invoice_math.h"

#include "platform/message_box.h"
#include "resources/app.h"
#include "tests/support/message_boxes.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Fields not passed here stay zero. Amounts are in cents and the rate in thousandths of a percent,
// so 8250 is 8.25 %. The billable amount is what an adjustment is measured against: 15000 against
// 20000 gives -5000.
INVOICEITEM Item(LONG amount, LONG billable, LONG taxRate = 0, BYTE taxable = 0)
{
    INVOICEITEM it {};
    it.lAmount = amount;
    it.lBillableAmount = billable;
    it.lTaxRate = taxRate;
    it.bTaxable = taxable;
    return it;
}

class InvoiceMath : public ::testing::Test {
protected:
    void SetUp() override
    {
        CxRegisterAppResources();
        // The recorder is a member of the fixture and its address is handed out here, so TearDown
        // has to end the recording before the fixture object goes away.
        RecordBoxes(&boxes);
    }
    void TearDown() override { StopRecordingBoxes(); }
    BoxRecorder boxes;
};

// Two items of 1001 cents at 8.25 % owe 82.58 cents each, rounded to 83, so the tax is 166; taken
// on the sum of 2002 it would be 165. The discount applies to amount plus tax: 10 % of 11000 is
// 1100. After an overflow the amount stays 0 even though an item of 500 follows.
TEST_F(InvoiceMath, TotalsFollowTheWorkedCases)
{
    struct Case {
        const char* what;
        std::vector<INVOICEITEM> items;
        LONG discountPercent;
        LONG amount, tax, adjustments, discount;
        // 1 when the sums fit and 0 once one of them overflowed; it also decides below whether a
        // warning is expected.
        int rc;
    } cases[] = {
        {"100.00 and 50.00 at a 10 % discount", {Item(10000, 10000), Item(5000, 5000)}, 10000, 15000, 0, 0, 1500, 1},
        {"tax summed per item, not rounded on the sum", {Item(1001, 1001, 8250, 1), Item(1001, 1001, 8250, 1)}, 0,
         2002, 166, 0, 0, 1},
        {"an amount lowered from 200.00 to 150.00", {Item(15000, 20000)}, 0, 15000, 0, -5000, 0, 1},
        {"a discount of 3 cents at 2.5 % truncates to 0", {Item(3, 3)}, 2500, 3, 0, 0, 0, 1},
        {"tax of 0.495 cents rounds to nothing", {Item(6, 6, 8250, 1)}, 0, 6, 0, 0, 0, 1},
        {"a negative taxable amount has a negative tax", {Item(-1001, -1001, 8250, 1)}, 0, -1001, -83, 0, 0, 1},
        {"the discount counts the tax", {Item(10000, 10000, 10000, 1)}, 10000, 10000, 1000, 0, 1100, 1},
        {"an untaxed item of a taxable client adds no tax", {Item(10000, 10000, 8250, 0)}, 0, 10000, 0, 0, 0, 1},
        {"no items", {}, 5000, 0, 0, 0, 0, 1},
        {"the amounts overflow: 0 from there on, tax still summed",
         {Item(INT32_MAX, INT32_MAX), Item(1001, 1001, 8250, 1), Item(500, 500)}, 0, 0, 83, 0, 0, 0},
        /* 10 % of the amount that stood: 214748364.7 rounds up. */
        {"the adjustments overflow", {Item(INT32_MAX, -1)}, 10000, INT32_MAX, 0, 0, 214748365, 0},
    };
    for (const Case& c : cases) {
        INVOICE inv {};
        inv.lDiscountPercent = c.discountPercent;
        // No case expects 77, so a field the calculation left unwritten would fail its check.
        inv.lAmount = inv.lTax = inv.lAdjustments = inv.lDiscountAmount = 77;   /* set afresh */
        int rc = InvoiceCalculateTotals(0, c.items.data(), static_cast<LONG>(c.items.size()), &inv);
        EXPECT_EQ(rc, c.rc) << c.what;
        EXPECT_EQ(inv.lAmount, c.amount) << c.what;
        EXPECT_EQ(inv.lTax, c.tax) << c.what;
        EXPECT_EQ(inv.lAdjustments, c.adjustments) << c.what;
        EXPECT_EQ(inv.lDiscountAmount, c.discount) << c.what;
        /* One warning per overflow, none else. */
        EXPECT_EQ(boxes.Texts(), c.rc ? std::vector<std::string>{} : std::vector<std::string>{"Numeric overflow."})
            << c.what;
        boxes.shown.clear();
    }
}

// 30 cents an hour is half a cent a minute, which goes to 1, and to -1 for a negative minute.
// 12345 for 7 minutes is 1440.25 cents and goes to 1440.
TEST_F(InvoiceMath, AmountsOfTimeFormsAndTaxesRoundAwayFromZero)
{
    struct Case {
        LONG rate, minutes, cents;
    } times[] = {
        {30, 1, 1},          /* 0.005 + 0.005001 rounds up */
        {30, -1, -1},
        {10000, 90, 15000},  /* 1:30 at 100.00 */
        {10000, 0, 0},
        {12345, 7, 1440},    /* 14.4025 */
        {INT32_MAX, INT32_MAX, INT32_MAX},   /* kept within 32 bits */
    };
    for (const Case& c : times)
        EXPECT_EQ(TimeFormAmount(c.rate, c.minutes), c.cents) << c.rate << " " << c.minutes;

    struct Tax {
        LONG rate, amount, tax;
    } taxes[] = {
        {8250, 1001, 83}, {8250, 6, 0}, {8250, -1001, -83}, {0, 5000, 0}, {100000, 1, 1}, {-5000, 1000, -50},
        {5000, 1, 0},        /* 0.05 + 0.5001 is still under a cent */
    };
    for (const Tax& t : taxes)
        EXPECT_EQ(ItemTax(t.rate, t.amount), t.tax) << t.rate << " " << t.amount;
    /* A share of 0.4999 cent rounds up: 4999 thousandths of a percent of 10 cents. */
    EXPECT_EQ(ItemTax(4999, 10), 1);
    // 4998 thousandths of a percent of 10 cents is 0.4998; with 0.5001 added it reaches 0.9999 and
    // is cut to 0, one step below the share that still rounds up.
    EXPECT_EQ(ItemTax(4998, 10), 0);
}

// Several bits may be set at once: left wins over right and right over centre, and the low four
// bits have no say, so 71 (64 + 7) is 'C'. Without a position bit the letter is 'N'.
TEST_F(InvoiceMath, AddressLettersAndStyleBitsCorrespond)
{
    struct Case {
        WORD style;
        char letter;
    } chars[] = {{71, 'C'}, {16, 'L'}, {16 | 32, 'L'}, {32 | 64, 'R'}, {64, 'C'}, {128, 'N'}, {0, 'N'}, {15, 'N'}};
    for (const Case& c : chars)
        EXPECT_EQ(GetLocationChar(c.style), c.letter) << c.style;
    struct Back {
        char letter;
        WORD bit;
    } ints[] = {{'L', 16}, {'l', 16}, {'R', 32}, {'r', 32}, {'C', 64}, {'c', 64}, {'N', 128}, {'x', 128}, {0, 128}};
    for (const Back& b : ints)
        EXPECT_EQ(GetLocationInt(b.letter), b.bit) << b.letter;
}

// The trailing digits count up in their own width and wrap without touching the letters before
// them, so "A-99" gives "A-00". Without trailing digits a 1 is appended, or replaces the last
// character when all eight are taken. An empty or blank number starts at "00000001".
TEST_F(InvoiceMath, TheNextNumberIsNeverEmptyNorTheLastOneAgain)
{
    struct Case {
        const char* last;
        const char* next;
    } cases[] = {
        {"00000041", "00000042"}, {"A-99", "A-00"},     {"", "00000001"},  {"    ", "00000001"},
        {"ABC", "ABC1"},          {"ABCDEFGH", "ABCDEFG1"}, {"INV-", "INV-1"}, {"99999999", "00000000"},
    };
    for (const Case& c : cases) {
        char out[9];
        NextInvoiceNumberAfter(c.last, out);
        EXPECT_STREQ(out, c.next) << '"' << c.last << '"';
    }
    /* A number field of 8 characters without a terminator. */
    char field[8];
    // Exactly eight digits are copied, so the field has no end mark and the reader must stop by
    // length.
    std::memcpy(field, "00000099", 8);
    char out[9];
    NextInvoiceNumberAfter(field, out);
    EXPECT_STREQ(out, "00000100");
}

TEST_F(InvoiceMath, NumbersCompareByEightCharactersIgnoringCase)
{
    EXPECT_TRUE(InvoiceNumbersEqual("late fee", "Late Fee"));
    EXPECT_TRUE(InvoiceNumbersEqual("LATE FEEx", "Late Fee"));   /* only 8 count */
    // The longer name differs at its seventh character, so a shared beginning is not enough to be
    // equal.
    EXPECT_FALSE(InvoiceNumbersEqual("Credits", "Credit"));
    EXPECT_FALSE(InvoiceNumbersEqual("Cr Memo", "Credit"));
    EXPECT_TRUE(InvoiceNumbersEqual("", ""));
}

TEST_F(InvoiceMath, TheTotalBarShowsMoneyOrOverflow)
{
    char sz[41];
    InvoiceTotalText(0, FALSE, sz, sizeof sz);
    EXPECT_STREQ(sz, "- 0 - ");
    InvoiceTotalText(123456789, FALSE, sz, sizeof sz);
    // A search rather than a full comparison leaves room for padding around the figure.
    EXPECT_NE(std::string(sz).find("1,234,567.89"), std::string::npos) << sz;
    EXPECT_EQ(sz[0], '$') << sz;
    InvoiceTotalText(-500, FALSE, sz, sizeof sz);
    EXPECT_NE(std::string(sz).find("(5.00)"), std::string::npos) << sz;
    InvoiceTotalText(12, TRUE, sz, sizeof sz);
    EXPECT_STREQ(sz, "Overflow");
}

}  // namespace
