/*
** The billing window and its drawers inside the started program, over a
** real office: the launch pad's Files item, an empty drawer that stays
** closed, a drawer window opened once and forgotten when it closes, and the
** Work Forms drawer's commands on its front folder (open, delete, remove
** the invoice in process, sort, columns) with real keys and dialogs.
*/
#include "tests/billing/drawers_fixture.h"

#include "billing/billing_window.h"
#include "billing/invoice_state.h"
#include "kit/column_layout.h"
#include "kit/commands.h"
#include "kit/drawer_window.h"
#include "kit/drawing.h"
#include "kit/globals.h"
#include "navigators/file_cabinet.h"
#include "kit/mdichild.h"
#include "platform/controls.h"
#include "platform/memory.h"
#include "store/selection.h"
#include "platform/keys.h"
#include "platform/menu.h"
#include "platform/mdi.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "resources/ids/app.h"
#include "store/access.h"
#include "store/keylist.h"
#include "tests/support/dialog_script.h"
#include "tests/support/input.h"
#include "tests/masters/records_fixture.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Drawers = DrawerWindowTest;
using Names = std::vector<std::string>;

/* Where a drawer front of the cabinet stands, and where it stands while
** its drawer is closed. */
POINT FrontAt(HWND hwndCabinet, int n)
{
    RECT rc;
    // Fronts count from 0 and their control ids from 1, so front 2 is control 3. The screen
    // position is turned into cabinet coordinates, the ones ClosedFrontAt answers in.
    GetWindowRect(GetDlgItem(hwndCabinet, n + 1), &rc);
    POINT pt = {rc.left, rc.top};
    ScreenToClient(hwndCabinet, &pt);
    return pt;
}
POINT ClosedFrontAt(HWND hwndCabinet, int n)
{
    RECT rc;
    GetClientRect(hwndCabinet, &rc);
    POINT apt[CABINET_POINTS];
    // Scaled to the cabinet's present client size, so the expected place holds at whatever size
    // the window was given.
    CabinetScalePoints(rc.right, rc.bottom, apt);
    RECT rcFront;
    CabinetFrontRect(apt, n, FALSE, &rcFront);
    return {rcFront.left, rcFront.top};
}
bool operator==(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }

TEST_F(Drawers, FilesOpensTheBillingWindowAndAnEmptyDrawerStaysClosed)
{
    HWND hwndBilling = OpenBilling();
    ASSERT_TRUE(hwndBilling);
    EXPECT_EQ(GetActiveMDIChild(), hwndBilling);
    /* A second Files brings the same window forward. */
    Key('2', false, true);
    // OpenBilling presses the key once more and returns the first billing window in z-order. A
    // newly made MDI child would stand on top and be found instead of the old one.
    EXPECT_EQ(OpenBilling(), hwndBilling);

    TakeBoxTexts();
    // Boxes from the start of the program must not count, as the next check wants exactly one.
    boxes.shown.clear();
    EXPECT_EQ(OpenDrawer(DRAWERNO_PAID), 0);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "No Paid Invoices on file.");
    EXPECT_EQ(boxes.shown[0].caption, "Message");
    // A refused drawer leaves no window behind in its global.
    EXPECT_EQ(hwndPaid, 0);
    EXPECT_EQ(OpenDrawer(DRAWERNO_UNPAID), 0);
    // The Paid box is still in the record, so the newest one is looked at.
    EXPECT_EQ(boxes.shown.back().text, "No Unpaid Invoices on file.");
}

