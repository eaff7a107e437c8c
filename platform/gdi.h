/*
** Drawing: device contexts, pens, brushes, fonts, text, shapes, bitmaps,
** icons, raster operations, clipping and mapping modes.
**
** The API is the Windows-style one that the application's painting code is
** written against. Every object (DC, pen, brush, font, bitmap, icon, region)
** is a 16-bit handle into one table; handles are validated on every call and
** a stale or forged handle makes the call fail, never crash. GDI object
** handles are never below 0x0041, so that a brush given as a system colour
** index plus one (COLOR_WINDOW+1) is told apart from a real brush.
**
** Geometry follows the GDI edge rules: a rectangle covers left..right-1 and
** top..bottom-1; a line does not draw its last point, so the segments of a
** polyline meet without overlap; ellipses, arcs and rounded rectangles fit
** inside their bounding box. Shapes are aliased (pixel-exact, so flood fill
** and XOR feedback work); text is antialiased on colour devices.
**
** Text is Windows-1252 bytes everywhere; it becomes Unicode only where it
** meets Qt. Fonts are mapped to installed faces by one table ("Helv" ->
** Liberation Sans, "Courier" and fixed-pitch requests -> Liberation Mono,
** "System" -> the system font) and all metrics come from one integer rule,
** so that a layout measured on one device draws the same on another of the
** same resolution, and scales on one of another resolution.
**
** Kinds of DC: window surfaces (platform/win/gdi_surface.h), memory DCs
** (CreateCompatibleDC, drawing into the selected bitmap), information
** contexts (CreateIC: measuring only), and recording DCs (metafile.h).
** Colours are COLORREF 0x00BBGGRR built with RGB().
*/
#pragma once

#include "platform/core/geometry.h"
#include "platform/core/wintypes.h"

/* ---- Stock objects (GetStockObject) -------------------------------------- */
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int OEM_FIXED_FONT = 10;
constexpr int ANSI_FIXED_FONT = 11;
constexpr int ANSI_VAR_FONT = 12;
constexpr int SYSTEM_FONT = 13;
constexpr int DEVICE_DEFAULT_FONT = 14;
constexpr int SYSTEM_FIXED_FONT = 16;

/* ---- Object types (GetObjectType) ---------------------------------------- */
constexpr int OBJ_PEN = 1;
constexpr int OBJ_BRUSH = 2;
constexpr int OBJ_DC = 3;
constexpr int OBJ_METADC = 4;
constexpr int OBJ_FONT = 6;
constexpr int OBJ_BITMAP = 7;
constexpr int OBJ_REGION = 8;
constexpr int OBJ_METAFILE = 9;
constexpr int OBJ_MEMDC = 10;
constexpr int OBJ_ICON = 11;

/* ---- Pens ----------------------------------------------------------------- */
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;       /* 18 on, 6 off */
constexpr int PS_DOT = 2;        /* 3 on, 3 off */
constexpr int PS_DASHDOT = 3;
constexpr int PS_DASHDOTDOT = 4;
constexpr int PS_NULL = 5;
constexpr int PS_INSIDEFRAME = 6; /* wide pens drawn inside the bounding box of shapes */

struct LOGPEN {
    UINT lopnStyle;
    POINT lopnWidth;             /* x is the width in logical units; 0 = one pixel */
    COLORREF lopnColor;
};

/* ---- Brushes -------------------------------------------------------------- */
constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
constexpr UINT BS_HOLLOW = BS_NULL;
constexpr UINT BS_HATCHED = 2;
constexpr UINT BS_PATTERN = 3;

constexpr int HS_HORIZONTAL = 0;
constexpr int HS_VERTICAL = 1;
constexpr int HS_FDIAGONAL = 2;  /* \\\\ */
constexpr int HS_BDIAGONAL = 3;  /* //// */
constexpr int HS_CROSS = 4;
constexpr int HS_DIAGCROSS = 5;

struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    int lbHatch;                 /* HS_* for BS_HATCHED, the HBITMAP for BS_PATTERN */
};

