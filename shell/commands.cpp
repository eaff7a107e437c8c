/*
** The command table (see commands.h) and the frame's own commands.
**
** The frame's own commands are the launch pad's view options and items, the
** master-list views, the arrangement of the windows, help, the clipboard
** commands, Find, Exit and the dialogs of the System and Help menus. The
** commands of the document windows' menus (New, Open, the reports, the
** billing commands, the sorts) belong to the active document window.
*/
#include "shell/commands.h"
#include "archive/backup_dialog.h"
#include "archive/import.h"
#include "billing/close_period.h"

#include "kit/about.h"
#include "kit/commands.h"
#include "kit/globals.h"
#include "kit/help.h"
#include "kit/private_messages.h"
#include "kit/profile.h"
#include "kit/unavailable.h"
#include "masters/closing_info.h"
#include "masters/company_profile.h"
#include "masters/invoice_info.h"
#include "masters/logon.h"
#include "masters/prompts.h"
#include "masters/terminology_dialog.h"
#include "platform/mdi.h"
#include "platform/menu.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "kit/mdichild.h"
#include "shell/frame.h"
#include "shell/menus.h"
#include "kit/placement.h"
#include "shell/toolbar.h"

namespace {

// Every handler here has the same three parameters, so that a row of the command table can hold
// any of them; those a handler does not need stay unnamed. This one and the next differ only in
// the view flag they hand to ToolBarToggleView.
void ToggleToolBarCaptions(HWND, WPARAM, LPARAM) { ToolBarToggleView(VIEW_TOOLBARCAPTIONS); }
void ToggleToolBarKeys(HWND, WPARAM, LPARAM) { ToolBarToggleView(VIEW_TOOLBARKEYS); }

/* Commands 12 to 19: how the master lists are shown. */
void SetViewOption(HWND, WPARAM wParam, LPARAM lParam)
{
    // The six commands form three pairs, one flag bit to a pair: the first command of a pair sets
    // the bit, its list box command clears it. The other bits keep their value. The inverted mask
    // is an int after promotion, hence the cast back to BYTE. Choosing the view already shown
    // leaves the flags as they were, but the steps below still run.
    switch (wParam) {
    case IDM_ROLODEX: ViewBitFlags |= VIEW_ROLODEX; break;
    case IDM_PROLISTBOX: ViewBitFlags &= static_cast<BYTE>(~VIEW_ROLODEX); break;
    case IDM_ADDRESSBOOK: ViewBitFlags |= VIEW_ADDRESSBOOK; break;
    case IDM_CLILISTBOX: ViewBitFlags &= static_cast<BYTE>(~VIEW_ADDRESSBOOK); break;
    case IDM_PINBOARD: ViewBitFlags |= VIEW_PINBOARD; break;
    case IDM_ACTLISTBOX: ViewBitFlags &= static_cast<BYTE>(~VIEW_PINBOARD); break;
    // Any other command leaves at once, with no menu update, no profile update and nothing sent
    // on.
    default: return;
    }
    // The flags already hold the new choice when the menus and the profile are updated, and the
    // document window hears of it last. UpdateMenus is called even when no document window is
    // active, and then gets a null handle.
    HWND hwndActive = GetActiveMDIChild();
    UpdateMenus(hwndActive);
    UpdateViewProfile();
    // Only the active document window is sent the command from here; other open ones get nothing
    // from this function.
    if (hwndActive)
        SendMessage(hwndActive, WM_COMMAND, wParam, lParam);
}

// These wrappers fit the dialogs' own parameter lists to the handler signature, with the frame as
// owner. Two add an argument: Restore runs the import with KIND_RESTORE, and ClosePeriod hands
// over PromptForBackup.
void Security(HWND hwnd, WPARAM, LPARAM) { SecurityDialog(hwnd); }
void Terminology(HWND hwnd, WPARAM, LPARAM) { TerminologyDialog(hwnd); }
void ProfileInfo(HWND hwnd, WPARAM, LPARAM) { ProfileInfoDialog(hwnd); }
void Backup(HWND hwnd, WPARAM, LPARAM) { ExecBackup(hwnd); }
void Restore(HWND hwnd, WPARAM, LPARAM) { ExecImport(hwnd, KIND_RESTORE); }
void ClosePeriod(HWND hwnd, WPARAM, LPARAM) { ClosePeriodDialog(hwnd, PromptForBackup); }
void ClosingInfo(HWND hwnd, WPARAM, LPARAM) { ClosingInfoDialog(hwnd); }
void InvoiceInfo(HWND hwnd, WPARAM, LPARAM) { InvoiceInfoDialog(hwnd); }
void About(HWND hwnd, WPARAM, LPARAM) { ShowAboutDialog(hwnd); }

// The MDI client window arranges the minimised document windows, so the message goes to it and not
// to the frame.
void ArrangeIcons(HWND, WPARAM, LPARAM) { SendMessage(hwndMDIClient, WM_MDIICONARRANGE, 0, 0); }
void ArrangeWindows(HWND, WPARAM, LPARAM) { MerArrangeMDIChildren(hwndMDIClient); }

void HelpOnHelp(HWND, WPARAM, LPARAM) { MainShowHelp(HELP_HELPONHELP); }
// Two rows of the table lead here, IDM_HELPGENERAL and IDM_HELPCONTEXT.
void HelpContext(HWND, WPARAM, LPARAM) { MainContextHelp(); }
void HelpIndex(HWND, WPARAM, LPARAM) { MainShowHelpIndex(); }
void HelpGettingStarted(HWND, WPARAM, LPARAM) { MainShowHelp(HELP_GETTINGSTARTED); }

/* Commands 70 to 73 go to the control that has the focus. */
void EditCommand(HWND, WPARAM wParam, LPARAM)
{
    // The array must stay in the order of the command numbers, since the distance from IDM_UNDO is
    // the index: with IDM_UNDO at 70, command 72 gives index 2, WM_PASTE. The index is not
    // checked, so only these four commands may be routed here.
    static const UINT aMessages[4] = {WM_UNDO, WM_COPY, WM_PASTE, WM_CUT};
    // GetFocus gives null when no window of this thread has the focus; the command then does
    // nothing.
    HWND hwndFocus = GetFocus();
    if (hwndFocus)
        SendMessage(hwndFocus, aMessages[wParam - IDM_UNDO], 0, 0);
}

/* Command 80 (also F2): only where the menu in the bar offers Find enabled
** (a beep elsewhere): the Find prompt, and its text to the active document
** window. */
void Find(HWND hwnd, WPARAM, LPARAM)
{
    // GetMenuState answers -1 when the menu bar has no such item, so a missing Find and a greyed
    // one both end in the beep.
    UINT uState = GetMenuState(GetMenu(hwnd), IDM_FIND, MF_BYCOMMAND);
    if (uState == static_cast<UINT>(-1) || (uState & (MF_GRAYED | MF_DISABLED))) {
        MessageBeep(0);
        return;
    }
    // The buffer is on the stack and is read only after FindDialog has returned nonzero.
    // SendMessage returns after the document window has dealt with the text, so the pointer holds
    // that long; a posted message would arrive with a dead pointer. A receiver that needs the text
    // later must copy it.
    char szFind[FIND_BUFFER];
    if (!FindDialog(hwnd, szFind))
        return;
    HWND hwndActive = GetActiveMDIChild();
    if (hwndActive)
        SendMessage(hwndActive, PM_FIND, 1, reinterpret_cast<LPARAM>(szFind));
}

// Posted, not sent, so this handler returns before the frame starts to close.
void Exit(HWND hwnd, WPARAM, LPARAM) { PostMessage(hwnd, WM_CLOSE, 0, 0); }

/* Alt+0: the launch pad takes the focus; a beep when it has it. */
void FocusToolBar(HWND, WPARAM, LPARAM)
{
    // Only the launch pad window itself counts: with the focus in a child window of it there is no
    // beep, and the focus moves to the launch pad.
    if (GetFocus() == hwndToolBar)
        MessageBeep(0);
    else
        SetFocus(hwndToolBar);
}

/* Alt+1 to Alt+6: the launch pad's items. */
void ToolBarItem(HWND, WPARAM wParam, LPARAM) { SelectToolBarItem(static_cast<int>(wParam - IDM_TOOLBARITEM0)); }

// Each row joins a command number, its handler and the name shown to the user. Numbers must be
// unique, because the search stops at the first match and a second row would never be found. Names
// may repeat, as "List box" does.
const COMMANDROW aCommands[] = {
    /* View. */
    {IDM_TOOLBARCAPTIONS, ToggleToolBarCaptions, "Launch pad titles"},
    {IDM_TOOLBARKEYS, ToggleToolBarKeys, "Launch pad keys"},
    {IDM_ROLODEX, SetViewOption, "Rolodex"},
    {IDM_PROLISTBOX, SetViewOption, "List box"},
    {IDM_ADDRESSBOOK, SetViewOption, "Address book"},
    {IDM_CLILISTBOX, SetViewOption, "List box"},
    {IDM_PINBOARD, SetViewOption, "Pin board"},
    {IDM_ACTLISTBOX, SetViewOption, "List box"},
    /* System. */
    {IDM_BACKUP, Backup, "Backup"},
    {IDM_RESTORE, Restore, "Restore"},
    {IDM_CLOSEPERIOD, ClosePeriod, "Close period"},
    {IDM_TERMINOLOGY, Terminology, "Terminology"},
    {IDM_PROFILEINFO, ProfileInfo, "Profile info"},
    {IDM_SECURITY, Security, "Security"},
    {IDM_CLOSINGINFO, ClosingInfo, "Closing info"},
    {IDM_INVOICEINFO, InvoiceInfo, "Invoice info"},
    {IDM_EXIT, Exit, "Exit Cardinex"},
    /* Window. */
    {IDM_ARRANGEICONS, ArrangeIcons, "Arrange icons"},
    {IDM_ARRANGEWINDOWS, ArrangeWindows, "Arrange windows"},
    /* Help. */
    {IDM_HELPONHELP, HelpOnHelp, "Help for help"},
    {IDM_HELPGENERAL, HelpContext, "General help"},
    {IDM_HELPINDEX, HelpIndex, "Index"},
    {IDM_HELPGETTINGSTARTED, HelpGettingStarted, "Getting started"},
    {IDM_ABOUT, About, "About Cardinex"},
    {IDM_HELPCONTEXT, HelpContext, "Help"},
    /* Edit. */
    {IDM_UNDO, EditCommand, "Undo"},
    {IDM_COPY, EditCommand, "Copy"},
    {IDM_PASTE, EditCommand, "Paste"},
    {IDM_CUT, EditCommand, "Cut"},
    {IDM_FIND, Find, "Find"},
    /* The launch pad. */
    {IDM_FOCUSTOOLBAR, FocusToolBar, "Launch pad"},
    {IDM_TOOLBARITEM0 + 0, ToolBarItem, "Launch pad item 1"},
    {IDM_TOOLBARITEM0 + 1, ToolBarItem, "Launch pad item 2"},
    {IDM_TOOLBARITEM0 + 2, ToolBarItem, "Launch pad item 3"},
    {IDM_TOOLBARITEM0 + 3, ToolBarItem, "Launch pad item 4"},
    {IDM_TOOLBARITEM0 + 4, ToolBarItem, "Launch pad item 5"},
    {IDM_TOOLBARITEM0 + 5, ToolBarItem, "Launch pad item 6"},
    /* The document windows' commands: their menus are shown only while one
    ** of them is active, and each answers its own. */
    {IDM_NEW, PassToActiveWindow, "New"},
    {IDM_OPEN, PassToActiveWindow, "Open"},
    {IDM_DELETE, PassToActiveWindow, "Delete"},
    {IDM_IMPORT, PassToActiveWindow, "Import"},
    {IDM_EXPORT, PassToActiveWindow, "Export"},
    {IDM_COUNT, PassToActiveWindow, "Count"},
    {IDM_SELECTALL, PassToActiveWindow, "Select all"},
    {IDM_DESELECTALL, PassToActiveWindow, "Deselect all"},
    {IDM_SELECTPAGE, PassToActiveWindow, "Select folder"},
    {IDM_DESELECTPAGE, PassToActiveWindow, "Deselect folder"},
    {IDM_WIPREPORT, PassToActiveWindow, "Form analysis"},
    {IDM_CASHRECEIPTS, PassToActiveWindow, "Cash receipts"},
    {IDM_CLIENTANALYSIS, PassToActiveWindow, "Client analysis"},
    {IDM_MAILINGLABELS, PassToActiveWindow, "Mailing labels"},
    {IDM_AGEDTRIALBALANCE, PassToActiveWindow, "Aged trial balance"},
    {IDM_MAKEINVOICE, PassToActiveWindow, "Make invoice"},
    {IDM_AUTOINVOICE, PassToActiveWindow, "Automatic invoicing"},
    {IDM_APPLYPAYMENT, PassToActiveWindow, "Apply payment"},
    {IDM_WRITEOFF, PassToActiveWindow, "Write off"},
    {IDM_APPLYCREDIT, PassToActiveWindow, "Apply credit"},
    {IDM_LATEFEES, PassToActiveWindow, "Assess late fees"},
    {IDM_REVERSEPAYMENTS, PassToActiveWindow, "Reverse payments"},
    {IDM_SORTAMOUNT, PassToActiveWindow, "Sort by amount"},
    {IDM_SORTPROFESSIONAL, PassToActiveWindow, "Sort by professional"},
    {IDM_SORTFROMDATE, PassToActiveWindow, "Sort by from date"},
    {IDM_SORTTODATE, PassToActiveWindow, "Sort by to date"},
    {IDM_SORTFORMTYPE, PassToActiveWindow, "Sort by form type"},
    {IDM_SORTACTIVITY, PassToActiveWindow, "Sort by activity"},
    {IDM_SORTINVOICENUMBER, PassToActiveWindow, "Sort by invoice number"},
    {IDM_SORTDUEDATE, PassToActiveWindow, "Sort by due date"},
    {IDM_SORTDATEPAID, PassToActiveWindow, "Sort by date paid"},
    {IDM_SORTCLIENT, PassToActiveWindow, "Sort by client"},
    {IDM_SORTNONE, PassToActiveWindow, "No sort"},
    {IDM_SORTTAXABLE, PassToActiveWindow, "Sort by taxable"},
    {IDM_SORTPROJECT, PassToActiveWindow, "Sort by project"},
    {IDM_COLUMNS, PassToActiveWindow, "Columns"},
    {IDM_TIMERADJUST, PassToActiveWindow, "Adjust"},
    {IDM_TIMERRESET, PassToActiveWindow, "Reset"},
};
// Taken from the table's size, so a new row needs no other change here.
constexpr int nCommands = static_cast<int>(sizeof(aCommands) / sizeof(aCommands[0]));

} // namespace