TEST_F(Drawers, TheLaunchPadCabinetAndFolderLeadToTheDeleteOfAForm)
{
    // Two forms for the first client and one for Baker: the first delete leaves the folder
    // standing, the second empties it and Baker has to take its place.
    std::vector<LONG> forms = FileForms(2);
    FileFormsOf("Baker", 1);
    HWND hwndBilling = OpenBilling();
    ASSERT_TRUE(hwndBilling);
    HWND hwndCabinet = GetDlgItem(hwndBilling, IDC_CABINET);
    ASSERT_TRUE(hwndCabinet);

    /* The Paid Invoices front (two down from the first) has nothing. */
    Key(VK_DOWN);
    Key(VK_DOWN);
    boxes.shown.clear();
    Key(VK_RETURN);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "No Paid Invoices on file.");
    EXPECT_TRUE(FrontAt(hwndCabinet, 2) == ClosedFrontAt(hwndCabinet, 2));

    /* The Work Forms front opens its drawer on Acme's folder. */
    SetFocus(GetDlgItem(hwndCabinet, 1));
    Key(VK_RETURN);
    ASSERT_TRUE(hwndWips);
    EXPECT_EQ(GetActiveMDIChild(), hwndWips);
    EXPECT_FALSE(FrontAt(hwndCabinet, 0) == ClosedFrontAt(hwndCabinet, 0));
    HWND hwndList = FrontList(hwndWips);
    ASSERT_EQ(SendMessage(hwndList, LB_GETCOUNT, 0, 0), 2);
    Shot("drawers-workforms.png");

    /* A click on the first form and the Delete key. */
    Click(hwndList, 20, 4);
    ASSERT_EQ(SendMessage(hwndList, LB_GETSELCOUNT, 0, 0), 1);
    // Armed before the key, because the modal prompt runs inside the Key call and nothing after it
    // would execute until the prompt is answered.
    ArmScript({[](HWND hDlg) { ClickAt(GetDlgItem(hDlg, IDOK), 5, 5); }});
    Key(VK_DELETE);
    // No step left over proves that the prompt really came and was answered.
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_EQ(FormsOf(kClient).size(), 1u);
    EXPECT_EQ(SendMessage(hwndList, LB_GETCOUNT, 0, 0), 1);
    // The row that moved up must not inherit the selection, or a second Delete would take it
    // without a click.
    EXPECT_EQ(SendMessage(hwndList, LB_GETSELCOUNT, 0, 0), 0);

    /* The last one takes the folder: Baker's comes to the front. */
    Click(hwndList, 20, 4);
    ArmScript({[](HWND hDlg) { ClickAt(GetDlgItem(hDlg, IDOK), 5, 5); }});
    Key(VK_DELETE);
    EXPECT_EQ(FolderNamesNow(), (Names{"Baker"}));
    // The count was 1 before the delete as well, so the folder names checked above are what show
    // that this row is Baker's. The same list window serves the new front folder.
    EXPECT_EQ(SendMessage(hwndList, LB_GETCOUNT, 0, 0), 1);

    /* Closing the drawer window draws the drawer closed again. */
    SendMessage(hwndMDIClient, WM_MDIDESTROY, hwndWips, 0);
    // The billing window learns of the closing through a message, so the global and the drawn
    // front are checked only after the queue has run.
    Drain();
    EXPECT_EQ(hwndWips, 0);
    EXPECT_TRUE(FrontAt(hwndCabinet, 0) == ClosedFrontAt(hwndCabinet, 0));
}

TEST_F(Drawers, ADrawerWindowOpensOnceAndIsForgottenWhenItCloses)
{
    FileForms(1);
    OpenBilling();
    HWND hwndDrawer = OpenDrawer(DRAWERNO_WORKFORMS);
    ASSERT_TRUE(hwndDrawer);
    EXPECT_EQ(hwndWips, hwndDrawer);
    EXPECT_EQ(WindowTitle(hwndDrawer), "Work Forms");
    EXPECT_EQ(DrawerType(hwndDrawer), DRAWERTYPE_WORKFORMS);
    // The drawer window answers WM_USER with its type, the same value DrawerType gives.
    EXPECT_EQ(SendMessage(hwndDrawer, WM_USER, 0, 0), DRAWERTYPE_WORKFORMS);
    EXPECT_TRUE(DrawerFolderWindow(hwndDrawer));
    // Asking again returns the open window instead of making another.
    EXPECT_EQ(OpenDrawer(DRAWERNO_WORKFORMS), hwndDrawer);

    /* Closed while the billing window is open: the billing window clears
    ** the global once it hears of it. */
    SendMessage(hwndMDIClient, WM_MDIDESTROY, hwndDrawer, 0);
    Drain();
    EXPECT_EQ(hwndWips, 0);

    /* Without the billing window the drawer clears it itself. */
    hwndDrawer = OpenDrawer(DRAWERNO_WORKFORMS);
    ASSERT_TRUE(hwndDrawer);
    SendMessage(hwndMDIClient, WM_MDIDESTROY, BillingWindow(), 0);
    Drain();
    // Closing the billing window leaves the drawer open and its global set.
    EXPECT_EQ(hwndWips, hwndDrawer);
    SendMessage(hwndMDIClient, WM_MDIDESTROY, hwndDrawer, 0);
    // No Drain comes before this check: the global has to be 0 as soon as the destroy message
    // returns.
    EXPECT_EQ(hwndWips, 0);
}