/* ---- Fonts ---------------------------------------------------------------- */
constexpr int LF_FACESIZE = 32;

constexpr int FW_DONTCARE = 0;
constexpr int FW_THIN = 100;
constexpr int FW_EXTRALIGHT = 200;
constexpr int FW_LIGHT = 300;
constexpr int FW_NORMAL = 400;
constexpr int FW_MEDIUM = 500;
constexpr int FW_SEMIBOLD = 600;
constexpr int FW_BOLD = 700;
constexpr int FW_EXTRABOLD = 800;
constexpr int FW_HEAVY = 900;

constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE OEM_CHARSET = 255;

constexpr BYTE OUT_DEFAULT_PRECIS = 0;
constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE DRAFT_QUALITY = 1;
constexpr BYTE PROOF_QUALITY = 2;

/* lfPitchAndFamily: pitch in the low two bits, family in bits 4-7. */
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FIXED_PITCH = 1;
constexpr BYTE VARIABLE_PITCH = 2;
constexpr BYTE FF_DONTCARE = 0x00;
constexpr BYTE FF_ROMAN = 0x10;
constexpr BYTE FF_SWISS = 0x20;
constexpr BYTE FF_MODERN = 0x30;
constexpr BYTE FF_SCRIPT = 0x40;
constexpr BYTE FF_DECORATIVE = 0x50;

/* A font request. lfHeight in logical units: negative = the character (em)
** height, positive = the cell height (ascent + descent), 0 = a default of
** 10 points. lfWidth: the average character width wanted, 0 = natural. */
struct LOGFONT {
    int lfHeight;
    int lfWidth;
    int lfEscapement;            /* ignored: text is always horizontal */
    int lfOrientation;
    int lfWeight;                /* FW_*; 0 = normal */
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE];
};

/* tmPitchAndFamily: despite its name, the TMPF_FIXED_PITCH bit is SET for a
** variable-pitch font and CLEAR for a fixed-pitch one, and the callers test
** it that way round. The family (FF_*) is in bits 4-7. */
constexpr BYTE TMPF_FIXED_PITCH = 0x01;
constexpr BYTE TMPF_VECTOR = 0x02;
constexpr BYTE TMPF_TRUETYPE = 0x04;
constexpr BYTE TMPF_DEVICE = 0x08;

/* The realised font, in logical units of the DC it was measured on. */
struct TEXTMETRIC {
    int tmHeight;                /* ascent + descent */
    int tmAscent;
    int tmDescent;
    int tmInternalLeading;       /* tmHeight - the character height */
    int tmExternalLeading;       /* extra space the font suggests between lines */
    int tmAveCharWidth;
    int tmMaxCharWidth;
    int tmWeight;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
    int tmOverhang;
    int tmDigitizedAspectX;
    int tmDigitizedAspectY;
};

/* EnumFonts callback: return non-zero to go on, 0 to stop (the value is
** then EnumFonts' result). nFontType is RASTER_FONTTYPE, DEVICE_FONTTYPE or
** TRUETYPE_FONTTYPE. */
constexpr int RASTER_FONTTYPE = 0x0001;
constexpr int DEVICE_FONTTYPE = 0x0002;
constexpr int TRUETYPE_FONTTYPE = 0x0004;
typedef int (*FONTENUMPROC)(const LOGFONT* plf, const TEXTMETRIC* ptm, int nFontType, LPARAM lParam);

/* ---- Bitmaps and icons ---------------------------------------------------- */
struct BITMAP {
    int bmType;                  /* 0 */
    int bmWidth;
    int bmHeight;
    int bmWidthBytes;            /* bytes per row in GetBitmapBits layout */
    BYTE bmPlanes;               /* 1 */
    BYTE bmBitsPixel;            /* 1 for monochrome, else 32 */
    void* bmBits;                /* nullptr */
};

