/*
** The shell's subclass procedures, the edit-menu answers and the generic
** report dialog, on real controls with real input.
*/
#include "tests/support/controls_test.h"
#include "platform/core/keys.h"
#include "platform/core/message_box.h"
#include "resources/app.h"
#include "kit/dialogs.h"
#include "kit/globals.h"
#include "kit/help.h"
#include "kit/private_messages.h"
#include "kit/subclass.h"

using namespace cx::platform;

namespace {

/* The procedure the subclass replaced: it records what reaches the
** control itself, then hands on to the control's class procedure. */
LONG g_lClassProc = 0;
std::vector<UINT> g_reached;

LRESULT SPYPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Key presses are stored with 0x10000 added, so a virtual key cannot be mistaken for a message
    // number: VK_DELETE, 0x2E, is stored as 0x1002E, while WM_CHAR is stored as plain 0x102.
    if (msg == WM_KEYDOWN || msg == WM_CHAR || msg == WM_RBUTTONDOWN || msg == WM_LBUTTONDOWN)
        g_reached.push_back(msg == WM_KEYDOWN ? 0x10000u | wParam : msg);
    // The control still has to do its own work, so every message goes on to the procedure that
    // SetWindowLong handed back when the test put the subclass in place.
    return CallWindowProc(g_lClassProc, hwnd, msg, wParam, lParam);
}

class SubclassTest : public ControlsTest {
protected:
    HWND owner = 0, view = 0, list = 0;
    // The owner's answer to PM_QUERYSELECTION. The hook reads it at the time of each message, so a
    // test can change it after Make.
    int nSelectionAnswer = 0;
    // The view's answer to keyboard messages; a nonzero one means that the view has taken the key.
    LRESULT viewKeyAnswer = 0;

    void SetUp() override
    {
        ControlsTest::SetUp();
        CxRegisterAppResources();
        g_reached.clear();
    }
    /* owner > view > list; the list subclassed with pfn over SPYPROC. */
    void Make(WNDPROC pfn, DWORD listStyle = LBS_OWNERDRAWFIXED | LBS_EXTENDEDSEL | LBS_NOTIFY)
    {
        owner = Top();
        view = Control("Rec", "", 0, 0, 0, 300, 200, owner, 5);
        // Installed before the list exists, because an owner-drawn list asks its parent for
        // WM_MEASUREITEM while it is being created.
        g_recHook = [this](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT* pr) {
            // The subclass procedure asks the list's parent which procedure it replaced. Answering
            // with SPYPROC instead of the true one puts the spy in the chain: pfn, then SPYPROC,
            // then g_lClassProc.
            if (hwnd == view && msg == PM_GETOLDPROC) {
                *pr = WndProcId(SPYPROC);
                return true;
            }
            if (hwnd == owner && msg == PM_QUERYSELECTION) {
                *pr = nSelectionAnswer;
                return true;
            }
            // The range takes in WM_KEYDOWN, WM_KEYUP and WM_CHAR, which are 0x100 to 0x102.
            if (hwnd == view && msg >= WM_KEYDOWN && msg <= WM_CHAR) {
                *pr = viewKeyAnswer;
                return true;
            }
            if (msg == WM_MEASUREITEM || msg == WM_DRAWITEM) {
                *pr = TRUE;
                return true;
            }
            return false;
        };
        list = Control(kListboxClass, "", listStyle, 0, 0, 200, 150, view, 1);
        // The default style is owner-drawn without LBS_HASSTRINGS, so the list keeps i itself as
        // the item's data and does not read it as a string pointer.
        for (int i = 0; i < 5; ++i)
            SendMessage(list, LB_ADDSTRING, 0, i);
        // The value returned is the list class's own procedure, which SPYPROC needs from the next
        // message on.
        g_lClassProc = SetWindowLong(list, GWL_WNDPROC, WndProcId(pfn));
        SetFocus(list);
        Drain();
        // Creation, filling and the focus change have left entries of their own; dropping them
        // lets the tests count from zero.
        g_log.clear();
        g_reached.clear();
    }
    int Posted62() const
    {
        int n = 0;
        for (const Logged& l : g_log)
            n += l.hwnd == owner && l.msg == WM_COMMAND && l.wParam == 62;
        return n;
    }
    // The argument is either a message number or 0x10000 with a virtual key, in the form SPYPROC
    // stores.
    bool Reached(UINT what) const
    {
        for (UINT r : g_reached)
            if (r == what)
                return true;
        return false;
    }
};

