/*
** The Qt surface: a SurfaceWindow (a QWidget) per top-level window of
** ours, holding the window's QImage, and the WindowSurface functions the
** window system calls.
**
** Qt's events are turned into raw input only; the queue makes messages of
** them once the native events have been processed, so no window procedure
** runs inside Qt's event handling. Images follow the screen's pixel ratio:
** a window of w x h logical pixels keeps an image of w*dpr x h*dpr pixels
** with that ratio set, so drawing in logical pixels stays crisp.
**
** The cursor is set on every window at once: on X11 Qt sends the change to
** the display right away, so the wait cursor shows while a long handler
** runs without returning to the loop.
**
** What the desktop sees of a window follows its style and its owner: its
** title is the window's text; a popup (a dialog or message box) is a
** dialog for the desktop, transient for its owner and modal for it while
** the owner is disabled; caption buttons follow WS_SYSMENU, WS_MINIMIZEBOX
** and WS_MAXIMIZEBOX, and only a WS_THICKFRAME window can be sized by the
** user.
*/
#include "platform/win/window_surface.h"

#include "platform/controls.h"
#include "platform/dialog.h"

#include <map>

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include "platform/core/cp1252.h"
#include "platform/core/keys.h"
#include "platform/core/message_box.h"
#include "platform/core/window_internal.h"
#include "platform/gdi.h"
#include "platform/metrics.h"
#include "platform/win/gdi_surface.h"

namespace cx::platform {

namespace {

WORD VirtualKey(const QKeyEvent* e)
{
    int k = e->key();
    bool pad = e->modifiers() & Qt::KeypadModifier;
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return static_cast<WORD>('A' + (k - Qt::Key_A));
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return static_cast<WORD>(pad ? VK_NUMPAD0 + (k - Qt::Key_0) : '0' + (k - Qt::Key_0));
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12)
        return static_cast<WORD>(VK_F1 + (k - Qt::Key_F1));
    /* Keys of the main keyboard that carry punctuation. */
    constexpr WORD kSemicolon = 0xBA, kEquals = 0xBB, kComma = 0xBC, kMinus = 0xBD, kPeriod = 0xBE, kSlash = 0xBF;
    switch (k) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Delete:
        return pad ? VK_DECIMAL : VK_DELETE;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
        return VK_MENU;
    case Qt::Key_CapsLock:
        return VK_CAPITAL;
    case Qt::Key_Pause:
        return VK_PAUSE;
    case Qt::Key_Print:
        return VK_SNAPSHOT;
    case Qt::Key_Select:
        return VK_SELECT;
    case Qt::Key_Plus:
        return pad ? VK_ADD : kEquals;
    case Qt::Key_Minus:
        return pad ? VK_SUBTRACT : kMinus;
    case Qt::Key_Asterisk:
        return VK_MULTIPLY;
    case Qt::Key_Slash:
        return pad ? VK_DIVIDE : kSlash;
    case Qt::Key_Equal:
        return kEquals;
    case Qt::Key_Comma:
        return kComma;
    case Qt::Key_Period:
        return pad ? VK_DECIMAL : kPeriod;
    case Qt::Key_Semicolon:
        return kSemicolon;
    default:
        return 0;
    }
}

WORD Mods(Qt::KeyboardModifiers m, Qt::MouseButtons b)
{
    WORD w = 0;
    if (m & Qt::ShiftModifier)
        w |= RAW_SHIFT;
    if (m & Qt::ControlModifier)
        w |= RAW_CONTROL;
    if (m & Qt::AltModifier)
        w |= RAW_ALT;
    if (b & Qt::LeftButton)
        w |= RAW_LBUTTON;
    if (b & Qt::RightButton)
        w |= RAW_RBUTTON;
    if (b & Qt::MiddleButton)
        w |= RAW_MBUTTON;
    return w;
}

std::string ToCp1252(const QString& s)
{
    std::string out;
    for (char32_t c : s.toUcs4()) {
        int b = UnicodeToCp1252(c);
        if (b > 0)
            out += static_cast<char>(b);
    }
    return out;
}

/* The kind of window and the decorations the desktop gives a window of
** this style: caption buttons as the style asks, and a popup is a dialog. */
Qt::WindowFlags DesktopFlags(DWORD style)
{
    Qt::WindowFlags f = (style & WS_POPUP) ? Qt::Dialog : Qt::Window;
    f |= Qt::CustomizeWindowHint;
    if ((style & WS_CAPTION) == WS_CAPTION)
        f |= Qt::WindowTitleHint;
    else if (!(style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME)))
        f |= Qt::FramelessWindowHint;
    if (style & WS_SYSMENU)
        f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (style & WS_MINIMIZEBOX)
        f |= Qt::WindowMinimizeButtonHint;
    if (style & WS_MAXIMIZEBOX)
        f |= Qt::WindowMaximizeButtonHint;
    return f;
}

