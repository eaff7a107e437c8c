/*
** The text format of exported records (transfer_format.h).
**
** Every line layout is a table of fields: where the field lies in the
** request block, how it is encoded, its width and the most characters the
** reader takes. Writing and reading walk the same table, so the two cannot
** drift apart.
*/
#include "archive/transfer_format.h"

#include "platform/files.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

/* ---- The line layouts ---------------------------------------------------------- */

enum ENCODING : BYTE {
    ENC_TAG,        /* the line's tag: a fixed text of one character */
    ENC_TEXT,       /* a text up to its terminator */
    ENC_FIXED,      /* exactly cbWidth bytes */
    ENC_INTEGER,    /* a LONG, SHORT or BYTE by cbWidth */
    ENC_AMOUNT,     /* a double, written rounded to a whole number */
    ENC_COMMENT,    /* the comment text (the block's comment handle) */
};

/* What a read field must hold besides its encoding. */
enum CHECK : BYTE {
    CHECK_NONE,
    CHECK_DATE,       /* eight digits, or eight zero bytes */
    CHECK_ROUNDING,   /* a rounding method 0-12 */
    CHECK_COLOUR,     /* a folder colour 0-7 */
    CHECK_RATESOURCE, /* 'C', 'P', 'A', 'N' or none */
    CHECK_NOTBLANK,   /* a name that a record is found by */
};

struct FIELD {
    WORD wOffset;      /* in the request block */
    ENCODING eEncoding;
    BYTE cbWidth;      /* bytes of the field */
    WORD nLimit;       /* characters the reader takes (texts) */
    CHECK eCheck;
};

constexpr WORD P = static_cast<WORD>(REQPLAIN_RECORD);
constexpr WORD M = static_cast<WORD>(REQMEMBER_RECORD);

#define TXT(rec, base, f, limit) {static_cast<WORD>(base + offsetof(rec, f)), ENC_TEXT, sizeof(rec::f), limit, CHECK_NONE}
#define KEYTXT(rec, base, f, limit) \
    {static_cast<WORD>(base + offsetof(rec, f)), ENC_TEXT, sizeof(rec::f), limit, CHECK_NOTBLANK}
#define NUM(rec, base, f) {static_cast<WORD>(base + offsetof(rec, f)), ENC_INTEGER, sizeof(rec::f), 0, CHECK_NONE}
#define NUMCHK(rec, base, f, chk) {static_cast<WORD>(base + offsetof(rec, f)), ENC_INTEGER, sizeof(rec::f), 0, chk}
#define AMT(rec, base, f) {static_cast<WORD>(base + offsetof(rec, f)), ENC_AMOUNT, sizeof(rec::f), 0, CHECK_NONE}
#define FIX(rec, base, f, chk) {static_cast<WORD>(base + offsetof(rec, f)), ENC_FIXED, sizeof(rec::f), sizeof(rec::f), chk}
#define TAG {0, ENC_TAG, 1, 1, CHECK_NONE}
#define COMMENT {static_cast<WORD>(REQMEMBER_COMMENT), ENC_COMMENT, 2, COMMENT_MAX, CHECK_NONE}

const FIELD aActivity[] = {
    KEYTXT(ACTIVITY, P, szName, 35), TXT(ACTIVITY, P, szNotes, 80), NUM(ACTIVITY, P, lRate),
    NUM(ACTIVITY, P, lExpenseAmount), NUM(ACTIVITY, P, lFixedAmount), NUM(ACTIVITY, P, nMinimumBillable),
    NUMCHK(ACTIVITY, P, bRounding, CHECK_ROUNDING),
};

