/*
** The text forms of reports: money, durations, dates, city lines, payment
** terms, billing-option digits and word wrapping.
**
** Money is built from its "%.2f" text (written without the C library's
** locale) by grouping the integer digits in threes and framing the number so
** that positive and negative amounts share their right edge in a column:
** " 1,234.56 " and " (1,234.56)".
*/
#include "reports/formats.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "forms/units.h"
#include "platform/strings.h"

/* Clears the output buffer and copies psz into it, cut to cchOut - 1. */
static void PutText(LPCSTR psz, LPSTR pszOut, int cchOut)
{
    if (pszOut == nullptr || cchOut <= 0)
        return;
    std::memset(pszOut, 0, (size_t)cchOut);
    std::strncpy(pszOut, psz, (size_t)cchOut - 1);
}

/* Frames the "%.2f" text of an amount (its "-" ignored) as the money text. */
static void FrameAmount(const char* pszNumber, bool bNegative, WORD wFlags, LPSTR pszOut, int cchOut)
{
    char sz[2 * UNITS_NUMBER_TEXT];
    char* p = sz;
    if (wFlags & FMT_DOLLAR)
        *p++ = '$';
    *p++ = ' ';
    if (bNegative)
        *p++ = '(';
    if (*pszNumber == '-')
        ++pszNumber;
    const char* pPoint = std::strchr(pszNumber, '.');
    int nInteger = pPoint ? (int)(pPoint - pszNumber) : (int)std::strlen(pszNumber);
    for (int i = 0; pszNumber[i]; ++i) {
        /* A comma in front of every group of three integer digits but the first. */
        if (i > 0 && i < nInteger && (nInteger - i) % 3 == 0 && !(wFlags & FMT_NO_COMMAS))
            *p++ = ',';
        *p++ = pszNumber[i];
    }
    *p++ = bNegative ? ')' : ' ';
    *p = '\0';
    PutText(sz, pszOut, cchOut);
}

/* The text of a zero amount, by the flags. */
static const char* ZeroAmount(WORD wFlags)
{
    if (wFlags & FMT_ZERO_DIGITS)
        return "0.00 ";
    if (wFlags & FMT_ZERO_NC)
        return "N/C ";
    return "- 0 - ";
}

void FormatDoubleAmount(double dCents, WORD wFlags, LPSTR pszOut, int cchOut)
{
    if (dCents == 0.0) {
        PutText(ZeroAmount(wFlags), pszOut, cchOut);
        return;
    }
    char sz[UNITS_NUMBER_TEXT];
    auto [pEnd, ec] = std::to_chars(sz, sz + sizeof sz - 1, dCents / 100.0, std::chars_format::fixed, 2);
    if (ec != std::errc())
        pEnd = sz;
    *pEnd = '\0';
    FrameAmount(sz, dCents < 0.0, wFlags, pszOut, cchOut);
}

void FormatAmount(LONG nCents, WORD wFlags, LPSTR pszOut, int cchOut)
{
    /* Every 32-bit count of cents is exact in a double, and so is its "%.2f". */
    FormatDoubleAmount((double)nCents, wFlags, pszOut, cchOut);
}

void FormatDoubleTime(double dMinutes, LPSTR pszOut, int cchOut)
{
    /* Far beyond any sum of durations; keeps the conversion defined. */
    const double dLimit = 1e18;
    long long n = 0;
    if (!std::isnan(dMinutes))
        n = (long long)std::trunc(std::fmax(-dLimit, std::fmin(dLimit, dMinutes)));
    if (n == 0) {
        PutText("- 0 - ", pszOut, cchOut);
        return;
    }
    char sz[UNITS_DURATION_TEXT + 1];
    FormatDuration(n, sz, UNITS_DURATION_TEXT);
    std::strcat(sz, " ");
    PutText(sz, pszOut, cchOut);
}

void FormatTime(LONG nMinutes, LPSTR pszOut, int cchOut)
{
    FormatDoubleTime((double)nMinutes, pszOut, cchOut);
}

void FormatDate(const char* pStored, LPSTR pszOut, int cchOut)
{
    PutText("", pszOut, cchOut);
    for (int i = 0; i < UNITS_DATE_CHARS; ++i)
        if (pStored[i] < '0' || pStored[i] > '9')
            return;
    int nMonth = (pStored[4] - '0') * 10 + (pStored[5] - '0');
    int nDay = (pStored[6] - '0') * 10 + (pStored[7] - '0');
    if (nMonth < 1 || nMonth > 12)
        return;
    char szMonth[64];
    LoadString(0, IDS_MONTH_FIRST + (UINT)nMonth - 1, szMonth, sizeof szMonth);
    char sz[128];
    std::snprintf(sz, sizeof sz, "%s%i, %.4s", szMonth, nDay, pStored);
    PutText(sz, pszOut, cchOut);
}