/* The Qt window of one top-level window. */
class SurfaceWindow final : public QWidget {
public:
    SurfaceWindow(HWND hwnd, bool bMenu, DWORD style, QWidget* owner)
        : QWidget(owner, bMenu ? (Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint) : DesktopFlags(style))
        , m_hwnd(hwnd)
        , m_bMenu(bMenu)
        , m_bFixed(!bMenu && !(style & WS_THICKFRAME))
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_DeleteOnClose, false);
        if (bMenu)
            setAttribute(Qt::WA_ShowWithoutActivating);
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
    }

    ~SurfaceWindow() override { GdiDetachSurface(&m_image); }

    QImage& image() { return m_image; }

    /* Makes the image fit the window's logical size at the screen's ratio. */
    void fitImage(int cx, int cy)
    {
        qreal dpr = devicePixelRatioF();
        QSize want(std::max(1, static_cast<int>(cx * dpr + 0.5)), std::max(1, static_cast<int>(cy * dpr + 0.5)));
        if (!m_image.isNull() && m_image.size() == want && m_image.devicePixelRatio() == dpr)
            return;
        GdiDetachSurface(&m_image);
        QImage img(want, QImage::Format_RGB32);
        img.setDevicePixelRatio(dpr);
        img.fill(QColor(255, 255, 255));
        if (!m_image.isNull()) {
            QPainter p(&img);
            p.drawImage(QPointF(0, 0), m_image);
        }
        m_image = img;
    }

    void setGeometryQuiet(const QRect& r)
    {
        m_bSetting = true;
        /* Without a sizing border the user cannot size it; the program can. */
        if (m_bFixed)
            setFixedSize(r.size());
        setGeometry(r);
        m_bSetting = false;
        fitImage(r.width(), r.height());
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QPainter p(this);
        qreal dpr = m_image.devicePixelRatio();
        for (const QRect& r : e->region()) {
            QRectF src(r.x() * dpr, r.y() * dpr, r.width() * dpr, r.height() * dpr);
            p.drawImage(QRectF(r), m_image, src);
        }
    }

    void mousePressEvent(QMouseEvent* e) override { mouse(e, true); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { mouse(e, true); }
    void mouseReleaseEvent(QMouseEvent* e) override { mouse(e, false); }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        QPoint g = e->globalPosition().toPoint();
        PlatformRawMouse(m_hwnd, WM_MOUSEMOVE, POINT{g.x(), g.y()}, Mods(e->modifiers(), e->buttons()));
    }

    void wheelEvent(QWheelEvent* e) override
    {
        QPoint g = e->globalPosition().toPoint();
        PlatformRawWheel(m_hwnd, e->angleDelta().y(), POINT{g.x(), g.y()}, Mods(e->modifiers(), e->buttons()));
    }

    void keyPressEvent(QKeyEvent* e) override { key(e, true); }
    void keyReleaseEvent(QKeyEvent* e) override { key(e, false); }

    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::ShortcutOverride) {
            e->accept(); /* every key is ours, Tab and Alt combinations included */
            return true;
        }
        if (e->type() == QEvent::WindowActivate && !m_bMenu)
            PlatformRawActivate(m_hwnd);
        if (e->type() == QEvent::ScreenChangeInternal && m_image.devicePixelRatio() != devicePixelRatioF()) {
            /* A screen of another scale: a new image, and everything drawn again. */
            GdiDetachSurface(&m_image);
            m_image = QImage();
            fitImage(width(), height());
            RECT rc;
            GetClientRect(m_hwnd, &rc);
            InvalidateArea(m_hwnd, rc);
            InvalidateFrame(m_hwnd);
        }
        return QWidget::event(e);
    }

    bool focusNextPrevChild(bool) override { return false; }

    void closeEvent(QCloseEvent* e) override
    {
        e->ignore(); /* the window decides: WM_CLOSE */
        if (!m_bMenu)
            PlatformRawClose(m_hwnd);
    }

    void resizeEvent(QResizeEvent*) override { geometryChanged(); }
    void moveEvent(QMoveEvent*) override { geometryChanged(); }

    void changeEvent(QEvent* e) override
    {
        if (e->type() == QEvent::WindowStateChange && !m_bMenu) {
            Qt::WindowStates s = windowState();
            PlatformRawState(m_hwnd, (s & Qt::WindowMinimized) ? 2 : (s & Qt::WindowMaximized) ? 3 : 1);
        }
        QWidget::changeEvent(e);
    }

