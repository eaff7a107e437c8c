/*
** The invoice window as a user drives it: opened for a client with F6,
** brought forward instead of opened twice, saved, reopened after a restart,
** discarded, laid out, and its items reordered by dragging with the right
** button, over a real office.
*/
#include "tests/billing/invoice_fixture.h"

#include "billing/billing_profile.h"
#include "billing/invoice.h"
#include "billing/invoice_window.h"
#include "kit/commands.h"
#include "kit/globals.h"
#include "kit/mdichild.h"
#include "forms/units.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/message_box.h"
#include "platform/keys.h"
#include "platform/memory.h"
#include "platform/window.h"
#include "resources/ids/app.h"
#include "store/access.h"
#include "store/keylist.h"
#include "tests/support/dialog_script.h"
#include "tests/support/input.h"
#include "tests/support/screen.h"
#include "tests/support/windows.h"

#include <algorithm>
#include <cstring>

namespace {

using InvoiceWindow = InvoiceWindowTest;

/* The client's flag byte in a folder list of the store. */
int ListFlags(WORD wListType)
{
    // Yields -1 when the list cannot be had or is empty, which keeps "no folder" apart from 0, a
    // folder without flags. Just the first entry is read, so the result speaks for the client as
    // long as it heads the list.
    HGLOBAL h = dbv_BeginList(0, wListType, 0, SORT_NONE);
    auto* l = h ? static_cast<LEVEL1LIST*>(GlobalLock(h)) : nullptr;
    int flags = l && l->nCount ? Level1Entries(l)[0].bFlags : -1;
    if (l)
        GlobalUnlock(h);
    return flags;
}

// Asking does not use the number up: two calls with no new invoice between them give the same
// answer, and the tests rely on that. The ninth zeroed byte ends the eight characters.
std::string NextNumber()
{
    char sz[9] = {};
    GetNextInvoiceNumber(sz);
    return sz;
}

// Opening takes the number 00000001 at once, although nothing is in the store until the invoice is
// saved. The second F6 must therefore yield the same window handle, the same count of child
// windows and the same next number; a second invoice would have moved that number to 00000003.
TEST_F(InvoiceWindow, F6OpensTheClientsNewInvoiceAndASecondF6BringsItForward)
{
    FileForms(3);
    HWND hwnd = OpenInvoice();
    ASSERT_TRUE(hwnd);
    EXPECT_EQ(WindowText(hwnd), "Invoice - Acme");
    EXPECT_EQ(SendMessage(Wips(hwnd), LB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessage(Items(hwnd), LB_GETCOUNT, 0, 0), 0);
    EXPECT_FALSE(IsWindowEnabled(Items(hwnd)));
    // Nothing is selected in either list yet, so the buttons between them have nothing to act on.
    // Selecting work forms is what enables the pipe button in a later test.
    for (int id : {IDC_INV_PIPE, IDC_INV_GROUP, IDC_INV_RETURN})
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Body(hwnd), id))) << id;

    /* A new invoice: in memory only, numbered at once, counted as changed. */
    INVOICEHEADER* ph = LockInvoiceHeader(hwnd);
    EXPECT_EQ(ph->nMode, INVOICE_MODE_NEW);
    // A new invoice counts as changed from the start, so closing it asks about saving even if the
    // user typed nothing.
    EXPECT_TRUE(ph->bModified);
    UnlockInvoiceHeader(hwnd);
    INVOICESTATE* ps = LockInvoiceState(hwnd);
    // The length is given because the eight characters fill the number field and need not be
    // followed by a zero.
    EXPECT_EQ(std::string(ps->req.rec.szNumber, 8), "00000001");
    EXPECT_EQ(std::string(ps->req.rec.szGreeting), "Dear Ada Lovelace,");
    LONG lDiscount = ps->req.rec.lDiscountPercent;   /* packed: copied out first */
    // In thousandths of a percent, so 2000 is a discount of 2 %.
    EXPECT_EQ(lDiscount, 2000);
    // The dates are stored as eight digits without an end mark; the ninth byte supplies it for the
    // date routine and the string comparison.
    char due[9] = {}, invoiced[9] = {};
    std::memcpy(due, ps->req.rec.achDueDate, 8);
    std::memcpy(invoiced, ps->req.rec.achInvoiceDate, 8);
    // The due date is checked against the invoice date plus 30 days rather than a fixed date, so
    // the result does not depend on the day the test runs.
    AddDaysToDate(invoiced, 30);
    EXPECT_STREQ(due, invoiced);
    // A positive value is a local memory handle. The check must stop the test here, since the
    // handle is locked right after.
    ASSERT_GT(ps->req.h.hComment, 0);
    EXPECT_STREQ(static_cast<const char*>(LocalLock(static_cast<HLOCAL>(ps->req.h.hComment))),
                 "Thank you for your business.");
    LocalUnlock(static_cast<HLOCAL>(ps->req.h.hComment));
    UnlockInvoiceState(hwnd);
    EXPECT_EQ(NextNumber(), "00000002");
    EXPECT_FALSE(ReadInvoiceInProcess().bFound);
    /* The client counts as having an invoice in process, and its window is open. */
    EXPECT_EQ(FolderFlagsOf(), FOLDER_INPROCESS);
    // Two independent marks are combined: one says that an invoice is in process, the other that
    // its window is open. Closing the window later takes away just the second.
    EXPECT_EQ(ListFlags(LT_WIPFOLDERS), FOLDER_INPROCESS | FOLDER_WINDOWOPEN);
    EXPECT_EQ(ListFlags(LT_ITEMFOLDERS) & FOLDER_WINDOWOPEN, FOLDER_WINDOWOPEN);
    Shot("invoice_new.png");

    /* F6 again: the same window comes forward; nothing else is opened or numbered. */
    SHORT nWindows = NumberOfMDIChildren;
    EXPECT_EQ(OpenInvoice(), hwnd);
    // Compared with the count taken before the second F6, so windows that were open anyway do not
    // matter.
    EXPECT_EQ(NumberOfMDIChildren, nWindows);
    EXPECT_EQ(NextNumber(), "00000002");
    EXPECT_TRUE(TakeBoxTexts().empty());
}

