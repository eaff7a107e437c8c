/*
** The invoice window "CK" (invoice_window.h): its creation and end, its
** layout, the drawing of its rows and middle buttons, its answers to the
** frame's queries, the reordering of items by dragging with the right
** button, the change notices and the menu commands.
**
** Dragging works in item indexes: a row under the pointer is the item shown
** there, the list's first visible item (LB_GETTOPINDEX) added, so that a
** drag in a scrolled list moves the item the user grabbed to where it was
** dropped. The marks are drawn at the visible rows of those items.
*/
#include "billing/invoice_window.h"

#include "billing/invoice.h"
#include "billing/piping.h"
#include "forms/form_dialogs.h"
#include "kit/column_layout.h"
#include "kit/commands.h"
#include "kit/frame_link.h"
#include "kit/globals.h"
#include "kit/list_draw.h"
#include "kit/list_selections.h"
#include "kit/mdichild.h"
#include "kit/memory.h"
#include "kit/placement.h"
#include "kit/private_messages.h"
#include "kit/subclass.h"
#include "masters/columns_dialog.h"
#include "masters/prompts.h"
#include "platform/controls.h"
#include "platform/cursor.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/mdi.h"
#include "platform/memory.h"
#include "platform/menu.h"
#include "platform/message_box.h"
#include "platform/metrics.h"
#include "platform/strings.h"
#include "platform/window.h"
#include "resources/ids/app.h"
#include "store/access.h"
#include "store/block_bytes.h"
#include "store/keylist.h"
#include "store/records.h"
#include "store/selection.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

// Runs the window that turns a client's work forms into invoice items. WM_CREATE allocates a
// header and a state, keeps their handles in the window words, then creates the dialog body; the
// handlers below lock those blocks for each use and unlock them after. The two lists are filled by
// the data store from the folder index in the state, and change notices fill them again. A drag
// passes through start, move and end, renumbers the items in memory, sorts the list anew and
// writes the numbers in one transaction. The smallest size is worked out once and shared by all
// invoice windows.
int minInvoiceWidth = 0;
int minInvoiceHeight = 0;

namespace {

/* Weights of PM_ARRANGEWEIGHT. */
constexpr LRESULT kWeightIcon = 50;
// The weight given when the arranging code asks with the placement code that invoice windows use
// themselves; other codes get the plain weight.
constexpr LRESULT kWeightAvoid = 6;
constexpr LRESULT kWeightPlain = 2;
/* The placement code of invoice windows. */
constexpr int kPlaceCode = 8;
/* How far a pressed pipe, group or return picture moves. */
constexpr int kPressShift = 5;

/* The sort commands of the work forms. */
constexpr UINT aSortCommands[] = {IDM_SORTPROFESSIONAL, IDM_SORTFROMDATE, IDM_SORTTODATE, IDM_SORTFORMTYPE,
                                  IDM_SORTACTIVITY, IDM_SORTNONE, IDM_SORTTAXABLE, IDM_SORTPROJECT};

// Gives 0 while the header holds no live body. Callers test for that, because messages such as
// WM_SIZE can reach the window before its body exists or after it is gone. The unlock partner may
// be called after a failed lock, since it looks the handle up again and does nothing without one.
HWND BodyOf(HWND hwnd)
{
    INVOICEHEADER* ph = LockInvoiceHeader(hwnd);
    HWND hDlg = ph ? ph->hwndBody : 0;
    UnlockInvoiceHeader(hwnd);
    return IsWindow(hDlg) ? hDlg : 0;
}

/* The client's folder index, looked up again by its key: indexes move
** when folders come and go. The state keeps the last index found. */
LONG CurrentFolder(HWND hwndOrBody)
{
    INVOICESTATE* ps = LockInvoiceState(hwndOrBody);
    LONG nFolder = -1;
    if (ps) {
        // The key is the lasting identity and the index a cached position. When the key is not
        // found the old index stays in place and is returned, so a result of 0 or more does not
        // prove that the folder is still listed.
        LONG at = InvoiceFindFolder(ps->szClientKey);
        if (at >= 0)
            ps->nClientIndex = ps->nWipIndex = static_cast<int>(at);
        nFolder = ps->nClientIndex;
    }
    UnlockInvoiceState(hwndOrBody);
    return nFolder;
}

// The index as last stored, without a new lookup. It is right as long as CurrentFolder has run
// since the folders last moved, which InvoiceBodyChanged sees to on a folder notice.
LONG StateFolder(HWND hwndOrBody)
{
    INVOICESTATE* ps = LockInvoiceState(hwndOrBody);
    LONG nFolder = ps ? ps->nClientIndex : -1;
    UnlockInvoiceState(hwndOrBody);
    return nFolder;
}

// Falls back to 18 when there is no state or no height in it yet, so that a row never measures 0
// pixels.
int ItemHeight(HWND hwndOrBody)
{
    INVOICESTATE* ps = LockInvoiceState(hwndOrBody);
    int h = ps && ps->nItemHeight > 0 ? ps->nItemHeight : 18;
    UnlockInvoiceState(hwndOrBody);
    return h;
}

/* The list among the two that has the focus, 0 when neither has it. */
HWND FocusedList(HWND hDlg, WORD* pwListType)
{
    HWND hwndFocus = GetFocus();
    if (hDlg && hwndFocus == GetDlgItem(hDlg, IDC_INV_WIPS)) {
        *pwListType = LT_WIPFORMS;
        return hwndFocus;
    }
    if (hDlg && hwndFocus == GetDlgItem(hDlg, IDC_INV_ITEMS)) {
        *pwListType = LT_INVOICEITEMS;
        return hwndFocus;
    }
    // The list type is left untouched here. Callers start it at 0, which lets InvoiceCommand
    // compare it with the two list types without testing the returned handle first.
    return 0;
}

// A list box answers LB_ERR, which is negative, when it cannot count a selection; that becomes 0,
// so callers can test for more than 0 or for exactly 0.
LRESULT SelCount(HWND hwndList)
{
    LRESULT n = SendMessage(hwndList, LB_GETSELCOUNT, 0, 0);
    return n > 0 ? n : 0;
}

/* ---- Creation, size and end ------------------------------------------------ */

/* The size of a child control, in the body's client coordinates. */
SIZE ControlSize(HWND hDlg, int id)
{
    RECT rc = {};
    GetWindowRect(GetDlgItem(hDlg, id), &rc);
    return SIZE{rc.right - rc.left, rc.bottom - rc.top};
}

// Done for the first invoice window and kept for later ones, since the button sizes come from the
// same template. With a frame of 4 pixels and a Finalize button 100 wide, the smallest width is 2
// * 4 + 5 * 100 = 508. OnSize never makes the body smaller than this, which keeps the gaps between
// the push buttons from turning negative while Cancel is no wider than Finalize.
void ComputeSmallestSize(HWND hDlg)
{
    if (minInvoiceWidth > 0)
        return;
    SIZE finalize = ControlSize(hDlg, IDC_INV_FINALIZE);
    SIZE pipe = ControlSize(hDlg, IDC_INV_PIPE);
    minInvoiceWidth = 2 * GetSystemMetrics(SM_CXFRAME) + 5 * finalize.cx;
    minInvoiceHeight = GetSystemMetrics(SM_CYCAPTION) + 3 * (nSystemFontHeight + pipe.cy) +
                       2 * GetSystemMetrics(SM_CYFRAME);
}

/* The window's natural size: the body's template size inside the window's
** frame, as the window system draws the frame of its style. */
void NaturalSize(HWND hwnd, RECT* prc)
{
    INVOICESTATE* ps = LockInvoiceState(hwnd);
    RECT rc = {};
    if (ps)
        rc = RECT{0, 0, ps->sizeNatural.cx, ps->sizeNatural.cy};
    UnlockInvoiceState(hwnd);
    // AdjustWindowRect grows the rectangle outwards, so its left and top become negative; the next
    // step moves it back to the origin. A body of 600 by 400 with a frame of 4 and a caption of 20
    // becomes -4, -24, 604, 404 and is returned as 608 by 428. The minimized bit is masked out so
    // that an iconic window still reports the size it has when open.
    AdjustWindowRect(&rc, static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)) & ~WS_MINIMIZE, FALSE);
    SetRect(prc, 0, 0, rc.right - rc.left, rc.bottom - rc.top);
}

