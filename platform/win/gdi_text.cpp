/*
** Text: TextOut and ExtTextOut with alignment and background, extents and
** metrics, DrawText with its formatting flags, disabled text, and the font
** list of EnumFonts.
**
** Everything is measured and placed in device pixels with the integer
** advances of the realised font (font_map.h), then converted back to
** logical units for the answers, so that what a layout measures is what
** the glyphs occupy when drawn. Glyphs are drawn one by one at those
** advances (no kerning, no shaping), so that a line is as wide as the sum
** of its characters' widths, which the layouts count on.
*/
#include "platform/win/gdi_internal.h"
#include "platform/win/metafile_record.h"

#include <QGlyphRun>
#include <QPainterPath>

#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

using namespace cx::gdi;

namespace cx::gdi {

// Turns text calls into device-pixel cells painted on a DC. TextOut and ExtTextOut go through
// textOutImpl, which places one cell by the DC's alignment or current position; DrawText instead
// splits its text into lines, placing each in a rectangle by its own flags and ignoring the DC's
// alignment. Both finish in drawCell, which paints the background and hands the glyphs to
// drawGlyphs. Measuring calls read the same width table as the drawing, so results agree up to the
// rounding into logical units. On a metafile DC, TextOut and ExtTextOut record the call, while the
// measuring calls, DrawText and EnumFonts fail.
int textWidthDev(const RealFont& f, const unsigned char* s, int n)
{
    int w = 0;
    for (int i = 0; i < n; ++i)
        w += f.width[s[i]];
    return w;
}

} // namespace cx::gdi

