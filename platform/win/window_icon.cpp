/*
** Window icons of top-level windows from bitmaps: the bitmap is drawn into
** an image through our GDI (so monochrome bitmaps expand through the text
** and background colours as everywhere else) and handed to the Qt window.
*/
#include "platform/window_icon.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include "platform/gdi.h"
#include "platform/win/gdi_surface.h"
#include "platform/win/window_surface.h"

using namespace cx::platform;

BOOL SetWindowBitmapIcon(HWND hwnd, HBITMAP hbm, COLORREF crInk)
{
    QWidget* widget = SurfaceWidget(hwnd);
    if (!widget)
        return FALSE;
    if (!hbm) {
        widget->setWindowIcon(QIcon());
        return TRUE;
    }
    BITMAP bm{};
    if (!GetObject(hbm, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return FALSE;
    QImage image(bm.bmWidth, bm.bmHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    HDC hdc = GdiCreateSurfaceDC(&image, 0, POINT{0, 0}, nullptr);
    HDC hdcMem = CreateCompatibleDC(0);
    if (!hdc || !hdcMem) {
        if (hdc)
            GdiReleaseSurfaceDC(hdc);
        if (hdcMem)
            DeleteDC(hdcMem);
        return FALSE;
    }
    HGDIOBJ hOld = SelectObject(hdcMem, hbm);
    SetTextColor(hdc, crInk);
    SetBkColor(hdc, RGB(255, 255, 255));
    BitBlt(hdc, 0, 0, bm.bmWidth, bm.bmHeight, hdcMem, 0, 0, SRCCOPY);
    SelectObject(hdcMem, hOld);
    DeleteDC(hdcMem);
    GdiReleaseSurfaceDC(hdc);
    if (bm.bmBitsPixel == 1) {
        /* The paper of a two-colour picture lets the caption show through. */
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == qRgb(255, 255, 255))
                    image.setPixel(x, y, qRgba(0, 0, 0, 0));
    }
    widget->setWindowIcon(QIcon(QPixmap::fromImage(image)));
    return TRUE;
}

BOOL GetWindowBitmapIcon(HWND hwnd, int* pcx)
{
    QWidget* widget = SurfaceWidget(hwnd);
    if (!widget || widget->windowIcon().isNull())
        return FALSE;
    QList<QSize> sizes = widget->windowIcon().availableSizes();
    if (pcx)
        *pcx = sizes.isEmpty() ? 0 : sizes.first().width();
    return TRUE;
}