// The order matters: the window words must hold the handles before the state is locked, the state
// must be filled before the body is created, and the body must exist before its size can be
// measured. Returning -1 makes the window system give up the creation.
LRESULT OnCreate(HWND hwnd, const CREATESTRUCT* pcs)
{
    const MDICREATESTRUCT* pmcs = static_cast<const MDICREATESTRUCT*>(pcs->lpCreateParams);
    const INVOICECREATE* pCreate = pmcs ? reinterpret_cast<const INVOICECREATE*>(pmcs->lParam) : nullptr;
    if (!pCreate)
        return -1;
    HLOCAL hHeader = MerLocalAlloc(LHND, sizeof(INVOICEHEADER));
    HLOCAL hState = hHeader ? MerLocalAlloc(LHND, sizeof(INVOICESTATE)) : 0;
    // A zero state handle covers both failures, because the state is not allocated when the header
    // could not be. The header is freed here since no window word refers to it yet.
    if (!hState) {
        if (hHeader)
            LocalFree(hHeader);
        return -1;
    }
    SetWindowWord(hwnd, INVOICEWND_HEADER, static_cast<WORD>(hHeader));
    SetWindowWord(hwnd, INVOICEWND_STATE, static_cast<WORD>(hState));

    /* 1. The header and the state: the mode, the invoice, the client. */
    INVOICEHEADER* ph = LockInvoiceHeader(hwnd);
    ph->nMode = pCreate->nMode;
    UnlockInvoiceHeader(hwnd);
    INVOICESTATE* ps = LockInvoiceState(hwnd);
    if (pCreate->pInvoice) {
        ps->req = *pCreate->pInvoice;
        // The record was copied with its comment handle, so the introduction now belongs to this
        // window and OnDestroy frees it. Clearing the caller's handle keeps the block from being
        // freed twice.
        pCreate->pInvoice->h.hComment = 0;
    }
    if (ps->req.h.hComment < 0)
        ps->req.h.hComment = 0;
    ps->nClientIndex = ps->nWipIndex = static_cast<int>(pCreate->nFolder);
    ps->drag.nInsert = -1;
    // At least 18 for every font height: 15 gives 18, 16 gives 18, 20 gives 22. The drag code
    // divides by this value. It is set before the body is created because owner-drawn lists ask
    // for their row height while they are being created.
    ps->nItemHeight = nSystemFontHeight > 15 ? nSystemFontHeight + 2 : 18;
    UnlockInvoiceState(hwnd);

    /* 2. The body. */
    char szTemplate[16] = {};
    LoadString(hInst, IDS_INVOICEDIALOG, szTemplate, sizeof szTemplate);
    HWND hDlg = CreateDialogParam(hInst, szTemplate, hwnd, MAKEINVOICEDLGPROC, 0);
    // Creating the body runs its own start code, which may end the invoice window. The window is
    // tested first, before its words are read again.
    if (!IsWindow(hwnd))
        return -1;
    if (!hDlg || !IsWindow(hDlg))
        return -1;
    RECT rcBody = {};
    GetClientRect(hDlg, &rcBody);
    // The client size is taken while the body still has its template size. The MoveWindow below
    // sends WM_SIZE, after which OnSize stretches the body and the natural size could no longer be
    // measured.
    if ((ps = LockInvoiceState(hwnd)) != nullptr)
        ps->sizeNatural = SIZE{rcBody.right, rcBody.bottom};
    UnlockInvoiceState(hwnd);
    ComputeSmallestSize(hDlg);

    /* 3. Its place: that of placement code 8, else the top left corner. */
    RECT rcPreferred = {};
    NaturalSize(hwnd, &rcPreferred);
    RECT rc;
    if (!GetBestWindowRect(GetParent(hwnd), hwnd, kPlaceCode, &rcPreferred, nullptr, &rc))
        rc = rcPreferred;
    MoveWindow(hwnd, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
    ShowWindow(hDlg, SW_SHOW);
    return 0;
}

// A minimized window hides its body and leaves its layout alone; the next size message that is not
// a minimize lays the controls out and shows it again. SW_SHOWNA shows the body without activating
// it, so resizing does not move the focus.
void OnSize(HWND hwnd, WPARAM wType, int cx, int cy)
{
    HWND hDlg = BodyOf(hwnd);
    if (!hDlg)
        return;
    if (wType == SIZE_MINIMIZED) {
        ShowWindow(hDlg, SW_HIDE);
        return;
    }
    /* A window smaller than the smallest size clips its body. */
    int w = std::max(cx, minInvoiceWidth), h = std::max(cy, minInvoiceHeight);
    MoveWindow(hDlg, 0, 0, w, h, TRUE);
    InvoicePositionControls(hDlg, w, h);
    ShowWindow(hDlg, SW_SHOWNA);
}

/* TRUE when a drawer window of the file cabinet is open: it keeps list 256. */
BOOL DrawerWindowOpen()
{
    char szWant[16] = {}, szClass[16] = {};
    LoadString(hInst, IDS_DRAWERWINDOWCLASS, szWant, sizeof szWant);
    for (HWND h = hwndMDIClient ? GetWindow(hwndMDIClient, GW_CHILD) : 0; h; h = GetNextWindow(h, GW_HWNDNEXT)) {
        GetClassName(h, szClass, sizeof szClass);
        if (std::strcmp(szClass, szWant) == 0)
            return TRUE;
    }
    return FALSE;
}

// Clears the open-window bit and keeps the others: a flag byte of 0x81 becomes 0x01, so a client
// with an invoice in process stays marked. The index is checked against the entry count because
// the list may have changed since it was looked up.
void ClearWindowBit(WORD wListType, LONG nFolder)
{
    HGLOBAL h = dbv_BeginList(0, wListType, 0, SORT_NONE);
    auto* l = h ? static_cast<LEVEL1LIST*>(GlobalLock(h)) : nullptr;
    if (!l)
        return;
    if (nFolder >= 0 && static_cast<DWORD>(nFolder) < l->nCount)
        Level1Entries(l)[nFolder].bFlags &= static_cast<BYTE>(~FOLDER_WINDOWOPEN);
    GlobalUnlock(h);
}

/* Window end. */
void OnDestroy(HWND hwnd)
{
    LONG nFolder = -1;
    INVOICESTATE* ps = LockInvoiceState(hwnd);
    // Looked up by key rather than taken from the state, because the stored index may be out of
    // date by now and would clear the bit of another client. A result of -1 skips the flag
    // clearing and the notice.
    if (ps)
        nFolder = InvoiceFindFolder(ps->szClientKey);
    UnlockInvoiceState(hwnd);
    if (nFolder >= 0) {
        ClearWindowBit(LT_WIPFOLDERS, nFolder);
        ClearWindowBit(LT_ITEMFOLDERS, nFolder);
    }
    // The body goes before the state is freed, as its handlers find the state through this
    // window's words while it ends. The global is cleared first so that it does not go on naming a
    // destroyed dialog.
    if (HWND hDlg = BodyOf(hwnd)) {
        if (hwndActiveDLG == hDlg)
            hwndActiveDLG = 0;
        DestroyWindow(hDlg);
    }
    if (nFolder >= 0)
        dbv_InformRegisteredWindows(LT_WIPFORMS, nFolder);
    // List 256 is shared with the drawer windows, so it is ended here just when none of them is
    // open. The flags above had to be cleared first, while both lists were still held.
    if (!DrawerWindowOpen())
        dbv_EndList(LT_WIPFOLDERS, -1);
    dbv_EndList(LT_ITEMFOLDERS, -1);

    // The introduction is a block of its own and must be freed while the state that holds its
    // handle still exists. Zeroing the window words afterwards makes later lock calls return
    // nullptr instead of reaching freed memory.
    if ((ps = LockInvoiceState(hwnd)) != nullptr) {
        if (ps->req.h.hComment > 0)
            LocalFree(static_cast<HLOCAL>(ps->req.h.hComment));
        ps->req.h.hComment = 0;
    }
    UnlockInvoiceState(hwnd);
    for (int nOffset : {INVOICEWND_HEADER, INVOICEWND_STATE}) {
        if (HLOCAL h = static_cast<HLOCAL>(GetWindowWord(hwnd, nOffset)))
            LocalFree(h);
        SetWindowWord(hwnd, nOffset, 0);
    }
    TerminateMDIChild(MDIChildWeight(IDS_INVOICECLASS));
}

// An icon is tested first, so a minimized window reports the icon weight whatever code was asked
// for.
LRESULT ArrangeWeight(HWND hwnd, WPARAM wCode)
{
    if (IsIconic(hwnd))
        return kWeightIcon;
    return wCode == static_cast<WPARAM>(kPlaceCode) ? kWeightAvoid : kWeightPlain;
}

// Answers 1 when the list with the focus has a selection; a selection in the other list does not
// count.
LRESULT QuerySelection(HWND hwnd)
{
    WORD wListType = 0;
    HWND hwndList = FocusedList(BodyOf(hwnd), &wListType);
    return hwndList && SelCount(hwndList) > 0 ? 1 : 0;
}

/* Records (1) or forgets (0) the two lists' selections. */
void Selections(HWND hwnd, BOOL bRecord)
{
    HWND hDlg = BodyOf(hwnd);
    if (!hDlg)
        return;
    SHORT nFolder = static_cast<SHORT>(StateFolder(hwnd));
    for (WORD wType : {LT_WIPFORMS, LT_INVOICEITEMS}) {
        HWND hwndList = GetDlgItem(hDlg, wType == LT_WIPFORMS ? IDC_INV_WIPS : IDC_INV_ITEMS);
        if (bRecord)
            RecordListBoxSelections(hwndList, wType, nFolder);
        else
            ForgetListBoxSelections(hwndList, wType, nFolder);
    }
}

/* ---- Drawing ----------------------------------------------------------------- */

/* A monochrome picture centred in a rectangle, in the text colour. */
void DrawPicture(HDC hdc, HBITMAP hbm, const RECT* prc, int dx, COLORREF rgbInk)
{
    if (!hbm)
        return;
    BITMAP bm = {};
    GetObject(hbm, sizeof bm, &bm);
    HDC hdcMem = CreateCompatibleDC(hdc);
    if (!hdcMem)
        return;
    // Copying a monochrome bitmap to a colour surface paints its 0 bits in the text colour and its
    // 1 bits in the background colour, which is why both are set on the target. In a button 40
    // wide a picture of 24 starts at 8, plus dx. The colours and the old bitmap are put back at
    // the end, since the picture is shared and must not stay selected in a deleted context.
    HGDIOBJ hOld = SelectObject(hdcMem, hbm);
    COLORREF rgbText = SetTextColor(hdc, rgbInk);
    COLORREF rgbBack = SetBkColor(hdc, GetSysColor(COLOR_BTNFACE));
    int x = prc->left + (prc->right - prc->left - bm.bmWidth) / 2 + dx;
    int y = prc->top + (prc->bottom - prc->top - bm.bmHeight) / 2;
    BitBlt(hdc, x, y, bm.bmWidth, bm.bmHeight, hdcMem, 0, 0, SRCCOPY);
    SetTextColor(hdc, rgbText);
    SetBkColor(hdc, rgbBack);
    SelectObject(hdcMem, hOld);
    DeleteDC(hdcMem);
}

/* A middle button: its face with a frame, its picture centred and, while
** pressed, moved the way the forms go; frame and picture in the shadow
** colour when disabled; the focus rectangle 2 pixels inside the edge. */
void DrawMiddleButton(const DRAWITEMSTRUCT* pdis)
{
    HDC hdc = pdis->hDC;
    RECT rc = pdis->rcItem;
    BOOL bDisabled = (pdis->itemState & ODS_DISABLED) != 0;
    BOOL bPressed = (pdis->itemState & ODS_SELECTED) != 0;
    FillRect(hdc, &rc, hbrushBTNFace ? hbrushBTNFace : static_cast<HBRUSH>(COLOR_BTNFACE + 1));
    HBRUSH hbrFrame = bDisabled ? (hbrushBTNShadow ? hbrushBTNShadow : static_cast<HBRUSH>(COLOR_BTNSHADOW + 1))
                                : (hbrushWindowText ? hbrushWindowText : static_cast<HBRUSH>(COLOR_WINDOWTEXT + 1));
    FrameRect(hdc, &rc, hbrFrame);
    HBITMAP hbm = pdis->CtlID == IDC_INV_PIPE ? hbmpPipe : pdis->CtlID == IDC_INV_GROUP ? hbmpFilter : hbmpPipeReturn;
    // Pipe and group shift 5 pixels to the right, towards the items list, and return shifts 5 to
    // the left, towards the work forms.
    int dx = !bPressed ? 0 : pdis->CtlID == IDC_INV_RETURN ? -kPressShift : kPressShift;
    DrawPicture(hdc, hbm, &rc, dx, GetSysColor(bDisabled ? COLOR_BTNSHADOW : COLOR_WINDOWTEXT));
    if (pdis->itemState & ODS_FOCUS) {
        RECT rcFocus = rc;
        InflateRect(&rcFocus, -2, -2);
        DrawFocusRect(hdc, &rcFocus);
    }
}

/* The sequence numbers of the items in list order, and where they live. */
struct ITEMORDER {
    std::vector<LONG> aEntries;   /* array positions in list order */
};

// Each row's item data is the position of its entry in the data store's array, which need not
// match the row. Data of 2, 0, 1 means that the first row shows entry 2. Code that goes from a row
// to its record has to pass through these positions.
ITEMORDER ItemsInOrder(HWND hwndItems)
{
    ITEMORDER o;
    LRESULT n = SendMessage(hwndItems, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i)
        o.aEntries.push_back(static_cast<LONG>(SendMessage(hwndItems, LB_GETITEMDATA, static_cast<WPARAM>(i), 0)));
    return o;
}

/* The pointer's position in the items list, from the body's coordinates. */
POINT InItems(HWND hDlg, HWND hwndItems, LPARAM lPosition)
{
    // The halves are sign-extended because, with the mouse captured, the pointer can lie left of
    // or above the body: 0xFFFB must be read as -5, not 65531.
    POINT pt = {static_cast<SHORT>(LOWORD(lPosition)), static_cast<SHORT>(HIWORD(lPosition))};
    MapWindowPoints(hDlg, hwndItems, &pt, 1);
    return pt;
}

int TopIndex(HWND hwndItems)
{
    LRESULT top = SendMessage(hwndItems, LB_GETTOPINDEX, 0, 0);
    return top > 0 ? static_cast<int>(top) : 0;
}

/* Draws (or, drawn again, erases) the mark of an insertion index, unless it
** is the source or the index just below it. */
void MarkInsertion(HWND hwndItems, const INVOICEDRAG& d, int nInsert, int h)
{
    // These two places would leave the order as it is, so no mark shows there. Drawing and erasing
    // both come through here with the same source, so a mark skipped when drawn is skipped when
    // erased as well.
    if (nInsert < 0 || nInsert == d.nSource || nInsert == d.nSource + 1)
        return;
    DrawInsertionArrow(hwndItems, nInsert - TopIndex(hwndItems), h);
}

} // namespace