namespace {

/* Draws glyphs at baseline (x0, y) with the given device advances. */
void drawGlyphs(PaintScope& s, const RealFont& f, int x0, int y, const unsigned char* text, int n,
                const std::vector<int>& adv, QRgb colour)
{
    // Nothing is painted or reported as touched for an empty text, not even an underline. The
    // caller must supply at least n advances, since adv is read for each character.
    if (n <= 0)
        return;
    QList<quint32> glyphs;
    QList<QPointF> positions;
    glyphs.reserve(n);
    positions.reserve(n);
    int pos = 0, total = 0;
    for (int i = 0; i < n; ++i) {
        glyphs.append(f.face->glyph[text[i]]);
        // Positions are divided by sx because the painter is scaled by sx below. With sx 0.5 and
        // an advance of 6, the next glyph sits at 12 and lands on device pixel 6 again, so only
        // the shapes are stretched and not the spacing.
        positions.append(QPointF(pos / f.sx, 0));
        pos += adv[i];
    }
    total = pos;
    QGlyphRun run;
    run.setRawFont(f.raw);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    s.p->save();
    // Translate comes before scale so that x0 stays in device pixels; in the other order the start
    // of the text would be multiplied by sx too.
    s.p->translate(x0, y);
    if (f.sx != 1.0)
        s.p->scale(f.sx, 1.0);
    if (dcMono(s.dc)) {
        /* Glyph runs are always antialiased; a monochrome bitmap takes the
        ** outlines filled without it. */
        QPainterPath path;
        for (int i = 0; i < n; ++i)
            path.addPath(f.raw.pathForGlyph(glyphs[i]).translated(positions[i]));
        s.p->setRenderHint(QPainter::Antialiasing, false);
        s.p->fillPath(path, QColor::fromRgb(colour));
    } else {
        s.p->setPen(QColor::fromRgb(colour));
        s.p->drawGlyphRun(QPointF(0, 0), run);
    }
    s.p->restore();
    // Underline and strike-out are drawn after restore, outside the horizontal scale, because
    // total is already a device width.
    if (f.underline)
        s.p->fillRect(QRect(x0, y + f.underlinePos, total, f.underlineThickness), QColor::fromRgb(colour));
    if (f.strikeOut)
        s.p->fillRect(QRect(x0, y - f.strikePos, total, f.underlineThickness), QColor::fromRgb(colour));
    // Glyphs can reach beyond their advances, as slanted ones do, so the reported area is wider
    // than the cell by a quarter em on each side and one pixel taller above and below.
    s.touched(QRect(x0 - f.em / 4, y - f.ascent - 1, total + f.em / 2, f.height + 2));
}

/* The whole text cell: background box (when opaque) and glyphs, top-left at
** (x0, top). */
void drawCell(PaintScope& s, const RealFont& f, int x0, int top, const unsigned char* text, int n,
              const std::vector<int>& adv, bool opaque)
{
    Dc& dc = s.dc;
    int total = 0;
    for (int a : adv)
        total += a;
    // Caller-supplied advances may add up to zero or less; there is then no box to fill, but the
    // glyphs are still drawn. The box must be painted before the glyphs or it would cover them.
    if (opaque && total > 0) {
        QRect box(x0, top, total, f.height);
        s.p->fillRect(box, QColor::fromRgb(mapColour(dc, dc.st.bk)));
        s.touched(box);
    }
    drawGlyphs(s, f, x0, top + f.ascent, text, n, adv, mapColour(dc, dc.st.text));
}

/* Places and draws a text at logical (x, y) by the DC's alignment. */
BOOL textOutImpl(Dc& dc, int x, int y, UINT options, const RECT* prc, const unsigned char* text, int n,
                 const int* pDx)
{
    // The steps run in a fixed order: advances, cell position, current position, then painting.
    // The current position therefore moves even when there is nothing to paint on.
    const RealFont* f = dcRealFont(dc);
    if (!f)
        return FALSE;
    UINT align = dc.st.align;
    bool updateCp = (align & TA_UPDATECP) != 0;
    QPoint ref = updateCp ? toDev(dc, dc.st.cur.x, dc.st.cur.y) : toDev(dc, x, y);

    std::vector<int> adv(n);
    if (pDx) {
        /* Logical advances: place each character at the device position of
        ** its logical position, so rounding never accumulates. */
        long long logical = 0;
        int prevDev = 0;
        for (int i = 0; i < n; ++i) {
            // Each advance is the difference of two converted positions. If the logical positions
            // 3, 6 and 9 convert to 4, 9 and 13, the advances are 4, 5 and 4, and their sum is
            // exactly the last position.
            logical += pDx[i];
            int dev = toDevDX(dc, static_cast<int>(logical));
            adv[i] = dev - prevDev;
            prevDev = dev;
        }
    } else {
        for (int i = 0; i < n; ++i)
            adv[i] = f->width[text[i]];
    }
    int total = 0;
    for (int a : adv)
        total += a;

    int x0 = ref.x();
    // TA_CENTER holds both horizontal alignment bits and so serves as the mask; TA_RIGHT is one of
    // them and TA_LEFT is zero, which the default case covers.
    switch (align & TA_CENTER) {
    case TA_RIGHT: x0 = ref.x() - total; break;
    case TA_CENTER: x0 = ref.x() - total / 2; break;
    default: break;
    }
    int top = ref.y();
    // TA_BASELINE likewise covers the bits of TA_BOTTOM. With neither set, the reference point is
    // the top of the cell.
    switch (align & TA_BASELINE) {
    case TA_BASELINE: top = ref.y() - f->ascent; break;
    case TA_BOTTOM: top = ref.y() - f->height; break;
    default: break;
    }
    if (updateCp) {
        // The current position moves to the end of the text away from the reference point. With
        // the reference at 100 and a total of 30, left alignment moves it to 130, right alignment
        // to 70, and centred text leaves it at 100. The y part is not stored.
        int newX = (align & TA_CENTER) == TA_LEFT ? x0 + total : (align & TA_CENTER) == TA_RIGHT ? x0 : ref.x();
        QPoint l = toLog(dc, QPoint(newX, ref.y()));
        dc.st.cur.x = l.x();
    }

    QRect optRect;
    if (prc)
        optRect = toDevRect(dc, prc->left, prc->top, prc->right, prc->bottom);
    // The region is declared before the paint scope that receives its address, so it outlives the
    // scope. Without ETO_CLIPPED or without a rectangle no extra clip is passed.
    QRegion clipTo(optRect);
    PaintScope s(dc, (options & ETO_CLIPPED) && prc ? &clipTo : nullptr);
    // Having no painter means there is nothing to draw on, which counts as success and not as an
    // error.
    if (!s.p)
        return TRUE;
    // The rectangle is filled first so that the text cell, which may lie inside it, ends up on
    // top. This fill does not depend on the background mode, which governs just the cell's own
    // box.
    if ((options & ETO_OPAQUE) && prc && !optRect.isEmpty()) {
        s.p->fillRect(optRect, QColor::fromRgb(mapColour(dc, dc.st.bk)));
        s.touched(optRect);
    }
    drawCell(s, *f, x0, top, text, n, adv, dc.st.bkMode == OPAQUE);
    return TRUE;
}

/* The metrics of a realised font in the DC's logical units. */
TEXTMETRIC logicalMetrics(Dc& dc, const RealFont& f)
{
    // Heights and widths are reported as sizes, so the sign that a flipped mapping mode gives a
    // converted distance is removed.
    auto ly = [&](int v) { return std::abs(toLogDY(dc, v)); };
    auto lx = [&](int v) { return std::abs(toLogDX(dc, v)); };
    TEXTMETRIC tm {};
    tm.tmHeight = ly(f.height);
    tm.tmAscent = ly(f.ascent);
    // Descent is taken as the remainder so that ascent plus descent equals tmHeight exactly;
    // converting it separately could miss by a unit through rounding.
    tm.tmDescent = tm.tmHeight - tm.tmAscent;
    tm.tmInternalLeading = ly(f.internalLeading);
    tm.tmExternalLeading = ly(f.externalLeading);
    tm.tmAveCharWidth = lx(f.avgWidth);
    tm.tmMaxCharWidth = lx(f.maxWidth);
    tm.tmWeight = f.weight;
    tm.tmItalic = f.italic;
    tm.tmUnderlined = f.underline;
    tm.tmStruckOut = f.strikeOut;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = 0x20;
    tm.tmBreakChar = 0x20;
    // In the Windows API the TMPF_FIXED_PITCH bit means the opposite of its name: it is set for a
    // variable-pitch font, hence the inverted test.
    tm.tmPitchAndFamily = (f.face->fixedPitch ? 0 : TMPF_FIXED_PITCH) | TMPF_TRUETYPE | f.face->family_ff;
    tm.tmCharSet = ANSI_CHARSET;
    tm.tmDigitizedAspectX = dc.caps.dpiX;
    tm.tmDigitizedAspectY = dc.caps.dpiY;
    return tm;
}

/* ---- DrawText layout ------------------------------------------------------ */

struct Line {
    std::string text;             /* prefixes removed */
    std::vector<int> underline;   /* indices of underlined characters */
};

/* Removes "&" prefixes: "&x" underlines x, "&&" is one "&". */
Line stripPrefix(const std::string& in, bool prefix)
{
    // Copies the text while noting positions in the output, not the input. "Save &As && exit"
    // gives "Save As & exit" with index 5 underlined. With prefix false the text is copied
    // unchanged.
    Line l;
    for (size_t i = 0; i < in.size(); ++i) {
        char c = in[i];
        if (prefix && c == '&') {
            if (i + 1 < in.size() && in[i + 1] == '&') {
                l.text += '&';
                ++i;
                continue;
            }
            if (i + 1 < in.size()) {
                // The index is the current output length, which is where the next character will
                // go. Since that character exists and is not another ampersand, the index is valid
                // in the finished text.
                l.underline.push_back(static_cast<int>(l.text.size()));
                continue;
            }
            // A lone ampersand at the very end has nothing to underline and is dropped.
            continue;
        }
        l.text += c;
    }
    return l;
}

// Measures lines for DrawText, both when wrapping and when drawing, so the two agree on tab
// positions. It borrows the font and does not own it; tabWidth is in device pixels.
struct Layout {
    const RealFont* f;
    bool expandTabs;
    int tabWidth;

