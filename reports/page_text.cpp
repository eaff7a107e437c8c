/*
** Report pages as plain text (page_text.h).
**
** Each text goes into the column of its left edge: x / character width,
** rounded to the nearest cell, so that texts of one fixed-pitch font line
** up in columns however the layout placed them. Lines follow the texts' y
** (the layouts draw every text of a report line at the same y).
*/
#include "reports/page_text.h"

#include "platform/gdi.h"
#include "platform/metafile.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct PLACED {
    int y;
    int nColumn;
    int iOrder;           /* the drawing order, for texts of one cell */
    std::string text;
};

int LeftEdge(const PAGETEXT& t)
{
    int cw = t.nCharWidth > 0 ? t.nCharWidth : 1;
    switch (t.nAlign & TA_CENTER) {
    case TA_RIGHT: return t.x - t.cchText * cw;
    case TA_CENTER: return t.x - t.cchText * cw / 2;
    default: return t.x;
    }
}

int CopyOut(const std::string& s, LPSTR pszOut, int cchOut)
{
    if (cchOut > 0) {
        size_t n = std::min(s.size(), static_cast<size_t>(cchOut - 1));
        std::memcpy(pszOut, s.data(), n);
        pszOut[n] = '\0';
    }
    return static_cast<int>(s.size());
}

} // namespace

int PageTextLines(const PAGETEXT* aTexts, int nTexts, LPSTR pszOut, int cchOut)
{
    std::vector<PLACED> placed;
    for (int i = 0; i < nTexts; i++) {
        const PAGETEXT& t = aTexts[i];
        if (!t.pszText || t.cchText <= 0)
            continue;
        int cw = t.nCharWidth > 0 ? t.nCharWidth : 1;
        int x = LeftEdge(t);
        int nColumn = x >= 0 ? (x + cw / 2) / cw : 0;
        placed.push_back({t.y, nColumn, i, std::string(t.pszText, static_cast<size_t>(t.cchText))});
    }
    std::sort(placed.begin(), placed.end(), [](const PLACED& a, const PLACED& b) {
        if (a.y != b.y)
            return a.y < b.y;
        if (a.nColumn != b.nColumn)
            return a.nColumn < b.nColumn;
        return a.iOrder < b.iOrder;
    });
    std::string out;
    for (size_t i = 0; i < placed.size();) {
        std::string line;
        size_t j = i;
        for (; j < placed.size() && placed[j].y == placed[i].y; j++) {
            size_t nColumn = static_cast<size_t>(placed[j].nColumn);
            /* A text that would overlap the one before it follows it after
            ** one space instead. */
            if (nColumn < line.size())
                nColumn = line.size() + 1;
            line.resize(nColumn, ' ');
            line += placed[j].text;
        }
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        out += line;
        out += '\n';
        i = j;
    }
    return CopyOut(out, pszOut, cchOut);
}

namespace {

struct PAGEWALK {
    std::vector<PAGETEXT> texts;
    std::vector<std::string> keep;   /* the texts' bytes, valid after the walk */
    UINT nAlign = TA_LEFT;
    int nCharWidth;
};

int CollectText(const METARECORD* r, int, LPARAM lParam)
{
    auto* pw = reinterpret_cast<PAGEWALK*>(lParam);
    switch (r->rdFunction) {
    case META_SELECTFONT:
        if (r->font && r->font->lfWidth > 0)
            pw->nCharWidth = r->font->lfWidth;
        break;
    case META_SETTEXTALIGN:
        pw->nAlign = static_cast<UINT>(r->params[0]);
        break;
    case META_TEXTOUT:
    case META_EXTTEXTOUT:
        if (r->nParams >= 2 && r->text) {
            pw->keep.emplace_back(r->text, static_cast<size_t>(r->cbText));
            pw->texts.push_back({r->params[0], r->params[1], pw->nAlign, pw->nCharWidth, nullptr, r->cbText});
        }
        break;
    }
    return 1;
}

} // namespace

int MetaFileTextLines(HMETAFILE hmf, int nDefaultWidth, LPSTR pszOut, int cchOut)
{
    PAGEWALK walk;
    walk.nCharWidth = nDefaultWidth;
    if (!EnumMetaFile(hmf, CollectText, reinterpret_cast<LPARAM>(&walk))) {
        CopyOut(std::string(), pszOut, cchOut);
        return -1;
    }
    for (size_t i = 0; i < walk.texts.size(); i++)
        walk.texts[i].pszText = walk.keep[i].c_str();
    return PageTextLines(walk.texts.data(), static_cast<int>(walk.texts.size()), pszOut, cchOut);
}