const FIELD aProfessional[] = {
    TXT(PROFESSIONAL, P, szLastName, 20), TXT(PROFESSIONAL, P, szFirstName, 14), TXT(PROFESSIONAL, P, szNotes, 80),
    NUM(PROFESSIONAL, P, lRate), NUM(PROFESSIONAL, P, lFixedAmount), NUM(PROFESSIONAL, P, nMinimumBillable),
    NUMCHK(PROFESSIONAL, P, bRounding, CHECK_ROUNDING), TXT(PROFESSIONAL, P, szAddress1, 34),
    TXT(PROFESSIONAL, P, szAddress2, 34), TXT(PROFESSIONAL, P, szCity, 20), TXT(PROFESSIONAL, P, szState, 2),
    TXT(PROFESSIONAL, P, szZip, 10), TXT(PROFESSIONAL, P, szWorkPhone, 13), TXT(PROFESSIONAL, P, szExtension, 4),
    TXT(PROFESSIONAL, P, szHomePhone, 13),
};

const FIELD aClient[] = {
    TAG, TXT(CLIENT, P, szName, 35), TXT(CLIENT, P, szNotes, 80), NUM(CLIENT, P, lRate),
    NUM(CLIENT, P, lFixedAmount), NUM(CLIENT, P, nMinimumBillable), NUMCHK(CLIENT, P, bRounding, CHECK_ROUNDING),
    TXT(CLIENT, P, szAddress1, 34), TXT(CLIENT, P, szAddress2, 34), TXT(CLIENT, P, szAddress3, 34),
    TXT(CLIENT, P, szCity, 20), TXT(CLIENT, P, szState, 2), TXT(CLIENT, P, szZip, 10), TXT(CLIENT, P, szCountry, 20),
    TXT(CLIENT, P, szPhone, 13), TXT(CLIENT, P, szExtension, 4), TXT(CLIENT, P, szFax, 13),
    TXT(CLIENT, P, szContactFirst, 14), TXT(CLIENT, P, szContactLast, 20), TXT(CLIENT, P, szGreeting, 49),
    NUM(CLIENT, P, lSalesTaxRate), NUM(CLIENT, P, bLateFeeExempt), NUM(CLIENT, P, nDueDays),
    NUM(CLIENT, P, nDiscountDays), NUM(CLIENT, P, lDiscountPercent),
    NUMCHK(CLIENT, P, nWipFolderColour, CHECK_COLOUR), NUMCHK(CLIENT, P, nUnpaidFolderColour, CHECK_COLOUR),
    NUMCHK(CLIENT, P, nPaidFolderColour, CHECK_COLOUR), AMT(CLIENT, P, dClosedCharges),
    AMT(CLIENT, P, dClosedAdjustments), AMT(CLIENT, P, dClosedPayments), AMT(CLIENT, P, dClosedDiscounts),
    AMT(CLIENT, P, dClosedLateFees), AMT(CLIENT, P, dClosedTax), AMT(CLIENT, P, dClosedWriteOffs),
};

const FIELD aProject[] = {
    TAG,
    {static_cast<WORD>(REQMEMBER_OWNER), ENC_TEXT, NAMEKEY_LEN, 35, CHECK_NOTBLANK},
    KEYTXT(PROJECT, M, szName, 35),
    COMMENT,
};

/* The five names every work form begins with. */
#define FORMNAMES                                                                                               \
    TXT(FORMCOMMON, M, szClient, 35), TXT(FORMCOMMON, M, szProject, 35), TXT(FORMCOMMON, M, szProLastName, 20), \
        TXT(FORMCOMMON, M, szProFirstName, 14), TXT(FORMCOMMON, M, szActivity, 35)

const FIELD aTimeForm[] = {
    TAG, FORMNAMES, NUM(TIMEFORM, M, lRate), NUM(TIMEFORM, M, lHours), NUM(TIMEFORM, M, nMinimumBillable),
    NUM(TIMEFORM, M, lBillableHours), NUMCHK(TIMEFORM, M, bRounding, CHECK_ROUNDING), NUM(TIMEFORM, M, bTaxable),
    FIX(TIMEFORM, M, achFromDate, CHECK_DATE), FIX(TIMEFORM, M, achToDate, CHECK_DATE),
    FIX(TIMEFORM, M, cRateSource, CHECK_RATESOURCE), COMMENT,
};

