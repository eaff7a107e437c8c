/*
** Recorded pictures: the recording DC, closing into a picture, playback
** through any DC, and reading the operations back (metafile.h).
**
** Playback calls the public drawing functions on the target DC with the
** recorded arguments, so every rule of the target applies: its mapping, its
** clip, its realisation of each recorded font. Objects are re-created from
** their recorded descriptions for the playback and deleted after it; the
** target's state is saved before and restored after.
*/
#include "platform/win/metafile_record.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

using namespace cx::gdi;

namespace cx::gdi {

// Turns drawing calls into a list of MetaRecord values and the list back into drawing, callbacks
// or text. A DC from CreateMetaFile owns a recorder; metaRecord, metaRecordPoints and metaSelect
// append to it and return false when nothing was recorded. CloseMetaFile moves the list into a
// picture object and removes the DC. The position of a number in args is its meaning, so the code
// that records an operation and its case in playRecord must agree on the order. A new operation
// also needs a name in opName.
bool metaRecord(Dc& dc, MetaOp op, std::initializer_list<int> args, const char* text, int cb, const int* pDx)
{
    if (dc.kind != DcKind::Meta || !dc.rec)
        return false;
    MetaRecord r;
    r.op = op;
    r.args.assign(args.begin(), args.end());
    // pDx is read for cb entries, one advance per byte, and is ignored when there is no text. The
    // text is kept by length, so zero bytes survive.
    if (text && cb > 0) {
        r.text.assign(text, static_cast<size_t>(cb));
        if (pDx)
            r.dx.assign(pDx, pDx + cb);
    }
    dc.rec->records.push_back(std::move(r));
    return true;
}

// Flattens the points into alternating x and y: (1, 2), (3, 4) is stored as 1 2 3 4, and
// playRecord pairs them up again. Zero points still make a record, with no arguments.
bool metaRecordPoints(Dc& dc, MetaOp op, const POINT* pts, int n)
{
    if (dc.kind != DcKind::Meta || !dc.rec || !pts || n < 0)
        return false;
    MetaRecord r;
    r.op = op;
    for (int i = 0; i < n; ++i) {
        r.args.push_back(pts[i].x);
        r.args.push_back(pts[i].y);
    }
    dc.rec->records.push_back(std::move(r));
    return true;
}

// Records what the handle stands for at this moment, so later changes to the handle table do not
// matter. An object that is neither stock, pen, brush nor font is refused and leaves the list
// unchanged.
bool metaSelect(Dc& dc, HGDIOBJ h)
{
    Object* o = objGet(h);
    if (!o || !dc.rec)
        return false;
    MetaRecord r;
    if (o->stock) {
        // A stock object is stored by its index, found by comparing handles, and playback asks
        // GetStockObject for it again. Such an object is not created by playback and so never
        // joins its list of things to delete.
        for (int i = 0; i <= SYSTEM_FIXED_FONT; ++i) {
            if (GetStockObject(i) == h) {
                r.op = MetaOp::SelectStock;
                r.args.push_back(i);
                dc.rec->records.push_back(std::move(r));
                return true;
            }
        }
        return false;
    }
    if (auto* p = std::get_if<Pen>(&o->v)) {
        r.op = MetaOp::SelectPen;
        r.pen = p->lp;
    } else if (auto* b = std::get_if<Brush>(&o->v)) {
        r.op = MetaOp::SelectBrush;
        r.brush = *b;
    } else if (auto* f = std::get_if<Font>(&o->v)) {
        r.op = MetaOp::SelectFont;
        r.font = f->lf;
    } else {
        return false;
    }
    dc.rec->records.push_back(std::move(r));
    return true;
}

// The delete stands here, where MetaRecorder is a complete type. A null pointer is fine.
void metaDestroy(MetaRecorder* rec)
{
    delete rec;
}

} // namespace cx::gdi

