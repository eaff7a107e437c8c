/*
** The invoice window's header and state, found from the window or its body
** (invoice_state.h). The body is a dialog whose parent is the window; the
** window holds the two local handles in its window words.
*/
#include "billing/invoice_state.h"

#include "platform/dialog.h"
#include "platform/memory.h"
#include "platform/window.h"

namespace {

/* The invoice window of a window that is the window itself or its body. */
HWND InvoiceWindowOf(HWND hwnd)
{
    return hwnd && IsDialogWindow(hwnd) ? GetParent(hwnd) : hwnd;
}

HLOCAL HandleAt(HWND hwndOrBody, int nOffset)
{
    HWND hwnd = InvoiceWindowOf(hwndOrBody);
    return hwnd && IsWindow(hwnd) ? static_cast<HLOCAL>(GetWindowWord(hwnd, nOffset)) : 0;
}

void* LockAt(HWND hwndOrBody, int nOffset)
{
    HLOCAL h = HandleAt(hwndOrBody, nOffset);
    return h ? LocalLock(h) : nullptr;
}

void UnlockAt(HWND hwndOrBody, int nOffset)
{
    if (HLOCAL h = HandleAt(hwndOrBody, nOffset))
        LocalUnlock(h);
}

} // namespace

INVOICEHEADER* LockInvoiceHeader(HWND hwndOrBody)
{
    return static_cast<INVOICEHEADER*>(LockAt(hwndOrBody, INVOICEWND_HEADER));
}

void UnlockInvoiceHeader(HWND hwndOrBody)
{
    UnlockAt(hwndOrBody, INVOICEWND_HEADER);
}

INVOICESTATE* LockInvoiceState(HWND hwndOrBody)
{
    return static_cast<INVOICESTATE*>(LockAt(hwndOrBody, INVOICEWND_STATE));
}

void UnlockInvoiceState(HWND hwndOrBody)
{
    UnlockAt(hwndOrBody, INVOICEWND_STATE);
}

void SetInvoiceModified(HWND hwndOrBody)
{
    if (INVOICEHEADER* p = LockInvoiceHeader(hwndOrBody))
        p->bModified = TRUE;
    UnlockInvoiceHeader(hwndOrBody);
}
