/*
** Word-wrapped text in a report column (see formatted_text.h).
*/
#include "reports/formatted_text.h"

#include <vector>

#include "platform/gdi.h"
#include "reports/formats.h"

int DrawFormattedText(HDC hdc, LPCSTR pszText, int nLeftX, int nRightX, int nY, int nCharWidth, int nLineHeight)
{
    if (pszText == nullptr || pszText[0] == '\0')
        return nY;
    int nPerLine = WrapLineWidth(nLeftX, nRightX, nCharWidth);
    // WrapText runs twice with the same width and skip rule. The first pass has no array and just
    // counts, so the vector gets exactly the size the second pass fills; both calls must change
    // together or lines are lost.
    int nLines = WrapText(pszText, nPerLine, WRAP_SKIP_ALL_SPACES, nullptr, 0);
    std::vector<TEXTLINE> lines(static_cast<size_t>(nLines));
    WrapText(pszText, nPerLine, WRAP_SKIP_ALL_SPACES, lines.data(), nLines);
    for (const TEXTLINE& line : lines) {
        TextOut(hdc, nLeftX, nY, pszText + line.iStart, line.nLength);
        nY += nLineHeight;
    }
    return nY;
}