/* ---- The pure arithmetic of dragging ---------------------------------------- */

int InvoiceDragInsertion(int y, int h, int nItems)
{
    // y counts from the top of the first item, not of the visible part. With h = 18 and 5 items, y
    // = 27 is 9 pixels into row 1 and gives 1, the place above it; y = 30 is 12 pixels in, past
    // the middle, and gives 2; 90 and more give 5, the end of the list.
    if (y < 0)
        return 0;
    if (h <= 0 || y >= nItems * h)
        return nItems;
    int nRow = y / h;
    return y % h > h / 2 ? nRow + 1 : nRow;
}

void InvoiceDragRenumber(SHORT* aSequence, int n, int s, int t)
{
    // The numbers must equal the indexes on entry, as InvoiceFillItems leaves them, because t is
    // an index but is compared with numbers. Targets s and s + 1 are the item's own place and
    // change nothing.
    if (s < 0 || s >= n || t < 0 || t > n || t == s || t == s + 1)
        return;
    SHORT nSource = aSequence[s];
    // Moving down: taking the item out shifts the places below it up by one, so the target number
    // is t - 1. With 0 1 2 3 4, s = 1 and t = 4, the items numbered 2 and 3 drop by one and the
    // source gets 3, giving 0 3 1 2 4.
    if (t > s) {
        SHORT nTarget = static_cast<SHORT>(t - 1);
        for (int i = 0; i < n; ++i)
            if (i != s && aSequence[i] >= nSource + 1 && aSequence[i] <= nTarget)
                --aSequence[i];
        aSequence[s] = nTarget;
    } else {
        // Moving up: the items from the target to just above the source make room by rising one.
        // With 0 1 2 3 4, s = 3 and t = 1, the result is 0 2 3 1 4.
        for (int i = 0; i < n; ++i)
            if (i != s && aSequence[i] >= t && aSequence[i] <= nSource - 1)
                ++aSequence[i];
        aSequence[s] = static_cast<SHORT>(t);
    }
}

