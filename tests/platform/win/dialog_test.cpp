/*
** The dialog manager: Tab order and groups, mnemonics that change at run
** time, Enter and Escape and the default push button, the modal loop with
** its owner and the message-filter hook, a modeless dialog inside a
** document window fed by the program's loop, templates by name, message
** boxes, and screenshots of a dialog with every kind of control and of a
** message box.
*/
#include <cstring>
#include <filesystem>
#include <fstream>

#include "tests/support/controls_test.h"
#include "tests/support/scratch.h"

#include <QImage>
#include <QString>
#include "platform/core/drives.h"
#include "platform/core/keys.h"
#include "platform/core/message_box.h"
#include "platform/mdi.h"
#include "platform/metrics.h"
#include "resources/app.h"
#include "resources/ids/app.h"

using namespace cx::platform;

namespace {

// Drives the dialog manager with raw keys, clicks and messages, then checks focus, button states,
// commands and return values. Many tests share one template built from kAllControls, whose
// procedure ALLDLG fills the controls and logs chosen commands in g_commands. Keys are only
// queued, so a check has to follow Drain or a message loop. A modal call blocks its test, so its
// input is queued from WM_INITDIALOG or from a message-filter hook, and what was seen comes back
// through globals that must be reset between runs.
enum : WORD {
    kName = 101, kNotes = 102, kGroup = 103, kHourly = 104, kFixed = 105, kNone = 106, kTaxable = 107,
    kRounding = 108, kList = 109, kBar = 110, kHelp = 111, kNameLabel = 200, kNotesLabel = 201, kRoundLabel = 202
};

// The order of the rows is the Tab order, and the tests depend on it. WS_GROUP opens a group that
// lasts until the next WS_GROUP: kHourly starts one, kFixed and kNone belong to it, and kTaxable
// ends it. A label stands right before its field because its mnemonic moves the focus to the
// control that follows. kBar has no WS_TABSTOP, so Tab passes it by.
const ResControl kAllControls[] = {
    {"Static", "&Name:", kNameLabel, 8, 10, 44, 8, WS_VISIBLE | WS_GROUP | SS_LEFT, 0, 0},
    {"Edit", "", kName, 56, 8, 120, 12, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 20, 0},
    {"Static", "N&otes:", kNotesLabel, 8, 26, 44, 8, WS_VISIBLE | WS_GROUP | SS_LEFT, 0, 0},
    {"Edit", "", kNotes, 56, 24, 120, 30, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_MULTILINE | WS_VSCROLL, 0, 0},
    {"Button", "&Billing", kGroup, 8, 60, 80, 50, WS_VISIBLE | WS_GROUP | BS_GROUPBOX, 0, 0},
    {"Button", "&Hourly", kHourly, 14, 72, 66, 10, WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, 0, 0},
    {"Button", "F&ixed", kFixed, 14, 84, 66, 10, WS_VISIBLE | BS_AUTORADIOBUTTON, 0, 0},
    {"Button", "Non&e", kNone, 14, 96, 66, 10, WS_VISIBLE | BS_AUTORADIOBUTTON, 0, 0},
    {"Button", "&Taxable", kTaxable, 96, 62, 80, 10, WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 0},
    {"Static", "&Rounding:", kRoundLabel, 96, 78, 80, 8, WS_VISIBLE | WS_GROUP | SS_LEFT, 0, 0},
    {"ComboBox", "", kRounding, 96, 88, 80, 60, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, 0, 0},
    {"Listbox", "", kList, 184, 8, 70, 64, WS_VISIBLE | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 0, 0},
    {"ScrollBar", "", kBar, 184, 78, 70, 10, WS_VISIBLE | SBS_HORZ, 0, 0},
    {"Static", "I1", 0xFFFF, 184, 94, 16, 16, WS_VISIBLE | SS_ICON, 0, 0},
    {"Button", "OK", IDOK, 60, 118, 50, 14, WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 0},
    {"Button", "Cancel", IDCANCEL, 116, 118, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0},
    {"Button", "&Help", kHelp, 172, 118, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0},
};

ResDialog MakeTemplate(DWORD style)
{
    return DialogTemplate("ALLCONTROLS", style, 10, 10, 262, 140, "Client Options", kAllControls,
                          sizeof kAllControls / sizeof kAllControls[0]);
}

// The two templates share their controls and differ only in style: a captioned popup that can
// stand alone, and a plain child to be placed inside another window.
const ResDialog kPopup = MakeTemplate(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
const ResDialog kChild = MakeTemplate(WS_CHILD | WS_VISIBLE);

/* What the dialog procedure saw. */
std::vector<WORD> g_commands;
int g_nEndOn = -1;          /* EndDialog when this command comes */

BOOL ALLDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        for (const char* s : {"None", "Quarter hour", "Half hour"})
            SendDlgItemMessage(hDlg, kRounding, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        // Index 1 is "Quarter hour"; in the list box below, index 1 is "Baker".
        SendDlgItemMessage(hDlg, kRounding, CB_SETCURSEL, 1, 0);
        for (const char* s : {"Adams", "Baker", "Chen", "Diaz"})
            SendDlgItemMessage(hDlg, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        SendDlgItemMessage(hDlg, kList, LB_SETCURSEL, 1, 0);
        // Checks kFixed and clears the rest of the range kHourly to kNone, so these ids must stay
        // consecutive (104 to 106). Tab later enters the group at kFixed because of this.
        CheckRadioButton(hDlg, kHourly, kNone, kFixed);
        SetDlgItemText(hDlg, kName, "Harper & Lee LLP");
        // The low word is the minimum and the high word the maximum, so the bar runs from 0 to 10.
        SendDlgItemMessage(hDlg, kBar, SBM_SETRANGE, FALSE, MAKELPARAM(0, 10));
        SendDlgItemMessage(hDlg, kBar, SBM_SETPOS, 3, FALSE);
        // TRUE lets the dialog manager set the first focus, which goes to kName, the first tab
        // stop.
        return TRUE;
    case WM_COMMAND:
        // Controls send their notifications as WM_COMMAND too. Recording just these ids keeps the
        // log short enough for tests to compare it exactly.
        if ((wParam == IDOK || wParam == IDCANCEL || wParam == kHelp || wParam == 55))
            g_commands.push_back(static_cast<WORD>(wParam));
        if (static_cast<int>(wParam) == g_nEndOn)
            EndDialog(hDlg, static_cast<int>(wParam));
        return TRUE;
    default:
        return FALSE;
    }
}

class DialogTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        CxRegisterAppResources();
        // The globals outlive a test, so commands of the previous one would otherwise still be in
        // the log.
        g_commands.clear();
        g_nEndOn = -1;
    }
    HWND Modeless(HWND hwndOwner)
    {
        HWND hDlg = CreateDialogIndirectParam(0, &kPopup, hwndOwner, ALLDLG, 0);
        EXPECT_NE(hDlg, 0);
        // Activating the dialog brings the keyboard focus into it, so that tests can start from a
        // known control.
        SetActiveWindow(hDlg);
        return hDlg;
    }
    HWND Item(HWND hDlg, int id) { return GetDlgItem(hDlg, id); }
};

