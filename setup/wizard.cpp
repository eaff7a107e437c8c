/*
** The installer's windows (see wizard.h): the backdrop, its panels, and
** the step dialogs with what each of their buttons does.
*/
#include "setup/wizard.h"

#include "masters/password.h"
#include "platform/controls.h"
#include "platform/cursor.h"
#include "platform/dialog.h"
#include "platform/drives.h"
#include "platform/files.h"
#include "platform/gdi.h"
#include "platform/loop.h"
#include "platform/message_box.h"
#include "platform/metrics.h"
#include "platform/profile.h"
#include "platform/resource.h"
#include "platform/strings.h"
#include "platform/window.h"
#include "platform/windir.h"
#include "resources/ids/setup.h"

#include <cstdio>
#include <cstring>
#include <string>

// Runs the installation as a chain of modeless dialogs over one full-screen backdrop window.
// Creating the backdrop posts messages that build the instruction panel, the logo panel and the
// first step, in that order. Each step's buttons call the setup functions on the shared setupState
// and then post the message of the next step, which the backdrop looks up in aSteps and turns into
// a new dialog. The file transfer runs in a modal dialog that posts itself one message per
// transfer step. Finishing, aborting or failing ends in Finish, which destroys the backdrop and so
// ends the message loop.
SETUPSTATE setupState;

