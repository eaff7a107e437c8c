/*
** The expense form's calculator, key by key, without a window.
*/
#include "forms/calculator.h"

#include <gtest/gtest.h>

#include <string>

namespace {

/* Presses the keys of a text: digits, ".", the operations, "C" and "E" (CE). */
std::string Press(CALCULATOR* c, const char* keys)
{
    for (const char* p = keys; *p; ++p) {
        if (*p >= '0' && *p <= '9')
            CalculatorDigit(c, *p - '0');
        else if (*p == '.')
            CalculatorPoint(c);
        else if (*p == 'C')
            CalculatorClear(c);
        else if (*p == 'E')
            CalculatorClearEntry(c);
        else
            CalculatorOperation(c, *p, "Divide by zero", "Overflow");
    }
    return c->szDisplay;
}

TEST(Calculator, KeySequencesShowWhatTheyShould)
{
    const struct { const char* start; const char* keys; const char* display; const char* result; } cases[] = {
        {"0.00", "12+3.5=", "  15.50", "  15.50"},
        {"0.00", "0", "0.", "0."},                        /* a leading 0 keeps the entry new */
        {"0.00", "05", "5.", "5."},
        {"0.00", ".5", "0.5", "0.5"},
        {"0.00", "5/0=", "Divide by zero", "Divide by"},
        {"0.00", "5/0=+2=", "   2.00", "   2.00"},
        {"0.00", "1234567+.89=", "1234567.89", "1234567.8"},  /* shown whole, passed on cut */
        {"0.00", "1234567895", "123456785.", "123456785"},   /* a full display: the last digit is replaced */
        {"0.00", "1234567.895", "1234567.85", "1234567.8"},
        {"0.00", "9999999*2=", "Overflow", "Overflow"},
        {"0.00", "9999999+.99=", "9999999.99", "9999999.9"}, /* at the limit, not above it */
        {"0.00", "9999999.99=", "9999999.90", "9999999.9"},  /* typed: nine characters are read */
        {"0.00", "5+3E2=", "   7.00", "   7.00"},          /* CE keeps the accumulator */
        {"0.00", "5+3C2=", "   2.00", "   2.00"},          /* C does not */
        {"0.00", "10-12=", "  -2.00", "  -2.00"},
        {"0.00", "6*7=", "  42.00", "  42.00"},
        {"12.50", "+1=", "  13.50", "  13.50"},           /* the amount field's text is the first number */
        {"12.50", "3=", "   3.00", "   3.00"},            /* a digit starts a new one */
    };
    for (const auto& t : cases) {
        CALCULATOR c;
        CalculatorStart(&c, t.start);
        EXPECT_EQ(Press(&c, t.keys), t.display) << t.keys;
        char sz[CALC_DISPLAY_TEXT];
        CalculatorResult(&c, sz, sizeof sz);
        EXPECT_STREQ(sz, t.result) << t.keys;
    }
}

TEST(Calculator, TheErrorsResetWhatTheySay)
{
    CALCULATOR c;
    CalculatorStart(&c, "");
    Press(&c, "8/0");
    EXPECT_EQ(CalculatorOperation(&c, '=', "Divide by zero", "Overflow"), CALC_DIVIDEBYZERO);
    EXPECT_EQ(c.dAccumulator, 0.0);
    EXPECT_EQ(c.chPending, CALC_ADD);

    CalculatorStart(&c, "");
    Press(&c, "9999999*2");
    EXPECT_EQ(CalculatorOperation(&c, '=', "Divide by zero", "Overflow"), CALC_OVERFLOW);
    EXPECT_EQ(c.dAccumulator, 0.0);
    EXPECT_STREQ(c.szDisplay, "Overflow");
    Press(&c, "+4=");
    EXPECT_STREQ(c.szDisplay, "   4.00") << "\"Overflow\" reads as 0";
}

}  // namespace