TEST_F(Drawers, DeletingTheLastWorkFormsRemovesTheFolderFromTheDrawer)
{
    FileForms(2);
    FileFormsOf("Baker", 1);
    OpenBilling();
    HWND hwndDrawer = OpenDrawer(DRAWERNO_WORKFORMS);
    ASSERT_TRUE(hwndDrawer);
    HWND hwndList = FrontList(hwndDrawer);
    ASSERT_EQ(SendMessage(hwndList, LB_GETCOUNT, 0, 0), 2);
    // Index -1 makes LB_SETSEL select every row of a multiple-selection list box.
    SendMessage(hwndList, LB_SETSEL, TRUE, -1);

    ArmScript({[](HWND hDlg) { ClickAt(GetDlgItem(hDlg, IDOK), 5, 5); }});
    Command(IDM_DELETE);
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_EQ(FolderNamesNow(), (Names{"Baker"}));

    /* "Delete" with nothing selected asks nothing. */
    bool bAsked = false;
    ArmScript({[&bAsked](HWND hDlg) {
        // The step may be handed the frame when no dialog is up, so only another window counts as
        // a question. Escape closes such a prompt, which would otherwise hold up the test.
        bAsked = hDlg != hwndFrame;
        if (bAsked)
            PressKey(hDlg, VK_ESCAPE);
    }});
    Command(IDM_DELETE);
    // The step refers to bAsked and is taken away before it can run in a later command.
    ArmScript({});
    EXPECT_FALSE(bAsked);
    EXPECT_EQ(FolderNamesNow(), (Names{"Baker"}));
}

TEST_F(Drawers, CancellingTheDeletePromptKeepsTheFormsAndForgetsTheMarks)
{
    FileForms(2);
    OpenBilling();
    HWND hwndDrawer = OpenDrawer(DRAWERNO_WORKFORMS);
    HWND hwndList = FrontList(hwndDrawer);
    SendMessage(hwndList, LB_SETSEL, TRUE, 0);
    ArmScript({[](HWND hDlg) { PressKey(hDlg, VK_ESCAPE); }});
    Command(IDM_DELETE);
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_EQ(FormsOf(kClient).size(), 2u);
    // The prompt was cancelled but the row had been selected for it. A mark left in the store's
    // list would be picked up by the next command that works on marked forms.
    EXPECT_EQ(dbv_EnumStartSelections(LT_WIPFORMS), 0);
}

TEST_F(Drawers, OpenShowsTheSelectedFormAndTheOtherCommandsStartTheirWindows)
{
    FileForms(2);
    OpenBilling();
    HWND hwndDrawer = OpenDrawer(DRAWERNO_WORKFORMS);
    ASSERT_TRUE(hwndDrawer);
    Click(FrontList(hwndDrawer), 20, 4);
    // The two leading spaces belong to the dialog's caption.
    EXPECT_EQ(CaptionOfDialogOf(IDM_OPEN), "  Time");
    /* Nothing stays marked behind the list box's back. */
    EXPECT_EQ(dbv_EnumStartSelections(LT_WIPFORMS), 0);

    /* Automatic invoicing runs its dialog from the drawer. */
    EXPECT_EQ(CaptionOfDialogOf(IDM_AUTOINVOICE), "Automatic Invoicing");

    Command(IDM_NEW);
    char szClass[8] = {};
    // New opens an MDI child and no modal dialog, so it is recognised by the class of the active
    // child and not by CaptionOfDialogOf.
    GetClassName(GetActiveMDIChild(), szClass, sizeof szClass);
    EXPECT_STREQ(szClass, "CJ");
}

TEST_F(Drawers, OpenOnAFolderInProcessReopensItsInvoiceWindow)
{
    std::vector<LONG> forms = FileForms(2);
    // One form goes into an item and one stays in the folder, so the drawer still has a row to
    // show.
    MakeItem(0, "Audit", 6000, forms[0]);
    StoreInvoiceInProcess();
    OpenBilling();
    HWND hwndDrawer = OpenDrawer(DRAWERNO_WORKFORMS);
    ASSERT_TRUE(hwndDrawer);
    // Nothing is selected in the list: for a folder in process the command goes by the folder's
    // state, not by a chosen form.
    Command(IDM_OPEN);
    HWND hwndInvoice = ActiveInvoice();
    ASSERT_TRUE(hwndInvoice);
    EXPECT_EQ(WindowTitle(hwndInvoice), "Invoice - Acme");
    EXPECT_EQ(ItemDescriptions(), (Names{"Audit"}));
}

