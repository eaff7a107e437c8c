/*
** Recorded pictures: a list of drawing operations made once and played to
** any device context.
**
** CreateMetaFile(nullptr) gives a recording DC. Drawing calls made on it
** (attributes, mapping, object selection, lines, shapes, text, fills) are
** recorded with their logical arguments instead of being drawn; queries
** that need a device (text metrics and extents, GetPixel, DrawText) fail on
** it, so layouts measure on an information context and record the result.
** CloseMetaFile ends the recording and gives the picture's 16-bit handle.
**
** PlayMetaFile replays the operations through a DC, so that DC's mapping
** mode (for example twips on a printer, or twips with a scroll origin on the
** screen) and its own realisation of the recorded fonts apply. The DC's
** state is saved before and restored after, and objects created by the
** playback are deleted, so playing leaves the DC as it was.
**
** For tests and tools the operations can be read back one by one
** (EnumMetaFile) or as text (MetaFileToText).
*/
#pragma once

#include "platform/gdi.h"

/* Operation numbers of the records. */
constexpr UINT META_SAVEDC = 1;
constexpr UINT META_RESTOREDC = 2;
constexpr UINT META_SETTEXTCOLOR = 3;
constexpr UINT META_SETBKCOLOR = 4;
constexpr UINT META_SETBKMODE = 5;
constexpr UINT META_SETROP2 = 6;
constexpr UINT META_SETTEXTALIGN = 7;
constexpr UINT META_SETPOLYFILLMODE = 8;
constexpr UINT META_SETSTRETCHBLTMODE = 9;
constexpr UINT META_SETMAPMODE = 10;
constexpr UINT META_SETWINDOWORG = 11;
constexpr UINT META_SETWINDOWEXT = 12;
constexpr UINT META_SETVIEWPORTORG = 13;
constexpr UINT META_SETVIEWPORTEXT = 14;
constexpr UINT META_OFFSETWINDOWORG = 15;
constexpr UINT META_OFFSETVIEWPORTORG = 16;
constexpr UINT META_SELECTPEN = 17;       /* pen: the recorded LOGPEN */
constexpr UINT META_SELECTBRUSH = 18;     /* brush: the recorded LOGBRUSH */
constexpr UINT META_SELECTFONT = 19;      /* font: the recorded LOGFONT */
constexpr UINT META_SELECTSTOCK = 20;     /* params[0]: the stock object index */
constexpr UINT META_MOVETO = 21;
constexpr UINT META_LINETO = 22;
constexpr UINT META_POLYLINE = 23;        /* params: x0, y0, x1, y1, ... */
constexpr UINT META_POLYGON = 24;
constexpr UINT META_RECTANGLE = 25;
constexpr UINT META_ROUNDRECT = 26;
constexpr UINT META_ELLIPSE = 27;
constexpr UINT META_ARC = 28;
constexpr UINT META_PIE = 29;
constexpr UINT META_CHORD = 30;
constexpr UINT META_TEXTOUT = 31;         /* params: x, y; text */
constexpr UINT META_EXTTEXTOUT = 32;      /* params: x, y, options, rect (4); text; dx */
constexpr UINT META_PATBLT = 33;
constexpr UINT META_FILLRECT = 34;        /* params: rect; brush */
constexpr UINT META_FRAMERECT = 35;
constexpr UINT META_INVERTRECT = 36;
constexpr UINT META_DRAWFOCUSRECT = 37;
constexpr UINT META_SETPIXEL = 38;
constexpr UINT META_EXTFLOODFILL = 39;
constexpr UINT META_INTERSECTCLIPRECT = 40;
constexpr UINT META_EXCLUDECLIPRECT = 41;
constexpr UINT META_SETBRUSHORG = 42;

/* One operation as EnumMetaFile shows it. The pointers stay valid during
** the callback only. */
struct METARECORD {
    UINT rdFunction;             /* META_* */
    int nParams;
    const int* params;           /* the call's integer arguments, in call order */
    const char* text;            /* TEXTOUT/EXTTEXTOUT: the bytes; else nullptr */
    int cbText;
    const int* pDx;              /* EXTTEXTOUT advances, or nullptr */
    const LOGPEN* pen;           /* SELECTPEN, else nullptr */
    const LOGBRUSH* brush;       /* SELECTBRUSH, FILLRECT, FRAMERECT, else nullptr */
    const LOGFONT* font;         /* SELECTFONT, else nullptr */
};

/* Return non-zero to go on, 0 to stop. */
typedef int (*MFENUMPROC)(const METARECORD* pRecord, int index, LPARAM lParam);

/* A recording DC in memory. A file name is not supported (0). */
HDC CreateMetaFile(LPCSTR fileName);
/* Ends the recording; the DC handle becomes invalid. 0 on failure. */
HMETAFILE CloseMetaFile(HDC hdcMeta);
BOOL DeleteMetaFile(HMETAFILE hmf);
/* Plays the picture through hdc (see above). FALSE for invalid handles. */
BOOL PlayMetaFile(HDC hdc, HMETAFILE hmf);
/* Calls proc for each record in order; returns FALSE when a handle is bad
** or proc stopped the walk. */
BOOL EnumMetaFile(HMETAFILE hmf, MFENUMPROC proc, LPARAM lParam);
/* The number of records, 0 for an invalid handle. */
int GetMetaFileRecordCount(HMETAFILE hmf);
/* The records as text, one line each ("TEXTOUT 720 1440 \"Page 1\"").
** Writes at most cb bytes with a terminator and returns the length of the
** whole text (so a call with cb 0 gives the size needed), or -1. */
int MetaFileToText(HMETAFILE hmf, char* buf, int cb);