TEST_F(DialogTest, TabVisitsTabStopsInOrderAndEntersRadioGroupsAtTheCheckedButton)
{
    HWND hDlg = Modeless(0);
    ASSERT_EQ(GetFocus(), Item(hDlg, kName));
    LRESULT sel = SendMessage(Item(hDlg, kName), EM_GETSEL, 0, 0);
    // EM_GETSEL returns the start in the low word and the end in the high word. The end must be
    // 16, the length of the text ALLDLG put in.
    EXPECT_EQ(HIWORD(sel), std::strlen("Harper & Lee LLP"));    /* the first field comes selected */
    // kFixed stands for the whole radio group, although WS_TABSTOP is on kHourly, because it is
    // the checked button. After kHelp the order wraps round to kName.
    const int order[] = {kNotes, kFixed, kTaxable, kRounding, kList, IDOK, IDCANCEL, kHelp, kName};
    for (int id : order) {
        Key(hDlg, VK_TAB, "\t");
        Drain(hDlg);
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), id);
    }
    // Backwards from the first tab stop wraps to the last one.
    Key(hDlg, VK_TAB, "\t", RAW_SHIFT);
    Drain(hDlg);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), kHelp);
    /* A hidden or disabled control is passed over. */
    ShowWindow(Item(hDlg, kNotes), SW_HIDE);
    EnableWindow(Item(hDlg, kTaxable), FALSE);
    SetFocus(Item(hDlg, kName));
    // The first Tab goes from kName past the hidden kNotes to kFixed, the second past the disabled
    // kTaxable to kRounding.
    Key(hDlg, VK_TAB, "\t");
    Key(hDlg, VK_TAB, "\t");
    Drain(hDlg);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), kRounding);
}

