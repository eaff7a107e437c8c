/*
** The list prompts and the close question (see prompts.h).
*/
#include "masters/prompts.h"

#include "forms/fields.h"
#include "forms/units.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/memory.h"
#include "platform/message_box.h"
#include "platform/strings.h"
#include "platform/window.h"
#include "kit/dialogs.h"
#include "kit/globals.h"
#include "kit/memory.h"
#include "kit/private_messages.h"
#include "resources/ids/app.h"
#include "store/keylist.h"
#include "store/records.h"
#include "store/selection.h"

#include <cstdio>
#include <cstring>

/* A block that any delivered entry fits: the largest request block the
** enumeration fills with names and addresses. */
constexpr UINT ENUM_BLOCK = 1024;

/* What the prompt being shown was asked with. */
struct PROMPTSTATE {
    LPSTR pszFind;      /* Find: the caller's buffer */
    int nCount;         /* Delete, Count: the items selected */
    DWORD dwHelp;       /* the help context */
};
// One block serves all the prompts. The function that opens a prompt resets it and fills it in
// before the dialog starts, and the dialog procedures only read it, so a second prompt opened
// while one is showing would overwrite the first one's values.
static PROMPTSTATE prompt;

/* Sets and clears hwndModalDLG for the prompt being shown. */
static void PromptStarted(HWND hDlg)
{
    hwndModalDLG = hDlg;
    CenterDialogBox(hDlg);
}

static void PromptEnded(HWND hDlg)
{
    // The handle is cleared only while it still names this dialog, so a dialog that has since put
    // its own handle there keeps it.
    if (hwndModalDLG == hDlg)
        hwndModalDLG = 0;
}

/* ---- Find ----------------------------------------------------------------- */

BOOL FINDDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        PromptStarted(hDlg);
        return TRUE;
    case WM_COMMAND:
        switch (wParam) {
        case IDC_FIND_TEXT:
            // The text read when the field loses focus goes into a scratch buffer and is dropped;
            // the search text is handed over only on IDOK.
            if (HIWORD(lParam) == EN_KILLFOCUS) {
                char sz[FIND_BUFFER];
                EditGetStrings(sz, sizeof sz, GetDlgItem(hDlg, IDC_FIND_TEXT));
            }
            return TRUE;
        case IDOK:
            // The text must be fetched before EndDialog, while the edit field still exists. The
            // target needs room for FIND_BUFFER bytes.
            EditGetStrings(prompt.pszFind, FIND_BUFFER, GetDlgItem(hDlg, IDC_FIND_TEXT));
            EndDialog(hDlg, 1);
            return TRUE;
        case IDCANCEL:
            EndDialog(hDlg, 0);
            return TRUE;
        }
        return FALSE;
    case PM_HELPCONTEXT:
        dwHelpContext = HELP_FIND;
        return TRUE;
    case WM_DESTROY:
        PromptEnded(hDlg);
        return FALSE;
    }
    return FALSE;
}

int FindDialog(HWND hwndOwner, LPSTR szBuffer)
{
    char szFound[FIND_BUFFER] = {};
    prompt = PROMPTSTATE {};
    // The dialog writes into a local buffer, so szBuffer stays as it was unless the user confirms.
    // On success all FIND_BUFFER bytes are copied, not just the string, so the caller's buffer
    // must be at least that large.
    prompt.pszFind = szFound;
    int rc = LoadGenericDialog(hwndOwner, IDS_FINDDIALOG, FINDDLG);
    prompt.pszFind = nullptr;
    if (rc != 1)
        return 0;
    std::memcpy(szBuffer, szFound, FIND_BUFFER);
    return 1;
}

/* ---- Delete and count ------------------------------------------------------ */

int CountSelectedItems(WORD wListType)
{
    if (!dbv_EnumStartSelections(wListType))
        return 0;
    HLOCAL hBlock = MerLocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, ENUM_BLOCK);
    if (!hBlock)
        return 0;
    int n = 0;
    SHORT more;
    // Each call delivers one item and its result tells whether another follows, so the item that
    // comes with a zero result is counted too: results of nonzero, nonzero, zero give 3.
    do {
        more = dbv_EnumSelections(ENUM_NAMES, hBlock, wListType);
        ++n;
    } while (more);
    LocalFree(hBlock);
    return n;
}

