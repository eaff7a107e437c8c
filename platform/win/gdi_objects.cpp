/*
** GDI objects: the handle table, stock objects, pens, brushes, fonts,
** regions, and the calls that select, describe and delete them.
**
** Bitmaps and icons are created in gdi_blit.cpp, DCs in gdi_dc.cpp and
** recorded pictures in metafile_record.cpp; all live in this one table
** (gdi_internal.h, note 1).
*/
#include "platform/win/gdi_internal.h"
#include "platform/win/gdi_surface.h"
#include "platform/win/metafile_record.h"

#include <atomic>
#include <cstring>

namespace cx::gdi {

namespace {

// The table is built on first use, so an object can be created during another file's static
// initialisation without depending on construction order.
cx::platform::HandleTable<Object>& table()
{
    static cx::platform::HandleTable<Object> t;
    return t;
}

GDISYSCOLORPROC g_sysColour = nullptr;
// Starts at 1 so that a created font cannot match the 0 that a new Dc holds in realSerial.
std::atomic<uint64_t> g_serial { 1 };

// Handles of the stock objects by stock index. An entry stays 0 until GetStockObject is first
// asked for it, and 0 fails the objGet test there, which triggers creation.
HGDIOBJ g_stock[SYSTEM_FIXED_FONT + 1] = {};
HBITMAP g_stockBitmap = 0;

// Builds one stock object and enters it in the table. The stock flag makes DeleteObject leave it
// in place and lets SelectObject put one bitmap into several DCs at once. An index without a case
// gives 0.
HGDIOBJ makeStock(int index)
{
    Object o;
    o.stock = true;
    auto font = [](const char* face, int height, BYTE pitchFamily) {
        Font f;
        f.lf.lfHeight = height;
        f.lf.lfWeight = FW_NORMAL;
        f.lf.lfPitchAndFamily = pitchFamily;
        // The LOGFONT starts zeroed and the copy stops one byte short of the array, so the name
        // stays terminated.
        std::strncpy(f.lf.lfFaceName, face, LF_FACESIZE - 1);
        f.stockPixels = true;
        f.serial = g_serial++;
        return f;
    };
    auto brush = [](COLORREF c) {
        Brush b;
        b.lb = LOGBRUSH { BS_SOLID, c, 0 };
        return b;
    };
    switch (index) {
    case WHITE_BRUSH: o.v = brush(RGB(255, 255, 255)); break;
    case LTGRAY_BRUSH: o.v = brush(RGB(192, 192, 192)); break;
    case GRAY_BRUSH: o.v = brush(RGB(128, 128, 128)); break;
    case DKGRAY_BRUSH: o.v = brush(RGB(64, 64, 64)); break;
    case BLACK_BRUSH: o.v = brush(RGB(0, 0, 0)); break;
    case NULL_BRUSH: {
        Brush b;
        b.lb = LOGBRUSH { BS_NULL, 0, 0 };
        o.v = b;
        break;
    }
    case WHITE_PEN: o.v = Pen { LOGPEN { PS_SOLID, POINT { 0, 0 }, RGB(255, 255, 255) } }; break;
    case BLACK_PEN: o.v = Pen { LOGPEN { PS_SOLID, POINT { 0, 0 }, RGB(0, 0, 0) } }; break;
    case NULL_PEN: o.v = Pen { LOGPEN { PS_NULL, POINT { 0, 0 }, 0 } }; break;
    /* The system font: the layout unit of every window and dialog. */
    case SYSTEM_FONT:
    // The two indices share a description but not an object: each has its own g_stock entry, hence
    // its own handle and serial.
    case DEVICE_DEFAULT_FONT: o.v = font("System", -13, VARIABLE_PITCH | FF_SWISS); break;
    case ANSI_VAR_FONT: o.v = font("Helv", -12, VARIABLE_PITCH | FF_SWISS); break;
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT: o.v = font("Courier", -13, FIXED_PITCH | FF_MODERN); break;
    default: return 0;
    }
    return objAdd(std::move(o));
}

// Looks at the current state of the DCs and not at their saved states. The callback is a plain
// function pointer, so the lambda cannot capture and the probe travels through the void pointer.
bool selectedAnywhere(HGDIOBJ h)
{
    struct Probe {
        HGDIOBJ h;
        bool found;
    } probe { h, false };
    forEachDc(
        [](HDC, Dc& dc, void* data) {
            auto* p = static_cast<Probe*>(data);
            if (dc.st.pen == p->h || dc.st.brush == p->h || dc.st.font == p->h || dc.bitmap == p->h)
                p->found = true;
        },
        &probe);
    return probe.found;
}

int regionType(const QRegion& r)
{
    // Tested first because an empty region has no rectangles and would otherwise be reported as
    // complex.
    if (r.isEmpty())
        return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Accepts corners in either order and treats right and bottom as exclusive. For example (10, 5, 4,
// 9) becomes left 4, top 5, width 6, height 4. Equal edges give an empty rectangle.
QRect qrect(int l, int t, int r, int b)
{
    if (r < l)
        std::swap(l, r);
    if (b < t)
        std::swap(t, b);
    return QRect(l, t, r - l, b - t);
}

} // namespace

// Takes over the object and returns its handle, which is the slot plus kHandleBase: slot 1 becomes
// 0x41. Slot 0 means the table refused it, and callers pass that 0 on as their own failure.
HANDLE objAdd(Object&& o)
{
    uint16_t slot = table().add(std::make_unique<Object>(std::move(o)));
    if (slot == 0)
        return 0;
    // 0xFFBF is the last slot whose handle still fits in 16 bits (0xFFBF + 0x40 = 0xFFFF). A
    // higher slot is given back, since its handle would wrap onto a low value.
    if (slot > 0xFFFF - kHandleBase) {
        table().remove(slot);
        return 0;
    }
    return static_cast<HANDLE>(slot + kHandleBase);
}

Object* objGet(HANDLE h)
{
    // Refuses 0 and the system colour brush values before the subtraction. Without this test the
    // value 6 would wrap to slot 0xFFC6 and might find an unrelated object.
    if (h <= kHandleBase)
        return nullptr;
    return table().get(static_cast<uint16_t>(h - kHandleBase));
}

bool objRemove(HANDLE h)
{
    if (h <= kHandleBase)
        return false;
    return table().remove(static_cast<uint16_t>(h - kHandleBase));
}

// The table keeps ownership of the Dc. The pointer is borrowed and must not be used once the
// handle is removed.
Dc* dcGet(HDC h)
{
    auto* p = objAs<std::unique_ptr<Dc>>(h);
    return p ? p->get() : nullptr;
}

MetaFile* metaGet(HMETAFILE h)
{
    auto* p = objAs<std::unique_ptr<MetaFile>>(h);
    return p ? p->get() : nullptr;
}

void forEachDc(void (*fn)(HDC, Dc&, void*), void* data)
{
    table().for_each([&](uint16_t slot, Object& o) {
        if (auto* p = std::get_if<std::unique_ptr<Dc>>(&o.v))
            fn(static_cast<HDC>(slot + kHandleBase), **p, data);
    });
}

HPEN stockPen(int index)
{
    return GetStockObject(index);
}

HBRUSH stockBrush(int index)
{
    return GetStockObject(index);
}

HFONT stockFont(int index)
{
    return GetStockObject(index);
}

HBITMAP stockBitmap()
{
    // Validates the cached handle rather than testing it for 0, so the bitmap is made again if the
    // handle no longer names one.
    if (!objAs<Bitmap>(g_stockBitmap)) {
        Object o;
        o.stock = true;
        Bitmap b;
        b.image = QImage(1, 1, QImage::Format_RGB32);
        b.image.fill(0xFF000000);
        b.mono = true;
        o.v = std::move(b);
        g_stockBitmap = objAdd(std::move(o));
    }
    return g_stockBitmap;
}

// The reference points into the table's own object, so it must not be kept across a call that may
// delete the pen.
const LOGPEN& dcPen(Dc& dc)
{
    if (Pen* p = objAs<Pen>(dc.st.pen))
        return p->lp;
    return objAs<Pen>(stockPen(BLACK_PEN))->lp;
}

// A stale handle falls back to white, while a null brush becomes nullptr, so callers can skip
// filling with one pointer test.
const Brush* dcBrush(Dc& dc)
{
    Brush* b = objAs<Brush>(dc.st.brush);
    if (!b)
        b = objAs<Brush>(stockBrush(WHITE_BRUSH));
    if (!b || b->lb.lbStyle == BS_NULL)
        return nullptr;
    return b;
}

const Font& dcFont(Dc& dc)
{
    if (Font* f = objAs<Font>(dc.st.font))
        return *f;
    return *objAs<Font>(stockFont(SYSTEM_FONT));
}

COLORREF sysColour(int index)
{
    // Until a colour source is installed every system colour is white.
    return g_sysColour ? g_sysColour(index) : RGB(255, 255, 255);
}

// Fills out with a copy, so the result stays usable after the brush object is deleted. A value
// from 1 to 64 is a colour index plus one: 6 asks for system colour 5. The colour is looked up on
// each call, so a changed system colour shows at the next fill.
bool resolveBrush(HBRUSH hbr, Brush& out)
{
    if (hbr > 0 && hbr <= kHandleBase) {
        out = Brush {};
        out.lb = LOGBRUSH { BS_SOLID, sysColour(hbr - 1), 0 };
        return true;
    }
    if (Brush* b = objAs<Brush>(hbr)) {
        out = *b;
        return true;
    }
    return false;
}

} // namespace cx::gdi

using namespace cx::gdi;

void GdiSetSysColorSource(GDISYSCOLORPROC pfnSysColor)
{
    g_sysColour = pfnSysColor;
}

HGDIOBJ GetStockObject(int index)
{
    if (index < 0 || index > SYSTEM_FIXED_FONT)
        return 0;
    // Creates on demand and checks the stored handle each time. An index in range that makeStock
    // does not know leaves 0 here, so the caller gets 0.
    if (!objGet(g_stock[index]))
        g_stock[index] = makeStock(index);
    return g_stock[index];
}

int GetObjectType(HGDIOBJ h)
{
    Object* o = objGet(h);
    if (!o)
        return 0;
    // The numbers are positions in Object's variant. Reordering its alternatives or inserting one
    // in the middle changes them, and this switch must follow.
    switch (o->v.index()) {
    case 0: return OBJ_PEN;
    case 1: return OBJ_BRUSH;
    case 2: return OBJ_FONT;
    case 3: return OBJ_BITMAP;
    case 4: return OBJ_ICON;
    case 5: return OBJ_REGION;
    case 6: {
        // Surface, information and device DCs all answer OBJ_DC; recording and memory DCs have
        // types of their own.
        Dc* dc = std::get<6>(o->v).get();
        return dc->kind == DcKind::Meta ? OBJ_METADC : dc->kind == DcKind::Memory ? OBJ_MEMDC : OBJ_DC;
    }
    case 7: return OBJ_METAFILE;
    }
    return 0;
}

HPEN CreatePen(int style, int width, COLORREF color)
{
    // A negative style turns into a huge unsigned value, which the upper bound test in
    // CreatePenIndirect then refuses.
    LOGPEN lp { static_cast<UINT>(style), POINT { width, 0 }, color };
    return CreatePenIndirect(&lp);
}

HPEN CreatePenIndirect(const LOGPEN* plp)
{
    if (!plp || plp->lopnStyle > PS_INSIDEFRAME)
        return 0;
    Object o;
    Pen p { *plp };
    // Stored as a magnitude because penDevWidth takes any width up to 1 as a thin pen. Without
    // this a width of -5 would draw one pixel wide instead of five units.
    if (p.lp.lopnWidth.x < 0)
        p.lp.lopnWidth.x = -p.lp.lopnWidth.x;
    o.v = p;
    return objAdd(std::move(o));
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    LOGBRUSH lb { BS_SOLID, color, 0 };
    return CreateBrushIndirect(&lb);
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color)
{
    LOGBRUSH lb { BS_HATCHED, color, hatch };
    return CreateBrushIndirect(&lb);
}

HBRUSH CreatePatternBrush(HBITMAP hbm)
{
    // The bitmap handle travels in lbHatch, where CreateBrushIndirect reads it back as a handle.
    LOGBRUSH lb { BS_PATTERN, 0, static_cast<int>(hbm) };
    return CreateBrushIndirect(&lb);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* plb)
{
    if (!plb)
        return 0;
    Brush b;
    b.lb = *plb;
    switch (plb->lbStyle) {
    case BS_SOLID:
    case BS_NULL: break;
    case BS_HATCHED:
        // Refused here because hatchImage has no case for other values and would produce a tile
        // without lines.
        if (plb->lbHatch < HS_HORIZONTAL || plb->lbHatch > HS_DIAGCROSS)
            return 0;
        break;
    case BS_PATTERN: {
        Bitmap* bm = objAs<Bitmap>(static_cast<HANDLE>(plb->lbHatch));
        if (!bm)
            return 0;
        // The pixels are copied, so the bitmap may be changed or deleted afterwards. A larger
        // bitmap gives its top left 8x8 corner and a smaller one repeats: with a width of 3 the
        // columns read 0, 1, 2, 0, 1, 2, 0, 1.
        b.pattern = QImage(8, 8, QImage::Format_RGB32);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                b.pattern.setPixel(x, y, bm->image.pixel(x % bm->image.width(), y % bm->image.height()));
        // Remembered so that patternImage can replace black and white with the DC's text and
        // background colours at drawing time.
        b.monoPattern = bm->mono;
        break;
    }
    default: return 0;
    }
    Object o;
    o.v = std::move(b);
    return objAdd(std::move(o));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                 BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                 BYTE quality, BYTE pitchAndFamily, LPCSTR faceName)
{
    LOGFONT lf {};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strikeOut;
    lf.lfCharSet = charSet;
    lf.lfOutPrecision = outPrecision;
    lf.lfClipPrecision = clipPrecision;
    lf.lfQuality = quality;
    lf.lfPitchAndFamily = pitchAndFamily;
    if (faceName)
        std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

HFONT CreateFontIndirect(const LOGFONT* plf)
{
    if (!plf)
        return 0;
    Font f;
    f.lf = *plf;
    // The caller's array may be full and lack a terminator, so the last byte is forced to zero.
    f.lf.lfFaceName[LF_FACESIZE - 1] = '\0';
    // Two fonts made from the same LOGFONT still get different serials, so a realisation cached
    // under one is not taken for the other.
    f.serial = g_serial++;
    Object o;
    o.v = f;
    return objAdd(std::move(o));
}

// Returns the handle it replaces, so that the caller can restore it, or 0 on failure. Regions are
// the exception: they become the clip region and the result is what SelectClipRgn returns.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h)
{
    Dc* dc = dcGet(hdc);
    Object* o = objGet(h);
    if (!dc || !o)
        return 0;
    if (std::holds_alternative<Region>(o->v))
        return static_cast<HGDIOBJ>(SelectClipRgn(hdc, h));
    // A recording DC must accept the selection before its state changes, so a refused one leaves
    // the current object as it was.
    if (dc->kind == DcKind::Meta && !metaSelect(*dc, h))
        return 0;
    HGDIOBJ prev = 0;
    if (std::holds_alternative<Pen>(o->v)) {
        prev = dc->st.pen;
        dc->st.pen = h;
    } else if (std::holds_alternative<Brush>(o->v)) {
        prev = dc->st.brush;
        dc->st.brush = h;
    } else if (std::holds_alternative<Font>(o->v)) {
        prev = dc->st.font;
        dc->st.font = h;
    } else if (auto* bm = std::get_if<Bitmap>(&o->v)) {
        if (dc->kind != DcKind::Memory)
            return 0;
        // A bitmap can be in one memory DC at a time; selecting it again into the same DC is
        // allowed. Stock bitmaps are exempt, being shared and not tracked.
        if (!o->stock && bm->selectedIn && bm->selectedIn != hdc)
            return 0;
        prev = dc->bitmap;
        // The old bitmap is released before the new one is marked. When both are the same, the
        // reverse order would leave selectedIn at 0 although the bitmap is still selected.
        if (Bitmap* old = objAs<Bitmap>(prev))
            old->selectedIn = 0;
        if (!o->stock)
            bm->selectedIn = hdc;
        dc->bitmap = h;
    } else {
        return 0;
    }
    return prev;
}

// Stock objects and shared icons report success but stay in the table. DCs and recorded pictures
// are refused, as is anything in a DC's current state. A handle left in a saved state does not
// block deletion.
BOOL DeleteObject(HGDIOBJ h)
{
    Object* o = objGet(h);
    if (!o)
        return FALSE;
    if (std::holds_alternative<std::unique_ptr<Dc>>(o->v) || std::holds_alternative<std::unique_ptr<MetaFile>>(o->v))
        return FALSE;
    if (o->stock)
        return TRUE;
    if (auto* icon = std::get_if<Icon>(&o->v); icon && icon->shared)
        return TRUE;
    // The recorded DC is looked up as well, so a bitmap whose DC no longer exists is not locked by
    // the old handle.
    if (auto* bm = std::get_if<Bitmap>(&o->v); bm && bm->selectedIn && dcGet(bm->selectedIn))
        return FALSE;
    if (selectedAnywhere(h))
        return FALSE;
    return objRemove(h) ? TRUE : FALSE;
}

// With a null buffer the result is the size needed. Otherwise at most cb bytes are copied and
// their number returned, so a short buffer gets the start of the structure.
int GetObject(HGDIOBJ h, int cb, void* pv)
{
    Object* o = objGet(h);
    if (!o || cb < 0)
        return 0;
    union {
        LOGPEN pen;
        LOGBRUSH brush;
        LOGFONT font;
        BITMAP bitmap;
    } u;
    // Zeroed so that bitmap fields not set below reach the caller as zero rather than as stack
    // contents.
    std::memset(&u, 0, sizeof(u));
    int size = 0;
    if (auto* p = std::get_if<Pen>(&o->v)) {
        u.pen = p->lp;
        size = sizeof(LOGPEN);
    } else if (auto* b = std::get_if<Brush>(&o->v)) {
        u.brush = b->lb;
        size = sizeof(LOGBRUSH);
    } else if (auto* f = std::get_if<Font>(&o->v)) {
        u.font = f->lf;
        size = sizeof(LOGFONT);
    } else if (auto* bm = std::get_if<Bitmap>(&o->v)) {
        u.bitmap.bmWidth = bm->image.width();
        u.bitmap.bmHeight = bm->image.height();
        u.bitmap.bmPlanes = 1;
        u.bitmap.bmBitsPixel = bm->mono ? 1 : 32;
        // Monochrome rows are rounded up to 16 bits: 17 pixels need two words, so 4 bytes. Colour
        // rows take 4 bytes a pixel, here 68.
        u.bitmap.bmWidthBytes = bm->mono ? ((bm->image.width() + 15) / 16) * 2 : bm->image.width() * 4;
        size = sizeof(BITMAP);
    } else {
        return 0;
    }
    if (!pv)
        return size;
    int n = std::min(cb, size);
    std::memcpy(pv, &u, n);
    return n;
}

BOOL UnrealizeObject(HGDIOBJ h)
{
    // No brush state needs resetting, because the brush origin is read from the DC at each fill.
    // The call just checks the handle.
    return objGet(h) ? TRUE : FALSE;
}

/* ---- Regions -------------------------------------------------------------- */

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    Object o;
    o.v = Region { QRegion(qrect(left, top, right, bottom)) };
    return objAdd(std::move(o));
}

HRGN CreateRectRgnIndirect(const RECT* prc)
{
    if (!prc)
        return 0;
    return CreateRectRgn(prc->left, prc->top, prc->right, prc->bottom);
}

BOOL SetRectRgn(HRGN hrgn, int left, int top, int right, int bottom)
{
    Region* r = objAs<Region>(hrgn);
    if (!r)
        return FALSE;
    r->rgn = QRegion(qrect(left, top, right, bottom));
    return TRUE;
}

int CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int mode)
{
    Region* d = objAs<Region>(hrgnDst);
    Region* a = objAs<Region>(hrgnSrc1);
    // A copy ignores the second source. Pointing b at the first lets the shared null test pass
    // whatever the caller gave.
    Region* b = mode == RGN_COPY ? a : objAs<Region>(hrgnSrc2);
    if (!d || !a || !b)
        return ERROR;
    // The result is built apart from the destination, so the destination may also be a source, and
    // an unknown mode leaves it unchanged.
    QRegion r;
    switch (mode) {
    case RGN_AND: r = a->rgn & b->rgn; break;
    case RGN_OR: r = a->rgn | b->rgn; break;
    case RGN_XOR: r = a->rgn ^ b->rgn; break;
    case RGN_DIFF: r = a->rgn - b->rgn; break;
    case RGN_COPY: r = a->rgn; break;
    default: return ERROR;
    }
    d->rgn = r;
    return regionType(r);
}

int OffsetRgn(HRGN hrgn, int dx, int dy)
{
    Region* r = objAs<Region>(hrgn);
    if (!r)
        return ERROR;
    r->rgn.translate(dx, dy);
    return regionType(r->rgn);
}

int GetRgnBox(HRGN hrgn, RECT* prc)
{
    Region* r = objAs<Region>(hrgn);
    if (!r || !prc)
        return ERROR;
    // QRect's right() is the last column inside, so the exclusive edge is left plus width. A
    // region made from (2, 3, 10, 8) therefore returns the same four numbers; an empty one returns
    // zeros.
    QRect b = r->rgn.boundingRect();
    *prc = r->rgn.isEmpty() ? RECT { 0, 0, 0, 0 } : RECT { b.left(), b.top(), b.left() + b.width(), b.top() + b.height() };
    return regionType(r->rgn);
}

BOOL PtInRegion(HRGN hrgn, int x, int y)
{
    Region* r = objAs<Region>(hrgn);
    return r && r->rgn.contains(QPoint(x, y));
}

BOOL RectInRegion(HRGN hrgn, const RECT* prc)
{
    Region* r = objAs<Region>(hrgn);
    // Edges are exclusive, so a rectangle from 10 to 20 does not meet a region that ends at 10.
    return r && prc && r->rgn.intersects(qrect(prc->left, prc->top, prc->right, prc->bottom));
}

BOOL EqualRgn(HRGN a, HRGN b)
{
    Region* ra = objAs<Region>(a);
    Region* rb = objAs<Region>(b);
    return ra && rb && ra->rgn == rb->rgn;
}

/* ---- For the window system ------------------------------------------------ */

HRGN GdiCreateRegion(const QRegion* pRegion)
{
    // The region is copied, so the caller keeps its own; a null pointer makes an empty region.
    Object o;
    o.v = Region { pRegion ? *pRegion : QRegion() };
    return objAdd(std::move(o));
}

// Lends the table's region without copying. The pointer sees later changes to the region and is
// invalid once the handle is deleted.
const QRegion* GdiRegionData(HRGN hrgn)
{
    Region* r = objAs<Region>(hrgn);
    return r ? &r->rgn : nullptr;
}