// The introduction is put straight into the window's memory, goes to the store through the save
// dialog, and is compared again after a restart. The second half shows the other way to close: an
// invoice reopened and left alone skips the question and goes directly to the save dialog.
TEST_F(InvoiceWindow, SavingStoresTheInvoiceAndItsWholeIntroductionSurvivesARestart)
{
    FileForms(2);
    HWND hwnd = OpenInvoice();
    ASSERT_TRUE(hwnd);
    /* An introduction as long as the Customize field takes. */
    std::string intro;
    // The letters cycle through the alphabet, so a lost, shifted or cut piece changes the text and
    // shows in the comparison.
    for (int i = 0; i < INVOICE_INTRO_MAX; ++i)
        intro += static_cast<char>('a' + i % 26);
    INVOICESTATE* ps = LockInvoiceState(hwnd);
    HLOCAL hIntro = static_cast<HLOCAL>(ps->req.h.hComment);
    // The text is written into the existing block without enlarging it, so the block must already
    // hold the longest introduction and its end mark.
    ASSERT_GE(LocalSize(hIntro), intro.size() + 1);
    std::memcpy(LocalLock(hIntro), intro.c_str(), intro.size() + 1);
    LocalUnlock(hIntro);
    UnlockInvoiceState(hwnd);

    /* Closing a changed invoice asks first; Yes saves through "D16". */
    boxes.answers = {IDYES};
    std::string shownClient, shownHow;
    // The script has to be armed before the window is closed, because the dialog runs inside that
    // call. The strings are captured by reference and checked once the dialog has gone.
    ArmScript({[&](HWND hDlg) {
        shownClient = ItemText(hDlg, IDC_SAVEINV_CLIENT);
        shownHow = ItemText(hDlg, IDC_SAVEINV_HOWTO);
        PressKey(hDlg, VK_RETURN);
    }});
    CloseWindow(hwnd);
    // A step left over would mean that the dialog did not appear, and the captured texts would be
    // empty for that reason.
    EXPECT_EQ(StepsLeft(), 0u);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Save Invoice - Acme?");
    EXPECT_EQ(boxes.shown[0].caption, "Cardinex");
    EXPECT_EQ(shownClient, "Acme");
    EXPECT_EQ(shownHow, "and open the \"Invoice in Process.\"");
    EXPECT_FALSE(IsWindow(hwnd));
    STOREDINVOICE stored = ReadInvoiceInProcess();
    ASSERT_TRUE(stored.bFound);
    EXPECT_EQ(std::string(stored.rec.szNumber, 8), "00000001");
    EXPECT_EQ(stored.intro, intro);
    EXPECT_EQ(FolderFlagsOf(), FOLDER_INPROCESS);
    // The window-open mark is gone while the in-process mark stays, since the invoice now lives in
    // the store.
    EXPECT_EQ(ListFlags(LT_WIPFOLDERS), FOLDER_INPROCESS);
    boxes.shown.clear();

    /* After a restart F6 reopens the stored invoice, introduction whole. */
    Restart();
    hwnd = OpenInvoice();
    ASSERT_TRUE(hwnd);
    INVOICEHEADER* ph = LockInvoiceHeader(hwnd);
    // The mode tells an invoice read from the store from one just made, and it comes back
    // unchanged.
    EXPECT_EQ(ph->nMode, INVOICE_MODE_OPEN);
    EXPECT_FALSE(ph->bModified);
    UnlockInvoiceHeader(hwnd);
    ps = LockInvoiceState(hwnd);
    EXPECT_EQ(std::string(ps->req.rec.szNumber, 8), "00000001");
    ASSERT_GT(ps->req.h.hComment, 0);
    EXPECT_EQ(std::string(static_cast<const char*>(LocalLock(static_cast<HLOCAL>(ps->req.h.hComment)))), intro);
    LocalUnlock(static_cast<HLOCAL>(ps->req.h.hComment));
    UnlockInvoiceState(hwnd);
    // The reopened invoice keeps 00000001, so opening it again has not taken another number.
    EXPECT_EQ(NextNumber(), "00000002");

    /* Closing it untouched goes straight to "D16"; Cancel there keeps it. */
    ArmScript({[](HWND hDlg) { PressKey(hDlg, VK_ESCAPE); }});
    CloseWindow(hwnd);
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_TRUE(boxes.shown.empty());
    // Escape in the save dialog calls off the closing as well, so the window survives.
    EXPECT_TRUE(IsWindow(hwnd));
}

