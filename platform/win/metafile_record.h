/*
** Recorded pictures, private side: the list of operations a recording DC
** collects and a closed picture holds.
**
** A record keeps the caller's own arguments (logical units), so playing it
** through another DC applies that DC's mapping and realises the recorded
** fonts for that device. Objects are recorded by value (LOGPEN, LOGBRUSH
** with its pattern, LOGFONT), never by handle, so deleting them after
** recording does not change the picture.
*/
#pragma once

#include "platform/metafile.h"
#include "platform/win/gdi_internal.h"

#include <string>
#include <vector>

namespace cx::gdi {

enum class MetaOp : WORD {
    SaveDC = META_SAVEDC,
    RestoreDC = META_RESTOREDC,
    SetTextColor = META_SETTEXTCOLOR,
    SetBkColor = META_SETBKCOLOR,
    SetBkMode = META_SETBKMODE,
    SetROP2 = META_SETROP2,
    SetTextAlign = META_SETTEXTALIGN,
    SetPolyFillMode = META_SETPOLYFILLMODE,
    SetStretchBltMode = META_SETSTRETCHBLTMODE,
    SetMapMode = META_SETMAPMODE,
    SetWindowOrg = META_SETWINDOWORG,
    SetWindowExt = META_SETWINDOWEXT,
    SetViewportOrg = META_SETVIEWPORTORG,
    SetViewportExt = META_SETVIEWPORTEXT,
    OffsetWindowOrg = META_OFFSETWINDOWORG,
    OffsetViewportOrg = META_OFFSETVIEWPORTORG,
    SelectPen = META_SELECTPEN,
    SelectBrush = META_SELECTBRUSH,
    SelectFont = META_SELECTFONT,
    SelectStock = META_SELECTSTOCK,
    MoveTo = META_MOVETO,
    LineTo = META_LINETO,
    Polyline = META_POLYLINE,
    Polygon = META_POLYGON,
    Rectangle = META_RECTANGLE,
    RoundRect = META_ROUNDRECT,
    Ellipse = META_ELLIPSE,
    Arc = META_ARC,
    Pie = META_PIE,
    Chord = META_CHORD,
    TextOut = META_TEXTOUT,
    ExtTextOut = META_EXTTEXTOUT,
    PatBlt = META_PATBLT,
    FillRect = META_FILLRECT,
    FrameRect = META_FRAMERECT,
    InvertRect = META_INVERTRECT,
    DrawFocusRect = META_DRAWFOCUSRECT,
    SetPixel = META_SETPIXEL,
    ExtFloodFill = META_EXTFLOODFILL,
    IntersectClipRect = META_INTERSECTCLIPRECT,
    ExcludeClipRect = META_EXCLUDECLIPRECT,
    SetBrushOrg = META_SETBRUSHORG,
};

struct MetaRecord {
    MetaOp op {};
    std::vector<int> args;
    std::string text;
    std::vector<int> dx;          /* ExtTextOut advances, empty for none */
    LOGPEN pen {};
    Brush brush;                  /* SelectBrush, FillRect, FrameRect */
    LOGFONT font {};
};

struct MetaRecorder {
    std::vector<MetaRecord> records;
};

struct MetaFile {
    std::vector<MetaRecord> records;
};

} // namespace cx::gdi