    /* Advances of each character; tabs jump to the next stop. */
    std::vector<int> advances(const std::string& s) const
    {
        std::vector<int> adv(s.size());
        int x = 0;
        for (size_t i = 0; i < s.size(); ++i) {
            unsigned char c = static_cast<unsigned char>(s[i]);
            int a = f->width[c];
            // The tab fills up to the next multiple of tabWidth, counted from the start of the
            // string: with stops every 40 pixels, a tab at 25 advances 15, and one at 40 advances
            // a full 40. The test for a positive width also keeps the modulo from dividing by
            // zero.
            if (c == '\t' && expandTabs && tabWidth > 0)
                a = tabWidth - (x % tabWidth);
            adv[i] = a;
            x += a;
        }
        return adv;
    }
    int width(const std::string& s) const
    {
        int w = 0;
        for (int a : advances(s))
            w += a;
        return w;
    }
};

/* Breaks a paragraph into lines no wider than maxWidth at spaces; a word
** wider than the line stays whole on a line of its own. */
void wrapParagraph(const Layout& lay, const Line& para, int maxWidth, std::vector<Line>& out)
{
    // Each round takes one line from start and then skips the spaces at the break. An empty
    // paragraph still yields one empty line, which keeps blank lines in the layout.
    const std::string& s = para.text;
    size_t start = 0;
    while (true) {
        size_t end = start, lastFit = std::string::npos;
        int w = 0;
        // Advances are computed afresh from the start of this line, because tab stops count from
        // there and not from the start of the paragraph.
        std::vector<int> adv = lay.advances(s.substr(start));
        size_t i = 0;
        for (; start + i < s.size(); ++i) {
            // The space is noted before its width is tested, so a space that itself overflows is
            // still a valid break. With 10-pixel characters and a limit of 50, "hello world"
            // breaks after "hello" although the space reaches 60.
            if (s[start + i] == ' ')
                lastFit = start + i;
            w += adv[i];
            // The first character is accepted whatever its width, so each line takes at least one
            // character and the loop ends even when maxWidth is zero or negative.
            if (w > maxWidth && i > 0)
                break;
        }
        if (start + i >= s.size()) {
            end = s.size();
        } else if (lastFit != std::string::npos && lastFit > start) {
            end = lastFit;
        } else {
            /* No space to break at: the word runs on to the next space. */
            size_t sp = s.find(' ', start + i);
            end = sp == std::string::npos ? s.size() : sp;
        }
        Line l;
        l.text = s.substr(start, end - start);
        for (int u : para.underline)
            if (u >= static_cast<int>(start) && u < static_cast<int>(end))
                l.underline.push_back(u - static_cast<int>(start));
        out.push_back(l);
        if (end >= s.size())
            break;
        start = end;
        while (start < s.size() && s[start] == ' ')
            ++start;
        if (start >= s.size())
            break;
    }
}

} // namespace

