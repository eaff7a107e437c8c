/*
** A picture of the frame with its launch pad, menus and clock and two
** document windows open, saved beside the test program as shell-frame.png
** to be looked at.
*/
#include "tests/shell/shell_test_support.h"

#include "platform/gdi.h"
#include "platform/strings.h"
#include "platform/mdi.h"
#include "platform/menu.h"
#include "platform/metrics.h"
#include "platform/window.h"
#include "platform/win/window_surface.h"
#include "kit/globals.h"
#include "resources/ids/app.h"
#include "shell/menus.h"
#include "kit/private_messages.h"

#include <QCoreApplication>
#include <QImage>

#include <cstring>

namespace {

/* A document window that lists a few names, as a record list would. */
LRESULT LISTDOCPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    static const char* const aszNames[] = {
        "Abbott & Stone LLP", "Bergmann, Clara", "Castillo Design Studio", "Delaney Family Trust",
        "Eastgate Dental Group", "Farrow, Martin", "Greenleaf Architects", "Holloway Consulting",
    };
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        HGDIOBJ hOld = SelectObject(hdc, GetStockObject(SYSTEM_FONT));
        // The letters are drawn over the window's own background, without a box behind each line.
        SetBkMode(hdc, TRANSPARENT);
        int y = 6;
        for (const char* psz : aszNames) {
            TextOut(hdc, 10, y, psz, static_cast<int>(strlen(psz)));
            y += nSystemFontHeight + 4;
        }
        // The old font goes back before EndPaint gives up the device context.
        SelectObject(hdc, hOld);
        EndPaint(hwnd, &ps);
        return 0;
    }
    if (msg == WM_MDIACTIVATE) {
        // The first document window made has the id IDM_FIRSTCHILD and gets the clients menu, any
        // other the professionals menu. wParam is nonzero when this window becomes active. The low
        // word of lParam is the window being activated and the high word the one losing
        // activation, so the call is always given the other window of the pair.
        DWORD dw = ActivateMenu(GetDlgCtrlID(hwnd) == IDM_FIRSTCHILD ? MENU_CLIENTS : MENU_PROFESSIONALS,
                                wParam != 0, wParam ? HIWORD(lParam) : LOWORD(lParam), hwnd);
        if (dw) {
            SendMessage(hwndMDIClient, WM_MDISETMENU, TRUE, static_cast<LPARAM>(dw));
            // Setting the menu does not redraw the bar; this does.
            DrawMenuBar(hwndFrame);
        }
        return 0;
    }
    return DefMDIChildProc(hwnd, msg, wParam, lParam);
}

using Screenshot = ShellWindowTest;

TEST_F(Screenshot, TheFrameWithTwoDocumentWindows)
{
    Start();
    SizeFrameClient(900, 560);
    for (UINT ids : {IDS_CLIENTSCLASS, IDS_PROFESSIONALSCLASS}) {
        char szName[8];
        LoadString(1, ids, szName, sizeof(szName));
        // The name may already be registered, and registering it twice would fail.
        UnregisterClass(szName, 1);
        WNDCLASS wc = {};
        wc.lpfnWndProc = LISTDOCPROC;
        wc.hInstance = 1;
        wc.hIcon = LoadIcon(1, ids == IDS_CLIENTSCLASS ? "I3" : "I4");
        // A system colour serves as the brush; 1 is added so that colour 0 is not taken for no
        // brush.
        wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = szName;
        ASSERT_NE(RegisterClass(&wc), 0);
    }
    // The client window must come first, because LISTDOCPROC picks the menu by the first child's
    // id. The second overlaps it from x = 250 to 346, so the picture shows one window in front of
    // another.
    HWND hwndClients = CreateMDIWindow("C2", "Client", 0, 16, 16, 330, 260, hwndMDIClient, 1, 0);
    HWND hwndPros = CreateMDIWindow("C3", "Professional", 0, 250, 120, 330, 260, hwndMDIClient, 1, 0);
    ASSERT_NE(hwndClients, 0);
    ASSERT_NE(hwndPros, 0);
    // A fixed time, 2:17:00 or 8220 seconds, keeps the clock in the picture the same from run to
    // run.
    SendMessage(hwndToolBar, PM_SETCLOCK, 0x10, 2 * 3600 + 17 * 60);
    SetFocus(hwndToolBar);
    Drain();
    // Paints what is still due, so that the image taken next shows the finished frame.
    UpdateWindow(hwndFrame);
    Drain();

    const QImage* pImage = cx::platform::SurfaceImage(hwndFrame);
    ASSERT_NE(pImage, nullptr);
    QString path = QCoreApplication::applicationDirPath() + "/shell-frame.png";
    EXPECT_TRUE(pImage->save(path));
}

TEST_F(Screenshot, ALowFrameWithTheScrollButtons)
{
    Start();
    SizeFrameClient(600, 240);
    SetFocus(hwndToolBar);
    // One line down, so that the picture shows the launch pad already scrolled.
    SendMessage(hwndToolBar, WM_VSCROLL, SB_LINEDOWN, 0);
    Drain();
    UpdateWindow(hwndFrame);
    Drain();
    const QImage* pImage = cx::platform::SurfaceImage(hwndFrame);
    ASSERT_NE(pImage, nullptr);
    // Only the saving is checked; what the picture shows is left to the eye.
    EXPECT_TRUE(pImage->save(QCoreApplication::applicationDirPath() + "/shell-launchpad-low.png"));
}

} // namespace