namespace {

constexpr HINSTANCE kInst = 1;
constexpr COLORREF kBackdrop = RGB(0, 0, 64);
constexpr COLORREF kBarDone = RGB(0, 64, 128);
const char szSevere[] = "Severe error during Cardinex installation.  Contact Meridale Software, Inc.";

// These handles are 0 while their window does not exist. Code that can run without a panel tests
// its handle first, and WM_DESTROY of the backdrop clears them all together.
HWND hwndBackdrop = 0;
HWND hwndInstruct = 0;
HWND hwndLogo = 0;
HWND hwndStep = 0;
// Created once by SetupCreateBackdrop and kept until the program ends, as WM_ERASEBKGND fills with
// it.
HBRUSH hbrBackdrop = 0;
int nPercent = 0;   /* the progress bar's */

// A string that cannot be loaded comes back empty. SetupCreateBackdrop relies on that to find gaps
// in the string table.
std::string Text(UINT ids)
{
    char sz[512];
    int n = LoadString(kInst, ids, sz, sizeof sz);
    return std::string(sz, n > 0 ? static_cast<size_t>(n) : 0);
}

std::string Title() { return Text(IDS_SETUP_TITLE); }

// The buffer starts zeroed, so a control that yields nothing reads as an empty string. Text beyond
// 127 characters is cut.
std::string ItemText(HWND hDlg, int id)
{
    char sz[128] = {};
    GetDlgItemText(hDlg, id, sz, sizeof sz);
    return sz;
}

/* ---- placing the panels and the steps ---- */

RECT InstructRect()
{
    int cxScreen = GetSystemMetrics(SM_CXSCREEN), cyScreen = GetSystemMetrics(SM_CYSCREEN);
    RECT rcClient;
    GetClientRect(hwndBackdrop, &rcClient);
    // An empty client area would give a negative top and right edge, so the screen's size stands
    // in for it.
    if (rcClient.right > 0 && rcClient.bottom > 0) {
        cxScreen = rcClient.right;
        cyScreen = rcClient.bottom;
    }
    int cxBar = GetSystemMetrics(SM_CXVSCROLL), cyCaption = GetSystemMetrics(SM_CYCAPTION);
    RECT rc;
    SetRect(&rc, 4 * cxBar, cyScreen - 6 * cyCaption, cxScreen - 4 * cxBar, cyScreen - cyCaption);
    return rc;
}

void PlaceLogo()
{
    // Only the size is taken from the screen rectangle. The position is in the backdrop's
    // coordinates: level with the instruction panel's left edge and centred in the height above
    // it.
    RECT rcInstruct = InstructRect(), rc;
    GetWindowRect(hwndLogo, &rc);
    int cy = rc.bottom - rc.top;
    MoveWindow(hwndLogo, rcInstruct.left, (rcInstruct.top - cy) / 2, rc.right - rc.left, cy, TRUE);
}

/* A step is centred in the area right of the logo panel and above the
** instruction panel. */
void PlaceStep(HWND hDlg)
{
    RECT rcInstruct = InstructRect(), rcLogo = {0, 0, 0, 0}, rc;
    if (hwndLogo) {
        GetWindowRect(hwndLogo, &rcLogo);
        // A RECT is mapped as its two corner points, hence the count of 2. Without a logo panel
        // the rectangle stays zero and the step is centred over the full width.
        MapWindowPoints(0, hwndBackdrop, reinterpret_cast<POINT*>(&rcLogo), 2);
    }
    GetWindowRect(hDlg, &rc);
    int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    RECT rcClient;
    GetClientRect(hwndBackdrop, &rcClient);
    int xLeft = rcLogo.right, xRight = rcClient.right;
    // With the logo ending at 260, a client width of 800 and a dialog 300 wide, x is 260 + (540 -
    // 300) / 2 = 380.
    int x = xLeft + (xRight - xLeft - cx) / 2;
    int y = (rcInstruct.top - cy) / 2;
    // A dialog larger than its area would get a negative position. It is held at 0 so that its top
    // left corner stays visible.
    MoveWindow(hDlg, x < 0 ? 0 : x, y < 0 ? 0 : y, cx, cy, TRUE);
}

/* The instruction texts of each step: the first string and how many. */
struct STEPTEXT {
    // The strings of a step have consecutive ids from idsFirst. This id is also the key by which
    // SetInstructions finds the row, so it has to equal the idsHelp of the step in aSteps.
    UINT idsFirst;
    int nCount;
};
const STEPTEXT aStepTexts[] = {
    {IDS_SETUP_HELPINSTALL, 4}, {IDS_SETUP_HELPINFO, 4}, {IDS_SETUP_HELPTERMS, 10},
    {IDS_SETUP_HELPSECURITY, 3}, {IDS_SETUP_HELPGROUP, 3},
};

// Joins the strings of one step into a single text for the panel. An id that matches no row leaves
// the text empty and so clears the panel.
void SetInstructions(UINT idsFirst)
{
    std::string text;
    for (const STEPTEXT& s : aStepTexts) {
        if (s.idsFirst != idsFirst)
            continue;
        for (int i = 0; i < s.nCount; ++i) {
            std::string part = Text(s.idsFirst + static_cast<UINT>(i));
            // The second install string is a printf format that receives the required space as
            // text, "1,050,000". It may hold no other conversion than one for a string, and the
            // result is cut at 255 characters.
            if (s.idsFirst == IDS_SETUP_HELPINSTALL && i == 1) {
                char szSpace[32], sz[256];
                SetupFormatCount(SETUP_INSTALL_SPACE, szSpace, sizeof szSpace);
                std::snprintf(sz, sizeof sz, part.c_str(), szSpace);
                part = sz;
            }
            text += part;
        }
    }
    if (hwndInstruct)
        SetDlgItemText(hwndInstruct, IDC_SETUP_INSTRUCTIONS, text.c_str());
}

/* ---- the panels ---- */

BOOL INSTRUCTDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG: {
        // hwndInstruct is assigned only after CreateDialog returns, so the panel has to be sized
        // through hDlg here. The text control is stretched to cover the whole panel.
        RECT rc = InstructRect();
        MoveWindow(hDlg, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, FALSE);
        MoveWindow(GetDlgItem(hDlg, IDC_SETUP_INSTRUCTIONS), 0, 0, rc.right - rc.left, rc.bottom - rc.top, FALSE);
        return FALSE;
    }
    case PM_SETUP_SETTEXT:
        SetInstructions(static_cast<UINT>(wParam));
        return TRUE;
    default:
        return FALSE;
    }
}

// Paints the 94 x 38 logo bitmap centred across the panel and halfway between its top and the text
// control. In a panel 200 wide it starts at (200 - 94) / 2 = 53.
BOOL LOGODLG(HWND hDlg, UINT msg, WPARAM, LPARAM)
{
    if (msg != WM_PAINT)
        return FALSE;
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hDlg, &ps);
    HBITMAP hbm = LoadBitmap(kInst, "LOGO");
    if (hdc && hbm) {
        RECT rc, rcText;
        GetClientRect(hDlg, &rc);
        GetWindowRect(GetDlgItem(hDlg, IDC_SETUP_LOGOTEXT), &rcText);
        MapWindowPoints(0, hDlg, reinterpret_cast<POINT*>(&rcText), 2);
        HDC hdcMem = CreateCompatibleDC(hdc);
        HGDIOBJ hOld = SelectObject(hdcMem, hbm);
        BitBlt(hdc, (rc.right - 94) / 2, (rcText.top - 38) / 2, 94, 38, hdcMem, 0, 0, SRCCOPY);
        // The bitmap has to be out of the memory DC before either is deleted, as a selected bitmap
        // cannot be deleted.
        SelectObject(hdcMem, hOld);
        DeleteDC(hdcMem);
    }
    if (hbm)
        DeleteObject(hbm);
    // BeginPaint needs its EndPaint even when the bitmap could not be loaded and nothing was
    // drawn.
    EndPaint(hDlg, &ps);
    return TRUE;
}

