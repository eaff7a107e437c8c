/*
** The dialog-field operations of dates, durations, rates, percentages and
** money over the pure rules of forms/units, the field checks with the error
** latch, the rounding and payment lists, the comments field, the caption
** bitmap of the form dialogs, centring, and the closing date read from the
** closing settings record.
*/
#include "forms/fields.h"

#include <cstring>
#include <strings.h>

#include "forms/units.h"
#include "platform/controls.h"
#include "platform/memory.h"
#include "platform/message_box.h"
#include "platform/message_post.h"
#include "platform/strings.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/metrics.h"
#include "platform/window.h"
#include "platform/window_icon.h"
#include "kit/drawing.h"
#include "kit/memory.h"
#include "kit/private_messages.h"
#include "store/access.h"
#include "store/records.h"

// Carries values between dialog controls and the parsing rules. An entry operation reads the
// control's text into a fixed buffer, has a rule turn it into a value and a normalised text, and
// writes that text back; a check hands the rule's verdict and string number to Verdict, which
// decides whether a warning appears. Comments and the closing settings live in movable local
// blocks that are locked just while bytes are copied. The two flags below are shared with the
// dialogs: one mutes further warnings until DlgFocusField clears it, the other picks the caption
// colours.
BOOL bErrorReported = FALSE;
BOOL bDlgActive = FALSE;

/* Longest field text read before the rules take their share of it. */
constexpr int FIELD_READ = 256;

/* The warning with string number id, owned by hwnd. */
static void Warn(HWND hwnd, UINT id)
{
    char szText[256];
    LoadString(0, id, szText, sizeof szText);
    MessageBox(hwnd, szText, nullptr, MB_OK | MB_ICONEXCLAMATION);
}

/* The text of a window, at most FIELD_READ - 1 characters. */
static void FieldText(HWND hwnd, char (&sz)[FIELD_READ])
{
    // Emptied first, so that a control whose text cannot be read counts as an empty field.
    sz[0] = '\0';
    GetWindowText(hwnd, sz, FIELD_READ);
}

/* Shows the warning when the check failed and it may report. */
static int Verdict(HWND hDlg, int nFailed, UINT idWarning, BOOL bReport)
{
    // The string number is looked up just for a failed check that may report; the result goes back
    // unchanged either way, so a silent failure still counts as one.
    if (nFailed && bReport)
        Warn(hDlg, idWarning);
    return nFailed;
}

/* ---- entry ---- */

BOOL EditGetDate(LPSTR pszBuf, HWND hwndField)
{
    char sz[FIELD_READ];
    FieldText(hwndField, sz);
    // The early return skips the write-back: text that is no date stays in the field for the user
    // to correct.
    if (!ParseDateText(sz, pszBuf))
        return FALSE;
    SetWindowText(hwndField, pszBuf);
    return TRUE;
}

void EditGetStrings(LPSTR pszBuf, int cchBuf, HWND hwndField)
{
    // Without room for even the terminator nothing is touched, neither the buffer nor the field.
    if (cchBuf <= 0)
        return;
    pszBuf[0] = '\0';
    GetWindowText(hwndField, pszBuf, cchBuf);
    TrimSpaces(pszBuf);
    SetWindowText(hwndField, pszBuf);
}

/* Reads a number field with one of the number rules and writes the
** normalised text back. */
static double EditGetNumber(HWND hwndField, double (*pfnParse)(LPCSTR, LPSTR, int))
{
    char sz[FIELD_READ], szNormal[UNITS_NUMBER_TEXT];
    FieldText(hwndField, sz);
    // The rule is a parameter so that rates and percentages share one read, parse and write-back
    // path. The caller gets the parsed number, not the shown text read again.
    double x = pfnParse(sz, szNormal, sizeof szNormal);
    SetWindowText(hwndField, szNormal);
    return x;
}

double EditGetRate(HWND hwndField) { return EditGetNumber(hwndField, ParseRateText); }

double EditGetPercentage(HWND hwndField) { return EditGetNumber(hwndField, ParsePercentageText); }