TEST_F(SubclassTest, ListDeleteWithAndWithoutASelection)
{
    Make(LISTSUBCLASSWNDPROC);
    nSelectionAnswer = 0;                   /* nothing selected */
    // The key goes in at the top-level window and comes to the list because Make gave the list the
    // focus.
    Key(owner, VK_DELETE);
    Drain();
    EXPECT_EQ(Posted62(), 0);
    EXPECT_FALSE(Reached(0x10000u | VK_DELETE));
    nSelectionAnswer = 1;
    Key(owner, VK_DELETE);
    Drain();
    // The log is not cleared between the two presses, so a total of 1 also confirms that the first
    // press added nothing.
    EXPECT_EQ(Posted62(), 1);
    EXPECT_FALSE(Reached(0x10000u | VK_DELETE));
}

TEST_F(SubclassTest, ListEnterIsADoubleClickAndPlainMovesAreListClicks)
{
    Make(LISTSUBCLASSWNDPROC);
    Key(owner, VK_RETURN, "\r");
    Drain();
    // In this message layout the high word of lParam carries the notification code, so Enter must
    // show up at the view as a WM_COMMAND with LBN_DBLCLK there.
    int nDbl = 0;
    for (const Logged& l : Only({WM_COMMAND}))
        nDbl += l.hwnd == view && HIWORD(l.lParam) == LBN_DBLCLK;
    EXPECT_EQ(nDbl, 1);
    // The totals run on from Make: 1 after the plain Down, still 1 after the three inputs with
    // Shift or Control, and 2 after the plain click.
    auto clicks = [&] { return static_cast<int>(Only({PM_LISTCLICK}).size()); };
    Key(owner, VK_DOWN);
    Drain();
    EXPECT_EQ(clicks(), 1);
    EXPECT_TRUE(Reached(0x10000u | VK_DOWN));   /* and the list still moves */
    Key(owner, VK_DOWN, "", RAW_SHIFT);
    Key(owner, VK_DOWN, "", RAW_CONTROL);
    Click(list, 10, 5, RAW_CONTROL);
    Drain();
    EXPECT_EQ(clicks(), 1);
    Click(list, 10, 40);                        /* elsewhere: not a double click */
    Drain();
    EXPECT_EQ(clicks(), 2);
    /* A key the list view takes goes no further. */
    viewKeyAnswer = 1;
    g_reached.clear();
    Key(owner, VK_UP);
    Drain();
    EXPECT_FALSE(Reached(0x10000u | VK_UP));
}

TEST_F(SubclassTest, DragListSwallowsTheRightPress)
{
    Make(DRAGSUBCLASSWNDPROC);
    POINT pt{20, 30};
    // Raw mouse input takes screen coordinates, while the message to the view gives them relative
    // to the list, so x must come back as 20.
    ClientToScreen(list, &pt);
    PlatformRawMouse(owner, WM_RBUTTONDOWN, pt, RAW_RBUTTON);
    PlatformRawMouse(owner, WM_RBUTTONUP, pt, 0);
    Drain();
    // The view receives the press in place of the list, with the list's handle in wParam to tell
    // where it happened.
    auto presses = Only({PM_RBUTTONDOWN});
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_EQ(presses[0].hwnd, view);
    EXPECT_EQ(presses[0].wParam, list);
    EXPECT_EQ(static_cast<SHORT>(LOWORD(presses[0].lParam)), 20);
    EXPECT_FALSE(Reached(WM_RBUTTONDOWN));
}

TEST_F(SubclassTest, KeySubclassLetsTheParentSwallow)
{
    Make(KEYSUBCLASSWNDPROC);
    viewKeyAnswer = 1;
    // One typed letter makes both a WM_KEYDOWN and a WM_CHAR. An empty record shows that neither
    // got past the view's nonzero answer.
    Type(owner, "a");
    Drain();
    EXPECT_TRUE(g_reached.empty());
    viewKeyAnswer = 0;
    Type(owner, "a");
    Drain();
    EXPECT_TRUE(Reached(WM_CHAR));
}

TEST_F(SubclassTest, NoFocusButtonGivesTheFocusBack)
{
    owner = Top();
    HWND edit = Control(kEditClass, "", WS_BORDER, 10, 10, 100, 24, owner, 3);
    HWND button = Control(kButtonClass, "Next", BS_PUSHBUTTON, 10, 50, 80, 24, owner, 6);
    // The edit and the button share one parent, so the hook answers without looking at the window.
    g_recHook = [](HWND, UINT msg, WPARAM, LPARAM, LRESULT* pr) {
        if (msg == PM_GETOLDPROC) {
            *pr = WndProcId(SPYPROC);
            return true;
        }
        return false;
    };
    g_lClassProc = SetWindowLong(button, GWL_WNDPROC, WndProcId(KEYSNOFOCUSWNDPROC));
    // The edit must hold the focus before the click, since it is the window the button has to give
    // it back to.
    SetFocus(edit);
    g_log.clear();
    Click(button, 5, 5);
    Drain();
    // Returning the focus must not cost the click: the button still notifies its parent exactly
    // once.
    EXPECT_EQ(Notifications(BN_CLICKED), 1);
    EXPECT_EQ(GetFocus(), edit);
    /* When that window is gone, the parent gets the focus. */
    SetFocus(0);
    Click(button, 5, 5);
    Drain();
    EXPECT_EQ(GetFocus(), owner);
}