const FIELD aExpenseForm[] = {
    TAG, FORMNAMES, NUM(EXPENSEFORM, M, lAmount), NUM(EXPENSEFORM, M, bTaxable),
    FIX(EXPENSEFORM, M, achFromDate, CHECK_DATE), FIX(EXPENSEFORM, M, achToDate, CHECK_DATE), COMMENT,
};

const FIELD aFixedForm[] = {
    TAG, FORMNAMES, NUM(FIXEDFORM, M, lAmount), NUM(FIXEDFORM, M, bTaxable),
    FIX(FIXEDFORM, M, achFromDate, CHECK_DATE), FIX(FIXEDFORM, M, achToDate, CHECK_DATE),
    FIX(FIXEDFORM, M, cRateSource, CHECK_RATESOURCE), COMMENT,
};

struct LAYOUT {
    SHORT nCode;       /* request code written and read */
    char cTag;         /* 0 for a line without a tag */
    const FIELD* aFields;
    int nFields;
};

#define LAYOUTROW(code, tag, table) {code, tag, table, static_cast<int>(sizeof table / sizeof table[0])}

const LAYOUT aLayouts[] = {
    LAYOUTROW(RQ_ACTIVITY, 0, aActivity),
    LAYOUTROW(RQ_PROFESSIONAL, 0, aProfessional),
    LAYOUTROW(RQ_CLIENT, 'C', aClient),
    LAYOUTROW(RQ_PROJECT, 'P', aProject),
    LAYOUTROW(RQ_NEWTIMEFORM, 'T', aTimeForm),
    LAYOUTROW(RQ_NEWEXPENSEFORM, 'E', aExpenseForm),
    LAYOUTROW(RQ_NEWFIXEDFORM, 'F', aFixedForm),
};

const LAYOUT* LayoutOf(SHORT nCode)
{
    nCode = TransferNewFormCode(nCode);
    for (const LAYOUT& l : aLayouts)
        if (l.nCode == nCode)
            return &l;
    return nullptr;
}

const LAYOUT* LayoutOfTag(char cTag)
{
    for (const LAYOUT& l : aLayouts)
        if (l.cTag && l.cTag == cTag)
            return &l;
    return nullptr;
}

LONG GetInteger(const BYTE* p, int cb)
{
    if (cb == 1)
        return static_cast<signed char>(p[0]);
    if (cb == 2) {
        SHORT n;
        std::memcpy(&n, p, sizeof n);
        return n;
    }
    LONG n;
    std::memcpy(&n, p, sizeof n);
    return n;
}

/* The characters of a text field: up to its terminator, within its width. */
size_t TextLength(const BYTE* p, int cbWidth)
{
    const void* z = std::memchr(p, 0, static_cast<size_t>(cbWidth));
    return z ? static_cast<size_t>(static_cast<const BYTE*>(z) - p) : static_cast<size_t>(cbWidth);
}

/* ---- Writing -------------------------------------------------------------------- */

void Put(TRANSFEROUT* out, const void* pData, size_t cb)
{
    const auto* p = static_cast<const char*>(pData);
    while (cb > 0 && !out->bFailed) {
        size_t n = TRANSFER_BUFFER - out->cb;
        if (n > cb)
            n = cb;
        std::memcpy(out->ach + out->cb, p, n);
        out->cb += static_cast<UINT>(n);
        p += n;
        cb -= n;
        if (out->cb == TRANSFER_BUFFER)
            TransferOutFlush(out);
    }
}

void PutQuoted(TRANSFEROUT* out, const void* p, size_t cb)
{
    Put(out, "\"", 1);
    Put(out, p, cb);
    Put(out, "\"", 1);
}

bool CheckField(const FIELD& f, const BYTE* p);

