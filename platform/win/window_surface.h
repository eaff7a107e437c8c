/*
** The Qt surface of the window system: one Qt window per top-level window
** of ours, whose whole area is a QImage that the GDI and our frame and
** menu painters draw into and that is shown on the screen as it is.
**
** Qt's input, focus, resize, state and close events become raw input of
** the window system (PlatformRaw*), which the queue turns into messages;
** nothing of ours runs inside Qt's event handlers. This header is for the
** window system's own files and for tests that look at the images.
*/
#pragma once

#include <QString>

#include "platform/core/wintypes.h"

class QColor;
class QImage;
class QRectF;
class QWidget;
class QFont;

namespace cx::platform {

/* The Qt widget of a top-level window, nullptr for others. */
QWidget* SurfaceWidget(HWND hwndTop);
/* The image of a top-level window (logical size = the window's size),
** nullptr for others. */
const QImage* SurfaceImage(HWND hwndTop);
QImage* SurfaceImageMutable(HWND hwndTop);

/* The font of menus and captions, and text conversion at the Qt boundary. */
const QFont& SurfaceMenuFont();
const QFont& SurfaceCaptionFont();
QString SurfaceText(const char* lpsz, int cch = -1);
/* A system colour (COLOR_*) as a QColor, and a RECT as a QRectF. */
QColor SurfaceSysColor(int nIndex);
QRectF SurfaceRectF(const RECT& rc);

/* Draws a window's frame (caption, borders, buttons, menu bar, scroll
** bars, icon title) into its top-level image; shows it. */
void PaintWindowFrame(HWND hwnd);
/* Draws an open pop-up menu window's items (not the owner-drawn ones). */
void PaintMenuWindow(HWND hwndPopup);

/* The rectangle of the image that changed, to be shown on the screen. */
void SurfaceShow(HWND hwndTop, const RECT* prc, bool bNow);

} // namespace cx::platform