// Searches the table from the top. The result points into the constant table, so it stays valid
// while the program runs and must not be freed; an unknown number gives null, which callers have
// to test.
const COMMANDROW* FindCommandRow(UINT idCommand)
{
    for (const COMMANDROW& row : aCommands)
        if (row.idCommand == idCommand)
            return &row;
    return nullptr;
}

// With CommandRowAt this lets other modules walk the table, from index 0 to the count less one.
int CommandRowCount()
{
    return nCommands;
}

const COMMANDROW* CommandRowAt(int index)
{
    // A negative index, or one equal to the count or above, gives null instead of a read outside
    // the table.
    return index >= 0 && index < nCommands ? &aCommands[index] : nullptr;
}

// Has the handler signature, so it can stand in a table row. It finds the name through the command
// number in wParam, for example "Backup" for IDM_BACKUP, and falls back to a general wording when
// no row matches.
void CommandNotAvailable(HWND hwnd, WPARAM wParam, LPARAM)
{
    const COMMANDROW* row = FindCommandRow(static_cast<UINT>(wParam));
    ShowNotAvailable(hwnd, row ? row->pszName : "This command");
}

// Sends the command to the active document window, if there is one, and waits for it to finish.
void PassToActiveWindow(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    HWND hwndActive = GetActiveMDIChild();
    if (hwndActive)
        SendMessage(hwndActive, WM_COMMAND, wParam, lParam);
    // Runs whether or not a document window took the command: DefFrameProc is what activates a
    // document window picked by its entry in the window menu, which also arrives as WM_COMMAND.
    // Its result is dropped, as handlers return nothing.
    DefFrameProc(hwnd, hwndMDIClient, WM_COMMAND, wParam, lParam);
}