LONG EditGetTime(HWND hwndField, BOOL bThreeDigitHours)
{
    char sz[FIELD_READ], szNormal[UNITS_DURATION_TEXT];
    FieldText(hwndField, sz);
    LONG n = ParseTimeText(sz, bThreeDigitHours, szNormal, sizeof szNormal);
    SetWindowText(hwndField, szNormal);
    return n;
}

void SetDlgDate(HWND hDlg, int nID, const char* pStored)
{
    if (pStored == nullptr || IsEmptyDate(pStored))
        return;
    char sz[UNITS_DATE_TEXT];
    ConvertDate(sz, pStored, CONVERT_STORED_TO_DISPLAY);
    // Ends the text after UNITS_DATE_CHARS characters, whatever the conversion left in that place.
    sz[UNITS_DATE_CHARS] = '\0';
    SetDlgItemText(hDlg, nID, sz);
}

/* ---- checks ---- */

/* Reads a date field into sz and writes it back normalised when it parses. */
static void NormaliseDateField(HWND hDlg, int nID, char (&sz)[FIELD_READ])
{
    HWND hwnd = GetDlgItem(hDlg, nID);
    FieldText(hwnd, sz);
    char szDate[UNITS_DATE_TEXT];
    // On success sz is replaced by the normalised date, so the check that follows judges what the
    // field now shows. On failure sz keeps the raw text, which lets the check tell an empty field
    // from a wrong one.
    if (ParseDateText(sz, szDate)) {
        SetWindowText(hwnd, szDate);
        std::strcpy(sz, szDate);
    }
}

int DlgCheckDate(HWND hDlg, int nID, BOOL bReport)
{
    char sz[FIELD_READ];
    NormaliseDateField(hDlg, nID, sz);
    UINT id;
    int nFailed = CheckDateText(sz, &id);
    if (nFailed && !bReport) {
        /* Silent: the latch records that something is wrong, the answer
        ** lets the dialog go on as the warning already shown asks. */
        bErrorReported = TRUE;
        return 0;
    }
    return Verdict(hDlg, nFailed, id, bReport);
}

int DlgCheckRequiredDate(HWND hDlg, int nID, BOOL bReport)
{
    char sz[FIELD_READ];
    NormaliseDateField(hDlg, nID, sz);
    UINT id;
    int nFailed = CheckRequiredDateText(sz, &id);
    return Verdict(hDlg, nFailed, id, bReport);
}

int DlgCheckFromToDates(HWND hDlg, int nFromID, int nToID, BOOL bReport)
{
    char szFrom[FIELD_READ], szTo[FIELD_READ];
    NormaliseDateField(hDlg, nFromID, szFrom);
    NormaliseDateField(hDlg, nToID, szTo);
    UINT id;
    int nFailed = CheckFromToDateTexts(szFrom, szTo, &id);
    return Verdict(hDlg, nFailed, id, bReport);
}

int DlgCheckAmount(HWND hDlg, int nID, float fLimit, UINT idMessage, BOOL bReport)
{
    HWND hwnd = GetDlgItem(hDlg, nID);
    char sz[FIELD_READ];
    FieldText(hwnd, sz);
    UINT id;
    // Judges the text as typed, before EditGetRate rewrites the field. Swapping the two would not
    // change this verdict, as sz is already a copy, but the field is normalised even when the
    // amount fails.
    int nFailed = CheckAmountText(sz, fLimit, idMessage, &id);
    EditGetRate(hwnd);
    return Verdict(hDlg, nFailed, id, bReport);
}

int DlgCheckPercentage(HWND hDlg, int nID, BOOL bReport)
{
    HWND hwnd = GetDlgItem(hDlg, nID);
    char sz[FIELD_READ];
    FieldText(hwnd, sz);
    UINT id;
    int nFailed = CheckPercentageText(sz, &id);
    EditGetPercentage(hwnd);
    return Verdict(hDlg, nFailed, id, bReport);
}

int DlgCheckCopies(HWND hDlg, int nID, BOOL bReport)
{
    char sz[FIELD_READ];
    FieldText(GetDlgItem(hDlg, nID), sz);
    UINT id;
    // Unlike the other checks, this one writes nothing back: the field keeps the text as typed.
    int nFailed = CheckCopiesText(sz, &id);
    return Verdict(hDlg, nFailed, id, bReport);
}