private:
    void mouse(QMouseEvent* e, bool bDown)
    {
        UINT msg = 0;
        switch (e->button()) {
        case Qt::LeftButton:
            msg = bDown ? WM_LBUTTONDOWN : WM_LBUTTONUP;
            break;
        case Qt::RightButton:
            msg = bDown ? WM_RBUTTONDOWN : WM_RBUTTONUP;
            break;
        case Qt::MiddleButton:
            msg = bDown ? WM_MBUTTONDOWN : WM_MBUTTONUP;
            break;
        default:
            return;
        }
        QPoint g = e->globalPosition().toPoint();
        PlatformRawMouse(m_hwnd, msg, POINT{g.x(), g.y()}, Mods(e->modifiers(), e->buttons()));
        e->accept();
    }

    void key(QKeyEvent* e, bool bDown)
    {
        WORD vk = VirtualKey(e);
        if (!vk)
            return;
        WORD mods = Mods(e->modifiers(), Qt::NoButton);
        /* A modifier's own press already counts itself as held. */
        if (vk == VK_MENU)
            mods = bDown ? (mods | RAW_ALT) : (mods & ~RAW_ALT);
        std::string text = bDown ? ToCp1252(e->text()) : std::string();
        PlatformRawKey(m_hwnd, bDown, vk, text.c_str(), e->isAutoRepeat(), mods);
        e->accept();
    }

    void geometryChanged()
    {
        if (m_bSetting || m_bMenu)
            return;
        QRect g = geometry();
        RECT rc{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
        fitImage(g.width(), g.height());
        PlatformRawGeometry(m_hwnd, &rc);
    }

    HWND m_hwnd;
    bool m_bMenu;
    bool m_bFixed;
    bool m_bSetting = false;
    QImage m_image;
};

std::map<HWND, SurfaceWindow*> g_windows;

SurfaceWindow* WindowOf(HWND h)
{
    auto it = g_windows.find(h);
    return it == g_windows.end() ? nullptr : it->second;
}

bool IsMenuClass(HWND hwnd)
{
    WndClass* c = ClassOfWindow(hwnd);
    return c && c->name == "#32768";
}

/* The offscreen platform has no stacking order to change. */
void Raise(QWidget* w)
{
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        w->raise();
}

QRect ToQRect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

void OnCreated(HWND hwnd)
{
    Wnd* w = WndGet(hwnd);
    if (!w)
        return;
    QWidget* owner = WindowOf(w->hwndOwner);
    auto* sw = new SurfaceWindow(hwnd, IsMenuClass(hwnd), w->style, owner);
    g_windows[hwnd] = sw;
    sw->setWindowTitle(SurfaceText(w->text.c_str()));
    sw->setGeometryQuiet(ToQRect(w->rc));
}

void OnDestroyed(HWND hwnd)
{
    SurfaceWindow* sw = WindowOf(hwnd);
    if (!sw)
        return;
    g_windows.erase(hwnd);
    /* Windows it owns in Qt's sense go with it; ours were destroyed first. */
    for (auto& [h, other] : g_windows)
        if (other->parentWidget() == sw)
            other->setParent(nullptr, other->windowFlags());
    sw->hide();
    delete sw;
}

void OnGeometry(HWND hwnd, const RECT* prc)
{
    SurfaceWindow* sw = WindowOf(hwnd);
    if (!sw || !prc)
        return;
    /* A maximised window has the place the desktop gives it: setting one of
    ** ours would end the desktop's maximised state (and a stale rectangle
    ** from before the desktop maximised it would shrink it again). The
    ** desktop's rectangle comes back as raw input. */
    if ((sw->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) && !sw->image().isNull()) {
        sw->fitImage(sw->width(), sw->height());
        return;
    }
    if (sw->geometry() != ToQRect(*prc) || sw->image().isNull())
        sw->setGeometryQuiet(ToQRect(*prc));
}

void OnText(HWND hwnd, LPCSTR lpsz)
{
    if (SurfaceWindow* sw = WindowOf(hwnd))
        sw->setWindowTitle(SurfaceText(lpsz));
}