/* System icons for LoadIcon(0, ...). */
#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDI_HAND MAKEINTRESOURCE(32513)
#define IDI_QUESTION MAKEINTRESOURCE(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCE(32515)
#define IDI_ASTERISK MAKEINTRESOURCE(32516)

/* ---- Raster operations ---------------------------------------------------- */
/* A three-operand raster operation is its truth table in bits 16-23: bit
** (p*4 + s*2 + d) of the table is the result for pattern bit p, source bit s
** and destination bit d, applied to every bit of every colour channel. */
constexpr DWORD MAKEROP3(BYTE table) { return static_cast<DWORD>(table) << 16; }
constexpr DWORD SRCCOPY = MAKEROP3(0xCC);       /* S */
constexpr DWORD SRCPAINT = MAKEROP3(0xEE);      /* S | D */
constexpr DWORD SRCAND = MAKEROP3(0x88);        /* S & D */
constexpr DWORD SRCINVERT = MAKEROP3(0x66);     /* S ^ D */
constexpr DWORD SRCERASE = MAKEROP3(0x44);      /* S & ~D */
constexpr DWORD NOTSRCCOPY = MAKEROP3(0x33);    /* ~S */
constexpr DWORD NOTSRCERASE = MAKEROP3(0x11);   /* ~(S | D) */
constexpr DWORD MERGECOPY = MAKEROP3(0xC0);     /* P & S */
constexpr DWORD MERGEPAINT = MAKEROP3(0xBB);    /* ~S | D */
constexpr DWORD PATCOPY = MAKEROP3(0xF0);       /* P */
constexpr DWORD PATPAINT = MAKEROP3(0xFB);      /* P | ~S | D */
constexpr DWORD PATINVERT = MAKEROP3(0x5A);     /* P ^ D */
constexpr DWORD DSTINVERT = MAKEROP3(0x55);     /* ~D */
constexpr DWORD BLACKNESS = MAKEROP3(0x00);
constexpr DWORD WHITENESS = MAKEROP3(0xFF);

/* Two-operand drawing modes of pens and brushes (SetROP2). */
constexpr int R2_BLACK = 1;       /* 0 */
constexpr int R2_NOTMERGEPEN = 2; /* ~(P | D) */
constexpr int R2_MASKNOTPEN = 3;  /* ~P & D */
constexpr int R2_NOTCOPYPEN = 4;  /* ~P */
constexpr int R2_MASKPENNOT = 5;  /* P & ~D */
constexpr int R2_NOT = 6;         /* ~D */
constexpr int R2_XORPEN = 7;      /* P ^ D */
constexpr int R2_NOTMASKPEN = 8;  /* ~(P & D) */
constexpr int R2_MASKPEN = 9;     /* P & D */
constexpr int R2_NOTXORPEN = 10;  /* ~(P ^ D) */
constexpr int R2_NOP = 11;        /* D */
constexpr int R2_MERGENOTPEN = 12; /* ~P | D */
constexpr int R2_COPYPEN = 13;    /* P */
constexpr int R2_MERGEPENNOT = 14; /* P | ~D */
constexpr int R2_MERGEPEN = 15;   /* P | D */
constexpr int R2_WHITE = 16;      /* 1 */

/* StretchBlt when shrinking: keep black (AND the dropped rows and columns),
** keep white (OR them), drop them, or average (smooth). */
constexpr int BLACKONWHITE = 1;
constexpr int WHITEONBLACK = 2;
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;
constexpr int STRETCH_ANDSCANS = BLACKONWHITE;
constexpr int STRETCH_ORSCANS = WHITEONBLACK;
constexpr int STRETCH_DELETESCANS = COLORONCOLOR;

/* ---- Text ----------------------------------------------------------------- */
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

constexpr UINT TA_NOUPDATECP = 0x0000;
constexpr UINT TA_UPDATECP = 0x0001;
constexpr UINT TA_LEFT = 0x0000;
constexpr UINT TA_RIGHT = 0x0002;
constexpr UINT TA_CENTER = 0x0006;
constexpr UINT TA_TOP = 0x0000;
constexpr UINT TA_BOTTOM = 0x0008;
constexpr UINT TA_BASELINE = 0x0018;

constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT ETO_CLIPPED = 0x0004;

constexpr UINT DT_TOP = 0x0000;
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_EXPANDTABS = 0x0040;
constexpr UINT DT_TABSTOP = 0x0080;         /* bits 8-15 hold the tab width in characters */
constexpr UINT DT_NOCLIP = 0x0100;
constexpr UINT DT_EXTERNALLEADING = 0x0200;
constexpr UINT DT_CALCRECT = 0x0400;
constexpr UINT DT_NOPREFIX = 0x0800;

/* ---- Polygons, flood fill, regions ---------------------------------------- */
constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;

constexpr UINT FLOODFILLBORDER = 0;
constexpr UINT FLOODFILLSURFACE = 1;

constexpr int ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;

/* ---- Mapping modes and device capabilities ------------------------------- */
constexpr int MM_TEXT = 1;        /* one unit = one pixel, y down */
constexpr int MM_LOMETRIC = 2;    /* 0.1 mm, y up */
constexpr int MM_HIMETRIC = 3;    /* 0.01 mm, y up */
constexpr int MM_LOENGLISH = 4;   /* 0.01 inch, y up */
constexpr int MM_HIENGLISH = 5;   /* 0.001 inch, y up */
constexpr int MM_TWIPS = 6;       /* 1/1440 inch, y up */
constexpr int MM_ISOTROPIC = 7;
constexpr int MM_ANISOTROPIC = 8;

constexpr int DRIVERVERSION = 0;
constexpr int TECHNOLOGY = 2;
constexpr int HORZSIZE = 4;       /* millimetres */
constexpr int VERTSIZE = 6;
constexpr int HORZRES = 8;        /* pixels */
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int NUMBRUSHES = 16;
constexpr int NUMPENS = 18;
constexpr int NUMFONTS = 22;
constexpr int NUMCOLORS = 24;
constexpr int ASPECTX = 40;
constexpr int ASPECTY = 42;
constexpr int ASPECTXY = 44;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int RASTERCAPS = 38;

constexpr int DT_PLOTTER = 0;
constexpr int DT_RASDISPLAY = 1;
constexpr int DT_RASPRINTER = 2;
constexpr int DT_METAFILE = 5;

constexpr int RC_BITBLT = 0x0001;
constexpr int RC_STRETCHBLT = 0x0800;
constexpr int RC_FLOODFILL = 0x1000;

/* ---- Device contexts ------------------------------------------------------ */

/* A memory DC on the same kind of device as hdc (0: the display). It starts
** with a 1x1 monochrome bitmap selected; select a bitmap to draw into it. */
HDC CreateCompatibleDC(HDC hdc);

/* An information context: measures (metrics, extents, device caps) but draws
** nothing. "DISPLAY" (or a null driver) gives the screen's; other devices
** are answered by the printing layer when it is installed
** (GdiSetDeviceProvider in platform/win/gdi_device.h), else 0. */
HDC CreateIC(LPCSTR driver, LPCSTR device, LPCSTR port, const void* initData);
HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR port, const void* initData);

/* Deletes a memory DC, information context or device DC. Objects selected in
** it are not deleted. FALSE for a window surface DC or an invalid handle. */
BOOL DeleteDC(HDC hdc);

/* Saves the whole drawing state; returns its level (1, 2, ...) or 0. */
int SaveDC(HDC hdc);
/* Restores level n (or, negative, the n-th last saved) and drops the
** levels above it. FALSE when there is no such level. */
BOOL RestoreDC(HDC hdc, int nSavedDC);

int GetDeviceCaps(HDC hdc, int index);
int GetObjectType(HGDIOBJ h);   /* OBJ_*, 0 for an invalid handle */

