/*
** Fixture of the field tests: a fresh settings directory, the application's
** resources, the "FIELDTEST" dialog made modeless and shown, a recorder of
** the message boxes, and a dialog procedure that behaves as the program's
** dialogs do (normalises on focus loss, checks with the error latch, answers
** PM_FOCUSFIELD).
*/
#pragma once

#include <string>
#include <vector>

#include "forms/fields.h"
#include "forms/units.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "resources/app.h"
#include "kit/private_messages.h"
#include "resources/ids/app.h"
#include "tests/support/controls_test.h"
#include "tests/support/message_boxes.h"
#include "tests/support/scratch.h"

/* Controls of the "FIELDTEST" template. */
enum : int {
    kFrom = IDC_FT_FROM, kTo = IDC_FT_TO, kRate = IDC_FT_RATE, kPercent = IDC_FT_PERCENT, kHours = IDC_FT_HOURS,
    kCopies = IDC_FT_COPIES, kName = IDC_FT_NAME, kRounding = IDC_FT_ROUNDING, kPayment = IDC_FT_PAYMENT,
    kTermClient = IDC_FT_TERMCLIENT, kTermPro = IDC_FT_TERMPRO, kTermAct = IDC_FT_TERMACT, kTermPrj = IDC_FT_TERMPRJ
};

class FieldsTest : public ControlsTest {
protected:
    BoxRecorder boxes;
    std::string dir;
    HWND hDlg = 0;

    /* The dialog procedure of the tests: the date fields and the rate are
    ** normalised when they lose the focus; OK checks from, to and the rate
    ** with the latch, and a failure sends the focus back to the field. */
    static BOOL FIELDTESTDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        switch (msg) {
        case WM_INITDIALOG:
            bErrorReported = FALSE;
            return TRUE;
        case PM_FOCUSFIELD:
            DlgFocusField(hDlg, static_cast<int>(wParam));
            return TRUE;
        case WM_COMMAND:
            if (HIWORD(lParam) == EN_KILLFOCUS && (wParam == kFrom || wParam == kTo)) {
                char sz[UNITS_DATE_TEXT];
                EditGetDate(sz, GetDlgItem(hDlg, static_cast<int>(wParam)));
                return TRUE;
            }
            if (HIWORD(lParam) == EN_KILLFOCUS && wParam == kRate) {
                EditGetRate(GetDlgItem(hDlg, kRate));
                return TRUE;
            }
            if (wParam == IDOK) {
                for (int id : {kFrom, kTo}) {
                    bErrorReported = DlgCheckRequiredDate(hDlg, id, !bErrorReported);
                    if (bErrorReported) {
                        DlgFocusFieldLater(hDlg, id);
                        break;
                    }
                }
                bErrorReported |= DlgCheckAmount(hDlg, kRate, AMOUNT_LIMIT_9999, IDS_MAX_9999, !bErrorReported);
                return TRUE;
            }
            return FALSE;
        }
        (void)lParam;
        return FALSE;
    }

    void SetUp() override
    {
        ControlsTest::SetUp();
        CxRegisterAppResources();
        dir = scratch::freshDirectory();
        setenv("CARDINEX_WINDIR", dir.c_str(), 1);
        PlatformResetProfileCache();
        RecordBoxes(&boxes);
        UnitsSetToday(2024, 3, 15);
        hDlg = CreateDialog(0, "FIELDTEST", 0, FIELDTESTDLG);
        ASSERT_NE(hDlg, 0);
        ShowWindow(hDlg, SW_SHOWNORMAL);
        SetActiveWindow(hDlg);
        Drain(hDlg);
    }

    void TearDown() override
    {
        if (hDlg)
            DestroyWindow(hDlg);
        StopRecordingBoxes();
        UnitsSetToday(0, 0, 0);
        ControlsTest::TearDown();
    }

    HWND Item(int id) const { return GetDlgItem(hDlg, id); }
    std::string ItemText(int id) const { return Text(GetDlgItem(hDlg, id)); }

    /* Focuses a field, replaces its text by typing and runs the queue. */
    void TypeInto(int id, const char* text)
    {
        SetFocus(Item(id));
        SetDlgItemText(hDlg, id, "");
        Type(hDlg, text);
        Drain(hDlg);
    }
};