TEST_F(Drawers, RemovingTheInvoiceInProcessAsksAndReturnsEveryForm)
{
    std::vector<LONG> forms = FileForms(3);
    MakeItem(0, "Audit", 6000, forms[0]);
    MakeItem(1, "Review", 6100, forms[1]);
    StoreInvoiceInProcess();
    OpenBilling();
    HWND hwndDrawer = OpenDrawer(DRAWERNO_WORKFORMS);
    ASSERT_TRUE(hwndDrawer);
    // Three forms were filed and two went into items, which leaves one in the drawer.
    ASSERT_EQ(FormsOf(kClient).size(), 1u);

    /* No keeps it all. */
    TakeBoxTexts();
    // The answer is set before the command, since the message box is answered while the command
    // runs.
    boxes.answers = {IDNO};
    Command(IDM_DELETE);
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.shown.back().caption, "Warning");
    EXPECT_EQ(TakeBoxTexts(), (Names{"Are you sure you want to remove the \ninvoice in process for Acme?"}));
    EXPECT_EQ(ItemDescriptions().size(), 2u);

    boxes.answers = {IDYES};
    Command(IDM_DELETE);
    // One box only: the question, with no further message after the removal.
    EXPECT_EQ(TakeBoxTexts().size(), 1u);
    std::vector<LONG> back = FormsOf(kClient);
    // Forms may come back in another order than they were filed. The comparison also relies on the
    // filed addresses being ascending, since forms itself is not sorted.
    std::sort(back.begin(), back.end());
    EXPECT_EQ(back, forms);
    EXPECT_TRUE(ItemDescriptions().empty());
    EXPECT_FALSE(ReadInvoiceInProcess().bFound);
    // The folder survives because it has forms again; just its in-process flag is gone.
    EXPECT_EQ(FolderFlagsOf(), 0);
}

TEST_F(Drawers, RemovingDoesNothingWhileTheInvoiceWindowIsOpen)
{
    std::vector<LONG> forms = FileForms(2);
    MakeItem(0, "Audit", 6000, forms[0]);
    StoreInvoiceInProcess();
    OpenBilling();
    HWND hwndDrawer = OpenDrawer(DRAWERNO_WORKFORMS);
    Command(IDM_MAKEINVOICE);
    ASSERT_TRUE(ActiveInvoice());
    // Making the invoice brought its window to the front. The drawer has to be active again, or
    // Delete would not be the drawer's command.
    SendMessage(hwndMDIClient, WM_MDIACTIVATE, hwndDrawer, 0);
    Drain();
    TakeBoxTexts();
    // Yes is prepared on purpose: if the question did appear, the invoice would be removed and the
    // item check below would fail too.
    boxes.answers = {IDYES};
    Command(IDM_DELETE);
    EXPECT_TRUE(TakeBoxTexts().empty());
    EXPECT_EQ(ItemDescriptions(), (Names{"Audit"}));
}

TEST_F(Drawers, ASortIsStoredWithTheLayoutAndOrdersTheFrontFolder)
{
    FileForms(3);
    OpenBilling();
    HWND hwndDrawer = OpenDrawer(DRAWERNO_WORKFORMS);
    Command(IDM_SORTTODATE);
    EXPECT_EQ(WIPScolLayout.nSortCmd, static_cast<SHORT>(IDM_SORTTODATE));
    HGLOBAL h = dbv_BeginList(0, LT_WIPFORMS, 0, SORT_NONE);
    auto* l = static_cast<LEVEL2LIST*>(GlobalLock(h));
    // The sort code kept in the list must be the one GetSortType gives for this command, so the
    // stored layout and the list cannot drift apart.
    EXPECT_EQ(l->bSortCode, GetSortType(IDM_SORTTODATE, LT_WIPFORMS));
    GlobalUnlock(h);
    EXPECT_EQ(SendMessage(FrontList(hwndDrawer), LB_GETCOUNT, 0, 0), 3);

    /* A sort that is not the drawer's changes nothing. */
    Command(IDM_SORTDUEDATE);
    EXPECT_EQ(WIPScolLayout.nSortCmd, static_cast<SHORT>(IDM_SORTTODATE));

    /* The next run reads it back. */
    COLLAYOUT stored = {};
    // Read into a zeroed structure, so the matching command can only come from the stored profile,
    // not from the layout in memory.
    GetColLayoutProfile(&stored, COLLAYOUT_WIPS);
    EXPECT_EQ(stored.nSortCmd, static_cast<SHORT>(IDM_SORTTODATE));
}