/* ---- The body's handlers ----------------------------------------------------- */

void DrawInsertionArrow(HWND hwndItems, int nRow, int nItemHeight)
{
    HDC hdc = GetDC(hwndItems);
    if (!hdc)
        return;
    RECT rc = {};
    GetClientRect(hwndItems, &rc);
    int y = nRow * nItemHeight;
    /* Two small triangles pointing into the list at the row boundary. */
    for (int dy = -3; dy <= 3; ++dy) {
        // The widths run 1, 2, 3, 4, 3, 2, 1 over seven lines, with the tip on the row boundary.
        // DSTINVERT flips the pixels, so a second call with the same row erases the mark; each
        // drawing therefore needs exactly one partner.
        int w = 4 - (dy < 0 ? -dy : dy);
        PatBlt(hdc, 0, y + dy, w, 1, DSTINVERT);
        PatBlt(hdc, rc.right - w, y + dy, w, 1, DSTINVERT);
    }
    ReleaseDC(hwndItems, hdc);
}

void DrawSourceEmphasis(HWND hwndItems, int nRow, int nItemHeight)
{
    HDC hdc = GetDC(hwndItems);
    if (!hdc)
        return;
    RECT rc = {};
    GetClientRect(hwndItems, &rc);
    RECT rcRow = {0, nRow * nItemHeight, rc.right, (nRow + 1) * nItemHeight};
    // DrawFocusRect also works by XOR: the drag start draws the frame and the drag end removes it
    // by drawing it again at the same row.
    DrawFocusRect(hdc, &rcRow);
    ReleaseDC(hwndItems, hdc);
}

BOOL InvoiceBodyDrawItem(HWND hDlg, const DRAWITEMSTRUCT* pdis)
{
    if (!pdis)
        return FALSE;
    if (pdis->CtlType == ODT_BUTTON) {
        DrawMiddleButton(pdis);
        return TRUE;
    }
    LONG nFolder = StateFolder(hDlg);
    if (pdis->CtlID == static_cast<UINT>(IDC_INV_WIPS)) {
        /* No column counts as the sort column while a row is drawn. */
        COLLAYOUT layout = WIPScolLayout;
        layout.nSortCmd = static_cast<SHORT>(IDM_SORTNONE);
        // A window handle of 0 asks for the list's memory without filling a list box, and
        // SORT_NONE leaves the entry order alone. Sorting here would move entries while the rows
        // still refer to them by position.
        DrawComplexListItem(pdis, dbv_BeginList(0, LT_WIPFORMS, nFolder, SORT_NONE), LT_WIPFORMS, &layout);
        return TRUE;
    }
    if (pdis->CtlID == static_cast<UINT>(IDC_INV_ITEMS)) {
        DrawComplexListItem(pdis, dbv_BeginList(0, LT_INVOICEITEMS, nFolder, SORT_NONE), LT_INVOICEITEMS, nullptr);
        return TRUE;
    }
    return FALSE;
}

void InvoiceBodyMeasureItem(HWND hDlg, void* pMeasure)
{
    if (auto* pmis = static_cast<MEASUREITEMSTRUCT*>(pMeasure))
        pmis->itemHeight = static_cast<UINT>(ItemHeight(hDlg));
}