/* ---- API ------------------------------------------------------------------ */

BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int cb)
{
    Dc* dc = dcGet(hdc);
    if (!dc || (!text && cb > 0) || cb < 0)
        return FALSE;
    // A metafile DC stores the call with its logical arguments instead of drawing it.
    if (dc->kind == DcKind::Meta)
        return metaRecord(*dc, MetaOp::TextOut, { x, y }, text, cb);
    return textOutImpl(*dc, x, y, 0, nullptr, reinterpret_cast<const unsigned char*>(text), cb, nullptr);
}

BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* prc, LPCSTR text, UINT cb, const int* pDx)
{
    Dc* dc = dcGet(hdc);
    // cb is unsigned, so a negative count passed by a caller arrives as a huge value and is
    // refused by the upper limit.
    if (!dc || (!text && cb > 0) || cb > 0x7FFF)
        return FALSE;
    if (dc->kind == DcKind::Meta) {
        // An absent rectangle is recorded as zeros plus a flag of 0, since the zeros alone could
        // not be told from a real empty rectangle.
        RECT r = prc ? *prc : RECT { 0, 0, 0, 0 };
        return metaRecord(*dc, MetaOp::ExtTextOut,
                          { x, y, static_cast<int>(options), r.left, r.top, r.right, r.bottom, prc ? 1 : 0 }, text,
                          static_cast<int>(cb), pDx);
    }
    return textOutImpl(*dc, x, y, options, prc, reinterpret_cast<const unsigned char*>(text), static_cast<int>(cb),
                       pDx);
}

