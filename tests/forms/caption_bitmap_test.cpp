/*
** The caption bitmap of the form dialogs: drawn into the caption bar of a
** dialog whose caption the window system draws (one inside a document
** window), just left of the centred caption, in black while inactive and in
** the active caption text colour while active.
*/
#include <QColor>
#include <QImage>

#include "fields_fixture.h"
#include "platform/metrics.h"
#include "platform/win/window_surface.h"
#include "shell/profile_dialog.h"

namespace {

const ResControl kOk[] = {
    {"Button", "OK", IDOK, 10, 10, 40, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 0},
};

ResDialog ChildTemplate()
{
    return DialogTemplate("HOSTED", WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_BORDER, 4, 4, 180, 60, "  Time Form", kOk, 1);
}

BOOL HOSTEDDLG(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

/* The pixels of colour crInk inside rc of an image: their bounding box. */
RECT InkBox(const QImage& img, const RECT& rc, COLORREF crInk)
{
    QRgb ink = qRgb(GetRValue(crInk), GetGValue(crInk), GetBValue(crInk));
    RECT box{INT32_MAX, INT32_MAX, -1, -1};
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) == (ink & 0xFFFFFF)) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    return box;
}

TEST_F(FieldsTest, TheCaptionBitmapIsDrawnLeftOfTheCentredCaption)
{
    HWND top = Top(400, 200);
    ResDialog t = ChildTemplate();
    HWND hChild = CreateDialogIndirectParam(0, &t, top, HOSTEDDLG, 0);
    ASSERT_NE(hChild, 0);
    MoveWindow(hChild, 20, 40, 300, 100, TRUE);
    UpdateWindow(top);
    Drain();
    HBITMAP hbm = LoadBitmap(0, "B4");
    ASSERT_NE(hbm, 0);

    RECT rcTop, rcChild;
    GetWindowRect(top, &rcTop);
    GetWindowRect(hChild, &rcChild);
    int dx = rcChild.left - rcTop.left, dy = rcChild.top - rcTop.top;
    int cx = rcChild.right - rcChild.left;
    RECT band{dx, dy, dx + cx, dy + GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION)};

    for (BOOL bActive : {FALSE, TRUE}) {
        bDlgActive = bActive;
        /* A caption of a plain colour, so that only the bitmap shows ink. */
        HDC hdc = GetWindowDC(hChild);
        RECT rcCaption{0, 0, cx, band.bottom - band.top};
        HBRUSH hbr = CreateSolidBrush(GetSysColor(bActive ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        FillRect(hdc, &rcCaption, hbr);
        DeleteObject(hbr);
        ReleaseDC(hChild, hdc);

        PaintCaptionBitMap(hChild, hbm);
        SaveWindowImage(top, bActive ? "fields/caption-active.png" : "fields/caption-inactive.png");
        const QImage* img = cx::platform::SurfaceImage(top);
        ASSERT_NE(img, nullptr);
        COLORREF crInk = bActive ? GetSysColor(COLOR_CAPTIONTEXT) : RGB(0, 0, 0);
        RECT box = InkBox(*img, band, crInk);
        /* The picture's ring spans 14 x 14 of its 16 x 16 pixels. */
        EXPECT_EQ(box.right - box.left, 14) << "active " << bActive;
        EXPECT_EQ(box.bottom - box.top, 14) << "active " << bActive;
        int y = GetSystemMetrics(SM_CYDLGFRAME) + (GetSystemMetrics(SM_CYCAPTION) - 16) / 2;
        EXPECT_EQ(box.top - dy, y + 1);
        EXPECT_LT(box.right - dx, (cx + GetSystemMetrics(SM_CXSIZE)) / 2 - 16);
    }
    bDlgActive = FALSE;
    DestroyWindow(top);
}

TEST_F(FieldsTest, AFieldDialogLooksRight)
{
    SetDlgItemText(hDlg, kFrom, "03/07/24");
    SetDlgItemText(hDlg, kRate, "125.00");
    InitRoundingCombo(hDlg, kRounding);
    SendDlgItemMessage(hDlg, kRounding, CB_SETCURSEL, 10, 0);
    InitPaymentCombo(hDlg, kPayment);
    FormSetDefaultButton(hDlg, 1);
    std::string path = SaveWindowImage(hDlg, "fields/fieldtest.png");
    const QImage* img = cx::platform::SurfaceImage(hDlg);
    ASSERT_NE(img, nullptr);
    EXPECT_GT(img->width(), 300);
}

} // namespace