void DlgFocusFieldLater(HWND hDlg, int nID)
{
    // Posted rather than sent, so it is handled from the message queue after the current message
    // has been dealt with, not in the middle of a focus change.
    PostMessage(hDlg, PM_FOCUSFIELD, static_cast<WPARAM>(nID), 0);
}

void DlgFocusField(HWND hDlg, int nID)
{
    HWND hwnd = GetDlgItem(hDlg, nID);
    if (hwnd) {
        SetFocus(hwnd);
        char szClass[16] = {};
        GetClassName(hwnd, szClass, sizeof szClass);
        // Other controls, such as radios, take the focus but have no text selection. The
        // selection's start is packed in the low word and its end in the high word, so 0 to 0x7FFF
        // covers the whole field.
        if (strcasecmp(szClass, "Edit") == 0)
            SendMessage(hwnd, EM_SETSEL, 0, MAKELPARAM(0, 0x7FFF));
    }
    // Cleared even when the control does not exist; otherwise later checks would stay mute.
    bErrorReported = FALSE;
}

/* ---- lists ---- */

static void FillCombo(HWND hDlg, int nID, UINT idFirst, int nCount)
{
    // The strings must have consecutive numbers from idFirst. The index matches the string's
    // offset just in a list that starts empty and does not sort its entries.
    for (int i = 0; i < nCount; ++i) {
        char sz[64];
        LoadString(0, idFirst + static_cast<UINT>(i), sz, sizeof sz);
        SendDlgItemMessage(hDlg, nID, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(sz));
    }
}

void InitRoundingCombo(HWND hDlg, int nID) { FillCombo(hDlg, nID, IDS_ROUNDING_FIRST, ROUNDING_METHODS); }

void InitPaymentCombo(HWND hDlg, int nID) { FillCombo(hDlg, nID, IDS_PAYMENT_FIRST, PAYMENT_METHODS); }

/* ---- comments ---- */

/* 1 when the two comments blocks hold the same text. */
static BOOL SameComments(HLOCAL hA, HLOCAL hB)
{
    const char* a = static_cast<const char*>(LocalLock(hA));
    const char* b = static_cast<const char*>(LocalLock(hB));
    // A block that cannot be locked counts as different, so the newly read text wins over the old
    // block.
    BOOL bSame = a && b && std::strncmp(a, b, COMMENT_BLOCK) == 0;
    LocalUnlock(hA);
    LocalUnlock(hB);
    return bSame;
}

// Takes over hOld: after the call the caller must use the returned handle alone, since the old one
// may have been freed.
HLOCAL DlgCommentsStore(HWND hDlg, HLOCAL hOld, BOOL* pbModified)
{
    HLOCAL hNew = MerLocalAlloc(LHND, COMMENT_BLOCK);
    // Without memory for the new text the old block is handed back untouched and the modified flag
    // is not set.
    if (!hNew)
        return hOld;
    char* p = static_cast<char*>(LocalLock(hNew));
    GetDlgItemText(hDlg, IDC_COMMENTS, p, COMMENT_CHARS + 1);
    BOOL bEmpty = p[0] == '\0';
    LocalUnlock(hNew);

    if (bEmpty) {
        LocalFree(hNew);
        // Emptying a field that had no comments block is no change, so the flag is set just when a
        // block is dropped.
        if (hOld) {
            LocalFree(hOld);
            *pbModified = TRUE;
        }
        return 0;
    }
    // Equal text keeps the old handle, so saving an unedited field does not mark the form as
    // modified.
    if (hOld && SameComments(hOld, hNew)) {
        LocalFree(hNew);
        return hOld;
    }
    if (hOld)
        LocalFree(hOld);
    *pbModified = TRUE;
    return hNew;
}

/* ---- caption bitmap, centring ---- */