/* Amounts from here on are refused: a negative one would need more
** characters than the reader takes. */
constexpr double AMOUNT_LIMIT = 1e28;

/* TRUE when the reader would give the field back as it is. */
bool FieldFaithful(const FIELD& f, const BYTE* pBlock, const char* pszComment, char cTag)
{
    const BYTE* p = pBlock + f.wOffset;
    if (f.eEncoding != ENC_TAG && f.eEncoding != ENC_COMMENT && !CheckField(f, p))
        return false;
    switch (f.eEncoding) {
    case ENC_TAG:
        return cTag != '"';
    case ENC_AMOUNT: {
        double d;
        std::memcpy(&d, p, sizeof d);
        return std::isfinite(d) && std::fabs(d) < AMOUNT_LIMIT;
    }
    case ENC_TEXT: {
        size_t n = TextLength(p, f.cbWidth);
        return n <= f.nLimit && !std::memchr(p, '"', n);
    }
    case ENC_COMMENT: {
        const char* psz = pszComment ? pszComment : "";
        return std::strlen(psz) <= COMMENT_MAX && !std::strchr(psz, '"');
    }
    case ENC_FIXED:
        return !std::memchr(p, '"', f.cbWidth);
    default:
        return true;
    }
}

void WriteOneField(TRANSFEROUT* out, const FIELD& f, const BYTE* pBlock, const char* pszComment, char cTag)
{
    const BYTE* p = pBlock + f.wOffset;
    char sz[48];
    switch (f.eEncoding) {
    case ENC_TAG:
        PutQuoted(out, &cTag, 1);
        break;
    case ENC_TEXT:
        PutQuoted(out, p, TextLength(p, f.cbWidth));
        break;
    case ENC_COMMENT: {
        const char* psz = pszComment ? pszComment : "";
        PutQuoted(out, psz, std::strlen(psz));
        break;
    }
    case ENC_FIXED:
        PutQuoted(out, p, f.cbWidth);
        break;
    case ENC_INTEGER:
        std::snprintf(sz, sizeof sz, "%ld", static_cast<long>(GetInteger(p, f.cbWidth)));
        Put(out, sz, std::strlen(sz));
        break;
    case ENC_AMOUNT: {
        double d;
        std::memcpy(&d, p, sizeof d);
        std::snprintf(sz, sizeof sz, "%.0f", d);
        Put(out, sz, std::strlen(sz));
        break;
    }
    }
}

/* ---- Reading -------------------------------------------------------------------- */

constexpr int END_OF_INPUT = -1;

/* The next byte without taking it, END_OF_INPUT at the end. */
int Peek(TRANSFERIN* in)
{
    if (in->pos < in->cb)
        return in->ach[in->pos];
    if (in->bEnd)
        return END_OF_INPUT;
    in->pos = 0;
    in->cb = 0;
    if (in->hFile) {
        UINT n = _lread(in->hFile, in->ach, TRANSFER_BUFFER);
        if (n == static_cast<UINT>(HFILE_ERROR)) {
            in->bFailed = TRUE;
            n = 0;
        }
        in->cb = n;
    } else if (in->pbData) {
        DWORD n = in->cbData - in->cbDataUsed;
        if (n > TRANSFER_BUFFER)
            n = TRANSFER_BUFFER;
        std::memcpy(in->ach, in->pbData + in->cbDataUsed, n);
        in->cbDataUsed += n;
        in->cb = n;
    }
    if (in->cb == 0) {
        in->bEnd = TRUE;
        return END_OF_INPUT;
    }
    return in->ach[0];
}

int Take(TRANSFERIN* in)
{
    int ch = Peek(in);
    if (ch != END_OF_INPUT) {
        ++in->pos;
        ++in->cbConsumed;
    }
    return ch;
}

void SkipSpaces(TRANSFERIN* in)
{
    while (Peek(in) == ' ')
        Take(in);
}