/* ---- the steps ---- */

void EndStep()
{
    if (hwndStep) {
        HWND h = hwndStep;
        // Cleared before the window goes, because destroying it can give the backdrop the focus,
        // and WM_SETFOCUS would then pass that on to the dying dialog.
        hwndStep = 0;
        DestroyWindow(h);
    }
}

// Posted, not sent: ShowStep and Finish destroy the current step, which must not happen while that
// step's dialog procedure is still running.
void Next(UINT msg) { PostMessage(hwndBackdrop, msg, 0, 0); }

/* The progress: one transfer step per PM_SETUP_NEXTSTEP, so that Cancel
** is seen between them; the bar is drawn over the hidden control 151. */
void ShowProgress(void* pCtx, LPCSTR pszStatus, int nNewPercent)
{
    // PROGRESSDLG stored its window handle in pCtx as a plain integer, and it is turned back the
    // same way.
    HWND hDlg = static_cast<HWND>(reinterpret_cast<uintptr_t>(pCtx));
    if (pszStatus)
        SetDlgItemText(hDlg, IDC_SETUP_STATUS, pszStatus);
    SendMessage(hDlg, PM_SETUP_PERCENT, 0, nNewPercent);
    /* Pending messages go on meanwhile, so that Cancel can be pressed. */
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        // Dispatching PM_SETUP_NEXTSTEP here would start a second transfer step inside the one
        // that is reporting. It goes back into the queue, and the loop has to stop at once or it
        // would fetch the same message again.
        if (msg.message == PM_SETUP_NEXTSTEP || msg.message == WM_QUIT) {
            PostMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam);
            break;
        }
        if (!IsDialogMessage(hDlg, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
}

void PaintBar(HWND hDlg)
{
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hDlg, &ps);
    RECT rc;
    GetWindowRect(GetDlgItem(hDlg, IDC_SETUP_BAR), &rc);
    MapWindowPoints(0, hDlg, reinterpret_cast<POINT*>(&rc), 2);
    HBRUSH hbrFrame = CreateSolidBrush(RGB(0, 0, 0));
    FrameRect(hdc, &rc, hbrFrame);
    DeleteObject(hbrFrame);
    InflateRect(&rc, -1, -1);
    // Clamped so that the filled part cannot leave the frame, whatever percentage was reported.
    int n = nPercent > 100 ? 100 : nPercent < 0 ? 0 : nPercent;
    RECT rcDone = rc, rcRest = rc;
    // For a bar 200 wide inside its frame and n = 37, the done part is 200 * 37 / 100 = 74 wide.
    // The rest begins exactly where it ends, so the two leave no gap.
    rcDone.right = rc.left + (rc.right - rc.left) * n / 100;
    rcRest.left = rcDone.right;
    HBRUSH hbrDone = CreateSolidBrush(kBarDone), hbrRest = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(hdc, &rcDone, hbrDone);
    FillRect(hdc, &rcRest, hbrRest);
    DeleteObject(hbrDone);
    DeleteObject(hbrRest);
    char sz[8];
    // At least two digits are shown: 5 gives "05%" and 100 gives "100%".
    std::snprintf(sz, sizeof sz, "%2.2d%%", n);
    SetBkMode(hdc, TRANSPARENT);
    // The figure stands in the middle of the bar, so from 50 on the dark part lies behind its left
    // half and the text turns white.
    SetTextColor(hdc, n >= 50 ? RGB(255, 255, 255) : RGB(0, 0, 0));
    DrawText(hdc, sz, -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    EndPaint(hDlg, &ps);
}

// Drives the transfer by posting itself PM_SETUP_NEXTSTEP for as long as SetupTransferStep returns
// SETUP_MORE. Any other result closes the dialog and becomes the return value of DialogBoxParam in
// INSTALLDLG.
BOOL PROGRESSDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        nPercent = 0;
        setupState.pfnProgress = ShowProgress;
        setupState.pCtx = reinterpret_cast<void*>(static_cast<uintptr_t>(hDlg));
        setupState.hwndOwner = hDlg;
        PostMessage(hDlg, PM_SETUP_NEXTSTEP, 0, 0);
        return TRUE;
    case PM_SETUP_NEXTSTEP: {
        int nResult = SetupTransferStep(&setupState);
        if (nResult == SETUP_MORE)
            PostMessage(hDlg, PM_SETUP_NEXTSTEP, 0, 0);
        else
            EndDialog(hDlg, nResult);
        return TRUE;
    }
    case PM_SETUP_PERCENT:
        // An unchanged percentage causes no repaint, which spares flicker when only the status
        // line changes.
        if (static_cast<int>(lParam) != nPercent) {
            nPercent = static_cast<int>(lParam);
            RECT rc;
            GetWindowRect(GetDlgItem(hDlg, IDC_SETUP_BAR), &rc);
            MapWindowPoints(0, hDlg, reinterpret_cast<POINT*>(&rc), 2);
            InvalidateRect(hDlg, &rc, FALSE);
            // Paints at once, since the report comes from within a running step and the normal
            // loop has not been reached again.
            UpdateWindow(hDlg);
        }
        return TRUE;
    case WM_PAINT:
        PaintBar(hDlg);
        return TRUE;
    case WM_COMMAND:
        if (wParam == IDCANCEL) {
            /* The step that is running, or the next one, sees the flag. */
            SetupConfirmAbort(&setupState);
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY:
        // Disconnects the callback along with the window, so that no later report reaches a
        // destroyed dialog, and gives later message boxes the backdrop as owner again.
        setupState.pfnProgress = nullptr;
        setupState.hwndOwner = hwndBackdrop;
        return FALSE;
    default:
        return FALSE;
    }
}

