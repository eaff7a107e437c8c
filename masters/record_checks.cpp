/*
** The checks before a rename or delete, and display names (record_checks.h).
*/
#include "masters/record_checks.h"

#include "kit/dialog_window.h"
#include "kit/memory.h"
#include "kit/professional_name.h"
#include "platform/memory.h"
#include "store/access.h"
#include "store/keylist.h"
#include "store/records.h"

#include <cstring>

SHORT FormCheckKind(SHORT nKind)
{
    switch (nKind) {
    case DLGKIND_CLIENT: return 2;
    case DLGKIND_PROFESSIONAL: return 1;
    default: return 0;
    }
}

/* TRUE when the client has a folder in the Unpaid or Paid Invoices drawer;
** TRUE also when that cannot be told (no memory), so that nothing is
** deleted or renamed on a guess. */
static BOOL HasInvoiceFolder(const char* pName)
{
    static const SHORT aCodes[] = {RQ_UNPAIDFOLDER, RQ_PAIDFOLDER};
    for (SHORT nCode : aCodes) {
        HLOCAL h = MerLocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, REQPLAIN_RECORD + sizeof(FOLDER));
        if (!h)
            return TRUE;
        auto* p = static_cast<BYTE*>(LocalLock(h));
        std::memcpy(p, &nCode, sizeof nCode);
        std::memcpy(p + REQPLAIN_RECORD, pName, NAMEKEY_LEN - 1);
        LocalUnlock(h);
        SHORT rc = dbv_Read(h);
        LocalFree(h);
        if (rc != DBV_NOTFOUND)
            return TRUE;
    }
    return FALSE;
}

BOOL HasFormsOrInvoices(SHORT nKind, const char* pName)
{
    if (dbv_CheckForForms(pName, FormCheckKind(nKind)))
        return TRUE;
    return nKind == DLGKIND_CLIENT && HasInvoiceFolder(pName);
}

void RecordDisplayName(SHORT nKind, const char* pName, LPSTR pszOut)
{
    if (nKind == DLGKIND_PROFESSIONAL) {
        ProfessionalStringCat(pszOut, pName);
    } else {
        std::memcpy(pszOut, pName, NAMEKEY_LEN - 1);
        pszOut[NAMEKEY_LEN - 1] = '\0';
    }
}

BOOL NameHoldsQuote(const char* pName, int cb)
{
    return std::memchr(pName, '"', strnlen(pName, static_cast<size_t>(cb))) != nullptr;
}