TEST_F(DialogTest, ArrowsMoveInsideTheRadioGroupAndCheck)
{
    HWND hDlg = Modeless(0);
    SetFocus(Item(hDlg, kFixed));
    // An arrow both moves the focus and checks the button it reaches, which clears the one checked
    // before. From kNone the next step is kHourly, since kTaxable already belongs to another
    // group.
    Key(hDlg, VK_DOWN);
    Drain(hDlg);
    EXPECT_EQ(GetFocus(), Item(hDlg, kNone));
    EXPECT_EQ(IsDlgButtonChecked(hDlg, kNone), 1u);
    EXPECT_EQ(IsDlgButtonChecked(hDlg, kFixed), 0u);
    Key(hDlg, VK_DOWN);                             /* round inside the group */
    Drain(hDlg);
    EXPECT_EQ(GetFocus(), Item(hDlg, kHourly));
    EXPECT_EQ(IsDlgButtonChecked(hDlg, kHourly), 1u);
    /* A click inside the group box reaches the radio button under it. */
    Click(Item(hDlg, kFixed), 3, 3);
    Drain(hDlg);
    EXPECT_EQ(IsDlgButtonChecked(hDlg, kFixed), 1u);
    EXPECT_EQ(IsDlgButtonChecked(hDlg, kHourly), 0u);
}

TEST_F(DialogTest, MnemonicsFollowTheTextsAtRunTime)
{
    HWND hDlg = Modeless(0);
    SetFocus(Item(hDlg, IDOK));
    Key(hDlg, 'O', "o", RAW_ALT);                   /* the label's letter: the field after it */
    Drain(hDlg);
    EXPECT_EQ(GetFocus(), Item(hDlg, kNotes));
    // The focus is in an edit here; with Alt held the letter is a mnemonic all the same.
    Key(hDlg, 'N', "n", RAW_ALT);
    Drain(hDlg);
    EXPECT_EQ(GetFocus(), Item(hDlg, kName));
    /* Inside an edit a plain letter is typing, not a mnemonic. */
    SendMessage(Item(hDlg, kName), EM_SETSEL, 0, MAKELPARAM(0xFFFF, 0xFFFF));
    // T is the mnemonic of the check box, so a wrong reading of the key would show as a moved
    // focus or a changed check mark.
    Type(hDlg, "t");
    Drain(hDlg);
    EXPECT_EQ(GetFocus(), Item(hDlg, kName));
    EXPECT_EQ(IsDlgButtonChecked(hDlg, kTaxable), 0u);
    /* On a button a plain letter chooses: the check box toggles. */
    SetFocus(Item(hDlg, IDOK));
    Type(hDlg, "t");
    Drain(hDlg);
    EXPECT_EQ(GetFocus(), Item(hDlg, kTaxable));
    EXPECT_EQ(IsDlgButtonChecked(hDlg, kTaxable), 1u);
    /* The same letter twice: the radio button first, then the push button. */
    SetFocus(Item(hDlg, kName));
    // "&Hourly" and "&Help" share the letter. The search starts after the focused control, so from
    // kName it finds kHourly, and from kHourly it goes on to kHelp.
    Key(hDlg, 'H', "h", RAW_ALT);
    Drain(hDlg);
    EXPECT_EQ(GetFocus(), Item(hDlg, kHourly));
    EXPECT_EQ(IsDlgButtonChecked(hDlg, kHourly), 1u);
    Key(hDlg, 'H', "h", RAW_ALT);
    Drain(hDlg);
    // Just one command, because ALLDLG does not log kHourly; the entry comes from the push button.
    ASSERT_EQ(g_commands.size(), 1u);
    EXPECT_EQ(g_commands[0], kHelp);
    /* A label renamed at run time answers to its new letter only. */
    SetDlgItemText(hDlg, kNameLabel, "&Client:");
    SetFocus(Item(hDlg, IDOK));
    // No other control has N as its mnemonic ("N&otes:" answers to O and "Non&e" to E), so the
    // focus must stay on OK.
    Key(hDlg, 'N', "n", RAW_ALT);
    Drain(hDlg);
    EXPECT_EQ(GetFocus(), Item(hDlg, IDOK));
    // "Cancel" has no ampersand and so no mnemonic, which leaves the renamed label as the only
    // match.
    Key(hDlg, 'C', "c", RAW_ALT);
    Drain(hDlg);
    EXPECT_EQ(GetFocus(), Item(hDlg, kName));
}

