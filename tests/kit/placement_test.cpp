/*
** Placement of new document windows and the cascade, with real windows in
** the work area answering the arrangement queries.
*/
#include "tests/shell/shell_test_support.h"

#include "platform/mdi.h"
#include "platform/metrics.h"
#include "platform/window.h"
#include "kit/globals.h"
#include "resources/ids/app.h"
#include "shell/menus.h"
#include "kit/placement.h"

#include <vector>

namespace {

RECT RectInClient(HWND hwnd)
{
    RECT rc;
    GetWindowRect(hwnd, &rc);
    MapWindowPoints(0, hwndMDIClient, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

/* A child of the work area made directly (no count), with its rectangle. */
HWND Place(int x, int y, int cx, int cy)
{
    HWND hwnd = CreateMDIWindow("C2", "Doc", 0, x, y, cx, cy, hwndMDIClient, 1, 0);
    MoveWindow(hwnd, x, y, cx, cy, TRUE);
    return hwnd;
}

using Placement = ShellWindowTest;

TEST_F(Placement, TheFirstWindowGoesToTheOriginAndLaterOnesAvoidOthers)
{
    Start();
    SizeFrameClient(900, 600);
    UseTestClass(IDS_CLIENTSCLASS, TestDocKind{});
    RECT rcPref = {0, 0, 200, 150};
    RECT rc;
    ASSERT_TRUE(GetBestWindowRect(hwndMDIClient, 0, 10, &rcPref, nullptr, &rc));
    EXPECT_EQ(rc.left, 0);
    EXPECT_EQ(rc.top, 0);
    EXPECT_EQ(rc.right, 200);
    EXPECT_EQ(rc.bottom, 150);

    /* A heavy window over the origin pushes the newcomer off it. */
    HWND hwndHeavy = Place(0, 0, 300, 250);
    HWND hwndNew = Place(0, 0, 200, 150);
    ASSERT_TRUE(GetBestWindowRect(hwndMDIClient, hwndNew, 10, &rcPref, nullptr, &rc));
    RECT rcHeavy = RectInClient(hwndHeavy), rcOverlap;
    EXPECT_FALSE(IntersectRect(&rcOverlap, &rc, &rcHeavy)) << rc.left << "," << rc.top;
    EXPECT_EQ(rc.right - rc.left, 200);

    /* A window that takes no part weighs nothing. */
    KindOf(hwndHeavy)->nArrangeWeight = 0;
    ASSERT_TRUE(GetBestWindowRect(hwndMDIClient, hwndNew, 10, &rcPref, nullptr, &rc));
    EXPECT_EQ(rc.left, 0);
    EXPECT_EQ(rc.top, 0);
}

TEST_F(Placement, AWorkAreaWithoutCellsGivesNoPlace)
{
    Start();
    RECT rcPref = {0, 0, 200, 150};
    RECT rc;
    MoveWindow(hwndMDIClient, 0, 0, 0, 0, TRUE);
    EXPECT_FALSE(GetBestWindowRect(hwndMDIClient, 0, 10, &rcPref, nullptr, &rc));
    EXPECT_FALSE(GetBestWindowRect(0, 0, 10, &rcPref, nullptr, &rc));
}

TEST_F(Placement, TheCascadeKeepsTheStackingOrder)
{
    Start();
    SizeFrameClient(900, 600);
    TestDocKind kind;
    kind.preferred = {300, 200};
    UseTestClass(IDS_CLIENTSCLASS, kind);
    HWND a = Place(400, 300, 100, 100);
    HWND b = Place(10, 300, 120, 100);
    HWND c = Place(200, 20, 150, 100);          /* topmost */
    HWND hwndIcon = Place(50, 50, 100, 100);
    ShowWindow(hwndIcon, SW_MINIMIZE);
    RECT rcIcon = RectInClient(hwndIcon);
    SendMessage(hwndMDIClient, WM_MDIMAXIMIZE, b, 0);
    ASSERT_TRUE(IsZoomed(b));
    BringWindowToTop(c);

    Command(IDM_ARRANGEWINDOWS);
    const int g = GetSystemMetrics(SM_CYCAPTION);
    RECT ra = RectInClient(a), rb = RectInClient(b), rc = RectInClient(c);
    EXPECT_FALSE(IsZoomed(b));
    EXPECT_EQ(rc.right - rc.left, 300);
    EXPECT_EQ(rc.bottom - rc.top, 200);
    /* The bottom window at the origin, the topmost at the largest offset. */
    EXPECT_EQ(ra.left, 0);
    EXPECT_EQ(ra.top, 0);
    EXPECT_EQ(rb.left, g);
    EXPECT_EQ(rb.top, g);
    EXPECT_EQ(rc.left, 2 * g);
    EXPECT_EQ(rc.top, 2 * g);
    EXPECT_EQ(GetWindow(hwndMDIClient, GW_CHILD), c);
    EXPECT_TRUE(IsIconic(hwndIcon));
    (void)rcIcon;
}

TEST_F(Placement, AWideCascadeWrapsBothWaysIndependently)
{
    Start();
    SizeFrameClient(600, 700);
    TestDocKind kind;
    kind.preferred = {100, 80};
    UseTestClass(IDS_CLIENTSCLASS, kind);
    std::vector<HWND> docs;
    for (int i = 0; i < 30; ++i)
        docs.push_back(Place(0, 0, 50, 50));
    Command(IDM_ARRANGEWINDOWS);

    RECT rcClient;
    GetClientRect(hwndMDIClient, &rcClient);
    const int g = GetSystemMetrics(SM_CYCAPTION);
    int x = 0, y = 0;
    /* docs[0] is the bottom window, the last one created the topmost. */
    for (HWND hwnd : docs) {
        RECT rc = RectInClient(hwnd);
        EXPECT_EQ(rc.left, x);
        EXPECT_EQ(rc.top, y);
        x += g;
        y += g;
        if (x > rcClient.right - 8 * g)
            x = 0;
        if (y > rcClient.bottom - 2 * g)
            y = 0;
    }
    EXPECT_LT(rcClient.right - 8 * g, 30 * g);   /* x wrapped at least once */
}

} // namespace