bool IsLineEnd(int ch)
{
    return ch == '\r' || ch == '\n' || ch == END_OF_INPUT;
}

/* No line of any record comes near this length: what is skipped after a
** field ends there, and such a line is a format error. */
constexpr UINT TRANSFER_LINE_MAX = 4096;

/* After a field: up to and including the next comma on this line (FALSE when
** the line ends first: a field is missing), or after the last field to the end
** of the line and past every CR, LF and Ctrl-Z that follows. */
bool SkipSeparator(TRANSFERIN* in, bool bLast)
{
    if (!bLast) {
        for (UINT n = 0; n < TRANSFER_LINE_MAX; ++n) {
            int ch = Take(in);
            if (ch == ',')
                return true;
            if (IsLineEnd(ch))
                return false;
        }
        return false;
    }
    for (UINT n = 0; !IsLineEnd(Peek(in)); ++n) {
        if (n == TRANSFER_LINE_MAX)
            return false;
        Take(in);
    }
    for (int ch = Peek(in); ch == '\r' || ch == '\n' || ch == 0x1A; ch = Peek(in))
        Take(in);
    return true;
}

/* A quoted text into pDest: at most nLimit characters (more is an error for a
** text; a fixed text drops them, though no more than a comment's length, so
** that no field runs on without end); a text takes only the bytes of text, since a
** zero byte or another control character would leave bytes behind its
** terminator. */
bool ReadQuoted(TRANSFERIN* in, BYTE* pDest, size_t nLimit, bool bFixed)
{
    SkipSpaces(in);
    if (Take(in) != '"')
        return false;
    size_t n = 0, nOver = 0;
    for (;;) {
        int ch = Take(in);
        if (ch == END_OF_INPUT)
            return false;
        if (ch == '"')
            return true;
        if (!bFixed && ch < 0x20 && ch != '\t' && ch != '\r' && ch != '\n')
            return false;
        if (n < nLimit)
            pDest[n++] = static_cast<BYTE>(ch);
        else if (!bFixed || ++nOver > COMMENT_MAX)
            return false;
    }
}

/* The characters of a number: digits and minus signs, at most cchMax; FALSE
** when there is none. */
bool ReadNumberText(TRANSFERIN* in, char* psz, size_t cchMax)
{
    SkipSpaces(in);
    size_t n = 0;
    for (int ch = Peek(in); n < cchMax && ((ch >= '0' && ch <= '9') || ch == '-'); ch = Peek(in))
        psz[n++] = static_cast<char>(Take(in));
    psz[n] = '\0';
    return n > 0;
}

/* The value of the characters as a C conversion reads them: an optional minus
** sign, then the digits up to the first other character. */
long long NumberValue(const char* psz)
{
    bool bNegative = *psz == '-';
    if (bNegative)
        ++psz;
    long long v = 0;
    while (*psz >= '0' && *psz <= '9')
        v = v * 10 + (*psz++ - '0');
    return bNegative ? -v : v;
}

bool ReadInteger(TRANSFERIN* in, BYTE* pDest, int cbWidth)
{
    char sz[16];
    if (!ReadNumberText(in, sz, 14))
        return false;
    long long v = NumberValue(sz);
    /* A value is stored in its field's width; one that does not fit is not
    ** this field's value. */
    long long lo = cbWidth == 1 ? -128 : cbWidth == 2 ? -32768 : -2147483648LL;
    long long hi = cbWidth == 1 ? 255 : cbWidth == 2 ? 65535 : 4294967295LL;
    if (v < lo || v > hi)
        return false;
    auto u = static_cast<unsigned long long>(v);
    for (int i = 0; i < cbWidth; ++i)
        pDest[i] = static_cast<BYTE>(u >> (8 * i));
    return true;
}

/* An amount: up to 29 digits and minus signs converted as a floating-point
** number; none at all is 0. */
void ReadAmount(TRANSFERIN* in, BYTE* pDest)
{
    char sz[32];
    ReadNumberText(in, sz, 29);
    double d = std::strtod(sz, nullptr);
    std::memcpy(pDest, &d, sizeof d);
}