// The procedure the hosted dialog names as the replaced one; the test sets it to SPYPROC.
LONG g_lDlgOld = 0;

BOOL HOSTEDDLG(HWND, UINT msg, WPARAM, LPARAM)
{
    // Unlike the view's hook, which returns the procedure as the result, a dialog puts it in
    // OldDlgSubClassProc and returns TRUE to say that it did.
    if (msg == PM_GETOLDPROC) {
        OldDlgSubClassProc = g_lDlgOld;
        return TRUE;
    }
    // A mark of its own, apart from the spy's 0x10000 entries, so the test can tell the dialog's
    // sight of a key from the list's.
    if (msg == WM_KEYDOWN)
        g_reached.push_back(0x20000u);
    return FALSE;
}

TEST_F(SubclassTest, DialogListDeletePostsToTheDialogWindow)
{
    owner = Top();
    g_recHook = [this](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT* pr) {
        if (hwnd == owner && msg == PM_QUERYSELECTION) {
            *pr = 1;
            return true;
        }
        return false;
    };
    static const ResControl kList[] = {
        {"Listbox", "", 227, 4, 4, 80, 60, WS_VISIBLE | WS_TABSTOP | LBS_NOTIFY | WS_VSCROLL, 0, 0}};
    ResDialog t{};
    t.name = "HOSTED";
    t.style = WS_CHILD | WS_VISIBLE;
    t.cx = 100;
    t.cy = 80;
    // The zeroed template leaves its string pointers null; these are made empty strings instead.
    t.caption = t.fontFace = t.menu = t.className = "";
    t.controls = kList;
    t.nControls = 1;
    HWND hDlg = CreateDialogIndirectParam(0, &t, owner, HOSTEDDLG, 0);
    ASSERT_NE(hDlg, 0);
    HWND hList = GetDlgItem(hDlg, 227);
    SendMessage(hList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("one"));
    g_lClassProc = SetWindowLong(hList, GWL_WNDPROC, WndProcId(DLGKEYSUBCLASSWNDPROC));
    // Set before SetFocus, which sends the list a message through the new subclass.
    g_lDlgOld = WndProcId(SPYPROC);
    SetFocus(hList);
    g_log.clear();
    g_reached.clear();
    // Sent straight to the list, past the input queue, so only the subclass decides who sees the
    // key.
    SendMessage(hList, WM_KEYDOWN, VK_DELETE, 0);
    Drain();
    EXPECT_EQ(Posted62(), 1);
    EXPECT_TRUE(Reached(0x20000u));                 /* the dialog saw the key */
    EXPECT_TRUE(Reached(0x10000u | VK_DELETE));     /* and so did the list */
}

TEST_F(SubclassTest, EditMenuAnswersFollowTheFocusedEdit)
{
    owner = Top();
    HWND edit = Control(kEditClass, "", WS_BORDER | ES_AUTOHSCROLL, 10, 10, 100, 24, owner, 3);
    HWND button = Control(kButtonClass, "B", BS_PUSHBUTTON, 10, 50, 80, 24, owner, 6);
    SetFocus(edit);
    EXPECT_EQ(CutCopyPasteUndo(PM_QUERYPASTE), 1);
    EXPECT_EQ(CutCopyPasteUndo(PM_QUERYCUT), 0);
    EXPECT_EQ(CutCopyPasteUndo(PM_QUERYUNDO), 0);
    Type(owner, "abc");
    Drain();
    // The low word of lParam is the start and the high word the end, so 0 and 2 select "ab". Cut
    // needs such a selection, while undo needs only the typing before it.
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 2));
    EXPECT_EQ(CutCopyPasteUndo(PM_QUERYCUT), 1);
    EXPECT_EQ(CutCopyPasteUndo(PM_QUERYUNDO), 1);
    SetFocus(button);
    EXPECT_EQ(CutCopyPasteUndo(PM_QUERYPASTE), 0);
}