void FormatCity(LPCSTR pszCity, LPCSTR pszState, LPCSTR pszZip, LPSTR pszOut, int cchOut)
{
    char sz[512];
    int n = std::snprintf(sz, sizeof sz, "%s", pszCity);
    if (*pszState && n >= 0 && n < (int)sizeof sz)
        n += std::snprintf(sz + n, sizeof sz - (size_t)n, ", %s", pszState);
    if (*pszZip && n >= 0 && n < (int)sizeof sz)
        std::snprintf(sz + n, sizeof sz - (size_t)n, "  %s", pszZip);
    PutText(sz, pszOut, cchOut);
}

void FormatTerms(const char* pInvoiceDate, const char* pDueDate, const char* pDiscountDate,
                 LONG nDiscountThousandths, LPSTR pszOut, int cchOut)
{
    /* DateDifference counts an empty date as no distance. */
    LONG nNet = DateDifference(pDueDate, pInvoiceDate);
    LONG nDiscount = DateDifference(pDiscountDate, pInvoiceDate);
    char sz[128];
    if (nDiscount > 0 && nDiscountThousandths > 0) {
        char szPercent[32];
        auto [pEnd, ec] = std::to_chars(szPercent, szPercent + sizeof szPercent - 1,
                                        nDiscountThousandths / 1000.0, std::chars_format::general, 6);
        if (ec != std::errc())
            pEnd = szPercent;
        *pEnd = '\0';
        std::snprintf(sz, sizeof sz, "%s%%/%i Net %i", szPercent, (int)nDiscount, (int)nNet);
    } else if (nNet != 0) {
        std::snprintf(sz, sizeof sz, "Net %i", (int)nNet);
    } else {
        LoadString(0, IDS_DUE_UPON_RECEIPT, sz, sizeof sz);
    }
    PutText(sz, pszOut, cchOut);
}

void GetBillingOptions(char chOption, LPSTR pszOut, int cchOut)
{
    char ch = (chOption >= 'a' && chOption <= 'z') ? (char)(chOption - 'a' + 'A') : chOption;
    PutText(ch == 'C' ? "1" : ch == 'P' ? "2" : ch == 'A' ? "3" : "4", pszOut, cchOut);
}

int WrapLineWidth(int nLeftX, int nRightX, int nCharWidth)
{
    /* A zero width or a column narrower than one character still makes
    ** progress one character a line. */
    if (nCharWidth <= 0)
        return 1;
    long long w = ((long long)nRightX - nLeftX) / nCharWidth;
    return w < 1 ? 1 : w > INT32_MAX ? INT32_MAX : (int)w;
}

int WrapText(LPCSTR pszText, int nPerLine, int eSkip, TEXTLINE* aLines, int nMax)
{
    const int w = nPerLine < 1 ? 1 : nPerLine;
    const int nLength = (int)std::strlen(pszText);
    int iStart = 0;   /* first character of the line being made */
    int nLines = 0;
    auto addLine = [&](int iFirst, int nChars) {
        if (nLines < nMax)
            aLines[nLines] = TEXTLINE { iFirst, nChars };
        ++nLines;
    };
    while (nLength - iStart > w) {
        /* The last space from the character just past the line back to the
        ** line's second character; none: cut the word. */
        int i = iStart + w;
        while (i > iStart && pszText[i] != ' ')
            --i;
        int iBreak = i > iStart ? i : iStart + w;
        addLine(iStart, iBreak - iStart);
        iStart = iBreak;
        if (eSkip == WRAP_SKIP_ONE_SPACE) {
            if (pszText[iStart] == ' ')
                ++iStart;
        } else {
            while (pszText[iStart] == ' ')
                ++iStart;
        }
    }
    if (iStart < nLength)
        addLine(iStart, nLength - iStart);
    return nLines;
}

int GetFormattedTextHeight(LPCSTR pszText, int nLeftX, int nRightX, int nCharWidth, int nLineHeight)
{
    int nLines = WrapText(pszText, WrapLineWidth(nLeftX, nRightX, nCharWidth), WRAP_SKIP_ONE_SPACE, nullptr, 0);
    return nLines * nLineHeight;
}