/* ---- Objects -------------------------------------------------------------- */
HGDIOBJ GetStockObject(int index);
HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* plp);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
/* The bitmap's first 8x8 pixels are copied; a monochrome pattern draws its
** black pixels in the text colour and white ones in the background colour. */
HBRUSH CreatePatternBrush(HBITMAP hbm);
HBRUSH CreateBrushIndirect(const LOGBRUSH* plb);
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                 BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                 BYTE quality, BYTE pitchAndFamily, LPCSTR faceName);
HFONT CreateFontIndirect(const LOGFONT* plf);

/* Selects a pen, brush, font or bitmap (memory DCs only) and returns the one
** it replaces, or 0 on failure. For a region it selects a copy as the clip
** region and returns the region type. A bitmap can be selected into one DC
** at a time; a monochrome or colour bitmap may go into any memory DC. */
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h);

/* Deletes a pen, brush, font, bitmap, icon or region. Stock objects are kept
** (TRUE). An object selected into a DC is not deleted (FALSE). */
BOOL DeleteObject(HGDIOBJ h);

/* Copies the object's description (LOGPEN, LOGBRUSH, LOGFONT, BITMAP) into
** the buffer; returns the bytes copied, or 0. With pv null returns the size. */
int GetObject(HGDIOBJ h, int cb, void* pv);
BOOL UnrealizeObject(HGDIOBJ h);

COLORREF SetTextColor(HDC hdc, COLORREF color);   /* returns the previous; CLR_INVALID on failure */
COLORREF GetTextColor(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
int SetBkMode(HDC hdc, int mode);                 /* returns the previous, 0 on failure */
int GetBkMode(HDC hdc);
int SetROP2(HDC hdc, int mode);
int GetROP2(HDC hdc);
int SetPolyFillMode(HDC hdc, int mode);
int GetPolyFillMode(HDC hdc);
int SetStretchBltMode(HDC hdc, int mode);
int GetStretchBltMode(HDC hdc);
/* Pattern and hatch origin in device pixels. Returns the previous as
** MAKELONG(x, y). */
DWORD SetBrushOrg(HDC hdc, int x, int y);
COLORREF GetNearestColor(HDC hdc, COLORREF color);

constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

/* ---- Text ----------------------------------------------------------------- */
UINT SetTextAlign(HDC hdc, UINT align);           /* returns the previous; GDI_ERROR on failure */
UINT GetTextAlign(HDC hdc);
constexpr UINT GDI_ERROR = 0xFFFFFFFF;

/* Draws cb bytes at (x, y) as SetTextAlign places them, in the text colour,
** on a background box of the background colour when the mode is OPAQUE. */
BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int cb);
/* As TextOut; ETO_OPAQUE fills *prc with the background colour first,
** ETO_CLIPPED clips the text to *prc. pDx (may be null) gives the advance
** after each character in logical units. */
BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* prc, LPCSTR text, UINT cb,
                const int* pDx);

/* The width and height of the text in logical units (height = tmHeight).
** GetTextExtent packs them as MAKELONG(cx, cy). */
DWORD GetTextExtent(HDC hdc, LPCSTR text, int cb);
BOOL GetTextExtentPoint(HDC hdc, LPCSTR text, int cb, SIZE* psize /* out */);
BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* ptm /* out */);
/* The face that the selected font was mapped to (the request's name when it
** is one of ours: "Helv", "Courier", "System"). Returns its length. */
int GetTextFace(HDC hdc, int cb, LPSTR face /* out */);
/* Widths of characters first..last (bytes) in logical units. */
BOOL GetCharWidth(HDC hdc, UINT first, UINT last, int* pWidths /* out */);

/* Formats text in *prc by the DT_ flags and returns the height of the text
** drawn (in logical units). With DT_CALCRECT draws nothing and sets
** prc->right and prc->bottom to fit the text (one line, or the lines the
** width allows with DT_WORDBREAK). Unless DT_NOPREFIX, "&x" underlines x and
** "&&" shows "&". cb < 0: the text is zero-terminated. */
int DrawText(HDC hdc, LPCSTR text, int cb, RECT* prc, UINT format);