/* Before a window is shown: it stays above its owner, and a dialog whose
** owner is disabled blocks that owner on the desktop as well (every window
** of ours when it is system modal). Modality takes effect at the show. */
void PrepareShow(HWND hwnd, SurfaceWindow* sw)
{
    Wnd* w = WndGet(hwnd);
    if (!w || IsMenuClass(hwnd))
        return;
    QWidget* owner = sw->parentWidget();
    if (owner) {
        owner->winId();
        sw->winId();
        if (QWindow* win = sw->windowHandle())
            win->setTransientParent(owner->windowHandle());
    }
    if (sw->isVisible())
        return;
    Qt::WindowModality modality = Qt::NonModal;
    if (owner && w->hwndOwner && !IsWindowEnabled(w->hwndOwner))
        modality = Qt::WindowModal;
    if (IsDialogWindow(hwnd) && (w->style & DS_SYSMODAL))
        modality = Qt::ApplicationModal;
    sw->setWindowModality(modality);
}

void OnShow(HWND hwnd, int nState, bool bActivate)
{
    SurfaceWindow* sw = WindowOf(hwnd);
    if (!sw)
        return;
    if (nState != 0)
        PrepareShow(hwnd, sw);
    switch (nState) {
    case 0:
        sw->hide();
        break;
    case 2:
        sw->showMinimized();
        break;
    case 3:
        sw->showMaximized();
        break;
    default:
        if (sw->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))
            sw->showNormal();
        else
            sw->show();
        break;
    }
    if (bActivate && nState != 0 && !IsMenuClass(hwnd)) {
        Raise(sw);
        sw->activateWindow();
    }
}

void OnActivate(HWND hwnd)
{
    if (SurfaceWindow* sw = WindowOf(hwnd); sw && sw->isVisible() && !sw->isActiveWindow()) {
        Raise(sw);
        sw->activateWindow();
    }
}

void OnRaise(HWND hwnd)
{
    if (SurfaceWindow* sw = WindowOf(hwnd))
        Raise(sw);
}

HDC OnCreateDC(HWND hwndTop, HWND hwnd, POINT ptOrigin, const RECT* aRects, int nRects)
{
    if (!hwndTop)
        return CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    SurfaceWindow* sw = WindowOf(hwndTop);
    if (!sw || sw->image().isNull())
        return 0;
    return GdiCreateSurfaceDCRects(&sw->image(), hwnd, ptOrigin, aRects, nRects);
}

void OnReleaseDC(HWND hwndTop, HDC hdc, bool bNow)
{
    if (!hwndTop) {
        DeleteDC(hdc);
        return;
    }
    RECT b{};
    GdiGetSurfaceBounds(hdc, &b);
    GdiReleaseSurfaceDC(hdc);
    if (!IsRectEmpty(&b))
        SurfaceShow(hwndTop, &b, bNow);
}

void OnFlush(HWND hwndTop, const RECT* prc, bool bNow) { SurfaceShow(hwndTop, prc, bNow); }

void OnPaintFrame(HWND hwnd) { PaintWindowFrame(hwnd); }

void OnPaintMenu(HWND hwnd, HDC) { PaintMenuWindow(hwnd); }

void OnFillRect(HDC hdc, const RECT* prc, HBRUSH hbr) { FillRect(hdc, prc, hbr); }

void OnDrawIcon(HDC hdc, int x, int y, HICON hicon) { DrawIcon(hdc, x, y, hicon); }