// List types without a case get 0. The project dialog's LT_PROJECTS is one of them.
DWORD DeletePromptHelp(WORD wListType)
{
    switch (wListType) {
    case LT_ACTIVITIES: return 307;
    case LT_PROFESSIONALS: return 208;
    case LT_CLIENTS: return 101;
    case LT_WIPFOLDERS:
    case LT_WIPFORMS: return 620;
    }
    return 0;
}

DWORD CountPromptHelp(WORD wListType)
{
    switch (wListType) {
    case LT_ACTIVITIES: return 308;
    case LT_PROFESSIONALS: return 209;
    case LT_CLIENTS: return 102;
    case LT_WIPFOLDERS:
    case LT_WIPFORMS:
    case LT_NEWFORMFOLDER:
    case LT_NEWFORMS: return 622;
    case LT_UNPAIDFOLDERS:
    case LT_UNPAIDINVOICES: return 705;
    case LT_PAIDFOLDERS:
    case LT_PAIDINVOICES: return 802;
    }
    return 0;
}

/* The delete and count prompts: the count in their first text. */
static BOOL CountPromptProc(HWND hDlg, UINT msg, WPARAM wParam, int idCount)
{
    switch (msg) {
    case WM_INITDIALOG:
        PromptStarted(hDlg);
        // The count is read while the dialog is being created, so prompt.nCount must be set before
        // the dialog is loaded.
        SetDlgItemInt(hDlg, idCount, static_cast<UINT>(prompt.nCount), FALSE);
        return TRUE;
    case WM_COMMAND:
        if (wParam == IDOK || wParam == IDCANCEL) {
            EndDialog(hDlg, wParam == IDOK ? 1 : 0);
            return TRUE;
        }
        return FALSE;
    case PM_HELPCONTEXT:
        dwHelpContext = prompt.dwHelp;
        return TRUE;
    case WM_DESTROY:
        PromptEnded(hDlg);
        return FALSE;
    }
    return FALSE;
}

BOOL DELETEPROMPTDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM)
{
    return CountPromptProc(hDlg, msg, wParam, IDC_DELETE_COUNT);
}

BOOL COUNTDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM)
{
    return CountPromptProc(hDlg, msg, wParam, IDC_COUNT_COUNT);
}

int DeletePrompt(HWND hwnd, WORD wListType)
{
    prompt = PROMPTSTATE {};
    // The count comes from the selections recorded in the data store, not from a list box, so the
    // caller records them first, as OnDelete of the project dialog does.
    prompt.nCount = CountSelectedItems(wListType);
    prompt.dwHelp = DeletePromptHelp(wListType);
    // Anything but 1, including a dialog that could not be opened, becomes 0, so nothing is
    // deleted without a confirmation.
    return LoadGenericDialog(hwnd, IDS_DELETEDIALOG, DELETEPROMPTDLG) == 1 ? 1 : 0;
}

int CountItems(HWND hwnd, WORD wListType)
{
    return ShowCount(hwnd, wListType, CountSelectedItems(wListType));
}

int ShowCount(HWND hwnd, WORD wListType, int nCount)
{
    prompt = PROMPTSTATE {};
    prompt.nCount = nCount;
    prompt.dwHelp = CountPromptHelp(wListType);
    // The result is ignored because OK and Cancel both merely close the count.
    LoadGenericDialog(hwnd, IDS_COUNTDIALOG, COUNTDLG);
    return prompt.nCount;
}

/* ---- The close question --------------------------------------------------- */

int PromptForClose(HWND hDlg, BOOL bModified)
{
    if (!bModified) {
        // With nothing to save, the dialog gets the same Cancel command as after a No answer, and
        // IDNO is returned although no question was shown.
        SendMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
        return IDNO;
    }
    char szText[64], szCaption[32];
    LoadString(hInst, IDS_SAVECHANGES, szText, sizeof szText);
    LoadString(hInst, IDS_CLOSINGCAPTION, szCaption, sizeof szCaption);
    int answer = MessageBox(hDlg, szText, szCaption, MB_YESNOCANCEL | MB_ICONQUESTION);
    // SendMessage returns only after the dialog has handled the command, so hDlg may already be
    // closed afterwards. IDCANCEL sends nothing and leaves the dialog open. The return value is
    // the user's answer and does not tell whether saving succeeded.
    if (answer == IDYES)
        SendMessage(hDlg, WM_COMMAND, IDOK, 0);
    else if (answer == IDNO)
        SendMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
    return answer;
}