/* Disabled text: draws the text at (x, y) in the system's gray-text colour.
** The program draws only texts this way, so there is no output procedure
** and no other data: pfn must be null and lData the text. */
typedef BOOL (*GRAYSTRINGPROC)(HDC, LPARAM, int);
BOOL GrayString(HDC hdc, HBRUSH hbr, GRAYSTRINGPROC pfn, LPARAM lData, int cch, int x, int y, int cx,
                int cy);

/* Lists the fonts that a device offers (every device the same list): with
** face null one font per face, else the sizes of that face. */
int EnumFonts(HDC hdc, LPCSTR face, FONTENUMPROC proc, LPARAM lParam);

/* ---- Lines and shapes ----------------------------------------------------- */
/* MoveTo returns the previous position as MAKELONG(x, y). */
DWORD MoveTo(HDC hdc, int x, int y);
BOOL MoveToEx(HDC hdc, int x, int y, POINT* pPrev /* out, may be null */);
BOOL LineTo(HDC hdc, int x, int y);
DWORD GetCurrentPosition(HDC hdc);
BOOL Polyline(HDC hdc, const POINT* pts, int n);
BOOL Polygon(HDC hdc, const POINT* pts, int n);
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
/* Arcs run counter-clockwise from the radial line through (xStart, yStart)
** to the one through (xEnd, yEnd). */
BOOL Arc(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
BOOL Pie(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
BOOL Chord(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);

/* FillRect, FrameRect and PaintRgn take the brush as an object or as a
** system colour index plus one. */
int FillRect(HDC hdc, const RECT* prc, HBRUSH hbr);
int FrameRect(HDC hdc, const RECT* prc, HBRUSH hbr);
void InvertRect(HDC hdc, const RECT* prc);
/* The dotted focus rectangle, drawn by inverting every other pixel of the
** frame: drawing it a second time removes it. */
void DrawFocusRect(HDC hdc, const RECT* prc);
BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop);

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);  /* the colour set, or CLR_INVALID */
COLORREF GetPixel(HDC hdc, int x, int y);                  /* CLR_INVALID outside the clip or device */

/* Fills with the selected brush from (x, y) through every pixel connected
** to it: up to the border colour (FLOODFILLBORDER) or while the surface
** colour continues (FLOODFILLSURFACE). FALSE when the start is outside the
** clip region or already on the border / not on the surface. */
BOOL FloodFill(HDC hdc, int x, int y, COLORREF border);
BOOL ExtFloodFill(HDC hdc, int x, int y, COLORREF color, UINT type);

/* ---- Bitmaps and icons ---------------------------------------------------- */
/* A width x height bitmap of 1 bit per pixel (monochrome) or more (colour,
** stored as 32 bits). bits (may be null: all black) are rows from the top,
** each padded to 16 bits; monochrome 1 = white, colour 0x00RRGGBB in 32 bits. */
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
HBITMAP CreateBitmapIndirect(const BITMAP* pbm);
/* A bitmap of the device's kind: colour for the display and for a memory DC
** holding a colour bitmap, monochrome for one holding a monochrome bitmap. */
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
/* Copies the bits in CreateBitmap's layout; returns the bytes copied. */
LONG GetBitmapBits(HBITMAP hbm, LONG cb, void* bits /* out */);
LONG SetBitmapBits(HBITMAP hbm, DWORD cb, const void* bits);

/* A bitmap from the program's resources (platform/core/resource.h) by name.
** Bitmaps whose pictures hold only black and white load as monochrome.
** hInstance is not used. 0 when there is no such bitmap. */
HBITMAP LoadBitmap(HINSTANCE hInstance, LPCSTR name);
/* An icon from the resources by name, or with hInstance 0 a system icon
** (IDI_*). The handle is shared: loading the same icon twice gives the same
** handle, and DestroyIcon of a loaded icon is harmless. */
HICON LoadIcon(HINSTANCE hInstance, LPCSTR name);
BOOL DestroyIcon(HICON hicon);
/* Draws the 32x32 picture with its top-left corner at (x, y). */
BOOL DrawIcon(HDC hdc, int x, int y, HICON hicon);