/* A module of our own with a template named by a string. */
const ResString kStrings[] = {{900, 6, "REPORT"}};
const ResControl kReportControls[] = {
    {"Button", "OK", IDOK, 4, 4, 40, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 0}};
const ResDialog kReport[] = {{"REPORT", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 60, 30, "Report", "", 0, "", "",
                              kReportControls, 1}};
// The dialog is found in two steps: string 900 gives the name "REPORT", six characters long, and
// the name finds the template. An id such as 901 fails at the first step.
const ResourceModule kModule = {"test", kStrings, 1, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, kReport, 1};

BOOL REPORTDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) {
        hwndModalDLG = hDlg;
        EXPECT_EQ(lParam, 5);
        // Posted rather than sent, so the dialog finishes its setup and enters its modal loop
        // before OK closes it.
        PostMessage(hDlg, WM_COMMAND, IDOK, 0);
        return TRUE;
    }
    if (msg == WM_COMMAND && wParam == IDOK) {
        // This wipes out the outer dialog's handle as well, so the test can only find it again if
        // the loading function has put it back.
        hwndModalDLG = 0;
        EndDialog(hDlg, 1);
        return TRUE;
    }
    return FALSE;
}

TEST_F(SubclassTest, ReportDialogRecordsAndReleasesTheSelections)
{
    // The module setting outlives the test, so the earlier one is kept and put back at the end.
    const ResourceModule* before = PlatformSetResourceModule(&kModule);
    owner = Top();
    std::vector<WPARAM> selections;
    g_recHook = [&](HWND hwnd, UINT msg, WPARAM wParam, LPARAM, LRESULT* pr) {
        if (hwnd == owner && msg == PM_SELECTIONS) {
            selections.push_back(wParam);
            *pr = wParam == 0 ? 42 : 0;
            return true;
        }
        return false;
    };
    /* An outer modal dialog is shown: the inner one must not clear it. */
    HWND outer = Top(100, 100);
    hwndModalDLG = outer;
    // The owner is told 1 before the dialog and 0 after it. The result is the owner's answer to
    // the 0, which is 42, and not the 1 that the dialog passed to EndDialog.
    EXPECT_EQ(LoadGenericReportDialog(owner, 900, REPORTDLG, 5), 42);
    EXPECT_EQ(selections, (std::vector<WPARAM>{1, 0}));
    EXPECT_EQ(hwndModalDLG, outer);
    EXPECT_EQ(LoadGenericParamDialog(owner, 901, REPORTDLG, 5), -1);   /* no such string */
    hwndModalDLG = 0;
    PlatformSetResourceModule(before);
}

BOOL HELPDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM)
{
    // The keys only wait in the queue here; the modal loop takes them once this message has
    // returned.
    if (msg == WM_INITDIALOG) {
        /* The user presses F1, then Escape. */
        PlatformRawKey(hDlg, true, VK_F1, "", false, 0);
        PlatformRawKey(hDlg, false, VK_F1, "", false, 0);
        PlatformRawKey(hDlg, true, VK_ESCAPE, "\x1b", false, 0);
        PlatformRawKey(hDlg, false, VK_ESCAPE, "", false, 0);
        return TRUE;
    }
    if (msg == WM_COMMAND && (wParam == IDOK || wParam == IDCANCEL)) {
        EndDialog(hDlg, static_cast<int>(wParam));
        return TRUE;
    }
    return FALSE;
}

TEST_F(SubclassTest, F1InAModalDialogBecomesThePostedHelpCommand)
{
    const ResourceModule* before = PlatformSetResourceModule(&kModule);
    hwndFrame = Top();
    // A WH_MSGFILTER hook sees the messages a modal dialog's loop has fetched before they are
    // dispatched, so it must be in place before the dialog starts. The earlier hook is kept in
    // lpfnWindowsHook.
    lpfnWindowsHook = SetWindowsHook(WH_MSGFILTER, HELPMESSAGEFILTER);
    // IDCANCEL shows that Escape still closed the dialog after the filter had dealt with F1.
    EXPECT_EQ(LoadGenericDialog(hwndFrame, 900, HELPDLG), IDCANCEL);
    UnhookWindowsHook(WH_MSGFILTER, HELPMESSAGEFILTER);
    /* The dialog's loop handed the posted command to the frame meanwhile. */
    Drain();
    int n55 = 0;
    for (const Logged& l : Only({WM_COMMAND}))
        n55 += l.hwnd == hwndFrame && l.wParam == 55;
    // Exactly one, although F1 gave both a press and a release.
    EXPECT_EQ(n55, 1);
    hwndFrame = 0;
    PlatformSetResourceModule(before);
}

} // namespace