void InvoiceFillWips(HWND hDlg)
{
    HWND hwndWips = GetDlgItem(hDlg, IDC_INV_WIPS);
    LONG nFolder = StateFolder(hDlg);
    BYTE bSort = GetSortType(static_cast<WORD>(WIPScolLayout.nSortCmd), LT_WIPFORMS);
    dbv_BeginList(hwndWips, LT_WIPFORMS, nFolder, bSort);
    // An empty list is disabled, and for the items list InvoiceBodyDragStart relies on the same
    // rule to refuse a drag.
    EnableWindow(hwndWips, SendMessage(hwndWips, LB_GETCOUNT, 0, 0) > 0);
}

void InvoiceFillItems(HWND hDlg)
{
    HWND hwndItems = GetDlgItem(hDlg, IDC_INV_ITEMS);
    LONG nFolder = StateFolder(hDlg);
    HGLOBAL hItems = dbv_BeginList(hwndItems, LT_INVOICEITEMS, nFolder, SORT_ITEMSEQUENCE);
    /* The numbers follow the list order again (in memory; they reach the
    ** database with the next reordering). */
    ITEMORDER o = ItemsInOrder(hwndItems);
    if (auto* l = hItems ? static_cast<LEVEL2LIST*>(GlobalLock(hItems)) : nullptr) {
        // Closes gaps left by items that went away: numbers 0, 1, 4 become 0, 1, 2.
        // InvoiceDragRenumber depends on number and index being equal. The item count stored below
        // is then also the next free number.
        for (size_t i = 0; i < o.aEntries.size(); ++i)
            if (o.aEntries[i] >= 0 && static_cast<DWORD>(o.aEntries[i]) < l->nCount)
                static_cast<ITEMDATA*>(Level2Data(Level2Entry(l, o.aEntries[i])))->nSequence = static_cast<SHORT>(i);
        GlobalUnlock(hItems);
    }
    INVOICESTATE* ps = LockInvoiceState(hDlg);
    if (ps)
        ps->nItems = static_cast<int>(o.aEntries.size());
    EnableWindow(hwndItems, !o.aEntries.empty());
    if (ps)
        InvoiceSumGroups(hDlg, ps, hItems);
    UnlockInvoiceState(hDlg);
}

// Pipe and group act on selected work forms and return acts on selected items. It has to be called
// after each refill or selection made by the program, since those can leave the buttons out of
// step with the lists.
void InvoiceValidateButtons(HWND hDlg)
{
    BOOL bWips = SelCount(GetDlgItem(hDlg, IDC_INV_WIPS)) > 0;
    BOOL bItems = SelCount(GetDlgItem(hDlg, IDC_INV_ITEMS)) > 0;
    EnableWindow(GetDlgItem(hDlg, IDC_INV_PIPE), bWips);
    EnableWindow(GetDlgItem(hDlg, IDC_INV_GROUP), bWips);
    EnableWindow(GetDlgItem(hDlg, IDC_INV_RETURN), bItems);
}

void InvoiceBodyChanged(HWND hDlg, WORD wListType, LPARAM)
{
    switch (wListType) {
    case LT_WIPFORMS: InvoiceFillWips(hDlg); break;
    case LT_INVOICEITEMS: InvoiceFillItems(hDlg); break;
    // Folders came or went, so the stored index may now name another client; looking it up again
    // is all that is needed, as the rows themselves did not change.
    case LT_WIPFOLDERS: CurrentFolder(hDlg); break;
    default: return;
    }
    InvoiceValidateButtons(hDlg);
}

void InvoicePositionControls(HWND hDlg, int W, int H)
{
    const int f = nSystemFontHeight > 0 ? nSystemFontHeight : 16;
    SIZE cancel = ControlSize(hDlg, IDCANCEL);
    SIZE finalize = ControlSize(hDlg, IDC_INV_FINALIZE);
    SIZE pipe = ControlSize(hDlg, IDC_INV_PIPE);

    /* a. The five push buttons on one row, six equal gaps. */
    const int top = H - f / 2 - cancel.cy;
    // The space left after three buttons of Cancel's width and two of Finalize's. With W = 640 and
    // widths of 80 and 100, g is 200, the gap 33 and the first x is 1 + 33 = 34; the last button
    // ends at 606, leaving 34 on the right. Half the remainder of the division goes to the left
    // edge, which keeps the row centred.
    int g = W - 3 * cancel.cx - 2 * finalize.cx;
    int gap = g / 6;
    int x = (g - 6 * gap) / 2 + gap;
    for (int id : {IDOK, IDC_INV_CUSTOMIZE, IDC_INV_PRINT, IDC_INV_FINALIZE, IDCANCEL}) {
        SIZE s = id == IDC_INV_CUSTOMIZE || id == IDC_INV_FINALIZE ? finalize : cancel;
        MoveWindow(GetDlgItem(hDlg, id), x, top, s.cx, s.cy, TRUE);
        x += s.cx + gap;
    }

    /* b. The two lists either side of the middle column. */
    const int B = H - f - cancel.cy;
    const int w = pipe.cx;
    const int left = (W - w) / 2, right = W - w - left;
    const int xRight = left + w;
    MoveWindow(GetDlgItem(hDlg, IDC_INV_WIPCAPTION), 0, 0, left, f, TRUE);
    MoveWindow(GetDlgItem(hDlg, IDC_INV_WIPS), 0, f, left, B - f, TRUE);
    MoveWindow(GetDlgItem(hDlg, IDC_INV_ITEMCAPTION), xRight, 0, right, f, TRUE);
    MoveWindow(GetDlgItem(hDlg, IDC_INV_ITEMS), xRight, f, right, B - f - f - 12, TRUE);
    MoveWindow(GetDlgItem(hDlg, IDC_INV_TOTAL), xRight, B - f - 12, right, f + 12, TRUE);

    /* c. The middle column: three buttons one pixel apart, halfway down. */
    const int h = std::max(static_cast<int>(pipe.cy), 34);
    // With B = 360 and h = 34 the buttons start at 127, 162 and 197 and the last ends at 231. The
    // upper panel covers 2 to 126 and the lower one starts at 232, which leaves one pixel free
    // next to the buttons. The panel heights are held at 0 or more for a very low window.
    const int yPipe = (B - 3 * h - 3) / 2;
    MoveWindow(GetDlgItem(hDlg, IDC_INV_PIPE), left, yPipe, w, h, TRUE);
    MoveWindow(GetDlgItem(hDlg, IDC_INV_GROUP), left, yPipe + h + 1, w, h, TRUE);
    MoveWindow(GetDlgItem(hDlg, IDC_INV_RETURN), left, yPipe + 2 * (h + 1), w, h, TRUE);
    const int yBelow = yPipe + 3 * h + 2 + 1;
    MoveWindow(GetDlgItem(hDlg, IDC_INV_TOPLINE), left, 0, w, 1, TRUE);
    MoveWindow(GetDlgItem(hDlg, IDC_INV_UPPERPANEL), left, 2, w, std::max(yPipe - 3, 0), TRUE);
    MoveWindow(GetDlgItem(hDlg, IDC_INV_LOWERPANEL), left, yBelow, w, std::max(B - yBelow, 0), TRUE);
    MoveWindow(GetDlgItem(hDlg, IDC_INV_LOWERLINE), left, B, w, 1, TRUE);
}