// Refusing to save drops a new invoice altogether: no record, no mark on the folder, and its
// number is free again. Had a later number been handed out in between, the give-back checked at
// the end would not be the same case.
TEST_F(InvoiceWindow, NoToTheCloseQuestionLeavesNoInvoiceInProcess)
{
    FileForms(1);
    HWND hwnd = OpenInvoice();
    ASSERT_TRUE(hwnd);
    boxes.answers = {IDNO};
    CloseWindow(hwnd);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Save Invoice - Acme?"});
    EXPECT_FALSE(ReadInvoiceInProcess().bFound);
    // 0 rather than -1: the client still has a work form, so its folder remains in the drawer,
    // just without a mark.
    EXPECT_EQ(FolderFlagsOf(), 0);
    EXPECT_EQ(ListFlags(LT_WIPFOLDERS), 0);
    /* No other invoice was numbered meanwhile: its number is given back. */
    EXPECT_EQ(NextNumber(), "00000001");
}

// At 60.00 an hour each minute is worth 1.00, so 60 + 61 + 62 minutes make 183.00, shown in the
// total bar and stored as 18300 cents. Piping moves the entries from one list to the other;
// finalizing moves the invoice out of process.
TEST_F(InvoiceWindow, PipedFormsAreTotalledAndFinalizedIntoTheUnpaidDrawer)
{
    FileForms(3);   /* one hour, 61 and 62 minutes at $60.00 an hour */
    HWND hwnd = OpenInvoice();
    ASSERT_TRUE(hwnd);
    HWND hwndWips = Wips(hwnd);
    // The focus goes to the work list first, so that Select All reaches that list and not the
    // items.
    SetFocus(hwndWips);
    Command(IDM_SELECTALL);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(Body(hwnd), IDC_INV_PIPE)));
    ClickButton(hwnd, IDC_INV_PIPE);
    EXPECT_EQ(SendMessage(Items(hwnd), LB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessage(hwndWips, LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(WindowText(GetDlgItem(Body(hwnd), IDC_INV_TOTAL)), "$ 183.00 ");
    Shot("invoice_piped.png");

    // Enter accepts the dialog that Finalize brings up; it is armed before the click because the
    // click does not return until the dialog is done.
    ArmScript({[](HWND hDlg) { PressKey(hDlg, VK_RETURN); }});
    ClickButton(hwnd, IDC_INV_FINALIZE);
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(ReadInvoiceInProcess().bFound);
    /* The client has no work forms left: its folder leaves the drawer. */
    EXPECT_EQ(FolderFlagsOf(), -1);
    // Each of the three forms has become one invoice item.
    EXPECT_EQ(CountRecords(DB_FM, RT_INVOICEITEM), 3);
    std::vector<INVOICE> finalized = StoredInvoices();
    ASSERT_EQ(finalized.size(), 1u);
    LONG lAmount = finalized[0].lAmount;   /* packed: copied out first */
    EXPECT_EQ(lAmount, 18300);
    EXPECT_EQ(std::string(finalized[0].szNumber, 8), "00000001");
    EXPECT_EQ(NextNumber(), "00000002");
    EXPECT_TRUE(TakeBoxTexts().empty());
}

// Two refusals in one window. Finalize without entries warns but leaves the invoice stored and the
// window open. Delete in the items list removes nothing, because an item leaves the invoice by
// being piped back.
TEST_F(InvoiceWindow, DeleteInTheItemsListIsRefusedAndFinalizeWantsEntries)
{
    std::vector<LONG> forms = FileForms(2);
    HWND hwnd = OpenInvoice();
    ASSERT_TRUE(hwnd);
    ClickButton(hwnd, IDC_INV_FINALIZE);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Cannot finalize an invoice with no entries.");
    EXPECT_EQ(boxes.shown[0].caption, "Warning");
    /* Finalize stored the invoice before it looked at the entries. */
    EXPECT_TRUE(ReadInvoiceInProcess().bFound);
    boxes.shown.clear();

    MakeItem(0, "Audit work", 6000, forms[0]);
    // The item is made behind the window's back, so the pending messages must run before the lists
    // show it. It takes its form with it: of two work forms one is left.
    Drain();
    ASSERT_EQ(SendMessage(Items(hwnd), LB_GETCOUNT, 0, 0), 1);
    EXPECT_EQ(SendMessage(Wips(hwnd), LB_GETCOUNT, 0, 0), 1);
    SetFocus(Items(hwnd));
    SendMessage(Items(hwnd), LB_SETSEL, TRUE, 0);
    Command(IDM_DELETE);
    Drain();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text,
              "Cannot delete invoice items.  To remove them from the invoice, pipe them back to the work in process.");
    EXPECT_EQ(boxes.shown[0].caption, "Error");
    // The box alone does not prove the refusal; the item must still be there.
    EXPECT_EQ(ItemDescriptions(), std::vector<std::string>{"Audit work"});
}

// The body is as wide as the window's client area but not narrower than minInvoiceWidth. The loop
// takes one width of 700 and one 60 below the minimum, where the body has to reach past the
// window's edge instead of squeezing its controls.
TEST_F(InvoiceWindow, TheBodyIsLaidOutForTheWindowButNeverBelowTheSmallestSize)
{
    FileForms(1);
    SizeFrameClient(1000, 700);
    HWND hwnd = OpenInvoice();
    ASSERT_TRUE(hwnd);
    ASSERT_GT(minInvoiceWidth, 0);
    HWND hDlg = Body(hwnd);
    // Gives a control's rectangle in the body's own coordinates. Windows reports it in screen
    // coordinates, so both corners are converted; without that the edges could not be compared
    // with 0 and W.
    auto rectOf = [&](int id) {
        RECT rc = {};
        GetWindowRect(GetDlgItem(hDlg, id), &rc);
        POINT tl{rc.left, rc.top}, br{rc.right, rc.bottom};
        ScreenToClient(hDlg, &tl);
        ScreenToClient(hDlg, &br);
        return RECT{tl.x, tl.y, br.x, br.y};
    };
    for (int cx : {700, minInvoiceWidth - 60}) {
        SCOPED_TRACE(cx);
        MoveWindow(hwnd, 0, 0, cx, 420, TRUE);
        Drain();
        RECT rcClient = {}, rcBody = {};
        GetClientRect(hwnd, &rcClient);
        GetClientRect(hDlg, &rcBody);
        // For the narrow pass the client width lies below the minimum and the minimum wins.
        const int W = std::max(static_cast<int>(rcClient.right), minInvoiceWidth);
        EXPECT_EQ(rcBody.right, W);
        /* The lists meet the middle column, the items and the bar share the right side. */
        RECT wips = rectOf(IDC_INV_WIPS), items = rectOf(IDC_INV_ITEMS), total = rectOf(IDC_INV_TOTAL);
        RECT pipe = rectOf(IDC_INV_PIPE), group = rectOf(IDC_INV_GROUP), ret = rectOf(IDC_INV_RETURN);
        EXPECT_EQ(wips.left, 0);
        EXPECT_EQ(wips.right, pipe.left);
        EXPECT_EQ(items.left, pipe.right);
        EXPECT_EQ(items.right, W);
        EXPECT_EQ(total.top, items.bottom);
        EXPECT_EQ(total.bottom, wips.bottom);
        // One pixel separates the middle buttons, whereas the lists touch the column without a
        // gap.
        EXPECT_EQ(group.top, pipe.bottom + 1);
        EXPECT_EQ(ret.top, group.bottom + 1);
        /* The five buttons in order on one row, within the laid-out width. */
        RECT save = rectOf(IDOK), cancel = rectOf(IDCANCEL);
        EXPECT_GT(save.left, 0);
        EXPECT_LT(cancel.right, W);
        // Holds the right edge of the button before. Starting at -1 lets the first button begin at
        // 0, and the strict comparison then forbids overlapping.
        int x = -1;
        for (int id : {IDOK, IDC_INV_CUSTOMIZE, IDC_INV_PRINT, IDC_INV_FINALIZE, IDCANCEL}) {
            RECT rc = rectOf(id);
            EXPECT_GT(rc.left, x) << id;
            EXPECT_EQ(rc.top, save.top) << id;
            x = rc.right;
        }
    }
    Shot("invoice_narrow.png");
}

// The drag starts in the middle of row 0 and ends two pixels below the last of three rows, which
// puts "first" at the end. The sequence numbers must then run 0, 1, 2 again without gaps.
TEST_F(InvoiceWindow, DraggingAnItemWithTheRightButtonRenumbersAndStoresTheOrder)
{
    std::vector<LONG> forms = FileForms(4);
    MakeItem(0, "first", 100, forms[0]);
    MakeItem(1, "second", 200, forms[1]);
    MakeItem(2, "third", 300, forms[2]);
    HWND hwnd = OpenInvoice();
    ASSERT_TRUE(hwnd);
    HWND hwndItems = Items(hwnd);
    ASSERT_EQ(SendMessage(hwndItems, LB_GETCOUNT, 0, 0), 3);
    const int h = static_cast<int>(SendMessage(hwndItems, LB_GETITEMHEIGHT, 0, 0));
    RightDrag(hwndItems, 20, h / 2, 3 * h + 2);
    EXPECT_EQ(ItemDescriptions(), (std::vector<std::string>{"second", "third", "first"}));
    EXPECT_EQ(ItemSequences(), (std::vector<int>{0, 1, 2}));
    Shot("invoice_dragged.png");
}

// The invoice is stored before it is opened because a new one already counts as changed, and the
// modified flag could then not show whether a drop did anything.
TEST_F(InvoiceWindow, DroppingAnItemOnItsOwnRowChangesNothing)
{
    std::vector<LONG> forms = FileForms(3);
    MakeItem(0, "first", 100, forms[0]);
    MakeItem(1, "second", 200, forms[1]);
    MakeItem(2, "third", 300, forms[2]);
    /* A stored invoice, reopened: it starts unchanged. */
    StoreInvoiceInProcess();
    HWND hwnd = OpenInvoice();
    ASSERT_TRUE(hwnd);
    HWND hwndItems = Items(hwnd);
    const int h18 = static_cast<int>(SendMessage(hwndItems, LB_GETITEMHEIGHT, 0, 0));
    /* Row 1 onto itself, then onto the boundary just below it. */
    RightDrag(hwndItems, 20, h18 + h18 / 2, h18 + 2);
    // With rows 16 pixels high this goes from 24 to 33, just past the boundary at 32 between rows
    // 1 and 2. Inserting row 1 there leaves the order as it was.
    RightDrag(hwndItems, 20, h18 + h18 / 2, 2 * h18 + 1);
    EXPECT_EQ(ItemDescriptions(), (std::vector<std::string>{"first", "second", "third"}));
    INVOICEHEADER* ph = LockInvoiceHeader(hwnd);
    EXPECT_EQ(ph->nMode, INVOICE_MODE_OPEN);
    EXPECT_FALSE(ph->bModified);
    UnlockInvoiceHeader(hwnd);
    /* A real move marks it changed. */
    RightDrag(hwndItems, 20, 2 * h18 + h18 / 2, 1);
    // Dropped at the very top, the last row comes before "first" and the others move down by one.
    EXPECT_EQ(ItemDescriptions(), (std::vector<std::string>{"third", "first", "second"}));
    ph = LockInvoiceHeader(hwnd);
    EXPECT_TRUE(ph->bModified);
    UnlockInvoiceHeader(hwnd);
}

// With the list scrolled to item 20, a pointer in the topmost visible row means item 20 and not
// item 0. The drop lands just past the boundary between items 21 and 22, so items 20 and 21 change
// places.
TEST_F(InvoiceWindow, ADragInAScrolledListMovesTheItemUnderThePointer)
{
    std::vector<LONG> forms = FileForms(30);
    for (int i = 0; i < 30; ++i)
        MakeItem(static_cast<SHORT>(i), ("item " + std::to_string(i)).c_str(), 100 + i, forms[static_cast<size_t>(i)]);
    HWND hwnd = OpenInvoice();
    ASSERT_TRUE(hwnd);
    HWND hwndItems = Items(hwnd);
    ASSERT_EQ(SendMessage(hwndItems, LB_GETCOUNT, 0, 0), 30);
    SendMessage(hwndItems, LB_SETTOPINDEX, 20, 0);
    Drain();
    // A list box does not scroll past its last full page, so a list tall enough to show more than
    // ten rows would stop short of 20 and the pointer positions below would mean other items.
    ASSERT_EQ(SendMessage(hwndItems, LB_GETTOPINDEX, 0, 0), 20);
    const int h = static_cast<int>(SendMessage(hwndItems, LB_GETITEMHEIGHT, 0, 0));
    /* The first visible row (item 20) dropped two rows further down. */
    RightDrag(hwndItems, 20, h / 2, 2 * h + 2);
    std::vector<std::string> order = ItemDescriptions();
    ASSERT_EQ(order.size(), 30u);
    // The slice covers positions 19 to 22, the moved pair and one neighbour on each side.
    EXPECT_EQ(std::vector<std::string>(order.begin() + 19, order.begin() + 23),
              (std::vector<std::string>{"item 19", "item 21", "item 20", "item 22"}));
    // Item 0 would have moved if the scroll position had been ignored.
    EXPECT_EQ(order.front(), "item 0");
    EXPECT_EQ(SendMessage(hwndItems, LB_GETTOPINDEX, 0, 0), 20);
}

// 10.00 and 20.00 make 30.00; changing the second to 25.00 must bring the bar to 35.00 without
// reordering the items or touching their descriptions.
TEST_F(InvoiceWindow, ADoubleClickedItemIsEditedAndTheTotalFollows)
{
    std::vector<LONG> forms = FileForms(2);
    MakeItem(0, "first", 1000, forms[0]);
    MakeItem(1, "second", 2000, forms[1]);
    HWND hwnd = OpenInvoice();
    ASSERT_TRUE(hwnd);
    EXPECT_EQ(WindowText(GetDlgItem(Body(hwnd), IDC_INV_TOTAL)), "$ 30.00 ");
    HWND hwndItems = Items(hwnd);
    RECT rc = {};
    // The click position is taken from the row itself, so it holds for whatever height the rows
    // have.
    SendMessage(hwndItems, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&rc));
    std::string caption;
    ArmScript({[&](HWND hItem) {
        caption = WindowText(hItem);
        HWND hwndAmount = GetDlgItem(hItem, IDC_ITEM_AMOUNT);
        SetFocus(hwndAmount);
        // Selects the whole old amount, so that the typed figure replaces it instead of being
        // added to it.
        SendMessage(hwndAmount, EM_SETSEL, 0, -1);
        TypeText(hwndAmount, "25.00");
        PressKey(hItem, VK_RETURN);
    }});
    ClickAt(hwndItems, 20, (rc.top + rc.bottom) / 2, 0, true);
    Drain();
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_EQ(caption, "Save Invoice Item");
    EXPECT_EQ(WindowText(GetDlgItem(Body(hwnd), IDC_INV_TOTAL)), "$ 35.00 ");
    EXPECT_EQ(ItemDescriptions(), (std::vector<std::string>{"first", "second"}));
}