TEST_F(DialogTest, EnterEscapeAndTheDefaultButton)
{
    HWND hDlg = Modeless(0);
    auto isDefault = [&](int id) {
        // Being the default is part of the button's type, held in the low bits of its style. The
        // dialog manager switches a button between BS_PUSHBUTTON and BS_DEFPUSHBUTTON, so the type
        // is masked out and compared.
        return (GetWindowLong(Item(hDlg, id), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    };
    Key(hDlg, VK_RETURN, "\r");
    Drain(hDlg);
    // The focus is in the edit kName, not on a push button, so Enter goes to the dialog's default,
    // OK.
    ASSERT_EQ(g_commands, (std::vector<WORD>{IDOK}));
    EXPECT_TRUE(isDefault(IDOK));
    /* A focused push button is the default while it has the focus. */
    SetFocus(Item(hDlg, IDCANCEL));
    EXPECT_TRUE(isDefault(IDCANCEL));
    EXPECT_FALSE(isDefault(IDOK));
    Key(hDlg, VK_RETURN, "\r");
    Drain(hDlg);
    EXPECT_EQ(g_commands.back(), IDCANCEL);
    // Once the focus leaves the push buttons, the dialog's own default takes over again.
    SetFocus(Item(hDlg, kName));
    EXPECT_TRUE(isDefault(IDOK));
    EXPECT_FALSE(isDefault(IDCANCEL));
    /* DM_SETDEFID moves the default. */
    SendMessage(hDlg, DM_SETDEFID, kHelp, 0);
    // The id is in the low word only; the high word of the answer says that there is a default.
    EXPECT_EQ(LOWORD(SendMessage(hDlg, DM_GETDEFID, 0, 0)), kHelp);
    EXPECT_TRUE(isDefault(kHelp));
    EXPECT_FALSE(isDefault(IDOK));
    Key(hDlg, VK_RETURN, "\r");
    Drain(hDlg);
    EXPECT_EQ(g_commands.back(), kHelp);
    /* A disabled default does nothing. */
    EnableWindow(Item(hDlg, kHelp), FALSE);
    // The last logged command is already kHelp, so another one could not be told from it by value.
    // The count shows it.
    size_t n = g_commands.size();
    Key(hDlg, VK_RETURN, "\r");
    Drain(hDlg);
    EXPECT_EQ(g_commands.size(), n);
    Key(hDlg, VK_ESCAPE, "\x1b");
    Drain(hDlg);
    EXPECT_EQ(g_commands.back(), IDCANCEL);
    /* Closing from the system menu is Cancel too, and the dialog stays. */
    g_commands.clear();
    SendMessage(hDlg, WM_CLOSE, 0, 0);
    EXPECT_EQ(g_commands, (std::vector<WORD>{IDCANCEL}));
    // ALLDLG logs the command but calls EndDialog only for the id in g_nEndOn, which is -1 here.
    EXPECT_TRUE(IsWindow(hDlg));
}

/* The message-filter hook of the test: records the codes and, like the
** program's help filter, turns F1 inside a dialog box into command 55. */
std::vector<int> g_hookCodes;
HWND g_hwndFrame = 0;
HOOKPROC g_pfnNext = nullptr;
HWND g_hDlgModal = 0;

LRESULT TESTHOOK(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode < 0)
        return DefHookProc(nCode, wParam, lParam, &g_pfnNext);
    // For a message-filter hook lParam points to the message that the modal loop has just taken
    // from the queue.
    MSG* pMsg = reinterpret_cast<MSG*>(lParam);
    g_hookCodes.push_back(nCode);
    if (nCode == MSGF_DIALOGBOX && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_F1) {
        // Both messages are posted, so they are handled after the hook has returned. The second
        // one starts the next stage in MODALDLG, where the message box is opened.
        PostMessage(g_hwndFrame, WM_COMMAND, 55, 0);
        PostMessage(g_hDlgModal, WM_USER + 1, 0, 0);
        // A nonzero result swallows the message, and the dialog never sees the F1. In a message
        // box the code is MSGF_MESSAGEBOX, so the same key falls through to 0.
        return 1;
    }
    return 0;
}

int g_nBoxAnswer = 0;

BOOL MODALDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) {
        /* The user presses F1, then Escape. */
        PlatformRawKey(hDlg, true, VK_F1, "", false, 0);
        PlatformRawKey(hDlg, false, VK_F1, "", false, 0);
        // Set while the dialog is being initialised, before its loop takes the queued F1, so
        // TESTHOOK has a valid target when it posts.
        g_hDlgModal = hDlg;
        (void)lParam;
        return TRUE;
    }
    if (msg == WM_USER + 1) {
        EXPECT_FALSE(IsWindowEnabled(g_hwndFrame));
        /* A message box inside the dialog: F1 there reaches nobody. */
        PlatformRawKey(hDlg, true, VK_F1, "", false, 0);
        PlatformRawKey(hDlg, false, VK_F1, "", false, 0);
        // The keys are queued before the box exists because MessageBox does not return until it is
        // answered; the box's own loop takes them. Enter presses the default, which MB_DEFBUTTON2
        // makes No.
        PlatformRawKey(hDlg, true, VK_RETURN, "\r", false, 0);
        PlatformRawKey(hDlg, false, VK_RETURN, "", false, 0);
        g_nBoxAnswer = MessageBox(hDlg, "Save the changes?", nullptr, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
        // Queued only after the box has gone, so this Escape reaches the dialog, arrives as
        // IDCANCEL and ends it.
        PlatformRawKey(hDlg, true, VK_ESCAPE, "\x1b", false, 0);
        PlatformRawKey(hDlg, false, VK_ESCAPE, "", false, 0);
        return TRUE;
    }
    if (msg == WM_COMMAND && wParam == IDCANCEL) {
        // 77 is no button id, so the test can see that the value given to EndDialog is what the
        // modal call returns.
        EndDialog(hDlg, 77);
        return TRUE;
    }
    return FALSE;
}

