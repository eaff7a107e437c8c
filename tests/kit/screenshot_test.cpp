/*
** A picture of the frame with a dialog window hosting the test dialog and
** a document window showing a list view, to be looked at. It is saved as
** kit-document-windows.png in $CX_SCREENSHOT_DIR, else beside the program.
*/
#include "tests/kit/kit_test_support.h"

#include "kit/dialog_window.h"
#include "kit/globals.h"
#include "platform/controls.h"
#include "platform/win/window_surface.h"
#include "platform/window.h"

#include <QCoreApplication>
#include <QImage>

#include <cstdlib>

namespace {

using Screenshot = KitWindowTest;

TEST_F(Screenshot, ADialogWindowAndAListView)
{
    Start();
    SizeFrameClient(760, 420);
    g_owner.hPage = MakeKeyPage({"Abbott & Stone LLP", "Bergmann Clara", "Castillo Design Studio",
                                 "Delaney Family Trust", "Eastgate Dental Group", "Farrow Martin",
                                 "Greenleaf Architects", "Holloway Consulting", "Ibsen Translations"});
    HWND hwndOwner = OpenListOwner(10, 10, 280, 220);
    ASSERT_NE(hwndOwner, 0);
    SendMessage(g_owner.hwndList, LB_SETSEL, TRUE, 2);
    SendMessage(g_owner.hwndList, LB_SETSEL, TRUE, 4);
    HWND hwnd = OpenDialogWindow("Castillo Design Studio", 1, 61);
    ASSERT_NE(hwnd, 0);
    SetWindowText(GetDlgItem(g_testDialog.hDlg, IDC_KITTESTNAME), "Castillo Design Studio");
    Drain();
    UpdateWindow(hwndFrame);
    Drain();
    const QImage* pImage = cx::platform::SurfaceImage(hwndFrame);
    ASSERT_NE(pImage, nullptr);
    const char* szDir = std::getenv("CX_SCREENSHOT_DIR");
    QString dir = szDir ? QString::fromLocal8Bit(szDir) : QCoreApplication::applicationDirPath();
    EXPECT_TRUE(pImage->save(dir + "/kit-document-windows.png"));
}

} // namespace