void OnPump(int nTimeoutMs)
{
    if (nTimeoutMs == 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return;
    }
    QTimer timer;
    if (nTimeoutMs > 0) {
        timer.setSingleShot(true);
        timer.start(nTimeoutMs);
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

Qt::CursorShape Shape(HCURSOR h)
{
    static const Qt::CursorShape kShapes[] = {
        Qt::BlankCursor,    Qt::ArrowCursor,    Qt::IBeamCursor,   Qt::WaitCursor,   Qt::CrossCursor,
        Qt::UpArrowCursor,  Qt::SizeFDiagCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor, Qt::SizeVerCursor,
        Qt::SizeAllCursor,  Qt::ForbiddenCursor, Qt::PointingHandCursor};
    return h < sizeof kShapes / sizeof kShapes[0] ? kShapes[h] : Qt::ArrowCursor;
}

void OnSetCursor(HCURSOR h)
{
    Qt::CursorShape shape = Shape(h);
    for (auto& [hwnd, sw] : g_windows) {
        sw->setCursor(shape);
        if (QWindow* win = sw->windowHandle())
            win->setCursor(shape);
    }
}

void OnBeep(UINT) { QApplication::beep(); }

int OnMenuTextWidth(LPCSTR lpsz, int cch)
{
    return QFontMetrics(SurfaceMenuFont()).horizontalAdvance(SurfaceText(lpsz, cch));
}

void OnScreenSize(SIZE* psize)
{
    QScreen* s = QGuiApplication::primaryScreen();
    QRect g = s ? s->geometry() : QRect(0, 0, 1920, 1080);
    *psize = SIZE{g.width(), g.height()};
}

void OnCursorPos(POINT* ppt)
{
    QPoint p = QCursor::pos();
    *ppt = POINT{p.x(), p.y()};
}

void OnAlert(HWND hwnd)
{
    if (SurfaceWindow* sw = WindowOf(hwnd))
        QApplication::alert(sw);
}

RECT ToRECT(const QRect& r) { return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

bool OnWorkArea(const RECT* prcNear, RECT* prcWork)
{
    QScreen* best = nullptr;
    if (prcNear) {
        QRect want = ToQRect(*prcNear);
        qint64 area = 0;
        for (QScreen* s : QGuiApplication::screens()) {
            QRect common = s->geometry().intersected(want);
            qint64 a = common.isEmpty() ? 0 : static_cast<qint64>(common.width()) * common.height();
            if (a > area) {
                area = a;
                best = s;
            }
        }
    }
    QScreen* s = best ? best : QGuiApplication::primaryScreen();
    *prcWork = s ? ToRECT(s->availableGeometry()) : RECT{0, 0, 1920, 1080};
    return !prcNear || best;
}

bool OnNormalRect(HWND hwnd, RECT* prc)
{
    SurfaceWindow* sw = WindowOf(hwnd);
    if (!sw || !sw->normalGeometry().isValid())
        return false;
    *prc = ToRECT(sw->normalGeometry());
    return true;
}

const WindowSurface kQtSurface = {
    OnCreated,   OnDestroyed, OnGeometry,    OnText,    OnShow,          OnActivate,   OnRaise,
    OnCreateDC,  OnReleaseDC, OnFlush,       OnPaintFrame, OnPaintMenu,  OnFillRect,   OnDrawIcon,
    OnPump,      OnSetCursor, OnBeep,        OnMenuTextWidth, OnScreenSize, OnCursorPos, OnAlert,
    OnWorkArea,  OnNormalRect,
};

} // namespace

QWidget* SurfaceWidget(HWND hwndTop) { return WindowOf(hwndTop); }

const QImage* SurfaceImage(HWND hwndTop)
{
    SurfaceWindow* sw = WindowOf(hwndTop);
    return sw ? &sw->image() : nullptr;
}

QImage* SurfaceImageMutable(HWND hwndTop)
{
    SurfaceWindow* sw = WindowOf(hwndTop);
    return sw ? &sw->image() : nullptr;
}

const QFont& SurfaceMenuFont()
{
    static QFont f = [] {
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(13);
        return font;
    }();
    return f;
}

const QFont& SurfaceCaptionFont()
{
    static QFont f = [] {
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(13);
        font.setWeight(QFont::DemiBold);
        return font;
    }();
    return f;
}

QString SurfaceText(const char* lpsz, int cch)
{
    QString s;
    if (!lpsz)
        return s;
    for (int i = 0; cch < 0 ? lpsz[i] != '\0' : i < cch; ++i)
        s += QChar(Cp1252ToUnicode(static_cast<BYTE>(lpsz[i])));
    return s;
}

QColor SurfaceSysColor(int nIndex)
{
    COLORREF c = GetSysColor(nIndex);
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

QRectF SurfaceRectF(const RECT& rc) { return QRectF(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top); }

void SurfaceShow(HWND hwndTop, const RECT* prc, bool bNow)
{
    SurfaceWindow* sw = WindowOf(hwndTop);
    if (!sw || !sw->isVisible())
        return;
    QRect r = prc ? ToQRect(*prc) : sw->rect();
    if (bNow)
        sw->repaint(r);
    else
        sw->update(r);
}

} // namespace cx::platform

using namespace cx::platform;

namespace {
QApplication* g_ownApp = nullptr; /* the application we made, if any */
} // namespace

BOOL PlatformStartWindowSystem()
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "cardinex";
        static char* argv[] = {name, nullptr};
        g_ownApp = new QApplication(argc, argv);
        /* The desktop groups our windows under the program's desktop entry. */
        QGuiApplication::setDesktopFileName(QStringLiteral("cardinex"));
    }
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return FALSE;
    PlatformSetWindowSurface(&kQtSurface);
    GdiSetSysColorSource(GetSysColor);
    PlatformSetBeepHandler([](UINT type) { OnBeep(type); });
    EnsureStarted();
    PlatformStartControls();
    return TRUE;
}

void PlatformStopWindowSystem()
{
    PlatformResetWindowSystem();
    PlatformSetWindowSurface(nullptr);
    PlatformSetBeepHandler(nullptr);
    delete g_ownApp;
    g_ownApp = nullptr;
}