TEST_F(DialogTest, ModalLoopDisablesTheOwnerAndPassesTheHook)
{
    g_hwndFrame = Top();
    g_hookCodes.clear();
    g_pfnNext = SetWindowsHook(WH_MSGFILTER, TESTHOOK);
    int r = DialogBoxIndirectParam(0, &kPopup, g_hwndFrame, MODALDLG, 0);
    UnhookWindowsHook(WH_MSGFILTER, TESTHOOK);
    EXPECT_EQ(r, 77);
    EXPECT_EQ(g_nBoxAnswer, IDNO);                  /* Enter chose the default second button */
    EXPECT_TRUE(IsWindowEnabled(g_hwndFrame));
    // Dispatches what is still queued, so that the posted command 55 has been logged before it is
    // counted.
    Drain();
    int n55 = 0;
    for (const Logged& l : Only({WM_COMMAND}))
        n55 += (l.hwnd == g_hwndFrame && l.wParam == 55);
    // F1 was pressed twice, once in the dialog and once in the box. A count of 2 would mean that
    // the box's key was treated like the dialog's.
    EXPECT_EQ(n55, 1);                              /* F1 in the box went nowhere */
    bool bDialogCode = false, bBoxCode = false;
    for (int c : g_hookCodes) {
        bDialogCode |= c == MSGF_DIALOGBOX;
        bBoxCode |= c == MSGF_MESSAGEBOX;
    }
    EXPECT_TRUE(bDialogCode);
    EXPECT_TRUE(bBoxCode);
    /* An owner that was disabled before stays disabled. */
    EnableWindow(g_hwndFrame, FALSE);
    g_pfnNext = SetWindowsHook(WH_MSGFILTER, TESTHOOK);
    DialogBoxIndirectParam(0, &kPopup, g_hwndFrame, MODALDLG, 0);
    UnhookWindowsHook(WH_MSGFILTER, TESTHOOK);
    EXPECT_FALSE(IsWindowEnabled(g_hwndFrame));
}

TEST_F(DialogTest, ModelessChildDialogInADocumentWindowGetsItsKeysThroughTheProgramLoop)
{
    HWND frame = Top(800, 600);
    CLIENTCREATESTRUCT ccs{0, 200};
    HWND client = CreateWindow("MDICLIENT", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 780, 560, frame,
                               static_cast<HMENU>(1), 0, &ccs);
    ASSERT_NE(client, 0);
    HWND child = CreateMDIWindow("Rec", "Client", 0, 10, 10, 600, 400, client, 0, 0);
    ASSERT_NE(child, 0);
    // kChild has WS_CHILD, so the document window becomes the dialog's parent and not merely its
    // owner.
    HWND hDlg = CreateDialogIndirectParam(0, &kChild, child, ALLDLG, 0);
    ASSERT_NE(hDlg, 0);
    EXPECT_EQ(GetParent(hDlg), child);
    HACCEL hAccel = LoadAccelerators(0, "A1");
    ASSERT_NE(hAccel, 0);
    SetFocus(Item(hDlg, kName));
    // Drops what was logged while the windows were created, so only messages caused by the keys
    // are counted.
    g_log.clear();
    auto loop = [&] {
        MSG m;
        // PeekMessage returns FALSE on an empty queue, so the loop ends by itself; GetMessage
        // would wait for more.
        while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
            // The order matters. Accelerators come before the dialog so that F5 reaches the frame
            // although the focus is in the dialog. IsDialogMessage comes before the normal
            // dispatch, or Tab and Enter would go to the edit as plain keys. A message taken by
            // one step must not reach the next, hence each continue.
            if (TranslateMDISysAccel(client, &m))
                continue;
            if (TranslateAccelerator(frame, hAccel, &m))
                continue;
            if (IsDialogMessage(hDlg, &m))
                continue;
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    };
    Key(frame, VK_TAB, "\t");
    loop();
    EXPECT_EQ(GetFocus(), Item(hDlg, kNotes));
    Key(frame, VK_F5);                              /* an accelerator of the frame */
    loop();
    bool bFrameGot60 = false;
    for (const Logged& l : Only({WM_COMMAND}))
        bFrameGot60 |= l.hwnd == frame && l.wParam == 60;
    EXPECT_TRUE(bFrameGot60);
    EXPECT_EQ(GetFocus(), Item(hDlg, kNotes));
    Key(frame, VK_RETURN, "\r");
    loop();
    // The focus is in the multiline edit kNotes, but without ES_WANTRETURN in its style Enter goes
    // to the default button and does not start a new line.
    EXPECT_EQ(g_commands, (std::vector<WORD>{IDOK}));
    /* The dialog gives the focus back to its control when it gets it. */
    SetFocus(frame);
    SetFocus(hDlg);
    // The dialog remembers the control that last had the focus; a fresh start would have chosen
    // kName.
    EXPECT_EQ(GetFocus(), Item(hDlg, kNotes));
}