TEST_F(Drawers, TheUnpaidDrawerSortsByDueDateAndOpensTheInvoiceDialog)
{
    ASSERT_EQ(rectest::WriteAndFree(rectest::FolderBlock(RQ_UNPAIDFOLDER, kClient)), DBV_OK);
    // Number order and due-date order disagree: invoice 1 is due on 15 December, invoice 2 on 1
    // December. Only a real sort by due date puts the second one first.
    struct { const char* number; const char* due; } invoices[] = {{"00000001", "20261215"}, {"00000002", "20261201"}};
    for (const auto& inv : invoices) {
        // LHND zeroes the block, so fields not set here are 0. The number and the dates are copied
        // as 8 characters without a closing zero.
        HLOCAL h = LocalAlloc(LHND, sizeof(REQINVOICE));
        auto* p = static_cast<REQINVOICE*>(LocalLock(h));
        p->h.nCode = RQ_UNPAIDINVOICE;
        std::strcpy(p->h.szOwner, kClient);
        std::memcpy(p->rec.szNumber, inv.number, 8);
        std::memcpy(p->rec.achInvoiceDate, "20261101", 8);
        std::memcpy(p->rec.achDueDate, inv.due, 8);
        p->rec.lAmount = 5000;
        LocalUnlock(h);
        ASSERT_EQ(dbv_Write(h), DBV_OK);
        LocalFree(h);
    }
    OpenBilling();
    HWND hwndDrawer = OpenDrawer(DRAWERNO_UNPAID);
    ASSERT_TRUE(hwndDrawer);
    EXPECT_EQ(hwndUnpaid, hwndDrawer);
    EXPECT_EQ(WindowTitle(hwndDrawer), "Unpaid Invoices");
    HWND hwndList = FrontList(hwndDrawer);
    ASSERT_EQ(SendMessage(hwndList, LB_GETCOUNT, 0, 0), 2);

    Command(IDM_SORTDUEDATE);
    EXPECT_EQ(UNPAIDcolLayout.nSortCmd, static_cast<SHORT>(IDM_SORTDUEDATE));
    HGLOBAL h = dbv_BeginList(0, LT_UNPAIDINVOICES, 0, SORT_NONE);
    auto* l = static_cast<LEVEL2LIST*>(GlobalLock(h));
    EXPECT_EQ(l->bSortCode, SORT_UNPAIDDUEDATE);
    /* The earlier due date, the second invoice, comes first. */
    LONG nFirst = static_cast<LONG>(SendMessage(hwndList, LB_GETITEMDATA, 0, 0));
    // The number is taken with a fixed length of 8, and the list stays locked until the entry has
    // been read.
    EXPECT_EQ(std::string(static_cast<UNPAIDDATA*>(Level2Data(Level2Entry(l, nFirst)))->szNumber, 8), "00000002");
    GlobalUnlock(h);
    HMENU hmenu = GetMenu(hwndFrame);
    // The menu check mark has to move with the sort: set on the chosen command and absent from the
    // other one.
    EXPECT_TRUE(GetMenuState(hmenu, IDM_SORTDUEDATE, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_FALSE(GetMenuState(hmenu, IDM_SORTINVOICENUMBER, MF_BYCOMMAND) & MF_CHECKED);

    /* Open shows the selected invoice in the Invoice dialog. */
    Click(hwndList, 20, 4);
    EXPECT_EQ(CaptionOfDialogOf(IDM_OPEN), "Invoice");
}

TEST_F(Drawers, ColumnsOkStoresTheLayoutAndDrawsTheListWithIt)
{
    FileForms(2);
    OpenBilling();
    HWND hwndDrawer = OpenDrawer(DRAWERNO_WORKFORMS);
    HWND hwndList = FrontList(hwndDrawer);
    // A width of 1 is set as a marker, so the equality below shows that OK gave the list a new
    // width and did not just leave the old one.
    SendMessage(hwndList, LB_SETHORIZONTALEXTENT, 1, 0);
    ArmScript({[](HWND hDlg) { ClickAt(GetDlgItem(hDlg, IDOK), 5, 5); }});
    Command(IDM_COLUMNS);
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_EQ(SendMessage(hwndList, LB_GETHORIZONTALEXTENT, 0, 0), CalculateListWidth(&WIPScolLayout));
    // The new layout changes how rows are drawn, not which rows the list holds.
    EXPECT_EQ(SendMessage(hwndList, LB_GETCOUNT, 0, 0), 2);
}

} // namespace