BOOL INSTALLDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        SetDlgItemText(hDlg, IDC_SETUP_DIRECTORY, Text(IDS_SETUP_DEFAULTDIR).c_str());
        return TRUE;
    case WM_COMMAND:
        if (wParam == IDOK) {
            // The questions of the check belong to this dialog while it is open. The owner goes
            // back to the backdrop straight afterwards, before the outcome is looked at, so both
            // paths leave it restored.
            setupState.hwndOwner = hDlg;
            int bOk = SetupCheckDirectory(&setupState, ItemText(hDlg, IDC_SETUP_DIRECTORY).c_str());
            setupState.hwndOwner = hwndBackdrop;
            if (!bOk)
                return TRUE;
            char szName[16];
            LoadString(kInst, IDS_SETUP_PROGRESSDIALOG, szName, sizeof szName);
            // Blocks in its own message loop until the transfer ends, with this step still open
            // behind it.
            int nResult = DialogBoxParam(kInst, szName, hwndBackdrop, PROGRESSDLG, 0);
            // Only SETUP_DONE leads on. Cancelling, a failed step and a progress dialog that could
            // not be made all end the installation as aborted.
            Next(nResult == SETUP_DONE ? PM_SETUP_INFO : PM_SETUP_ABORTED);
            return TRUE;
        }
        if (wParam == IDCANCEL) {
            Next(PM_SETUP_ABORTED);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

// Collects the company's identity. Cancel does not stop the installation here; it goes on to the
// terminology and leaves the profile's company fields as they were.
BOOL INFODLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_COMMAND:
        if (wParam >= IDC_SETUP_YOURNAME && wParam <= IDC_SETUP_FAX && HIWORD(lParam) == EN_KILLFOCUS) {
            /* A field loses its blanks when it is left; the state is two capitals. */
            std::string s = ItemText(hDlg, static_cast<int>(wParam));
            size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
            // A field of blanks alone finds no first character and becomes empty; without that
            // test substr would throw. Typing " tx " in the state field ends as "TX".
            s = a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
            if (wParam == IDC_SETUP_STATE)
                for (char& c : s)
                    c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
            // Written back only when something changed, so that an untouched field is not set
            // again.
            if (s != ItemText(hDlg, static_cast<int>(wParam)))
                SetDlgItemText(hDlg, static_cast<int>(wParam), s.c_str());
            return TRUE;
        }
        if (wParam == IDOK) {
            std::string aFields[10];
            const char* apsz[10];
            for (int i = 0; i < 10; ++i) {
                // The ten edits must have consecutive ids in the order SetupSetCompany expects.
                // The strings stay in aFields because apsz only points into them.
                aFields[i] = ItemText(hDlg, IDC_SETUP_YOURNAME + i);
                apsz[i] = aFields[i].c_str();
            }
            SetupSetCompany(&setupState, apsz);
            Next(PM_SETUP_TERMS);
            return TRUE;
        }
        if (wParam == IDCANCEL) {
            Next(PM_SETUP_TERMS);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

/* ---- terminology ---- */

constexpr int kSets = 11;
// The last row of the list. Its words come from aszOpened and not from the string table.
constexpr int kCustomized = 10;
std::string aszOpened[4];   /* the words the edits showed when the dialog opened */
// TRUE while the program itself changes the controls, so that the EN_CHANGE handler does not take
// the filling for the user's typing.
BOOL bFillingTerms = FALSE;

// Each set takes five consecutive strings: its name, then its four words. Word 1 of set 2 is
// therefore string 5 * 2 + 1 + 1 = 12 after the first.
std::string SetWord(int nSet, int i)
{
    if (nSet == kCustomized)
        return aszOpened[i];
    return Text(IDS_SETUP_TERMSET_FIRST + static_cast<UINT>(5 * nSet + 1 + i));
}

void FillTerms(HWND hDlg, int nSet)
{
    bFillingTerms = TRUE;
    SendDlgItemMessage(hDlg, IDC_SETUP_TERMSET, CB_SETCURSEL, static_cast<WPARAM>(nSet), 0);
    for (int i = 0; i < 4; ++i)
        SetDlgItemText(hDlg, IDC_SETUP_TERMCLIENT + i, SetWord(nSet, i).c_str());
    bFillingTerms = FALSE;
}

// No selection is reported as a negative number and counts as set 0, so the result can be used as
// a set number without a further check.
int ChosenSet(HWND hDlg)
{
    LRESULT n = SendDlgItemMessage(hDlg, IDC_SETUP_TERMSET, CB_GETCURSEL, 0, 0);
    return n < 0 || n >= kSets ? 0 : static_cast<int>(n);
}

BOOL TERMSDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG: {
        // The row index serves as the set number everywhere in this dialog, so the rows have to
        // stay in the order in which they are added.
        for (int n = 0; n < kSets; ++n)
            SendDlgItemMessage(hDlg, IDC_SETUP_TERMSET, CB_ADDSTRING, 0,
                               reinterpret_cast<LPARAM>(Text(IDS_SETUP_TERMSET_FIRST + 5 * n).c_str()));
        for (int i = 0; i < 4; ++i)
            aszOpened[i] = SetWord(0, i);
        UINT nGroup = GetPrivateProfileInt("LaunchPadDefaults", "TerminologyGroup", 464, "cardinex.ini");
        // The settings hold the number of a set as 464 plus five per set: 464 is set 0 and 474 is
        // (474 - 464) / 5 = 2. Smaller numbers, and those past the last row, select set 0.
        int nSet = nGroup >= 464 ? static_cast<int>(nGroup - 464) / 5 : 0;
        FillTerms(hDlg, 0);
        bFillingTerms = TRUE;
        SendDlgItemMessage(hDlg, IDC_SETUP_TERMSET, CB_SETCURSEL, static_cast<WPARAM>(nSet < kSets ? nSet : 0), 0);
        bFillingTerms = FALSE;
        return TRUE;
    }
    case WM_COMMAND:
        if (wParam == IDC_SETUP_TERMSET && HIWORD(lParam) == CBN_SELCHANGE) {
            FillTerms(hDlg, ChosenSet(hDlg));
            return TRUE;
        }
        if (wParam >= IDC_SETUP_TERMCLIENT && wParam <= IDC_SETUP_TERMPROJECT && HIWORD(lParam) == EN_CHANGE) {
            int nSet = ChosenSet(hDlg);
            // A word that no longer matches the chosen set moves the list to the customized row.
            // Only the selection changes, so what the user typed stays in the edits.
            if (!bFillingTerms && nSet != kCustomized &&
                ItemText(hDlg, static_cast<int>(wParam)) != SetWord(nSet, static_cast<int>(wParam) - IDC_SETUP_TERMCLIENT))
                SendDlgItemMessage(hDlg, IDC_SETUP_TERMSET, CB_SETCURSEL, kCustomized, 0);
            return TRUE;
        }
        if (wParam == IDC_SETUP_TERMDEFAULTS) {
            FillTerms(hDlg, 0);
            return TRUE;
        }
        if (wParam == IDOK) {
            std::string aWords[4];
            const char* apsz[4];
            for (int i = 0; i < 4; ++i) {
                aWords[i] = ItemText(hDlg, IDC_SETUP_TERMCLIENT + i);
                apsz[i] = aWords[i].c_str();
            }
            int iEmpty = 0;
            setupState.hwndOwner = hDlg;
            int bOk = SetupWriteTerminology(&setupState, apsz, ChosenSet(hDlg), &iEmpty);
            setupState.hwndOwner = hwndBackdrop;
            if (!bOk) {
                // iEmpty is the index of the first empty word, and the four edits have consecutive
                // ids, so the focus lands on the field to fill in. The dialog stays open.
                SetFocus(GetDlgItem(hDlg, IDC_SETUP_TERMCLIENT + iEmpty));
                return TRUE;
            }
            Next(PM_SETUP_SECURITY);
            return TRUE;
        }
        if (wParam == IDCANCEL) {
            Next(PM_SETUP_SECURITY);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

/* ---- password ---- */

void ClearPasswords(HWND hDlg)
{
    SetDlgItemText(hDlg, IDC_SETUP_PASSWORD, "");
    SetDlgItemText(hDlg, IDC_SETUP_VERIFY, "");
    SetFocus(GetDlgItem(hDlg, IDC_SETUP_PASSWORD));
}

// Reached from both OK and Cancel of the password step, because the record also carries the
// company's identity and is needed without a password too. A failed write ends the installation.
void WriteRecordThenGroup()
{
    // The OK path arrives with the password dialog still set as owner, and that dialog is about to
    // be destroyed.
    setupState.hwndOwner = hwndBackdrop;
    Next(SetupWriteProfileRecord(&setupState) ? PM_SETUP_GROUP : PM_SETUP_ABORTED);
}

BOOL SECURITYDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_COMMAND:
        if (wParam == IDOK) {
            char szPassword[PASSWORD_MAX + 1] = {}, szVerify[PASSWORD_MAX + 1] = {};
            GetDlgItemText(hDlg, IDC_SETUP_PASSWORD, szPassword, sizeof szPassword);
            GetDlgItemText(hDlg, IDC_SETUP_VERIFY, szVerify, sizeof szVerify);
            setupState.hwndOwner = hDlg;
            int bOk = SetupSetPassword(&setupState, szPassword, szVerify);
            // Both copies are wiped before the result is looked at, so neither the accepted nor
            // the refused path leaves the typed text on the stack.
            PasswordWipe(szPassword, sizeof szPassword);
            PasswordWipe(szVerify, sizeof szVerify);
            if (!bOk) {
                setupState.hwndOwner = hwndBackdrop;
                ClearPasswords(hDlg);
                return TRUE;
            }
            WriteRecordThenGroup();
            return TRUE;
        }
        if (wParam == IDCANCEL) {
            WriteRecordThenGroup();
            return TRUE;
        }
        return FALSE;
    case WM_CLOSE:
        Next(PM_SETUP_GROUP);
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL GROUPDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        SetDlgItemText(hDlg, IDC_SETUP_GROUPNAME, Text(IDS_SETUP_DEFGROUP).c_str());
        return TRUE;
    case WM_COMMAND:
        if (wParam == IDOK) {
            std::string group = ItemText(hDlg, IDC_SETUP_GROUPNAME);
            // Blanks alone count as no name. Any other name is passed on just as typed, without
            // trimming.
            if (group.find_first_not_of(" \t") == std::string::npos) {
                SetupMessage(hDlg, IDS_SETUP_NOGROUPNAME, MB_OK | MB_ICONEXCLAMATION);
                return TRUE;
            }
            setupState.hwndOwner = hDlg;
            int bAll = SetupCreateMenuEntries(&setupState, group.c_str());
            setupState.hwndOwner = hwndBackdrop;
            // Missing menu entries do not undo the installation; they only select the closing
            // message that does not report the group.
            Next(bAll ? PM_SETUP_DONEGROUP : PM_SETUP_DONE);
            return TRUE;
        }
        if (wParam == IDCANCEL) {
            Next(PM_SETUP_DONE);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

/* ---- the backdrop ---- */

struct STEPDEF {
    // The backdrop message that opens this step.
    UINT msg;
    UINT idsDialog;
    DLGPROC pfn;
    UINT idsHelp;
};
// The rows only tie a message to its dialog and help text. The sequence of the steps lies in the
// Next calls of the dialog procedures, so moving a row changes nothing.
const STEPDEF aSteps[] = {
    {PM_SETUP_INSTALL, IDS_SETUP_INSTALLDIALOG, INSTALLDLG, IDS_SETUP_HELPINSTALL},
    {PM_SETUP_INFO, IDS_SETUP_INFODIALOG, INFODLG, IDS_SETUP_HELPINFO},
    {PM_SETUP_TERMS, IDS_SETUP_TERMSDIALOG, TERMSDLG, IDS_SETUP_HELPTERMS},
    {PM_SETUP_SECURITY, IDS_SETUP_SECURITYDIALOG, SECURITYDLG, IDS_SETUP_HELPSECURITY},
    {PM_SETUP_GROUP, IDS_SETUP_GROUPDIALOG, GROUPDLG, IDS_SETUP_HELPGROUP},
};

// Makes a modeless dialog on the backdrop from a template whose name is itself a string resource.
// The buffer takes names of up to 15 characters. Returns 0 when the dialog cannot be made.
HWND MakePanel(UINT idsDialog, DLGPROC pfn)
{
    char szName[16];
    LoadString(kInst, idsDialog, szName, sizeof szName);
    return CreateDialog(kInst, szName, hwndBackdrop, pfn);
}

// Replaces the current step by another. The old dialog goes first, so at most one step exists and
// hwndStep, which the main loop hands to IsDialogMessage, names the one on screen.
void ShowStep(HWND hwnd, const STEPDEF& step)
{
    EndStep();
    hwndStep = MakePanel(step.idsDialog, step.pfn);
    if (!hwndStep) {
        SetupSevereError(hwnd);
        // Destroying the backdrop posts the quit message, so a step that cannot be made ends the
        // program after the error box.
        DestroyWindow(hwnd);
        return;
    }
    if (hwndInstruct)
        SendMessage(hwndInstruct, PM_SETUP_SETTEXT, step.idsHelp, 0);
    // The step is moved while still hidden, so it does not appear first at the position of its
    // template.
    PlaceStep(hwndStep);
    ShowWindow(hwndStep, SW_SHOW);
    SetFocus(hwndStep);
    if (HWND hwndFirst = GetNextDlgTabItem(hwndStep, 0, FALSE))
        SetFocus(hwndFirst);
}

// The one way out for success, cancelling and errors. The step is removed before the box appears,
// and DestroyWindow follows only when the user has answered it. PM_SETUP_SEVERE takes the default
// branch.
void Finish(HWND hwnd, UINT msg)
{
    EndStep();
    std::string text;
    switch (msg) {
    case PM_SETUP_DONEGROUP:
        text = Text(IDS_SETUP_DONEGROUP) + Text(IDS_SETUP_REGISTER);
        MessageBox(hwnd, text.c_str(), Title().c_str(), MB_OK | MB_ICONINFORMATION);
        break;
    case PM_SETUP_DONE:
        text = Text(IDS_SETUP_DONE) + Text(IDS_SETUP_REGISTER);
        MessageBox(hwnd, text.c_str(), Title().c_str(), MB_OK | MB_ICONINFORMATION);
        break;
    case PM_SETUP_ABORTED:
        SetupMessage(hwnd, IDS_SETUP_ABORTED, MB_OK | MB_ICONSTOP);
        break;
    default:
        SetupSevereError(hwnd);
        break;
    }
    DestroyWindow(hwnd);
}

} // namespace

void SetupSevereError(HWND hwnd)
{
    // The text is built in rather than loaded, because this box also reports a string table that
    // cannot be read. In that case the title may be empty.
    MessageBox(hwnd, szSevere, Title().c_str(), MB_OK | MB_ICONSTOP | MB_SYSTEMMODAL);
}

HWND SetupCurrentStep() { return hwndStep; }

// Sets the source directory with its trailing separator. The current directory wins when it holds
// the archive; otherwise the program's own directory is taken without looking for the archive
// there, or "." when that is unknown.
void SetupFindSource(SETUPSTATE* ps)
{
    char sz[CX_MAX_PATH];
    if (PlatformGetCurrentDirectory(0, sz, sizeof sz) > 0) {
        std::string dir = sz;
        // A root directory already ends in a separator and gets no second one. back() needs a
        // non-empty string, which the length test above ensures.
        if (dir.back() != '\\' && dir.back() != '/')
            dir += '\\';
        if (GetFileAttributes((dir + SETUP_ARCHIVE).c_str()) != INVALID_FILE_ATTRIBUTES) {
            std::snprintf(ps->szSourceDir, sizeof ps->szSourceDir, "%s", dir.c_str());
            return;
        }
    }
    int n = PlatformGetProgramDirectory(sz, sizeof sz);
    std::snprintf(ps->szSourceDir, sizeof ps->szSourceDir, "%s/", n > 0 ? sz : ".");
}

LRESULT SETUPWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        // Set here because CreateWindow has not returned yet, and the panels and Next need the
        // handle.
        hwndBackdrop = hwnd;
        // Posted so that the panels are built once the main loop runs, when the backdrop has been
        // maximized and InstructRect sees its final size. The order matters: ShowStep fills the
        // instruction panel and PlaceStep measures the logo.
        PostMessage(hwnd, PM_SETUP_INSTRUCT, 0, 0);
        PostMessage(hwnd, PM_SETUP_LOGO, 0, 0);
        PostMessage(hwnd, PM_SETUP_INSTALL, 0, 0);
        return 0;
    case WM_ERASEBKGND: {
        RECT rc;
        GetClientRect(hwnd, &rc);
        FillRect(reinterpret_cast<HDC>(wParam), &rc, hbrBackdrop);
        // Tells the system that the background is done; the class has no brush of its own.
        return 1;
    }
    case WM_SETFOCUS:
        // The backdrop takes no input itself, so when it is activated again the keyboard goes back
        // to the open step.
        if (hwndStep)
            SetFocus(hwndStep);
        return 0;
    case PM_SETUP_INSTRUCT:
        hwndInstruct = MakePanel(IDS_SETUP_INSTRUCTDIALOG, INSTRUCTDLG);
        if (!hwndInstruct) {
            PostMessage(hwnd, PM_SETUP_SEVERE, 0, 0);
            return 0;
        }
        ShowWindow(hwndInstruct, SW_SHOW);
        return 0;
    case PM_SETUP_LOGO:
        hwndLogo = MakePanel(IDS_SETUP_LOGODIALOG, LOGODLG);
        if (!hwndLogo) {
            PostMessage(hwnd, PM_SETUP_SEVERE, 0, 0);
            return 0;
        }
        PlaceLogo();
        ShowWindow(hwndLogo, SW_SHOW);
        return 0;
    case PM_SETUP_DONEGROUP:
    case PM_SETUP_DONE:
    case PM_SETUP_ABORTED:
    case PM_SETUP_SEVERE:
        Finish(hwnd, msg);
        return 0;
    case WM_CLOSE:
        /* Closing the backdrop is cancelling the installation. */
        Finish(hwnd, PM_SETUP_ABORTED);
        return 0;
    case WM_DESTROY:
        hwndStep = hwndInstruct = hwndLogo = 0;
        hwndBackdrop = 0;
        // Ends the main loop, and with it the program, with exit code 0 whichever way the
        // installation went.
        PostQuitMessage(0);
        return 0;
    default:
        // Messages that open a step are found in the table; whatever matches no row gets the
        // default handling.
        for (const STEPDEF& step : aSteps) {
            if (msg == step.msg) {
                ShowStep(hwnd, step);
                return 0;
            }
        }
        break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

HWND SetupCreateBackdrop()
{
    // Checks ahead that each string in this id range loads, so that a damaged table is reported
    // before anything is shown. An unused or empty id within the range would stop the installer
    // here.
    for (UINT ids = IDS_SETUP_INSTALL; ids <= IDS_SETUP_GROUPDIALOG; ++ids) {
        if (Text(ids).empty()) {
            SetupSevereError(0);
            return 0;
        }
    }
    // The brush has to exist before the window does, since the first erase already fills with it.
    if (!hbrBackdrop)
        hbrBackdrop = CreateSolidBrush(kBackdrop);
    // Kept in a local variable because wc holds only a pointer to the characters, which must last
    // through RegisterClass and CreateWindow.
    std::string className = Text(IDS_SETUP_INSTALL);
    WNDCLASS wc = {};
    wc.lpfnWndProc = SETUPWNDPROC;
    wc.hInstance = kInst;
    wc.hIcon = LoadIcon(kInst, Text(IDS_SETUP_ICON).c_str());
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = className.c_str();
    RegisterClass(&wc);
    HWND hwnd = CreateWindow(className.c_str(), Text(IDS_SETUP_CAPTION).c_str(), WS_OVERLAPPEDWINDOW, 0, 0,
                             GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), 0, 0, kInst, nullptr);
    if (!hwnd) {
        SetupSevereError(0);
        return 0;
    }
    setupState.hwndOwner = hwnd;
    ShowWindow(hwnd, SW_SHOWMAXIMIZED);
    return hwnd;
}