/* A class of the program that templates name. */
LRESULT CNPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) { return DefWindowProc(hwnd, msg, wParam, lParam); }

BOOL SAMPLEDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) {
        // The value given as the last argument of DialogBoxParam arrives here unchanged.
        EXPECT_EQ(lParam, 1234);
        /* The template's limit holds for the name field. */
        SetDlgItemText(hDlg, IDC_SAMPLE_NAME, std::string(50, 'x').c_str());
        // Text set by the program is cut as well: 50 characters go in and 35 stay.
        EXPECT_EQ(GetWindowTextLength(GetDlgItem(hDlg, IDC_SAMPLE_NAME)), 35);
        char cls[16] = {};
        GetClassName(GetDlgItem(hDlg, IDC_SAMPLE_SWATCH), cls, sizeof cls);
        EXPECT_STREQ(cls, "CN");
        RECT rc{0, 0, 4, 8};
        MapDialogRect(hDlg, &rc);
        // The rectangle of 4 by 8 dialog units comes back in pixels: at least 4 wide and more than
        // 8 high.
        EXPECT_GT(rc.right, 3);
        EXPECT_GT(rc.bottom, 8);
        // Posted, so that the command arrives through the modal loop once initialisation is over.
        PostMessage(hDlg, WM_COMMAND, IDOK, 0);
        return TRUE;
    }
    if (msg == WM_COMMAND && (wParam == IDOK || wParam == IDCANCEL)) {
        EndDialog(hDlg, static_cast<int>(wParam));
        return TRUE;
    }
    return FALSE;
}

TEST_F(DialogTest, TemplateByNameWithAProgramClass)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = CNPROC;
    wc.lpszClassName = "CN";
    // The template names a control of class "CN", so the class must be registered before the
    // dialog is created.
    ASSERT_NE(RegisterClass(&wc), 0);
    HWND owner = Top();
    EXPECT_EQ(DialogBoxParam(0, "sample", owner, SAMPLEDLG, 1234), IDOK);
    // An unknown name gives -1 without running SAMPLEDLG, whose check for 1234 would fail with the
    // 0 passed here.
    EXPECT_EQ(DialogBoxParam(0, "NO-SUCH-DIALOG", owner, SAMPLEDLG, 0), -1);
}

TEST_F(DialogTest, DialogItemNumbers)
{
    HWND hDlg = Modeless(0);
    struct Case {
        const char* text;
        BOOL bSigned;
        // A failed conversion yields 0, so bOk alone tells it from a field that really holds 0.
        // Blanks around the number are accepted; trailing letters, an overflow, or a minus sign
        // when bSigned is FALSE make it fail.
        UINT value;
        BOOL bOk;
    } cases[] = {
        {"42", FALSE, 42, TRUE},     {"  7 ", FALSE, 7, TRUE},  {"abc", FALSE, 0, FALSE},
        {"12x", FALSE, 0, FALSE},    {"-5", FALSE, 0, FALSE},   {"-5", TRUE, static_cast<UINT>(-5), TRUE},
        {"99999999999", FALSE, 0, FALSE}, {"", FALSE, 0, FALSE},
    };
    for (const Case& c : cases) {
        SetDlgItemText(hDlg, kName, c.text);
        // 2 is neither TRUE nor FALSE, so a call that left the flag unwritten would fail the
        // comparison.
        BOOL bOk = 2;
        EXPECT_EQ(GetDlgItemInt(hDlg, kName, &bOk, c.bSigned), c.value) << c.text;
        EXPECT_EQ(bOk, c.bOk) << c.text;
    }
    SetDlgItemInt(hDlg, kName, 305, FALSE);
    EXPECT_EQ(Text(Item(hDlg, kName)), "305");
}

/* Message boxes: the answer, the default caption, Escape. */
struct BoxCase {
    UINT flags;
    WORD vk;
    const char* text;
    int answer;
};
BoxCase g_box;
std::string g_boxCaption;
// When not empty, BOXHOOK saves a picture of the box under this name.
std::string g_boxShot;
HWND g_hwndOther = 0;
int g_nOtherEnabled = -1;      /* IsWindowEnabled(g_hwndOther) while the box was up */