namespace {

// Adds the whole Brush to the object table, so its pattern comes along with the LOGBRUSH. The
// caller owns the handle and must delete it.
HBRUSH brushObject(const Brush& b)
{
    Object o;
    o.v = b;
    return objAdd(std::move(o));
}

// A missing argument reads as 0, so a short record cannot make playback read past the end of args.
int arg(const MetaRecord& r, size_t i)
{
    return i < r.args.size() ? r.args[i] : 0;
}

// These words start the lines of MetaFileToText, so renaming one changes that text for whoever
// compares it. The switch has no default, which lets compilers warn when a MetaOp is left out; "?"
// is for a value outside the enum.
const char* opName(MetaOp op)
{
    switch (op) {
    case MetaOp::SaveDC: return "SAVEDC";
    case MetaOp::RestoreDC: return "RESTOREDC";
    case MetaOp::SetTextColor: return "SETTEXTCOLOR";
    case MetaOp::SetBkColor: return "SETBKCOLOR";
    case MetaOp::SetBkMode: return "SETBKMODE";
    case MetaOp::SetROP2: return "SETROP2";
    case MetaOp::SetTextAlign: return "SETTEXTALIGN";
    case MetaOp::SetPolyFillMode: return "SETPOLYFILLMODE";
    case MetaOp::SetStretchBltMode: return "SETSTRETCHBLTMODE";
    case MetaOp::SetMapMode: return "SETMAPMODE";
    case MetaOp::SetWindowOrg: return "SETWINDOWORG";
    case MetaOp::SetWindowExt: return "SETWINDOWEXT";
    case MetaOp::SetViewportOrg: return "SETVIEWPORTORG";
    case MetaOp::SetViewportExt: return "SETVIEWPORTEXT";
    case MetaOp::OffsetWindowOrg: return "OFFSETWINDOWORG";
    case MetaOp::OffsetViewportOrg: return "OFFSETVIEWPORTORG";
    case MetaOp::SelectPen: return "SELECTPEN";
    case MetaOp::SelectBrush: return "SELECTBRUSH";
    case MetaOp::SelectFont: return "SELECTFONT";
    case MetaOp::SelectStock: return "SELECTSTOCK";
    case MetaOp::MoveTo: return "MOVETO";
    case MetaOp::LineTo: return "LINETO";
    case MetaOp::Polyline: return "POLYLINE";
    case MetaOp::Polygon: return "POLYGON";
    case MetaOp::Rectangle: return "RECTANGLE";
    case MetaOp::RoundRect: return "ROUNDRECT";
    case MetaOp::Ellipse: return "ELLIPSE";
    case MetaOp::Arc: return "ARC";
    case MetaOp::Pie: return "PIE";
    case MetaOp::Chord: return "CHORD";
    case MetaOp::TextOut: return "TEXTOUT";
    case MetaOp::ExtTextOut: return "EXTTEXTOUT";
    case MetaOp::PatBlt: return "PATBLT";
    case MetaOp::FillRect: return "FILLRECT";
    case MetaOp::FrameRect: return "FRAMERECT";
    case MetaOp::InvertRect: return "INVERTRECT";
    case MetaOp::DrawFocusRect: return "DRAWFOCUSRECT";
    case MetaOp::SetPixel: return "SETPIXEL";
    case MetaOp::ExtFloodFill: return "EXTFLOODFILL";
    case MetaOp::IntersectClipRect: return "INTERSECTCLIPRECT";
    case MetaOp::ExcludeClipRect: return "EXCLUDECLIPRECT";
    case MetaOp::SetBrushOrg: return "SETBRUSHORG";
    }
    return "?";
}

/* Plays one record on hdc; created objects are added to `created`. */
void playRecord(HDC hdc, const MetaRecord& r, std::vector<HGDIOBJ>& created)
{
    auto a = [&](size_t i) { return arg(r, i); };
    // Takes four arguments in a row from position i: rect(3) uses arguments 3 to 6.
    auto rect = [&](size_t i) { return RECT { a(i), a(i + 1), a(i + 2), a(i + 3) }; };
    switch (r.op) {
    case MetaOp::SaveDC: SaveDC(hdc); break;
    case MetaOp::RestoreDC: RestoreDC(hdc, a(0)); break;
    case MetaOp::SetTextColor: SetTextColor(hdc, static_cast<COLORREF>(a(0))); break;
    case MetaOp::SetBkColor: SetBkColor(hdc, static_cast<COLORREF>(a(0))); break;
    case MetaOp::SetBkMode: SetBkMode(hdc, a(0)); break;
    case MetaOp::SetROP2: SetROP2(hdc, a(0)); break;
    case MetaOp::SetTextAlign: SetTextAlign(hdc, static_cast<UINT>(a(0))); break;
    case MetaOp::SetPolyFillMode: SetPolyFillMode(hdc, a(0)); break;
    case MetaOp::SetStretchBltMode: SetStretchBltMode(hdc, a(0)); break;
    case MetaOp::SetMapMode: SetMapMode(hdc, a(0)); break;
    case MetaOp::SetWindowOrg: SetWindowOrgEx(hdc, a(0), a(1), nullptr); break;
    case MetaOp::SetWindowExt: SetWindowExtEx(hdc, a(0), a(1), nullptr); break;
    case MetaOp::SetViewportOrg: SetViewportOrgEx(hdc, a(0), a(1), nullptr); break;
    case MetaOp::SetViewportExt: SetViewportExtEx(hdc, a(0), a(1), nullptr); break;
    case MetaOp::OffsetWindowOrg: OffsetWindowOrg(hdc, a(0), a(1)); break;
    case MetaOp::OffsetViewportOrg: OffsetViewportOrg(hdc, a(0), a(1)); break;
    case MetaOp::SelectPen:
    case MetaOp::SelectBrush:
    case MetaOp::SelectFont: {
        HGDIOBJ h = r.op == MetaOp::SelectPen     ? CreatePenIndirect(&r.pen)
                    : r.op == MetaOp::SelectBrush ? brushObject(r.brush)
                                                  : CreateFontIndirect(&r.font);
        // The new object stays selected after this record, so it cannot be deleted here;
        // PlayMetaFile does that at the end. If creation fails, the object selected before stays
        // in use.
        if (h) {
            created.push_back(h);
            SelectObject(hdc, h);
        }
        break;
    }
    case MetaOp::SelectStock: SelectObject(hdc, GetStockObject(a(0))); break;
    case MetaOp::MoveTo: MoveToEx(hdc, a(0), a(1), nullptr); break;
    case MetaOp::LineTo: LineTo(hdc, a(0), a(1)); break;
    case MetaOp::Polyline:
    case MetaOp::Polygon: {
        std::vector<POINT> pts;
        // The test on i + 1 drops an odd number at the end: five arguments give two points.
        for (size_t i = 0; i + 1 < r.args.size(); i += 2)
            pts.push_back(POINT { r.args[i], r.args[i + 1] });
        if (r.op == MetaOp::Polyline)
            Polyline(hdc, pts.data(), static_cast<int>(pts.size()));
        else
            Polygon(hdc, pts.data(), static_cast<int>(pts.size()));
        break;
    }
    case MetaOp::Rectangle: Rectangle(hdc, a(0), a(1), a(2), a(3)); break;
    case MetaOp::RoundRect: RoundRect(hdc, a(0), a(1), a(2), a(3), a(4), a(5)); break;
    case MetaOp::Ellipse: Ellipse(hdc, a(0), a(1), a(2), a(3)); break;
    case MetaOp::Arc: Arc(hdc, a(0), a(1), a(2), a(3), a(4), a(5), a(6), a(7)); break;
    case MetaOp::Pie: Pie(hdc, a(0), a(1), a(2), a(3), a(4), a(5), a(6), a(7)); break;
    case MetaOp::Chord: Chord(hdc, a(0), a(1), a(2), a(3), a(4), a(5), a(6), a(7)); break;
    case MetaOp::TextOut: TextOut(hdc, a(0), a(1), r.text.data(), static_cast<int>(r.text.size())); break;
    case MetaOp::ExtTextOut: {
        // The arguments are x, y, options, the four sides of the rectangle, and a flag at position
        // 7 that tells whether the caller gave a rectangle at all. An empty dx plays as a null
        // pointer, meaning the font's own advances.
        RECT rc = rect(3);
        ExtTextOut(hdc, a(0), a(1), static_cast<UINT>(a(2)), a(7) ? &rc : nullptr, r.text.data(),
                   static_cast<UINT>(r.text.size()), r.dx.empty() ? nullptr : r.dx.data());
        break;
    }
    case MetaOp::PatBlt: PatBlt(hdc, a(0), a(1), a(2), a(3), static_cast<DWORD>(a(4))); break;
    case MetaOp::FillRect:
    case MetaOp::FrameRect: {
        // This brush is passed to the call and not selected, so it can be deleted at once and
        // stays out of `created`.
        HBRUSH hbr = brushObject(r.brush);
        RECT rc = rect(0);
        if (r.op == MetaOp::FillRect)
            FillRect(hdc, &rc, hbr);
        else
            FrameRect(hdc, &rc, hbr);
        DeleteObject(hbr);
        break;
    }
    case MetaOp::InvertRect: {
        RECT rc = rect(0);
        InvertRect(hdc, &rc);
        break;
    }
    case MetaOp::DrawFocusRect: {
        RECT rc = rect(0);
        DrawFocusRect(hdc, &rc);
        break;
    }
    case MetaOp::SetPixel: SetPixel(hdc, a(0), a(1), static_cast<COLORREF>(a(2))); break;
    case MetaOp::ExtFloodFill: ExtFloodFill(hdc, a(0), a(1), static_cast<COLORREF>(a(2)), static_cast<UINT>(a(3))); break;
    case MetaOp::IntersectClipRect: IntersectClipRect(hdc, a(0), a(1), a(2), a(3)); break;
    case MetaOp::ExcludeClipRect: ExcludeClipRect(hdc, a(0), a(1), a(2), a(3)); break;
    case MetaOp::SetBrushOrg: SetBrushOrg(hdc, a(0), a(1)); break;
    }
}

// The attribute lets GCC and Clang check the arguments against the format: fmt is parameter 2 and
// the values start at 3.
void appendf(std::string& out, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void appendf(std::string& out, const char* fmt, ...)
{
    char buf[256];
    va_list ap;
    va_start(ap, fmt);
    int n = std::vsnprintf(buf, sizeof(buf), fmt, ap);
    va_end(ap);
    // vsnprintf returns the length the full text would have had, so it has to be capped: a result
    // of 300 appends the 255 characters that fit. An error gives a negative number and appends
    // nothing.
    if (n > 0)
        out.append(buf, static_cast<size_t>(std::min<int>(n, sizeof(buf) - 1)));
}

void quoteText(std::string& out, const std::string& text)
{
    out += " \"";
    // The unsigned type keeps bytes from 0x80 up positive, so that they pass the range test and
    // print as two hex digits. A tab becomes \x09, and a quote or backslash gets a backslash
    // before it, which keeps each record on one line.
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            appendf(out, "\\x%02X", c);
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
}

// Builds one line without its newline. Cases that return have a layout of their own; the others go
// on to the shared tail, which adds arguments, text and advances. SelectPen also reaches the tail
// but adds nothing there, as metaSelect gives it no arguments.
std::string describe(const MetaRecord& r)
{
    std::string line = opName(r.op);
    switch (r.op) {
    case MetaOp::SelectPen:
        appendf(line, " %u %d %06X", r.pen.lopnStyle, r.pen.lopnWidth.x, static_cast<unsigned>(r.pen.lopnColor));
        break;
    case MetaOp::SelectBrush:
    case MetaOp::FillRect:
    case MetaOp::FrameRect:
        // FillRect and FrameRect put their rectangle before the brush. A fill of 0, 0, 10, 20 with
        // style 0 and colour 0xFF reads FILLRECT 0 0 10 20 brush 0 0000FF 0.
        for (int v : r.args)
            appendf(line, " %d", v);
        appendf(line, " brush %u %06X %d", r.brush.lb.lbStyle, static_cast<unsigned>(r.brush.lb.lbColor),
                r.brush.lb.lbStyle == BS_HATCHED ? r.brush.lb.lbHatch : 0);
        return line;
    case MetaOp::SelectFont: {
        // A name that fills all LF_FACESIZE characters has no terminator, hence the bounded
        // length.
        std::string face(r.font.lfFaceName, strnlen(r.font.lfFaceName, LF_FACESIZE));
        quoteText(line, face);
        appendf(line, " %d %d %d %d %d %02X", r.font.lfHeight, r.font.lfWidth, r.font.lfWeight, r.font.lfItalic,
                r.font.lfUnderline, r.font.lfPitchAndFamily);
        return line;
    }
    case MetaOp::SetTextColor:
    case MetaOp::SetBkColor:
        appendf(line, " %06X", static_cast<unsigned>(arg(r, 0)));
        return line;
    default: break;
    }
    for (int v : r.args)
        appendf(line, " %d", v);
    if (r.op == MetaOp::TextOut || r.op == MetaOp::ExtTextOut)
        quoteText(line, r.text);
    if (!r.dx.empty()) {
        line += " dx";
        for (int v : r.dx)
            appendf(line, " %d", v);
    }
    return line;
}

} // namespace

// Pictures live in memory: a file name is refused with 0, and the caller must pass null.
HDC CreateMetaFile(LPCSTR fileName)
{
    if (fileName)
        return 0;
    auto dc = std::make_unique<Dc>();
    dc->kind = DcKind::Meta;
    dc->rec = std::make_unique<MetaRecorder>();
    return dcCreate(std::move(dc));
}

HMETAFILE CloseMetaFile(HDC hdcMeta)
{
    Dc* dc = dcGet(hdcMeta);
    if (!dc || dc->kind != DcKind::Meta || !dc->rec)
        return 0;
    Object o;
    auto mf = std::make_unique<MetaFile>();
    mf->records = std::move(dc->rec->records);
    o.v = std::move(mf);
    HMETAFILE h = objAdd(std::move(o));
    if (!h) {
        /* The table is full: keep recording rather than lose the picture. */
        return 0;
    }
    // The recording DC goes away once the picture has its handle, so hdcMeta must not be used
    // after a successful close.
    objRemove(hdcMeta);
    return h;
}

BOOL DeleteMetaFile(HMETAFILE hmf)
{
    // The check on the kind of object keeps a pen or DC handle passed by mistake from being
    // removed here.
    if (!metaGet(hmf))
        return FALSE;
    return objRemove(hmf) ? TRUE : FALSE;
}

BOOL PlayMetaFile(HDC hdc, HMETAFILE hmf)
{
    Dc* dc = dcGet(hdc);
    MetaFile* mf = metaGet(hmf);
    if (!dc || !mf)
        return FALSE;
    // The level is kept so that the restore below can name it. If this returns 3 and the picture
    // saves twice more without restoring, RestoreDC to 3 unwinds those saves too.
    int level = SaveDC(hdc);
    if (level == 0)
        return FALSE;
    std::vector<HGDIOBJ> created;
    /* Records may be played into the picture itself (a DC recording into
    ** it); iterate over a copy so that growth cannot invalidate us. */
    std::vector<MetaRecord> records = mf->records;
    for (const MetaRecord& r : records)
        playRecord(hdc, r, created);
    // Restoring comes first because it takes the created objects out of the DC; deleting them
    // before that would delete objects still selected.
    RestoreDC(hdc, level);
    for (HGDIOBJ h : created)
        DeleteObject(h);
    return TRUE;
}

// Calls proc for each record in order, with its index from 0. A zero result from proc stops the
// walk and returns FALSE, the same answer as for a bad handle or a null proc.
BOOL EnumMetaFile(HMETAFILE hmf, MFENUMPROC proc, LPARAM lParam)
{
    MetaFile* mf = metaGet(hmf);
    if (!mf || !proc)
        return FALSE;
    // Works on a copy, so proc may change or delete the picture. The pointers handed to proc lead
    // into this copy and die with it; proc must copy what it wants to keep.
    std::vector<MetaRecord> records = mf->records;
    for (size_t i = 0; i < records.size(); ++i) {
        const MetaRecord& r = records[i];
        // Cleared for each record, so fields that do not belong to its operation stay null.
        // rdFunction can be compared with the META_ constants, as the MetaOp values are defined
        // from them.
        METARECORD mr {};
        mr.rdFunction = static_cast<UINT>(r.op);
        mr.nParams = static_cast<int>(r.args.size());
        mr.params = r.args.data();
        if (r.op == MetaOp::TextOut || r.op == MetaOp::ExtTextOut) {
            mr.text = r.text.data();
            mr.cbText = static_cast<int>(r.text.size());
            mr.pDx = r.dx.empty() ? nullptr : r.dx.data();
        }
        if (r.op == MetaOp::SelectPen)
            mr.pen = &r.pen;
        // Passes just the LOGBRUSH part; the rest of the recorded Brush is not handed out.
        if (r.op == MetaOp::SelectBrush || r.op == MetaOp::FillRect || r.op == MetaOp::FrameRect)
            mr.brush = &r.brush.lb;
        if (r.op == MetaOp::SelectFont)
            mr.font = &r.font;
        if (!proc(&mr, static_cast<int>(i), lParam))
            return FALSE;
    }
    return TRUE;
}

// Returns 0 for an empty picture and for a bad handle alike.
int GetMetaFileRecordCount(HMETAFILE hmf)
{
    MetaFile* mf = metaGet(hmf);
    return mf ? static_cast<int>(mf->records.size()) : 0;
}

// Returns the length of the full text without its terminator, even when buf got less, or -1 for
// bad arguments. A call with cb 0 may pass a null buf to learn the size; the buffer then needs one
// byte more than the result.
int MetaFileToText(HMETAFILE hmf, char* buf, int cb)
{
    MetaFile* mf = metaGet(hmf);
    if (!mf || cb < 0 || (cb > 0 && !buf))
        return -1;
    std::string text;
    for (const MetaRecord& r : mf->records) {
        text += describe(r);
        text += '\n';
    }
    if (cb > 0) {
        // One byte is held back for the terminator: with 25 bytes of text and cb 10, 9 are copied,
        // buf[9] ends them and 25 is returned.
        size_t n = std::min(text.size(), static_cast<size_t>(cb - 1));
        std::memcpy(buf, text.data(), n);
        buf[n] = '\0';
    }
    return static_cast<int>(text.size());
}
