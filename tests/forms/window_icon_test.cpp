/*
** The caption bitmap of a top-level dialog, whose caption belongs to the
** desktop: it becomes the dialog's window icon, on the real Qt surface.
*/
#include <gtest/gtest.h>

#include "forms/fields.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/window.h"
#include "platform/window_icon.h"
#include "resources/app.h"
#include "tests/support/screen.h"

namespace {

BOOL PLAINDLG(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

TEST(WindowIcon, ATopLevelDialogShowsTheCaptionBitmapAsItsIcon)
{
    ASSERT_TRUE(StartOffscreenWindowSystem());
    CxRegisterAppResources();
    HWND hDlg = CreateDialog(0, "FIELDTEST", 0, PLAINDLG);
    ASSERT_NE(hDlg, 0);
    ShowWindow(hDlg, SW_SHOWNORMAL);
    int cx = 0;
    EXPECT_FALSE(GetWindowBitmapIcon(hDlg, &cx));

    PaintCaptionBitMap(hDlg, LoadBitmap(0, "B4"));
    ASSERT_TRUE(GetWindowBitmapIcon(hDlg, &cx));
    EXPECT_EQ(cx, 16);

    EXPECT_TRUE(SetWindowBitmapIcon(hDlg, 0, 0));
    EXPECT_FALSE(GetWindowBitmapIcon(hDlg, &cx));

    /* Only top-level windows have a desktop icon. */
    HWND hEdit = GetDlgItem(hDlg, 201);
    EXPECT_FALSE(SetWindowBitmapIcon(hEdit, LoadBitmap(0, "B4"), 0));
    DestroyWindow(hDlg);
}

} // namespace