LRESULT BOXHOOK(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode < 0)
        return DefHookProc(nCode, wParam, lParam, &g_pfnNext);
    MSG* pMsg = reinterpret_cast<MSG*>(lParam);
    // The hook runs for each message of the box, and the empty caption marks the first one. A test
    // must clear g_boxCaption before each box, or no keys would be queued for it.
    if (nCode == MSGF_MESSAGEBOX && g_boxCaption.empty()) {
        (void)pMsg;
        HWND box = GetActiveWindow();
        char buf[64] = {};
        GetWindowText(box, buf, sizeof buf);
        g_boxCaption = buf;
        // Can only be asked from here: by the time MessageBox returns, the windows are enabled
        // again.
        if (g_hwndOther)
            g_nOtherEnabled = IsWindowEnabled(g_hwndOther);
        if (!g_boxShot.empty())
            SaveWindowImage(box, g_boxShot.c_str());
        PlatformRawKey(box, true, g_box.vk, g_box.text, false, 0);
        PlatformRawKey(box, false, g_box.vk, "", false, 0);
        /* If the key does nothing, a second one (No) ends the box. */
        PlatformRawKey(box, true, 'N', "n", false, RAW_ALT);
        PlatformRawKey(box, false, 'N', "", false, RAW_ALT);
    }
    return 0;
}

TEST_F(DialogTest, MessageBoxAnswersAndCaption)
{
    const BoxCase cases[] = {
        {MB_OK, VK_RETURN, "\r", IDOK},
        {MB_OK, VK_ESCAPE, "\x1b", IDOK},
        {MB_OKCANCEL | MB_ICONEXCLAMATION, VK_ESCAPE, "\x1b", IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, VK_RETURN, "\r", IDYES},
        {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, VK_RETURN, "\r", IDNO},
        {MB_YESNO, VK_ESCAPE, "\x1b", IDNO},        /* Escape does nothing; Alt+N answers */
        {MB_YESNOCANCEL | MB_ICONQUESTION, 'Y', "y", IDYES},
        {MB_RETRYCANCEL | MB_ICONSTOP, VK_RETURN, "\r", IDRETRY},
    };
    HWND owner = Top();
    for (const BoxCase& c : cases) {
        g_box = c;
        // Arms BOXHOOK again for the next box.
        g_boxCaption.clear();
        g_pfnNext = SetWindowsHook(WH_MSGFILTER, BOXHOOK);
        int r = MessageBox(owner, "Insufficient Global Memory", nullptr, c.flags);
        UnhookWindowsHook(WH_MSGFILTER, BOXHOOK);
        EXPECT_EQ(r, c.answer) << c.flags;
        // The caption passed is null, for which the box uses "Error".
        EXPECT_EQ(g_boxCaption, "Error");
        EXPECT_TRUE(IsWindowEnabled(owner));
    }
    /* A system-modal box disables every window of the program, not only its owner. */
    g_hwndOther = Top(200, 100);
    for (UINT modal : {0u, MB_SYSTEMMODAL}) {
        g_box = {MB_OK | modal, VK_RETURN, "\r", IDOK};
        g_boxCaption.clear();
        // -1 would remain if the hook never ran, and it equals neither expected value.
        g_nOtherEnabled = -1;
        g_pfnNext = SetWindowsHook(WH_MSGFILTER, BOXHOOK);
        EXPECT_EQ(MessageBox(owner, "Cannot create window.", nullptr, MB_OK | modal), IDOK);
        UnhookWindowsHook(WH_MSGFILTER, BOXHOOK);
        EXPECT_EQ(g_nOtherEnabled, modal ? FALSE : TRUE);
        EXPECT_TRUE(IsWindowEnabled(g_hwndOther));
    }
    // Keeps BOXHOOK in a later test from asking about a window of this one.
    g_hwndOther = 0;
}

TEST_F(DialogTest, ScreenshotsOfADialogAndAMessageBox)
{
    HWND owner = Top(900, 600);
    HWND hDlg = Modeless(owner);
    SetDlgItemText(hDlg, kNotes,
                   "Retainer billed quarterly; statements go to the accounts office.\r\nCall before 10 a.m.");
    Drain(hDlg);
    SetActiveWindow(hDlg);
    SetFocus(Item(hDlg, kName));
    // Selects the characters from 0 to 6, "Harper", so the picture shows a partial selection.
    SendMessage(Item(hDlg, kName), EM_SETSEL, 0, MAKELPARAM(0, 6));
    EXPECT_TRUE(GetWindowLong(Item(hDlg, kNotes), GWL_STYLE) & WS_VSCROLL);     /* four lines, room for three */
    std::string path = SaveWindowImage(hDlg, "screens/dialog-all-controls.png");
    // Reading the file back shows that a decodable image was written, not merely that a path was
    // returned.
    EXPECT_FALSE(QImage(QString::fromStdString(path)).isNull());
    SetFocus(Item(hDlg, kRounding));
    SendMessage(Item(hDlg, kRounding), CB_SHOWDROPDOWN, TRUE, 0);
    SaveWindowImage(hDlg, "screens/dialog-combo-open.png");
    SendMessage(Item(hDlg, kRounding), CB_SHOWDROPDOWN, FALSE, 0);
    g_box = {MB_YESNOCANCEL | MB_ICONQUESTION, VK_ESCAPE, "\x1b", IDCANCEL};
    g_boxCaption.clear();
    // Must be set before the box opens, since the picture is taken inside its loop, and is emptied
    // afterwards so that later boxes are not saved.
    g_boxShot = "screens/message-box.png";
    g_pfnNext = SetWindowsHook(WH_MSGFILTER, BOXHOOK);
    MessageBox(owner, "The database has been modified since last\nbackup.  Would you like to backup now?",
               "Cardinex - Warning", MB_YESNOCANCEL | MB_ICONQUESTION);
    UnhookWindowsHook(WH_MSGFILTER, BOXHOOK);
    g_boxShot.clear();
    EXPECT_EQ(g_boxCaption, "Cardinex - Warning");
}

} // namespace