bool CheckField(const FIELD& f, const BYTE* p)
{
    switch (f.eCheck) {
    case CHECK_DATE: {
        bool bZero = true, bDigits = true;
        for (int i = 0; i < f.cbWidth; ++i) {
            bZero &= p[i] == 0;
            bDigits &= p[i] >= '0' && p[i] <= '9';
        }
        return bZero || bDigits;
    }
    case CHECK_ROUNDING:
        return GetInteger(p, f.cbWidth) >= 0 && GetInteger(p, f.cbWidth) <= 12;
    case CHECK_COLOUR:
        return GetInteger(p, f.cbWidth) >= 0 && GetInteger(p, f.cbWidth) <= 7;
    case CHECK_RATESOURCE:
        return p[0] == 0 || std::strchr("CPAN", p[0]) != nullptr;
    case CHECK_NOTBLANK:
        return p[0] != 0;
    default:
        return true;
    }
}

/* Reads the fields of a layout after its tag (iFirst). */
int ReadFields(TRANSFERIN* in, const LAYOUT* l, int iFirst, TRANSFERRECORD* pRecord)
{
    for (int i = iFirst; i < l->nFields; ++i) {
        const FIELD& f = l->aFields[i];
        BYTE* p = pRecord->ab + f.wOffset;
        bool bOk = true;
        switch (f.eEncoding) {
        case ENC_TAG:
            break;
        case ENC_TEXT:
            bOk = ReadQuoted(in, p, f.nLimit, false);
            break;
        case ENC_COMMENT:
            bOk = ReadQuoted(in, reinterpret_cast<BYTE*>(pRecord->szComment), COMMENT_MAX, false);
            break;
        case ENC_FIXED:
            bOk = ReadQuoted(in, p, f.cbWidth, true);
            break;
        case ENC_INTEGER:
            bOk = ReadInteger(in, p, f.cbWidth);
            break;
        case ENC_AMOUNT: {
            ReadAmount(in, p);
            double d;
            std::memcpy(&d, p, sizeof d);
            bOk = std::fabs(d) < AMOUNT_LIMIT;
            break;
        }
        }
        if (!bOk || !CheckField(f, p) || !SkipSeparator(in, i == l->nFields - 1))
            return TRANSFER_BADFORMAT;
    }
    return TRANSFER_RECORD;
}

bool IsLetter(BYTE ch)
{
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
}

/* The first character of a client's name is a letter or a digit, of a
** professional's last name a letter. */
bool NameRefused(SHORT nCode, BYTE chFirst)
{
    if (nCode == RQ_CLIENT)
        return !IsLetter(chFirst) && !(chFirst >= '0' && chFirst <= '9');
    if (nCode == RQ_PROFESSIONAL)
        return !IsLetter(chFirst);
    return false;
}

} // namespace

void TransferOutInit(TRANSFEROUT* out, HFILE hFile)
{
    out->hFile = hFile;
    out->cb = 0;
    out->bFailed = FALSE;
}

BOOL TransferOutFlush(TRANSFEROUT* out)
{
    if (!out->bFailed && out->cb > 0) {
        UINT n = _lwrite(out->hFile, out->ach, out->cb);
        if (n != out->cb)
            out->bFailed = TRUE;
    }
    out->cb = 0;
    return !out->bFailed;
}

void TransferInFile(TRANSFERIN* in, HFILE hFile)
{
    std::memset(in, 0, sizeof *in);
    in->hFile = hFile;
}

void TransferInMemory(TRANSFERIN* in, const void* pData, DWORD cbData)
{
    std::memset(in, 0, sizeof *in);
    in->pbData = static_cast<const BYTE*>(pData);
    in->cbData = pData ? cbData : 0;
}