void PaintCaptionBitMap(HWND hDlg, HBITMAP hbm)
{
    constexpr int BITMAP_SIZE = 16;
    DWORD style = static_cast<DWORD>(GetWindowLong(hDlg, GWL_STYLE));
    COLORREF crInk = bDlgActive ? GetSysColor(COLOR_CAPTIONTEXT) : RGB(0, 0, 0);
    if (!(style & WS_CHILD)) {
        SetWindowBitmapIcon(hDlg, hbm, RGB(0, 0, 0));
        return;
    }
    // WS_CAPTION is made of two style bits, WS_BORDER and WS_DLGFRAME; comparing with the full
    // mask keeps out a window that has just one of them.
    if ((style & WS_CAPTION) != WS_CAPTION || !hbm)
        return;

    RECT rc;
    GetWindowRect(hDlg, &rc);
    char szCaption[128] = {};
    GetWindowText(hDlg, szCaption, sizeof szCaption);
    HDC hdc = GetWindowDC(hDlg);
    if (!hdc)
        return;
    int cxText = LOWORD(GetTextExtent(hdc, szCaption, static_cast<int>(std::strlen(szCaption))));
    // Half of SM_CXSIZE shifts the centre to the right. With a window 300 wide, SM_CXSIZE 18 and
    // text 60 wide, the centre is 159, the text starts at 129 and the bitmap at 113, ending where
    // the text begins.
    int x = (rc.right - rc.left + GetSystemMetrics(SM_CXSIZE)) / 2 - BITMAP_SIZE - cxText / 2;
    int y = GetSystemMetrics(SM_CYDLGFRAME) + (GetSystemMetrics(SM_CYCAPTION) - BITMAP_SIZE) / 2;
    HDC hdcMem = CreateCompatibleDC(hdc);
    if (hdcMem) {
        HGDIOBJ hOld = SelectObject(hdcMem, hbm);
        SetTextColor(hdc, crInk);
        // When a monochrome bitmap is copied to a colour device, GDI paints its 0 bits in the text
        // colour and its 1 bits in the background colour, so both are set before the copy.
        SetBkColor(hdc, GetSysColor(bDlgActive ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        MerBitBlt(hdc, x, y, BITMAP_SIZE, BITMAP_SIZE, hdcMem, 0, 0);
        // The bitmap belongs to the caller and must be out of the memory DC before that is
        // deleted.
        SelectObject(hdcMem, hOld);
        DeleteDC(hdcMem);
    }
    ReleaseDC(hDlg, hdc);
}

void CenterDialogBox(HWND hDlg)
{
    RECT rc;
    if (!GetWindowRect(hDlg, &rc))
        return;
    int x = (GetSystemMetrics(SM_CXSCREEN) - (rc.right - rc.left)) / 2;
    int y = (GetSystemMetrics(SM_CYSCREEN) - (rc.bottom - rc.top)) / 2;
    // SWP_NOSIZE makes the two zero sizes ignored; stacking order and activation stay as they are
    // too.
    SetWindowPos(hDlg, 0, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

/* ---- closing date ---- */

int GetClosingDate(HWND hwnd, LPSTR pszBuf)
{
    const REQUESTINFO* info = RequestInfo(RQ_CLOSINGSETTINGS);
    HLOCAL hBlock = MerLocalAlloc(LHND, info->cbBlock);
    if (!hBlock)
        return -1;
    BYTE* b = static_cast<BYTE*>(LocalLock(hBlock));
    // The request code at the start of the block tells dbv_Read which record is wanted.
    SHORT nCode = RQ_CLOSINGSETTINGS;
    std::memcpy(b, &nCode, sizeof nCode);
    LocalUnlock(hBlock);

    int nResult = -1;
    if (dbv_Read(hBlock) == DBV_OK) {
        CLOSINGSETTINGS cs;
        // Locked anew, because a movable block may have another address after it was unlocked for
        // the read.
        b = static_cast<BYTE*>(LocalLock(hBlock));
        std::memcpy(&cs, b + REQPLAIN_RECORD, sizeof cs);
        LocalUnlock(hBlock);
        nResult = ComputeClosingDate(cs.achYearEnd, cs.achLastClosed, pszBuf);
    }
    LocalFree(hBlock);
    // Reached both when the read failed and when ComputeClosingDate gave a negative result. A
    // failed allocation has returned earlier, without this warning.
    if (nResult < 0)
        Warn(hwnd, IDS_NO_YEAR_END);
    return nResult;
}
