/*
** Device DCs: how the printing layer plugs printers (and PDF files) into
** the GDI.
**
** A device DC draws through a QPainter that the printing layer opened on a
** QPrinter or QPdfWriter, in the device's own pixels (QPainter's default
** coordinates on a printer are device pixels, which is what MM_TEXT means
** there). Its metrics follow the same rule as every other DC, computed at
** the device's resolution. Raster operations other than plain copies are
** approximated (AND of a monochrome picture draws its black pixels only),
** and pixel reads (GetPixel, FloodFill) fail, because a printer page keeps
** no pixels.
**
** CreateDC/CreateIC for any driver other than "DISPLAY" ask the provider
** installed with GdiSetDeviceProvider; without one they fail, which the
** report code answers by measuring on the display.
*/
#pragma once

#include "platform/core/wintypes.h"

class QPainter;

struct GdiDeviceInfo {
    int dpiX, dpiY;               /* pixels per inch */
    int horzRes, vertRes;         /* printable area in pixels */
    int bitsPixel;                /* 1 for a black-and-white printer, else 24 or 32 */
    int technology;               /* DT_RASPRINTER, DT_RASDISPLAY, ... */
};

/* Called by DeleteDC of a device DC, so the printing layer can finish the
** painter and the job. */
typedef void (*GDIDEVICECLOSEPROC)(HDC hdc, void* pData);

/* A DC drawing through painter (which must stay active until the DC is
** deleted). The painter's transform at this call is the device's base. */
HDC GdiCreateDeviceDC(QPainter* painter, const GdiDeviceInfo* pInfo, GDIDEVICECLOSEPROC pfnClose, void* pData);

/* An information context for a device that measures like it. */
HDC GdiCreateInfoContext(const GdiDeviceInfo* pInfo);

/* The painter of a device DC (nullptr for other DCs). */
QPainter* GdiDevicePainter(HDC hdc);

/* Answers CreateDC (bInfoOnly FALSE) and CreateIC (TRUE) for devices other
** than the display; returns 0 when there is no such device. */
typedef HDC (*GDIDEVICEPROC)(LPCSTR driver, LPCSTR device, LPCSTR port, BOOL bInfoOnly);
void GdiSetDeviceProvider(GDIDEVICEPROC pfnProvider);