BOOL GetTextExtentPoint(HDC hdc, LPCSTR text, int cb, SIZE* psize)
{
    Dc* dc = dcGet(hdc);
    if (!dc || !psize || cb < 0 || (!text && cb > 0) || dc->kind == DcKind::Meta)
        return FALSE;
    const RealFont* f = dcRealFont(*dc);
    if (!f)
        return FALSE;
    // The widths are added in device pixels and converted once, so rounding does not add up per
    // character. An empty text has width 0 but the full font height.
    int w = textWidthDev(*f, reinterpret_cast<const unsigned char*>(text), cb);
    psize->cx = std::abs(toLogDX(*dc, w));
    psize->cy = std::abs(toLogDY(*dc, f->height));
    return TRUE;
}

DWORD GetTextExtent(HDC hdc, LPCSTR text, int cb)
{
    SIZE sz { 0, 0 };
    if (!GetTextExtentPoint(hdc, text, cb, &sz))
        return 0;
    // Width goes in the low word and height in the high word, each cut to 16 bits: 300 by 16
    // becomes 0x0010012C. Zero stands for failure.
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(sz.cx), static_cast<WORD>(sz.cy)));
}

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* ptm)
{
    Dc* dc = dcGet(hdc);
    if (!dc || !ptm || dc->kind == DcKind::Meta)
        return FALSE;
    const RealFont* f = dcRealFont(*dc);
    if (!f)
        return FALSE;
    TEXTMETRIC tm = logicalMetrics(*dc, *f);
    *ptm = tm;
    return TRUE;
}

int GetTextFace(HDC hdc, int cb, LPSTR face)
{
    Dc* dc = dcGet(hdc);
    if (!dc || dc->kind == DcKind::Meta)
        return 0;
    const RealFont* f = dcRealFont(*dc);
    if (!f)
        return 0;
    int n = static_cast<int>(f->faceName.size());
    if (face && cb > 0) {
        // One byte is kept for the terminator, which the returned count leaves out. A six-letter
        // name with cb 6 is cut to five letters and answers 5; without a buffer the full length is
        // returned.
        int k = std::min(n, cb - 1);
        std::memcpy(face, f->faceName.data(), k);
        face[k] = '\0';
        return k;
    }
    return n;
}

BOOL GetCharWidth(HDC hdc, UINT first, UINT last, int* pWidths)
{
    Dc* dc = dcGet(hdc);
    // Both ends of the range are included, so pWidths needs last - first + 1 entries. The limit of
    // 0xFF keeps the index inside the table of single-byte characters.
    if (!dc || !pWidths || first > last || last > 0xFF || dc->kind == DcKind::Meta)
        return FALSE;
    const RealFont* f = dcRealFont(*dc);
    if (!f)
        return FALSE;
    for (UINT c = first; c <= last; ++c)
        pWidths[c - first] = std::abs(toLogDX(*dc, f->width[c]));
    return TRUE;
}

