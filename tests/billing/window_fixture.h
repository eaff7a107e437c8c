/*
** Fixture of the tests on the offscreen screen: the piping fixture's
** office, the real message queue, and a top-level window with the two
** lists and the total bar of an invoice window, whose handles the window
** state holds.
*/
#pragma once

#include "billing/piping.h"
#include "platform/controls.h"
#include "platform/core/message_post.h"
#include "platform/core/window_internal.h"
#include "platform/metrics.h"
#include "platform/window.h"
#include "tests/billing/piping_fixture.h"
#include "tests/support/dialog_script.h"

#include <string>
#include <vector>

namespace pipetest {

inline LRESULT TESTPARENTPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

class PipingWindowTest : public PipingTest {
protected:
    void SetUp() override
    {
        DialogTestStart();
        PipingTest::SetUp();
        /* The store's fixture records posts; the dialogs need the real queue. */
        PlatformSetMessageSinks(cx::platform::PostMessageImpl, cx::platform::SendMessageImpl,
                                [](HWND h) -> BOOL { return cx::platform::WndGet(h) != nullptr; });
        storetest::g_boxes.fallback = MessageBoxDefaultAnswer;
        static bool bRegistered = false;
        if (!bRegistered) {
            bRegistered = true;
            WNDCLASS wc {};
            wc.lpfnWndProc = TESTPARENTPROC;
            wc.hbrBackground = static_cast<HBRUSH>(COLOR_BTNFACE + 1);
            wc.lpszClassName = "PipingTestParent";
            RegisterClass(&wc);
            WNDCLASS cp {};
            cp.lpfnWndProc = INVOICETOTALWNDPROC;
            cp.cbWndExtra = 2;
            cp.lpszClassName = "CP";
            RegisterClass(&cp);
        }
        hwndTop = CreateWindow("PipingTestParent", "Invoice", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 520, 300, 0, 0,
                               0, nullptr);
        DWORD list = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_EXTENDEDSEL | LBS_NOTIFY | LBS_OWNERDRAWFIXED;
        state.hwndWips = CreateWindow("Listbox", "", list, 8, 8, 240, 200, hwndTop, static_cast<HMENU>(246), 0, nullptr);
        state.hwndItems = CreateWindow("Listbox", "", list, 264, 8, 240, 200, hwndTop, static_cast<HMENU>(247), 0,
                                       nullptr);
        state.hwndTotal = CreateWindow("CP", "", WS_CHILD | WS_VISIBLE, 264, 212, 240, 40, hwndTop,
                                       static_cast<HMENU>(245), 0, nullptr);
    }
    void TearDown() override
    {
        DestroyWindow(hwndTop);
        PipingTest::TearDown();
    }
    /* Shows Acme's work in process in the left list and selects it all. */
    void SelectAllWips()
    {
        SendMessage(state.hwndWips, LB_RESETCONTENT, 0, 0);
        dbv_BeginList(state.hwndWips, LT_WIPFORMS, 0, SORT_NONE);
        SendMessage(state.hwndWips, LB_SETSEL, TRUE, -1);
    }
    std::string TotalText()
    {
        char sz[64];
        GetWindowText(state.hwndTotal, sz, sizeof sz);
        return sz;
    }
    /* Runs grouping with the steps in the Invoice Item dialog. */
    void Group(std::vector<DialogStep> steps)
    {
        SelectAllWips();
        ArmScript(std::move(steps));
        InvoiceFilterWips(hwndTop, &header, &state);
    }

    HWND hwndTop = 0;
};

} // namespace pipetest
