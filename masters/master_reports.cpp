/*
** The report commands of the master windows (see master_reports.h).
*/
#include "masters/master_reports.h"

#include "kit/commands.h"
#include "kit/unavailable.h"

void RunMasterReport(HWND hwndOwner, SHORT nKind, UINT wCommand)
{
    (void)nKind;
    switch (wCommand) {
    default:
        /* A report whose dialog this build does not have yet. */
        ShowNotAvailable(hwndOwner, "This report");
        break;
    }
}