int DrawText(HDC hdc, LPCSTR text, int cb, RECT* prc, UINT format)
{
    Dc* dc = dcGet(hdc);
    if (!dc || !prc || !text || dc->kind == DcKind::Meta)
        return 0;
    if (cb < 0)
        cb = static_cast<int>(std::strlen(text));
    const RealFont* f = dcRealFont(*dc);
    if (!f)
        return 0;
    QRect box = toDevRect(*dc, prc->left, prc->top, prc->right, prc->bottom);
    // The tab width must be taken from format before the high byte is cleared below. It is counted
    // in average character widths, 8 unless DT_TABSTOP supplies another number.
    Layout lay { f, (format & DT_EXPANDTABS) != 0,
                 static_cast<int>((format & DT_TABSTOP) ? ((format >> 8) & 0xFF) : 8) * f->avgWidth };
    /* With DT_TABSTOP the high byte is the tab width, not flags. */
    if (format & DT_TABSTOP)
        format &= 0x00FFu;
    bool prefix = (format & DT_NOPREFIX) == 0;
    bool single = (format & DT_SINGLELINE) != 0;

    std::string all(text, static_cast<size_t>(cb));
    std::vector<Line> lines;
    if (single) {
        lines.push_back(stripPrefix(all, prefix));
    } else {
        size_t start = 0;
        while (true) {
            // CR, LF and the pair CR LF each end one paragraph. "a\n\nb" gives three lines, while
            // "a\n" gives one, because a break at the very end opens no new line.
            size_t nl = all.find_first_of("\r\n", start);
            std::string para = all.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
            Line l = stripPrefix(para, prefix);
            if (format & DT_WORDBREAK)
                wrapParagraph(lay, l, box.width(), lines);
            else
                lines.push_back(l);
            if (nl == std::string::npos)
                break;
            start = nl + 1;
            if (all[nl] == '\r' && start < all.size() && all[start] == '\n')
                ++start;
            if (start >= all.size())
                break;
        }
    }

    int lineHeight = f->height + ((format & DT_EXTERNALLEADING) ? f->externalLeading : 0);
    int totalHeight = lineHeight * static_cast<int>(lines.size());
    int maxWidth = 0;
    for (const Line& l : lines)
        maxWidth = std::max(maxWidth, lay.width(l.text));

    int y = box.y();
    if (single && (format & DT_VCENTER))
        y = box.y() + (box.height() - lineHeight) / 2;
    else if (single && (format & DT_BOTTOM))
        y = box.y() + box.height() - lineHeight;
    // For a centred or bottom-aligned single line the answer runs from the top of the rectangle to
    // the bottom of the text: with a height of 40 and a line of 16, centring starts at 12 and
    // returns 28.
    int resultDev = single && (format & (DT_VCENTER | DT_BOTTOM)) ? (y - box.y()) + lineHeight : totalHeight;

    if (format & DT_CALCRECT) {
        // Measuring changes only right and bottom and draws nothing. Wrapping has already used the
        // rectangle's original width, so a long word can make the new width larger than the old
        // one. The signs of the conversions are kept here, but not in the returned height.
        prc->right = prc->left + toLogDX(*dc, maxWidth);
        prc->bottom = prc->top + toLogDY(*dc, totalHeight);
        return std::abs(toLogDY(*dc, totalHeight));
    }

    QRegion clipTo(box);
    PaintScope s(*dc, (format & DT_NOCLIP) ? nullptr : &clipTo);
    if (s.p) {
        QRgb textColour = mapColour(*dc, dc->st.text);
        for (const Line& l : lines) {
            std::vector<int> adv = lay.advances(l.text);
            int w = 0;
            for (int a : adv)
                w += a;
            int x = box.x();
            if (format & DT_CENTER)
                x = box.x() + (box.width() - w) / 2;
            else if (format & DT_RIGHT)
                x = box.x() + box.width() - w;
            const auto* bytes = reinterpret_cast<const unsigned char*>(l.text.data());
            drawCell(s, *f, x, y, bytes, static_cast<int>(l.text.size()), adv, dc->st.bkMode == OPAQUE);
            for (int u : l.underline) {
                // The mnemonic's underline starts after the advances of the characters before it,
                // so it follows expanded tabs, and it is as wide as its own character.
                int off = 0;
                for (int i = 0; i < u; ++i)
                    off += adv[i];
                QRect line(x + off, y + f->ascent + f->underlinePos, adv[u], f->underlineThickness);
                s.p->fillRect(line, QColor::fromRgb(textColour));
                s.touched(line);
            }
            y += lineHeight;
        }
    }
    return std::abs(toLogDY(*dc, resultDev));
}

