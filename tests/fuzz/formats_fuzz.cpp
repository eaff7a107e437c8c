/* fuzz-libs: cx_reports_formats cx_resources_app */
/*
** Feeds any bytes to the report text forms: amounts and durations from raw
** doubles, dates from raw bytes, terms, city lines and word wrapping, whose
** lines must cover the text in order and fit the line width.
*/
#include "reports/formats.h"

#include "resources/app.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

static void Require(bool b)
{
    if (!b)
        std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool bRegistered = (CxRegisterAppResources(), true);
    (void)bRegistered;
    char out[64];
    if (size >= 28) {
        double d;
        std::memcpy(&d, data, 8);
        FormatDoubleAmount(d, (WORD)data[8], out, (int)(data[9] % sizeof out));
        FormatDoubleTime(d, out, sizeof out);
        int32_t n;
        std::memcpy(&n, data + 10, 4);
        FormatAmount(n, (WORD)data[14], out, sizeof out);
        FormatTime(n, out, sizeof out);
        FormatDate(reinterpret_cast<const char*>(data + 15), out, sizeof out);
        FormatTerms(reinterpret_cast<const char*>(data + 4), reinterpret_cast<const char*>(data + 12),
                    reinterpret_cast<const char*>(data + 20), n, out, sizeof out);
        GetBillingOptions((char)data[27], out, sizeof out);
    }
    std::string text(reinterpret_cast<const char*>(data), size);
    const char* t = text.c_str();
    FormatCity(t, t, t, out, sizeof out);

    int nPerLine = size > 0 ? data[0] % 90 - 5 : 10;
    for (int skip : { WRAP_SKIP_ALL_SPACES, WRAP_SKIP_ONE_SPACE }) {
        int nLines = WrapText(t, nPerLine, skip, nullptr, 0);
        std::vector<TEXTLINE> lines((size_t)nLines);
        Require(WrapText(t, nPerLine, skip, lines.data(), nLines) == nLines);
        int iNext = 0;
        int nLength = (int)std::strlen(t);
        for (const TEXTLINE& l : lines) {
            Require(l.iStart >= iNext && l.nLength >= 1 && l.nLength <= (nPerLine < 1 ? 1 : nPerLine));
            for (int i = iNext; i < l.iStart; ++i)
                Require(t[i] == ' ');   /* only skipped spaces between lines */
            iNext = l.iStart + l.nLength;
        }
        Require(iNext <= nLength);
        for (int i = iNext; i < nLength; ++i)
            Require(t[i] == ' ');
        GetFormattedTextHeight(t, 0, nPerLine * 86, 86, 200);
    }
    return 0;
}