// Writes the items' numbers to the database. Returns 1 when they are stored or nothing had
// changed, 0 when not. The changed flag is cleared just on success, so after a failure a later
// call tries again.
SHORT InvoiceUpdateSequence(INVOICESTATE* ps, HWND hwndItems)
{
    if (!ps->drag.bOrderChanged)
        return 1;
    HGLOBAL hItems = dbv_BeginList(0, LT_INVOICEITEMS, ps->nClientIndex, SORT_NONE);
    auto* l = hItems ? static_cast<LEVEL2LIST*>(GlobalLock(hItems)) : nullptr;
    if (!l)
        return 0;
    // The address and number pairs are gathered first so that the list memory is unlocked before
    // the database calls begin.
    std::vector<std::pair<LONG, SHORT>> aNumbers;
    for (LONG at : ItemsInOrder(hwndItems).aEntries)
        if (at >= 0 && static_cast<DWORD>(at) < l->nCount) {
            /* Packed fields: copied out before they are handed on. */
            LEVEL2ENTRY* e = Level2Entry(l, at);
            LONG lAddress = e->lAddress;
            SHORT nSequence = static_cast<ITEMDATA*>(Level2Data(e))->nSequence;
            aNumbers.emplace_back(lAddress, nSequence);
        }
    GlobalUnlock(hItems);
    const REQUESTINFO* pInfo = RequestInfo(RQ_ITEMSEQUENCE);
    HLOCAL h = MerLocalAlloc(LHND, pInfo ? pInfo->cbBlock : REQFIELDADDRESS_VALUE + 2);
    if (!h)
        return 0;
    /* One transaction: either every item has its new number or none. */
    BOOL bOk = dbv_BeginBulk(LN_NOTIFYOFF) != 0;
    for (size_t i = 0; bOk && i < aNumbers.size(); ++i) {
        BYTE* b = static_cast<BYTE*>(LocalLock(h));
        PutBlockShort(b, RQ_ITEMSEQUENCE);
        PutBlockLong(b + REQFIELDADDRESS_ADDRESS, aNumbers[i].first);
        PutBlockShort(b + REQFIELDADDRESS_VALUE, aNumbers[i].second);
        LocalUnlock(h);
        // The block is unlocked before it is handed over, because the store takes the handle and
        // locks the memory itself. The first failure ends the loop, and the transaction is then
        // closed with 0 so that the earlier updates do not remain.
        bOk = dbv_Update(h) == DBV_OK;
    }
    LocalFree(h);
    SHORT r = bOk ? dbv_EndBulk(1) : (dbv_EndBulk(0), DBV_FAILED);
    if (r != DBV_OK)
        return 0;
    ps->drag.bOrderChanged = FALSE;
    return 1;
}

void InvoiceBodyDragStart(HWND hDlg, HWND hwndItems, LPARAM lPosition)
{
    INVOICESTATE* ps = LockInvoiceState(hDlg);
    if (!ps || ps->drag.bDragging || !IsWindowEnabled(hwndItems)) {
        UnlockInvoiceState(hDlg);
        return;
    }
    // The position is taken in the list's own coordinates here, unlike in the move and end
    // handlers, which get body coordinates because the body captures the mouse below.
    int y = static_cast<SHORT>(HIWORD(lPosition));
    int h = ps->nItemHeight;
    int nCount = static_cast<int>(SendMessage(hwndItems, LB_GETCOUNT, 0, 0));
    // A row counts from the top of the visible part. In a list scrolled to item 3 with rows of 18,
    // y = 40 is row 2 and item 5. A point below the last item starts no drag.
    int nRow = y >= 0 ? y / h : -1;
    int nIndex = TopIndex(hwndItems) + nRow;
    if (nRow >= 0 && nIndex < nCount) {
        ps->drag.bDragging = TRUE;
        ps->drag.nSource = nIndex;
        ps->drag.nInsert = -1;
        DrawSourceEmphasis(hwndItems, nRow, h);
        SetCursor(LoadCursor(0, IDC_CROSS));
        SetCapture(hDlg);
    }
    UnlockInvoiceState(hDlg);
}

void InvoiceBodyDragMove(HWND hDlg, LPARAM lPosition)
{
    INVOICESTATE* ps = LockInvoiceState(hDlg);
    if (!ps || !ps->drag.bDragging) {
        UnlockInvoiceState(hDlg);
        return;
    }
    HWND hwndItems = GetDlgItem(hDlg, IDC_INV_ITEMS);
    int h = ps->nItemHeight;
    POINT pt = InItems(hDlg, hwndItems, lPosition);
    int nCount = static_cast<int>(SendMessage(hwndItems, LB_GETCOUNT, 0, 0));
    // Adding the height of the items scrolled out of view turns a visible position into one
    // counted from the first item. With item 3 on top, h = 18 and pt.y = 30, the sum is 84, which
    // is 12 pixels into row 4 and gives insertion index 5.
    int nInsert = InvoiceDragInsertion(pt.y + TopIndex(hwndItems) * h, h, nCount);
    // The marks are redrawn just when the insertion index changes: the old one is inverted away,
    // then the new one drawn. The new index is stored last because the first call still needs the
    // old one.
    if (nInsert != ps->drag.nInsert) {
        MarkInsertion(hwndItems, ps->drag, ps->drag.nInsert, h);
        MarkInsertion(hwndItems, ps->drag, nInsert, h);
        ps->drag.nInsert = nInsert;
    }
    UnlockInvoiceState(hDlg);
}

void InvoiceBodyDragEnd(HWND hDlg, LPARAM lPosition)
{
    // Brings the insertion index up to the point of release, which may differ from the last move
    // received. Without a drag in progress it does nothing, and the test below then returns.
    InvoiceBodyDragMove(hDlg, lPosition);
    INVOICESTATE* ps = LockInvoiceState(hDlg);
    if (!ps || !ps->drag.bDragging) {
        UnlockInvoiceState(hDlg);
        return;
    }
    HWND hwndItems = GetDlgItem(hDlg, IDC_INV_ITEMS);
    const int h = ps->nItemHeight;
    const int s = ps->drag.nSource, t = ps->drag.nInsert;
    // Both marks are removed by drawing them a second time, before the list is filled again;
    // afterwards the inverted pixels would no longer be there and drawing would leave new marks.
    MarkInsertion(hwndItems, ps->drag, t, h);
    DrawSourceEmphasis(hwndItems, s - TopIndex(hwndItems), h);
    if (t >= 0 && t != s && t != s + 1) {
        ps->drag.bOrderChanged = TRUE;
        SetInvoiceModified(hDlg);
        /* The numbers, by item index in list order. */
        ITEMORDER o = ItemsInOrder(hwndItems);
        HGLOBAL hItems = dbv_BeginList(0, LT_INVOICEITEMS, ps->nClientIndex, SORT_NONE);
        if (auto* l = hItems ? static_cast<LEVEL2LIST*>(GlobalLock(hItems)) : nullptr) {
            std::vector<SHORT> aSequence;
            for (LONG at : o.aEntries) {
                SHORT nSequence = static_cast<ITEMDATA*>(Level2Data(Level2Entry(l, at)))->nSequence;
                aSequence.push_back(nSequence);
            }
            InvoiceDragRenumber(aSequence.data(), static_cast<int>(aSequence.size()), s, t);
            for (size_t i = 0; i < o.aEntries.size(); ++i)
                static_cast<ITEMDATA*>(Level2Data(Level2Entry(l, o.aEntries[i])))->nSequence = aSequence[i];
            l->bSortCode = SORT_NONE;   /* sorted again by the new numbers */
            GlobalUnlock(hItems);
        }
        // Filling the list again can scroll it back to the top, so the first visible item is noted
        // before and restored after.
        int nTop = TopIndex(hwndItems);
        dbv_BeginList(hwndItems, LT_INVOICEITEMS, ps->nClientIndex, SORT_ITEMSEQUENCE);
        SendMessage(hwndItems, LB_SETTOPINDEX, static_cast<WPARAM>(nTop), 0);
        InvoiceUpdateSequence(ps, hwndItems);
    }
    ps->drag.bDragging = FALSE;
    ps->drag.nInsert = -1;
    UnlockInvoiceState(hDlg);
    ReleaseCapture();
    SetCursor(LoadCursor(0, IDC_ARROW));
    InvoiceValidateButtons(hDlg);
}