BOOL GrayString(HDC hdc, HBRUSH, GRAYSTRINGPROC pfn, LPARAM lData, int cch, int x, int y, int, int)
{
    Dc* dc = dcGet(hdc);
    // Only plain text is handled: lData must point to the string itself, and a call with an output
    // callback is refused. The brush and the box size are ignored.
    if (!dc || pfn || !lData)
        return FALSE;
    const char* text = reinterpret_cast<const char*>(lData);
    if (cch <= 0)
        cch = static_cast<int>(std::strlen(text));
    COLORREF oldText = dc->st.text;
    int oldMode = dc->st.bkMode;
    // Grey text is an ordinary TextOut with the DC's colour and background mode swapped for the
    // call; both are put back before returning, whether or not it succeeded.
    dc->st.text = RGB(128, 128, 128);
    dc->st.bkMode = TRANSPARENT;
    BOOL ok = TextOut(hdc, x, y, text, cch);
    dc->st.text = oldText;
    dc->st.bkMode = oldMode;
    return ok;
}

int EnumFonts(HDC hdc, LPCSTR face, FONTENUMPROC proc, LPARAM lParam)
{
    Dc* dc = dcGet(hdc);
    if (!dc || !proc || dc->kind == DcKind::Meta)
        return 0;
    int nFaces = 0;
    const EnumFace* faces = enumFaces(&nFaces);
    int dpiX = dc->caps.dpiX > 0 ? dc->caps.dpiX : 96, dpiY = dc->caps.dpiY > 0 ? dc->caps.dpiY : 96;
    int result = 1;
    for (int i = 0; i < nFaces; ++i) {
        const EnumFace& ef = faces[i];
        if (face && strcasecmp(face, ef.name) != 0)
            continue;
        // A face with a fixed cell size is listed once, the 0 being a mere placeholder. Others are
        // listed once at 12 points when all faces are asked for, or at each size of the
        // zero-terminated table when a name is given.
        std::vector<int> sizes;
        if (ef.cpiWidthTwips)
            sizes.push_back(0);
        else if (!face)
            sizes.push_back(12);
        else
            for (const int* p = kEnumSizesPt; *p; ++p)
                sizes.push_back(*p);
        for (int pt : sizes) {
            /* The font in device pixels, then described in logical units. */
            LOGFONT dev {};
            std::strncpy(dev.lfFaceName, ef.name, LF_FACESIZE - 1);
            dev.lfPitchAndFamily = ef.pitchAndFamily;
            dev.lfWeight = FW_NORMAL;
            if (ef.cpiWidthTwips) {
                dev.lfHeight = std::max(1, (ef.cpiHeightTwips * dpiY + 720) / 1440);
                dev.lfWidth = std::max(1, (ef.cpiWidthTwips * dpiX + 720) / 1440);
            } else {
                // A negative height asks for an em height and a positive one for a cell height.
                // Adding half the divisor rounds to nearest: 12 points at 96 dpi is (1152 + 36) /
                // 72, giving 16.
                dev.lfHeight = -std::max(1, (pt * dpiY + 36) / 72);
            }
            auto rf = realizeFont(dev, false, 1.0, 1.0, dpiX, dpiY);
            if (!rf)
                return 0;
            LOGFONT lf = dev;
            lf.lfHeight = dev.lfHeight < 0 ? -std::abs(toLogDY(*dc, -dev.lfHeight)) : std::abs(toLogDY(*dc, dev.lfHeight));
            lf.lfWidth = std::abs(toLogDX(*dc, rf->avgWidth));
            TEXTMETRIC tm = logicalMetrics(*dc, *rf);
            result = proc(&lf, &tm, ef.cpiWidthTwips ? DEVICE_FONTTYPE : TRUETYPE_FONTTYPE, lParam);
            // A callback returning 0 ends the whole enumeration. Otherwise the last callback's
            // answer is returned, or 1 when no face matched.
            if (result == 0)
                return 0;
        }
    }
    return result;
}
