/*
** The dialog-bound terminology operations (see terminology_dialog.h).
**
** The words in the settings file are the words in use: they are written
** together, and the frame reads them back when it is told of a change.
*/
#include "kit/terminology_dialog.h"

#include "platform/dialog.h"
#include "platform/window.h"
#include "kit/globals.h"
#include "kit/private_messages.h"
#include "kit/terminology.h"

/* Characters of a terminology word and its terminator. */
constexpr int TERM_TEXT = 16;

int GetTerminologyProfile(HWND hDlg, int nClientID, int nProfessionalID, int nActivityID, int nProjectID,
                          BOOL bWantGroup)
{
    TERMINOLOGY words {};
    GetTerminologyWords(&words);
    SetDlgItemText(hDlg, nClientID, words.szClient);
    SetDlgItemText(hDlg, nProfessionalID, words.szProfessional);
    SetDlgItemText(hDlg, nActivityID, words.szActivity);
    SetDlgItemText(hDlg, nProjectID, words.szProject);
    return bWantGroup ? GetTerminologyGroup() : 0;
}

int SetTerminologyProfile(HWND hDlg, int nClientID, int nProfessionalID, int nActivityID, int nProjectID,
                          int nGroup)
{
    TERMINOLOGY words {};
    GetDlgItemText(hDlg, nClientID, words.szClient, TERM_TEXT);
    GetDlgItemText(hDlg, nProfessionalID, words.szProfessional, TERM_TEXT);
    GetDlgItemText(hDlg, nActivityID, words.szActivity, TERM_TEXT);
    GetDlgItemText(hDlg, nProjectID, words.szProject, TERM_TEXT);
    int ok = WriteTerminologyProfile(&words, nGroup);
    if (hwndFrame && IsWindow(hwndFrame))
        SendMessage(hwndFrame, PM_TERMINOLOGY, 0, 0);
    return ok;
}