namespace {

TEST_F(DialogTest, DirectoryListsAndTheirSelection)
{
    namespace fs = std::filesystem;
    fs::path root = scratch::freshDirectory();
    fs::create_directories(root / "DATA" / "OLD");
    // NOTES.TXT is there to be left out by the *.ASC pattern.
    for (const char* f : {"CLIENT.ASC", "FORM.ASC", "NOTES.TXT"})
        std::ofstream(root / "DATA" / f) << "x";
    // Listing a directory also makes it the current one, which affects the whole process, so the
    // old state is saved first and restored at the end.
    HANDLE saved = PlatformSaveWorkingDirectory();
    ASSERT_TRUE(PlatformSetDriveRoot('Q', root.c_str()));
    HWND hDlg = Modeless(0);
    // A writable array, because DlgDirList strips the path from it and leaves just the pattern.
    char spec[128] = "Q:\\DATA\\*.ASC";
    ASSERT_TRUE(DlgDirList(hDlg, spec, kList, kNameLabel, DDL_DIRECTORY));
    EXPECT_STREQ(spec, "*.ASC");
    EXPECT_EQ(Text(Item(hDlg, kNameLabel)), "Q:\\DATA");
    std::vector<std::string> names;
    HWND list = Item(hDlg, kList);
    for (int i = 0; i < SendMessage(list, LB_GETCOUNT, 0, 0); ++i) {
        char buf[64];
        SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
        names.push_back(buf);
    }
    // The pattern applies to files only: "[OLD]" is listed although it does not match *.ASC.
    // Directories come in brackets ahead of the files.
    EXPECT_EQ(names, (std::vector<std::string>{"[..]", "[OLD]", "CLIENT.ASC", "FORM.ASC"}));
    char sel[128];
    SendMessage(list, LB_SETCURSEL, 1, 0);
    // The result tells the kind of entry, not success: TRUE for a directory or drive, FALSE for a
    // file. "[OLD]" becomes "OLD\", ready for a file name or pattern to be appended.
    EXPECT_TRUE(DlgDirSelect(hDlg, sel, kList));
    EXPECT_STREQ(sel, "OLD\\");
    SendMessage(list, LB_SETCURSEL, 3, 0);
    EXPECT_FALSE(DlgDirSelect(hDlg, sel, kList));
    EXPECT_STREQ(sel, "FORM.ASC");
    /* Drives are listed as [-q-] and selected as "q:". */
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    // DDL_EXCLUSIVE leaves out ordinary files, so the list holds drives alone.
    SendMessage(list, LB_DIR, DDL_DRIVES | DDL_EXCLUSIVE, reinterpret_cast<LPARAM>("*.*"));
    // 0xFFFF is -1 as a 16-bit index and makes the search start at the top. A miss returns a
    // negative value, which the assertion catches before it is used as a selection.
    LRESULT q = SendMessage(list, LB_FINDSTRINGEXACT, 0xFFFF, reinterpret_cast<LPARAM>("[-q-]"));
    ASSERT_GE(q, 0);
    SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(q), 0);
    EXPECT_TRUE(DlgDirSelect(hDlg, sel, kList));
    EXPECT_STREQ(sel, "q:");
    /* A directory that is not there changes nothing. */
    char missing[128] = "Q:\\NOWHERE\\*.*";
    EXPECT_FALSE(DlgDirList(hDlg, missing, kList, kNameLabel, DDL_DIRECTORY));
    // The label still shows the directory listed earlier, so the failed call has not touched it.
    EXPECT_EQ(Text(Item(hDlg, kNameLabel)), "Q:\\DATA");
    // A null root takes the drive Q away again, so that later tests do not find it.
    PlatformSetDriveRoot('Q', nullptr);
    if (saved)
        PlatformRestoreWorkingDirectory(saved);
}

} // namespace