// Two dialogs follow each other: the options, where control 390 leads on to the preview, and the
// preview itself. During the second the items belong to the draft, and once it closes they must be
// back among the items in process. 12500 and 7500 make the stored total of 20000.
TEST_F(InvoiceWindow, ThePreviewOfADraftShowsItsTotalsAndLeavesItInProcess)
{
    std::vector<LONG> forms = FileForms(2);
    // The address of the stored item is kept, so the second script step can ask for exactly this
    // one.
    LONG lItem = MakeItem(0, "Audit work", 12500, forms[0]);
    MakeItem(1, "Review", 7500, forms[1]);
    HWND hwnd = OpenInvoice();
    ASSERT_TRUE(hwnd);
    SHORT nReadMeanwhile = -1;
    std::string previewCaption;
    ArmScript({[](HWND hOptions) { SendMessage(hOptions, WM_COMMAND, 390, MAKELPARAM(GetDlgItem(hOptions, 390), BN_CLICKED)); },
               [&](HWND hPreview) {
                   /* While the draft is shown its items are attached to it. */
                   previewCaption = WindowText(hPreview);
                   // LHND gives a zeroed, movable block, so fields of the request not set below
                   // are 0. The read takes the handle, and the block is freed here once the answer
                   // is in.
                   HLOCAL h = LocalAlloc(LHND, sizeof(REQINVOICEITEM));
                   auto* p = static_cast<REQINVOICEITEM*>(LocalLock(h));
                   p->h.nCode = RQ_WIPITEM;
                   p->h.lAddress = lItem;
                   p->h.hComment = -1;
                   LocalUnlock(h);
                   nReadMeanwhile = dbv_Read(h);
                   LocalFree(h);
                   SaveWindowImage(hPreview, "shots/invoice_preview.png");
                   PressKey(hPreview, VK_ESCAPE);
               }});
    ClickButton(hwnd, IDC_INV_PRINT);
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_FALSE(previewCaption.empty());
    EXPECT_EQ(nReadMeanwhile, DBV_NOTFOUND) << "the item is not among the items in process";
    /* Afterwards: the invoice stored with its totals, its items back in process. */
    EXPECT_TRUE(IsWindow(hwnd));
    // The draft was stored along with its totals, although the user has not pressed Save.
    STOREDINVOICE stored = ReadInvoiceInProcess();
    ASSERT_TRUE(stored.bFound);
    LONG lAmount = stored.rec.lAmount;   /* packed: copied out first */
    EXPECT_EQ(lAmount, 20000);
    EXPECT_EQ(SendMessage(Items(hwnd), LB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(ItemDescriptions(), (std::vector<std::string>{"Audit work", "Review"}));
    EXPECT_EQ(GetFocus(), GetDlgItem(Body(hwnd), IDOK));
}

// A double click opens a form for editing, and Escape leaves it untouched, so all three forms are
// still there when the deletion begins. Afterwards both the store and the list must be down to
// two.
TEST_F(InvoiceWindow, OpenAndDeleteActOnTheSelectedWorkForms)
{
    FileForms(3);
    HWND hwnd = OpenInvoice();
    ASSERT_TRUE(hwnd);
    HWND hwndWips = Wips(hwnd);
    /* A double click opens the form in its own dialog. */
    RECT rc = {};
    SendMessage(hwndWips, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&rc));
    std::string caption;
    ArmScript({[&](HWND hForm) {
        caption = WindowText(hForm);
        PressKey(hForm, VK_ESCAPE);
    }});
    ClickAt(hwndWips, 20, (rc.top + rc.bottom) / 2, 0, true);
    Drain();
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_NE(caption.find("Time"), std::string::npos) << caption;

    /* Delete asks, then removes the selected form; the list follows. */
    SetFocus(hwndWips);
    // With index -1 the message clears the selection of every row. Without it a row left selected
    // by the double click could be deleted along with row 0.
    SendMessage(hwndWips, LB_SETSEL, FALSE, -1);
    SendMessage(hwndWips, LB_SETSEL, TRUE, 0);
    ArmScript({[](HWND hPrompt) {
        HWND hwndDelete = GetDlgItem(hPrompt, IDOK);
        RECT rcButton = {};
        GetClientRect(hwndDelete, &rcButton);
        ClickAt(hwndDelete, rcButton.right / 2, rcButton.bottom / 2);
    }});
    Command(IDM_DELETE);
    Drain();
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_EQ(CountRecords(DB_FM, RT_TIMEFORM), 2);
    EXPECT_EQ(SendMessage(hwndWips, LB_GETCOUNT, 0, 0), 2);
}

// Enter depends on the focus: on a middle button it presses that button, while on a list it stands
// for Save. The first half must therefore leave the window open and show no box.
TEST_F(InvoiceWindow, EnterOnAMiddleButtonPressesItAndElsewhereSaves)
{
    FileForms(2);
    HWND hwnd = OpenInvoice();
    ASSERT_TRUE(hwnd);
    HWND hDlg = Body(hwnd);
    SetFocus(Wips(hwnd));
    Command(IDM_SELECTALL);
    // The selection comes before this line because the pipe button is disabled while no form is
    // selected.
    SetFocus(GetDlgItem(hDlg, IDC_INV_PIPE));
    Press(VK_RETURN);
    EXPECT_EQ(SendMessage(Items(hwnd), LB_GETCOUNT, 0, 0), 2);
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_TRUE(TakeBoxTexts().empty());

    /* On the items list Enter is Save: its dialog comes, OK stores the invoice. */
    SetFocus(Items(hwnd));
    ArmScript({[](HWND hSave) { PressKey(hSave, VK_RETURN); }});
    Press(VK_RETURN);
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_TRUE(ReadInvoiceInProcess().bFound);
}

// The number is put into the window's memory directly. The check ignores case, so the lower-case
// spelling is refused as well, and it runs before the save dialog and before any write.
TEST_F(InvoiceWindow, AReservedNumberStopsSaveBeforeAnythingIsStored)
{
    FileForms(1);
    HWND hwnd = OpenInvoice();
    ASSERT_TRUE(hwnd);
    INVOICESTATE* ps = LockInvoiceState(hwnd);
    // The text is exactly eight characters long and fills the field; no end mark is copied.
    std::memcpy(ps->req.rec.szNumber, "late fee", 8);
    UnlockInvoiceState(hwnd);
    ClickButton(hwnd, IDOK);
    EXPECT_EQ(TakeBoxTexts(), std::vector<std::string>{"Invoice # late fee is reserved for system use."});
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_FALSE(ReadInvoiceInProcess().bFound);
    EXPECT_EQ(GetFocus(), GetDlgItem(Body(hwnd), IDC_INV_CUSTOMIZE));
}

} // namespace