BOOL BitBlt(HDC hdcDst, int x, int y, int width, int height, HDC hdcSrc, int xSrc, int ySrc, DWORD rop);
BOOL StretchBlt(HDC hdcDst, int x, int y, int width, int height, HDC hdcSrc, int xSrc, int ySrc, int widthSrc,
                int heightSrc, DWORD rop);

/* ---- Regions and clipping ------------------------------------------------- */
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* prc);
BOOL SetRectRgn(HRGN hrgn, int left, int top, int right, int bottom);
int CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int mode);  /* region type or ERROR */
int OffsetRgn(HRGN hrgn, int dx, int dy);
int GetRgnBox(HRGN hrgn, RECT* prc /* out */);
BOOL PtInRegion(HRGN hrgn, int x, int y);
BOOL RectInRegion(HRGN hrgn, const RECT* prc);
BOOL EqualRgn(HRGN a, HRGN b);
BOOL FillRgn(HDC hdc, HRGN hrgn, HBRUSH hbr);
BOOL FrameRgn(HDC hdc, HRGN hrgn, HBRUSH hbr, int width, int height);
BOOL InvertRgn(HDC hdc, HRGN hrgn);
BOOL PaintRgn(HDC hdc, HRGN hrgn);

/* Clip regions are in device pixels of the DC. SelectClipRgn copies the
** region (0 removes the DC's clipping); the others narrow or widen the
** current clip by a rectangle in logical units. Each returns the new region
** type or ERROR. */
int SelectClipRgn(HDC hdc, HRGN hrgn);
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);
int OffsetClipRgn(HDC hdc, int dx, int dy);
/* The smallest rectangle around what may be drawn, in logical units. */
int GetClipBox(HDC hdc, RECT* prc /* out */);
BOOL PtVisible(HDC hdc, int x, int y);
BOOL RectVisible(HDC hdc, const RECT* prc);

/* ---- Mapping -------------------------------------------------------------- */
/* Device = (logical - window origin) * viewport extent / window extent +
** viewport origin, rounded to the nearest pixel. The Get and Set forms of
** origins and extents return the previous value as MAKELONG(x, y); the Ex
** forms put it in the optional out parameter. */
int SetMapMode(HDC hdc, int mode);                /* returns the previous, 0 on failure */
int GetMapMode(HDC hdc);
DWORD SetWindowOrg(HDC hdc, int x, int y);
DWORD SetWindowExt(HDC hdc, int x, int y);
DWORD SetViewportOrg(HDC hdc, int x, int y);
DWORD SetViewportExt(HDC hdc, int x, int y);
DWORD GetWindowOrg(HDC hdc);
DWORD GetWindowExt(HDC hdc);
DWORD GetViewportOrg(HDC hdc);
DWORD GetViewportExt(HDC hdc);
DWORD OffsetViewportOrg(HDC hdc, int dx, int dy);
DWORD OffsetWindowOrg(HDC hdc, int dx, int dy);
BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* pPrev);
BOOL SetWindowExtEx(HDC hdc, int x, int y, SIZE* pPrev);
BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* pPrev);
BOOL SetViewportExtEx(HDC hdc, int x, int y, SIZE* pPrev);
BOOL GetWindowOrgEx(HDC hdc, POINT* p);
BOOL GetWindowExtEx(HDC hdc, SIZE* p);
BOOL GetViewportOrgEx(HDC hdc, POINT* p);
BOOL GetViewportExtEx(HDC hdc, SIZE* p);
BOOL DPtoLP(HDC hdc, POINT* pts, int n);
BOOL LPtoDP(HDC hdc, POINT* pts, int n);

/* Test seam: the n-th bitmap creation from now (1 = the next one) fails, and
** with count > 1 the following count-1 as well; n = 0 turns failures off.
** Covers CreateBitmap, CreateBitmapIndirect and CreateCompatibleBitmap. */
void GdiFailBitmapCreations(int n, int count = 1);