SHORT TransferNewFormCode(SHORT nCode)
{
    if (nCode >= RQ_WIPTIMEFORM && nCode <= RQ_WIPFIXEDFORM)
        return static_cast<SHORT>(nCode - RQ_WIPTIMEFORM + RQ_NEWTIMEFORM);
    return nCode;
}

BOOL TransferCodeOfKind(int kind, SHORT nCode)
{
    switch (kind) {
    case TRANSFER_NEWFORMS: return nCode >= RQ_NEWTIMEFORM && nCode <= RQ_NEWFIXEDFORM;
    case TRANSFER_WORKFORMS: return nCode >= RQ_WIPTIMEFORM && nCode <= RQ_WIPFIXEDFORM;
    case TRANSFER_CLIENTS: return nCode == RQ_CLIENT || nCode == RQ_PROJECT;
    case TRANSFER_PROFESSIONALS: return nCode == RQ_PROFESSIONAL;
    case TRANSFER_ACTIVITIES: return nCode == RQ_ACTIVITY;
    default: return FALSE;
    }
}

int WriteTransferRecord(TRANSFEROUT* out, const BYTE* pBlock, const char* pszComment)
{
    SHORT nCode;
    std::memcpy(&nCode, pBlock, sizeof nCode);
    const LAYOUT* l = LayoutOf(nCode);
    if (!l)
        return TRANSFER_WRITTEN;
    for (int i = 0; i < l->nFields; ++i)
        if (!FieldFaithful(l->aFields[i], pBlock, pszComment, l->cTag))
            return TRANSFER_UNFAITHFUL;
    if (NameRefused(l->nCode, pBlock[REQPLAIN_RECORD]))
        return TRANSFER_UNFAITHFUL;
    for (int i = 0; i < l->nFields; ++i) {
        WriteOneField(out, l->aFields[i], pBlock, pszComment, l->cTag);
        Put(out, i == l->nFields - 1 ? "\r\n" : ",", i == l->nFields - 1 ? 2 : 1);
    }
    return out->bFailed ? TRANSFER_WRITEFAILED : TRANSFER_WRITTEN;
}

int ReadTransferRecord(TRANSFERIN* in, int kind, TRANSFERRECORD* pRecord)
{
    std::memset(pRecord, 0, sizeof *pRecord);
    if (Peek(in) == END_OF_INPUT)
        return TRANSFER_END;
    const LAYOUT* l = nullptr;
    int iFirst = 0;
    if (kind == TRANSFER_ACTIVITIES) {
        l = LayoutOf(RQ_ACTIVITY);
    } else if (kind == TRANSFER_PROFESSIONALS) {
        l = LayoutOf(RQ_PROFESSIONAL);
    } else if (kind == TRANSFER_CLIENTS || kind == TRANSFER_NEWFORMS) {
        BYTE cTag = 0;
        if (!ReadQuoted(in, &cTag, 1, true) || !SkipSeparator(in, false))
            return TRANSFER_BADFORMAT;
        l = LayoutOfTag(static_cast<char>(cTag));
        if (!l || !TransferCodeOfKind(kind, l->nCode))
            return TRANSFER_BADFORMAT;
        iFirst = 1;
    } else {
        return TRANSFER_BADFORMAT;
    }
    pRecord->nCode = l->nCode;
    std::memcpy(pRecord->ab, &l->nCode, sizeof l->nCode);
    int rc = ReadFields(in, l, iFirst, pRecord);
    if (rc != TRANSFER_RECORD)
        return rc;
    if (NameRefused(l->nCode, pRecord->ab[REQPLAIN_RECORD]))
        return TRANSFER_BADNAME;
    if (l->nCode >= RQ_NEWTIMEFORM && l->nCode <= RQ_NEWFIXEDFORM)
        std::memcpy(pRecord->ab + REQMEMBER_OWNER, NEWFORM_FOLDER, sizeof NEWFORM_FOLDER);
    return TRANSFER_RECORD;
}