/* ---- The menu commands --------------------------------------------------------- */

namespace {

/* Deletes the selected work forms, as one transaction. */
/* The request codes and addresses of the marked work forms, collected
** before a command acts on them so that what it does cannot disturb the walk. */
std::vector<std::pair<SHORT, LONG>> MarkedForms()
{
    std::vector<std::pair<SHORT, LONG>> aForms;
    HLOCAL h = MerLocalAlloc(LHND, sizeof(REQTIMEFORM));
    if (h && dbv_EnumStartSelections(LT_WIPFORMS)) {
        SHORT more = 1;
        while (more) {
            // Each call fills the block with one marked form, and its result tells whether another
            // follows. The entry is therefore taken before the result is tested, or the last form
            // would be lost.
            more = dbv_EnumSelections(ENUM_NAMES, h, LT_WIPFORMS);
            BYTE* b = static_cast<BYTE*>(LocalLock(h));
            aForms.emplace_back(GetBlockShort(b), GetBlockLong(b + REQMEMBER_ADDRESS));
            LocalUnlock(h);
        }
    }
    if (h)
        LocalFree(h);
    return aForms;
}

/* A block naming one work form by its request code and address. */
HLOCAL FormBlock(const std::pair<SHORT, LONG>& form)
{
    // LHND asks for movable, zeroed memory, so the fields not set here, the comment handle among
    // them, start at 0. The caller frees the block.
    HLOCAL h = MerLocalAlloc(LHND, sizeof(REQTIMEFORM));
    if (h) {
        BYTE* b = static_cast<BYTE*>(LocalLock(h));
        PutBlockShort(b, form.first);
        PutBlockLong(b + REQMEMBER_ADDRESS, form.second);
        LocalUnlock(h);
    }
    return h;
}

/* Deletes the selected work forms, as one transaction. */
void DeleteSelectedForms(HWND hwnd, HWND hDlg, HWND hwndWips)
{
    SHORT nFolder = static_cast<SHORT>(StateFolder(hDlg));
    // The marks have to be recorded before MarkedForms walks them, and each way out of this
    // function forgets them again.
    RecordListBoxSelections(hwndWips, LT_WIPFORMS, nFolder);
    if (!DeletePrompt(hwnd, LT_WIPFORMS)) {
        ForgetListBoxSelections(hwndWips, LT_WIPFORMS, nFolder);
        return;
    }
    HCURSOR hcurOld = SetCursor(LoadCursor(0, IDC_WAIT));
    std::vector<std::pair<SHORT, LONG>> aForms = MarkedForms();
    if (!aForms.empty() && dbv_BeginBulk(LN_NOTIFYOFF)) {
        BOOL bOk = TRUE;
        for (const auto& form : aForms) {
            HLOCAL h = FormBlock(form);
            bOk = h && dbv_Delete(h) == DBV_OK;
            if (h)
                LocalFree(h);
            if (!bOk)
                break;
        }
        dbv_EndBulk(bOk ? 1 : 0);
        // Sent whether the transaction was kept or dropped, because it ran with notices turned off
        // and the windows would otherwise not hear of the change.
        dbv_InformRegisteredWindows(LT_WIPFORMS, nFolder);
    }
    ForgetListBoxSelections(hwndWips, LT_WIPFORMS, nFolder);
    SetCursor(hcurOld ? hcurOld : LoadCursor(0, IDC_ARROW));
}

/* Open in the Work In Process list: each selected work form in its own
** form dialog, for editing. */
void OpenSelectedForms(HWND hwnd, HWND hDlg, HWND hwndWips)
{
    SHORT nFolder = static_cast<SHORT>(StateFolder(hDlg));
    RecordListBoxSelections(hwndWips, LT_WIPFORMS, nFolder);
    std::vector<std::pair<SHORT, LONG>> aForms = MarkedForms();
    ForgetListBoxSelections(hwndWips, LT_WIPFORMS, nFolder);
    for (const auto& form : aForms) {
        HLOCAL h = FormBlock(form);
        if (h && dbv_Read(h) == DBV_OK)
            RunWorkFormDialog(hwnd, h, FORM_EXISTING);
        if (h) {
            // Reading a form can leave a comment block whose handle sits inside the form's block.
            // It is freed first, since freeing the outer block would lose the handle.
            SHORT hc = GetBlockShort(static_cast<BYTE*>(LocalLock(h)) + REQMEMBER_COMMENT);
            LocalUnlock(h);
            if (hc > 0)
                LocalFree(static_cast<HLOCAL>(hc));
            LocalFree(h);
        }
    }
}

/* Open in the items list: each selected item in turn in the Invoice Item
** dialog, the total bar refreshed after each one that was saved. */
void EditSelectedItems(HWND hDlg, HWND hwndItems)
{
    std::vector<LONG> aAddresses;
    LONG nFolder = StateFolder(hDlg);
    HGLOBAL hItems = dbv_BeginList(0, LT_INVOICEITEMS, nFolder, SORT_NONE);
    if (auto* l = hItems ? static_cast<LEVEL2LIST*>(GlobalLock(hItems)) : nullptr) {
        LRESULT n = SendMessage(hwndItems, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
            if (SendMessage(hwndItems, LB_GETSEL, static_cast<WPARAM>(i), 0) <= 0)
                continue;
            LONG at = static_cast<LONG>(SendMessage(hwndItems, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
            if (at >= 0 && static_cast<DWORD>(at) < l->nCount) {
                // Database addresses are collected before a dialog opens: saving an item can
                // rebuild the list, after which rows and array positions may name other items.
                LONG lAddress = Level2Entry(l, at)->lAddress;
                aAddresses.push_back(lAddress);
            }
        }
        GlobalUnlock(hItems);
    }
    char szTemplate[16] = {};
    LoadString(hInst, IDS_ITEMDIALOG, szTemplate, sizeof szTemplate);
    for (LONG lAddress : aAddresses) {
        INVOICESTATE* ps = LockInvoiceState(hDlg);
        if (!ps) {
            UnlockInvoiceState(hDlg);
            return;
        }
        HLOCAL h = MerLocalAlloc(LHND, sizeof(REQINVOICEITEM));
        if (h) {
            BYTE* b = static_cast<BYTE*>(LocalLock(h));
            PutBlockShort(b, RQ_WIPITEM);
            std::memcpy(b + REQMEMBER_OWNER, ps->szClientKey, NAMEKEY_LEN);
            PutBlockLong(b + REQMEMBER_ADDRESS, lAddress);
            LocalUnlock(h);
        }
        if (h && dbv_Read(h) == DBV_OK) {
            // The parameter points straight at the key inside the state, so the state stays locked
            // until the dialog has ended; an unlocked movable block could shift beneath it.
            FILTERDLGPARAM param = {h, INVOICE_MODE_OPEN, ps->szClientKey};
            if (DialogBoxParam(hInst, szTemplate, hDlg, FILTERDLG, reinterpret_cast<LPARAM>(&param)) == 1)
                InvoiceSumGroups(hDlg, ps, dbv_BeginList(0, LT_INVOICEITEMS, ps->nClientIndex, SORT_NONE));
        }
        if (h) {
            /* The dialog took the comment over; one it left is freed here. */
            SHORT hc = GetBlockShort(static_cast<BYTE*>(LocalLock(h)) + REQMEMBER_COMMENT);
            LocalUnlock(h);
            if (hc > 0)
                LocalFree(static_cast<HLOCAL>(hc));
            LocalFree(h);
        }
        UnlockInvoiceState(hDlg);
    }
}

void SortWips(HWND hDlg, WPARAM wCommand)
{
    // The command is stored first because InvoiceFillWips takes its sort order from the shared
    // layout. Saving it to the profile keeps the choice, and the loop below leaves one sort
    // command checked in the frame's menu.
    WIPScolLayout.nSortCmd = static_cast<SHORT>(wCommand);
    SetColLayoutProfile(&WIPScolLayout, COLLAYOUT_WIPS);
    InvoiceFillWips(hDlg);
    InvoiceValidateButtons(hDlg);
    if (HMENU hmenu = hwndFrame ? GetMenu(hwndFrame) : 0)
        for (UINT id : aSortCommands)
            CheckMenuItem(hmenu, id, MF_BYCOMMAND | (id == wCommand ? MF_CHECKED : MF_UNCHECKED));
}

} // namespace

void InvoiceCommand(HWND hwnd, WPARAM wCommand)
{
    HWND hDlg = BodyOf(hwnd);
    if (!hDlg)
        return;
    WORD wListType = 0;
    HWND hwndList = FocusedList(hDlg, &wListType);
    HWND hwndWips = GetDlgItem(hDlg, IDC_INV_WIPS);
    switch (wCommand) {
    case IDM_OPEN:
        if (!hwndList || SelCount(hwndList) == 0)
            return;
        if (wListType == LT_INVOICEITEMS)
            EditSelectedItems(hDlg, hwndList);
        else
            OpenSelectedForms(hwnd, hDlg, hwndList);
        return;
    case IDM_DELETE:
        if (wListType == LT_INVOICEITEMS) {
            char sz[160] = {};
            LoadString(hInst, IDS_NODELETEITEMS, sz, sizeof sz);
            MessageBox(hwnd, sz, nullptr, MB_OK | MB_ICONEXCLAMATION);
        } else if (wListType == LT_WIPFORMS && SelCount(hwndWips) > 0) {
            DeleteSelectedForms(hwnd, hDlg, hwndWips);
        }
        return;
    case IDM_COUNT:
        if (hwndList) {
            SHORT nFolder = static_cast<SHORT>(StateFolder(hDlg));
            RecordListBoxSelections(hwndList, wListType, nFolder);
            CountItems(hwnd, wListType);
            ForgetListBoxSelections(hwndList, wListType, nFolder);
        }
        return;
    case IDM_SELECTALL:
    case IDM_DESELECTALL:
        if (hwndList) {
            // An index of -1 applies the change to every row. The list box sends no selection
            // notice for changes made by message, so the buttons are brought up to date by hand.
            SendMessage(hwndList, LB_SETSEL, wCommand == IDM_SELECTALL, -1);
            InvoiceValidateButtons(hDlg);
        }
        return;
    case IDM_COLUMNS:
        if (ColumnsDialog(hwnd, &WIPScolLayout)) {
            // The changed layout is saved and this window's list redrawn; the notice then tells
            // the other windows that show work forms of this client.
            SetColLayoutProfile(&WIPScolLayout, COLLAYOUT_WIPS);
            InvalidateRect(hwndWips, nullptr, TRUE);
            dbv_InformRegisteredWindows(LT_WIPFORMS, StateFolder(hDlg));
        }
        return;
    default:
        // A command outside the table, or one that has no sort order for work forms, is ignored.
        for (UINT id : aSortCommands)
            if (id == wCommand && GetSortType(static_cast<WORD>(wCommand), LT_WIPFORMS) != SORT_NONE) {
                SortWips(hDlg, wCommand);
                return;
            }
        return;
    }
}

LRESULT INVOICEWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        return OnCreate(hwnd, reinterpret_cast<const CREATESTRUCT*>(lParam));
    case WM_SIZE:
        OnSize(hwnd, wParam, static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam)));
        // Goes on to DefMDIChildProc, which needs the size message to keep track of maximized MDI
        // children.
        break;
    case WM_SETFOCUS:
        if (HWND hDlg = BodyOf(hwnd)) {
            hwndActiveDLG = hDlg;
            SetFocus(hDlg);
        }
        return 0;
    case WM_MDIACTIVATE:
        ActivateDocumentMenu(hwnd, 6, wParam, lParam);
        if (HWND hDlg = wParam ? BodyOf(hwnd) : 0)
            hwndActiveDLG = hDlg;
        return 0;
    case WM_COMMAND:
        InvoiceCommand(hwnd, wParam);
        return 0;
    case PM_QUERYSELECTION:
        return QuerySelection(hwnd);
    case PM_QUERYCUT:
    case PM_QUERYPASTE:
    case PM_QUERYUNDO:
        return CutCopyPasteUndo(msg);
    case PM_QUERYSELECTALL:
        return 1;
    case PM_QUERYFIND:
    case PM_QUERYSELECTPAGE:
        return 0;
    case PM_SELECTIONS:
        Selections(hwnd, wParam != 0);
        return 0;
    case PM_FINDWINDOW:
        // The stored index is refreshed by key before the comparison, so that a folder added or
        // removed since does not make the wrong client's window answer.
        return wParam == IDM_MAKEINVOICE && CurrentFolder(hwnd) == static_cast<LONG>(lParam)
                   ? static_cast<LRESULT>(hwnd)
                   : 0;
    case PM_ARRANGEWEIGHT:
        return ArrangeWeight(hwnd, wParam);
    case PM_PREFERREDSIZE:
        NaturalSize(hwnd, reinterpret_cast<RECT*>(lParam));
        return 1;
    case PM_HELPCONTEXT:
        dwHelpContext = HELP_INVOICEWINDOW;
        return 0;
    case WM_CLOSE:
        // The default handling would destroy the window at once, so it is skipped and the close
        // request decides.
        InvoiceCloseRequest(hwnd);
        return 0;
    case WM_QUERYENDSESSION:
        return InvoiceCloseRequest(hwnd);
    case WM_DESTROY:
        OnDestroy(hwnd);
        break;
    default:
        break;
    }
    return DefMDIChildProc(hwnd, msg, wParam, lParam);
}
