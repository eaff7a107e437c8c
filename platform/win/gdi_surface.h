/*
** The drawing surface of a window: how the window system lends the GDI a
** piece of a QImage to draw on.
**
** Every top-level window keeps its whole area (client and, where the window
** system draws them itself, the non-client parts of its child windows) in a
** QImage that the window system owns and flushes to the screen. BeginPaint,
** GetDC, GetWindowDC and the non-client painter ask for a device context on
** that image with GdiCreateSurfaceDC; GdiReleaseSurfaceDC ends it. All
** drawing goes through the raster engine, so raster operations, XOR feedback
** and GetPixel/FloodFill work on what is already there.
**
** Image. Format_RGB32 (or an opaque Format_ARGB32 / ARGB32_Premultiplied);
** other formats are refused, because raster operations and flood fill work
** on its 32-bit pixels directly.
**
** Coordinates. The image may carry a device-pixel ratio (HiDPI). Origins,
** clip rectangles and drawn bounds in this header are in the image's logical
** pixels (image pixels divided by QImage::devicePixelRatio()). A surface
** DC's MM_TEXT unit is one logical pixel, drawn at the image's resolution;
** GetDeviceCaps reports 96 pixels per inch, the logical size of the image
** and the image's colour depth.
**
** State. A new surface DC has the defaults of a fresh window DC: black pen,
** white brush, the system font, black text on a white opaque background,
** copy drawing mode, MM_TEXT, origin at ptOrigin, clip = the region given.
** SelectClipRgn and the clip-rectangle calls of gdi.h work inside that
** region and can never draw outside it.
**
** Lifetime. A surface DC points at its image; before the window system
** resizes, replaces or destroys an image it calls GdiDetachSurface, after
** which every DC still open on that image draws nothing (its calls still
** succeed) until it is released. Handles are validated: a stale HDC fails.
*/
#pragma once

#include "platform/core/wintypes.h"

class QImage;
class QRegion;

/* Creates a DC that draws into pImage.
**   hwnd      the window the DC belongs to (answered by GdiSurfaceWindow), or 0;
**   ptOrigin  where logical (0,0) of the DC lies in the image: the window's
**             client origin for a client DC, its window origin for a window DC;
**   pClip     the visible region in image coordinates (the update region, the
**             window less its clip-children and clip-siblings); nullptr means
**             the whole image. The region is copied.
** Returns the DC, or 0 when pImage is null or has no pixels, or the handle
** table is full. */
HDC GdiCreateSurfaceDC(QImage* pImage, HWND hwnd, POINT ptOrigin, const QRegion* pClip);

/* As GdiCreateSurfaceDC, with the visible region as a list of nRects
** rectangles (image coordinates, right/bottom exclusive). nRects == 0 with
** aRects == nullptr means the whole image; nRects == 0 with a non-null list
** means an empty region (the DC draws nothing). */
HDC GdiCreateSurfaceDCRects(QImage* pImage, HWND hwnd, POINT ptOrigin, const RECT* aRects, int nRects);

/* Ends the DC: objects selected into it stay alive (the caller deletes what
** it created), the handle becomes invalid. Returns FALSE for a handle that is
** not an open surface DC. */
BOOL GdiReleaseSurfaceDC(HDC hdc);

/* The bounding rectangle, in image coordinates and inside the visible
** region, of every pixel the DC may have changed since it was created or
** since the last GdiResetSurfaceBounds: what the window system must flush to
** the screen. Empty (all zero) when nothing was drawn. Returns FALSE for an
** invalid handle. */
BOOL GdiGetSurfaceBounds(HDC hdc, RECT* prcBounds /* out */);
BOOL GdiResetSurfaceBounds(HDC hdc);

/* Finishes pending drawing so that the image can be read or copied to the
** screen while the DC stays open (for example after drag feedback drawn
** with GetDC inside a mouse handler). */
BOOL GdiFlushSurface(HDC hdc);

/* Makes every DC open on pImage draw nothing from now on (see Lifetime). */
void GdiDetachSurface(const QImage* pImage);

/* Replaces the visible region of an open surface DC (image coordinates;
** nullptr = the whole image). The DC's own clipping from SelectClipRgn and
** friends is kept and intersected with the new region. */
BOOL GdiSetSurfaceClip(HDC hdc, const QRegion* pClip);

/* The window given at creation, 0 for other DCs or an invalid handle. */
HWND GdiSurfaceWindow(HDC hdc);

/* The window system's colour table. Brushes given as a system colour index
** plus one (the class background COLOR_WINDOW+1 and the like, values 1..64)
** are drawn in the colour this function answers for the index. Until it is
** installed, such brushes draw in white. */
typedef COLORREF (*GDISYSCOLORPROC)(int nIndex);
void GdiSetSysColorSource(GDISYSCOLORPROC pfnSysColor);

/* Regions for the window system's update and visible regions: a new HRGN
** holding a copy of *pRegion (nullptr: empty), and the region behind an
** HRGN (nullptr for an invalid handle; valid until the region changes or is
** deleted). */
HRGN GdiCreateRegion(const QRegion* pRegion);
const QRegion* GdiRegionData(HRGN hrgn);

/* The picture of an icon (bSmall: the 16x16 one) for a native window icon,
** or nullptr for an invalid handle. */
const QImage* GdiIconImage(HICON hicon, BOOL bSmall);
