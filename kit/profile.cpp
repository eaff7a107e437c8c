/*
** The settings profile over the platform's private-profile functions.
**
** The file name, section names, key names and text defaults are entries of
** the string table (numbers below), loaded at each call; integer defaults and
** the "." of the two directory keys are the values given here. Reading never
** fails: whatever is missing or unreadable reads as its default.
*/
#include "kit/profile.h"

#include "platform/core/profile.h"
#include "platform/core/strings.h"
#include "kit/globals.h"
#include "resources/ids/app.h"

#include <cstdio>
#include <cstring>
#include <string>

/* The file, section, key and default names are entries of the string table:
** IDS_INIFILE, the sections IDS_SEC..., the keys IDS_KEY... and the default
** texts IDS_DEF... (resources/strings.txt). */

/* Integer defaults. */
#define DEF_VIEWFLAGS 15
#define DEF_GSHELP 1
#define DEF_FONTSIZE 8
#define DEF_TERMGROUP IDS_TERMGROUP_FIRST
#define DEF_FORMBITS 1
#define DEF_INVOICESTYLES 71
#define DEF_CLOSEBITS 255
#define DEF_MODIFIED 1

/* Buffer sizes of the values, terminator included. */
#define CCH_CAPTION 50
#define CCH_FONTFACE 32
#define CCH_TERM 16
#define CCH_INVOICENUMBER 9
#define CCH_PATH 50
#define CCH_HELPPATH 80
#define CCH_TABLEPATH 64

COLLAYOUT NEWWIPScolLayout;
COLLAYOUT WIPScolLayout;
COLLAYOUT UNPAIDcolLayout;
COLLAYOUT PAIDcolLayout;

/* One column group of the stored layout text: its position, its column
** field and, for text columns, its width field (two digits after the column). */
struct COLGROUP {
    int nPos;
    SHORT COLLAYOUT::*pCol;
    SHORT COLLAYOUT::*pWidth;
};

static const COLGROUP aColGroups[] = {
    {0, &COLLAYOUT::nProCol, &COLLAYOUT::nProWidth},
    {3, &COLLAYOUT::nFromCol, nullptr},
    {4, &COLLAYOUT::nToCol, nullptr},
    {5, &COLLAYOUT::nActCol, &COLLAYOUT::nActWidth},
    {8, &COLLAYOUT::nCliCol, &COLLAYOUT::nCliWidth},
    {11, &COLLAYOUT::nTaxCol, &COLLAYOUT::nTaxWidth},
    {14, &COLLAYOUT::nPrjCol, &COLLAYOUT::nPrjWidth},
    {17, &COLLAYOUT::nInvNumCol, nullptr},
    {18, &COLLAYOUT::nInvDateCol, nullptr},
    {19, &COLLAYOUT::nAmountCol, nullptr},
    {20, &COLLAYOUT::nStatusCol, nullptr},
};
#define COLLAYOUT_SORTPOS 21

/* Per layout type (1 to 4): its key and its built-in sort command. */
static const struct {
    UINT idKey;
    SHORT nSortCmd;
} aColTypes[] = {
    {IDS_KEYNEWWIPCOLUMNS, 131},  /* none */
    {IDS_KEYWIPSCOLUMNS, 121},    /* professional */
    {IDS_KEYPAIDCOLUMNS, 126},    /* invoice number */
    {IDS_KEYUNPAIDCOLUMNS, 126},  /* invoice number */
};

/* Export kinds 0 to 4: key and default. */
static const struct {
    UINT idKey;
    UINT idDefault;
} aExportKinds[] = {
    {IDS_KEYNSPATH, IDS_DEFNSPATH},
    {IDS_KEYNSPATH, IDS_DEFNSPATH},
    {IDS_KEYCLPATH, IDS_DEFCLPATH},
    {IDS_KEYPRPATH, IDS_DEFPRPATH},
    {IDS_KEYATPATH, IDS_DEFATPATH},
};

/* The names of one key: file, section and key, loaded from the string table. */
struct PROFILEKEY {
    char szFile[16];
    char szSection[24];
    char szKey[32];
};

static void LoadProfileKey(PROFILEKEY* pk, UINT idSection, UINT idKey)
{
    LoadString(hInst, IDS_INIFILE, pk->szFile, sizeof(pk->szFile));
    LoadString(hInst, idSection, pk->szSection, sizeof(pk->szSection));
    LoadString(hInst, idKey, pk->szKey, sizeof(pk->szKey));
}

/* Reads a text value into out (cch characters with the terminator). The
** default is string idDefault, or lpszDefault when idDefault is 0. */
static int ReadText(UINT idSection, UINT idKey, UINT idDefault, LPCSTR lpszDefault, LPSTR out, int cch)
{
    PROFILEKEY pk;
    char szDefault[CCH_HELPPATH];
    LoadProfileKey(&pk, idSection, idKey);
    if (idDefault)
        LoadString(hInst, idDefault, szDefault, sizeof(szDefault));
    else
        std::snprintf(szDefault, sizeof(szDefault), "%s", lpszDefault);
    return GetPrivateProfileString(pk.szSection, pk.szKey, szDefault, out, cch, pk.szFile);
}

static UINT ReadNumber(UINT idSection, UINT idKey, int nDefault)
{
    PROFILEKEY pk;
    LoadProfileKey(&pk, idSection, idKey);
    return GetPrivateProfileInt(pk.szSection, pk.szKey, nDefault, pk.szFile);
}

static int WriteText(UINT idSection, UINT idKey, LPCSTR lpszValue)
{
    PROFILEKEY pk;
    LoadProfileKey(&pk, idSection, idKey);
    return WritePrivateProfileString(pk.szSection, pk.szKey, lpszValue, pk.szFile) ? 1 : 0;
}

static int WriteNumber(UINT idSection, UINT idKey, int nValue)
{
    char sz[16];
    std::snprintf(sz, sizeof(sz), "%d", nValue);
    return WriteText(idSection, idKey, sz);
}

/* Copies at most cch - 1 characters of src (which need not be terminated
** within cch) and terminates. */
static void CopyCut(LPSTR out, LPCSTR src, size_t cch)
{
    size_t n = strnlen(src, cch);
    if (n > cch - 1)
        n = cch - 1;
    std::memcpy(out, src, n);
    out[n] = '\0';
}

static BOOL IsDigit(char c) { return c >= '0' && c <= '9'; }

/* ---- start-up, view and getting started ---- */

void InitLoadProfile()
{
    ViewBitFlags = static_cast<BYTE>(ReadNumber(IDS_SECVIEWFLAGS, IDS_KEYVIEWFLAGS, DEF_VIEWFLAGS));
    GetColLayoutProfile(&NEWWIPScolLayout, COLLAYOUT_NEWWIPS);
    GetColLayoutProfile(&WIPScolLayout, COLLAYOUT_WIPS);
    GetColLayoutProfile(&UNPAIDcolLayout, COLLAYOUT_UNPAID);
    GetColLayoutProfile(&PAIDcolLayout, COLLAYOUT_PAID);
    IsHelpStarted = 0;
    dwHelpContext = 0;
    /* The help message filter is installed by the window system's start-up,
    ** which owns the hook chain (lpfnHelpHook, lpfnWindowsHook). */
}

int UpdateViewProfile()
{
    return WriteNumber(IDS_SECVIEWFLAGS, IDS_KEYVIEWFLAGS, ViewBitFlags);
}

int GetGettingStartedFlag()
{
    return static_cast<int>(ReadNumber(IDS_SECVIEWFLAGS, IDS_KEYGSHELP, DEF_GSHELP));
}

int SetGettingStartedFlag()
{
    return WriteText(IDS_SECVIEWFLAGS, IDS_KEYGSHELP, "0");
}

/* ---- launch pad and terminology ---- */

void InitLoadToolBarProfile(TOOLBARPROFILE* profile)
{
    static const UINT aidCaptions[6][2] = {
        {IDS_KEYNEWSLIP, IDS_DEFNEWSLIP},         {IDS_KEYFILECABINET, IDS_DEFFILECABINET},
        {IDS_KEYADDRESSBOOK, IDS_DEFADDRESSBOOK}, {IDS_KEYROLODEX, IDS_DEFROLODEX},
        {IDS_KEYPINBOARD, IDS_DEFPINBOARD},       {IDS_KEYTIMER, IDS_DEFTIMER},
    };
    for (int i = 0; i < 6; ++i)
        ReadText(IDS_SECLAUNCHPAD, aidCaptions[i][0], aidCaptions[i][1], nullptr, profile->szCaption[i], CCH_CAPTION);
    ReadText(IDS_SECLAUNCHPAD, IDS_KEYFONT, IDS_DEFFONT, nullptr, profile->szFontFace, CCH_FONTFACE);
    profile->nFontSize = static_cast<int>(ReadNumber(IDS_SECLAUNCHPAD, IDS_KEYFONTSIZE, DEF_FONTSIZE));
}

void GetTerminologyWords(TERMINOLOGY* words)
{
    ReadText(IDS_SECLAUNCHPAD, IDS_KEYADDRESSBOOK, IDS_DEFADDRESSBOOK, nullptr, words->szClient, CCH_TERM);
    ReadText(IDS_SECLAUNCHPAD, IDS_KEYROLODEX, IDS_DEFROLODEX, nullptr, words->szProfessional, CCH_TERM);
    ReadText(IDS_SECLAUNCHPAD, IDS_KEYPINBOARD, IDS_DEFPINBOARD, nullptr, words->szActivity, CCH_TERM);
    ReadText(IDS_SECLAUNCHPAD, IDS_KEYPROJECT, IDS_DEFPROJECT, nullptr, words->szProject, CCH_TERM);
}

int GetTerminologyGroup()
{
    return static_cast<int>(ReadNumber(IDS_SECLAUNCHPAD, IDS_KEYTERMGROUP, DEF_TERMGROUP));
}

int WriteTerminologyProfile(const TERMINOLOGY* words, int group)
{
    const char* apsz[4] = {words->szClient, words->szProfessional, words->szActivity, words->szProject};
    static const UINT aidKeys[4] = {IDS_KEYADDRESSBOOK, IDS_KEYROLODEX, IDS_KEYPINBOARD, IDS_KEYPROJECT};
    int ok = 1;
    for (int i = 0; i < 4; ++i) {
        char sz[CCH_TERM];
        CopyCut(sz, apsz[i], CCH_TERM);
        ok &= WriteText(IDS_SECLAUNCHPAD, aidKeys[i], sz);
    }
    ok &= WriteNumber(IDS_SECLAUNCHPAD, IDS_KEYTERMGROUP, group);
    return ok;
}

/* ---- column layouts ---- */

void BuiltInColLayout(COLLAYOUT* layout, int type)
{
    std::memset(layout, 0, sizeof(*layout));
    layout->nType = static_cast<SHORT>(type);
    layout->nProCol = 1;
    layout->nProWidth = 35;
    layout->nFromCol = 2;
    layout->nToCol = 3;
    layout->nActCol = 4;
    layout->nActWidth = 35;
    layout->nCliCol = 0;
    layout->nCliWidth = 35;
    layout->nTaxCol = 0;
    layout->nTaxWidth = 15;
    layout->nPrjCol = 5;
    layout->nPrjWidth = 35;
    layout->nInvNumCol = 0;
    layout->nInvDateCol = 1;
    layout->nAmountCol = 2;
    layout->nStatusCol = 3;
    layout->nSortCmd = (type >= 1 && type <= 4) ? aColTypes[type - 1].nSortCmd : 131;
}

BOOL ParseColLayout(LPCSTR text, COLLAYOUT* layout, int type)
{
    COLLAYOUT read;   /* filled group by group; copied out only when all is clear */
    BuiltInColLayout(layout, type);
    if (!text || std::strlen(text) < COLLAYOUT_TEXTLEN)
        return FALSE;
    read = *layout;
    for (const COLGROUP& g : aColGroups) {
        char c = text[g.nPos];
        if (c == 'X') {
            read.*g.pCol = -1;
            if (g.pWidth)
                read.*g.pWidth = 0;
            continue;
        }
        if (!IsDigit(c))
            return FALSE;
        read.*g.pCol = static_cast<SHORT>(c - '0');
        if (g.pWidth) {
            if (!IsDigit(text[g.nPos + 1]) || !IsDigit(text[g.nPos + 2]))
                return FALSE;
            read.*g.pWidth = static_cast<SHORT>((text[g.nPos + 1] - '0') * 10 + (text[g.nPos + 2] - '0'));
        }
    }
    const char* s = text + COLLAYOUT_SORTPOS;
    if (!IsDigit(s[0]) || !IsDigit(s[1]) || !IsDigit(s[2]))
        return FALSE;
    read.nSortCmd = static_cast<SHORT>((s[0] - '0') * 100 + (s[1] - '0') * 10 + (s[2] - '0'));
    *layout = read;
    return TRUE;
}

void FormatColLayout(const COLLAYOUT* layout, LPSTR out)
{
    std::memset(out, 'X', COLLAYOUT_TEXTLEN);
    for (const COLGROUP& g : aColGroups) {
        SHORT col = layout->*g.pCol;
        BOOL shown = col >= 0 && col <= 9;
        out[g.nPos] = shown ? static_cast<char>('0' + col) : 'X';
        if (g.pWidth) {
            /* Two digits always: a width beyond 99 would shift every later group. */
            int w = shown ? layout->*g.pWidth : 0;
            w = w < 0 ? 0 : w > 99 ? 99 : w;
            out[g.nPos + 1] = static_cast<char>('0' + w / 10);
            out[g.nPos + 2] = static_cast<char>('0' + w % 10);
        }
    }
    int sort = layout->nSortCmd < 0 ? 0 : layout->nSortCmd > 999 ? 999 : layout->nSortCmd;
    out[COLLAYOUT_SORTPOS] = static_cast<char>('0' + sort / 100);
    out[COLLAYOUT_SORTPOS + 1] = static_cast<char>('0' + sort / 10 % 10);
    out[COLLAYOUT_SORTPOS + 2] = static_cast<char>('0' + sort % 10);
    out[COLLAYOUT_SORTPOS + 3] = '\0';
}

void GetColLayoutProfile(COLLAYOUT* layout, int type)
{
    if (type < COLLAYOUT_NEWWIPS || type > COLLAYOUT_UNPAID)
        return;
    char sz[COLLAYOUT_TEXTLEN + 1];
    ReadText(IDS_SECCOLUMNS, aColTypes[type - 1].idKey, 0, "", sz, sizeof(sz));
    ParseColLayout(sz, layout, type);
}

int SetColLayoutProfile(const COLLAYOUT* layout, int type)
{
    if (type < COLLAYOUT_NEWWIPS || type > COLLAYOUT_UNPAID)
        return 0;
    char sz[COLLAYOUT_TEXTLEN + 1];
    FormatColLayout(layout, sz);
    return WriteText(IDS_SECCOLUMNS, aColTypes[type - 1].idKey, sz);
}

/* ---- invoice numbers and style ---- */

void AddToInvoiceNumber(LPSTR number, LONG delta)
{
    size_t len = std::strlen(number);
    size_t start = len;
    while (start > 0 && IsDigit(number[start - 1]))
        --start;
    if (start == len || delta == 0)
        return;
    /* Digit by digit from the right: what carries or borrows past the run's
    ** first digit is dropped, which is the wrap by 10 to the run's length. */
    long long magnitude = delta < 0 ? -static_cast<long long>(delta) : delta;
    int carry = 0;
    for (size_t i = len; i-- > start;) {
        int d = number[i] - '0';
        int step = static_cast<int>(magnitude % 10);
        magnitude /= 10;
        if (delta > 0) {
            d += step + carry;
            carry = d / 10;
            d %= 10;
        } else {
            d -= step + carry;
            carry = d < 0 ? 1 : 0;
            if (d < 0)
                d += 10;
        }
        number[i] = static_cast<char>('0' + d);
    }
}

void GetNextInvoiceNumber(LPSTR out)
{
    char sz[CCH_INVOICENUMBER];
    ReadText(IDS_SECINVOICE, IDS_KEYINVOICENUMBER, IDS_DEFINVOICENUMBER, nullptr, sz, sizeof(sz));
    AddToInvoiceNumber(sz, 1);
    std::memcpy(out, sz, std::strlen(sz) + 1);
}

int SetInvoiceNumber(LPCSTR number)
{
    char sz[CCH_INVOICENUMBER];
    CopyCut(sz, number, sizeof(sz));
    return WriteText(IDS_SECINVOICE, IDS_KEYINVOICENUMBER, sz);
}

int SetNextInvoiceNumber(LPCSTR number)
{
    char sz[CCH_INVOICENUMBER];
    CopyCut(sz, number, sizeof(sz));
    AddToInvoiceNumber(sz, -1);
    return WriteText(IDS_SECINVOICE, IDS_KEYINVOICENUMBER, sz);
}

WORD GetInvoiceStyleProfile()
{
    return static_cast<WORD>(ReadNumber(IDS_SECINVOICE, IDS_KEYINVOICESTYLES, DEF_INVOICESTYLES));
}

int SetInvoiceStyleProfile(WORD bits)
{
    if (GetInvoiceStyleProfile() == bits)
        return 1;
    return WriteNumber(IDS_SECINVOICE, IDS_KEYINVOICESTYLES, bits);
}

/* ---- close period and form defaults ---- */

WORD GetClosePeriodBits()
{
    return static_cast<WORD>(ReadNumber(IDS_SECCLOSING, IDS_KEYCLOSEREAD, DEF_CLOSEBITS));
}

WORD ClosePeriodMergeBits(WORD stored, WORD checked)
{
    return static_cast<WORD>((stored & 0xFF00) | (checked & 0x001F));
}

WORD SetClosePeriodBits(WORD checked)
{
    WORD stored = GetClosePeriodBits();
    WORD bits = ClosePeriodMergeBits(stored, checked);
    if (bits != stored)
        WriteNumber(IDS_SECCLOSING, IDS_KEYCLOSEWRITE, bits);
    return bits;
}

static UINT FormDefaultKey(int formType)
{
    return formType == 2 ? IDS_KEYFIXEDFORM : IDS_KEYTIMEFORM;
}

WORD GetFormDefaultBits(int formType)
{
    return static_cast<WORD>(ReadNumber(IDS_SECFORMS, FormDefaultKey(formType), DEF_FORMBITS));
}

WORD FormDefaultButtonBit(WORD bits)
{
    if (bits & 1)
        return 1;
    if (bits & 2)
        return 2;
    if (bits & 4)
        return 4;
    return 8;
}

int SetFormDefaultBits(int formType, WORD buttonBit)
{
    WORD stored = GetFormDefaultBits(formType);
    WORD bits = static_cast<WORD>((stored & ~0x000F) | (buttonBit & 0x000F));
    if (bits == stored)
        return 1;
    return WriteNumber(IDS_SECFORMS, FormDefaultKey(formType), bits);
}

/* ---- places ---- */

void GetDataBasePath(LPSTR out)
{
    ReadText(IDS_SECDATABASE, IDS_KEYPATH, 0, ".", out, CCH_PATH);
}

void GetHelpFileName(LPSTR out, int size)
{
    char szDir[CCH_HELPPATH + 1];
    char szFile[16];
    if (!out || size <= 0)
        return;
    int n = ReadText(IDS_SECDATABASE, IDS_KEYHELPPATH, 0, ".", szDir, CCH_HELPPATH);
    /* The value names a directory; one without its separator (the default
    ** ".") gets one, so that the file lands inside it. */
    if (n > 0 && !std::strchr("\\/:", szDir[n - 1])) {
        szDir[n] = std::strpbrk(szDir, "\\:") ? '\\' : '/';
        szDir[n + 1] = '\0';
    }
    LoadString(hInst, IDS_HELPFILE, szFile, sizeof(szFile));
    std::snprintf(out, static_cast<size_t>(size), "%s%s", szDir, szFile);
}

void GetEncodeTableName(LPSTR out)
{
    ReadText(IDS_SECIMPEXP, IDS_KEYEPATH, IDS_DEFEPATH, nullptr, out, CCH_TABLEPATH);
}

void GetDecodeTableName(LPSTR out)
{
    ReadText(IDS_SECIMPEXP, IDS_KEYDPATH, IDS_DEFDPATH, nullptr, out, CCH_TABLEPATH);
}

void GetBackupPathName(LPSTR out)
{
    ReadText(IDS_SECBACKUP, IDS_KEYBPATH, IDS_DEFBPATH, nullptr, out, CCH_TABLEPATH);
}

int SetBackupFilePath(LPCSTR fileName)
{
    const char* cut = std::strrchr(fileName, '\\');
    const char* slash = std::strrchr(fileName, '/');
    if (!cut || (slash && slash > cut))
        cut = slash;
    if (!cut)
        cut = std::strrchr(fileName, ':');
    if (!cut)
        return 0;
    std::string dir(fileName, static_cast<size_t>(cut - fileName) + 1);
    return WriteText(IDS_SECBACKUP, IDS_KEYBPATH, dir.c_str());
}

void GetBackupFlag()
{
    bBackupFlag = static_cast<SHORT>(ReadNumber(IDS_SECBACKUP, IDS_KEYMODIFIED, DEF_MODIFIED));
}

int SetBackupFlag()
{
    return WriteNumber(IDS_SECBACKUP, IDS_KEYMODIFIED, bBackupFlag);
}

void GetExportFileName(LPSTR out, int kind)
{
    if (kind < EXPORT_NEWFORMS || kind > EXPORT_ACTIVITIES) {
        out[0] = '\0';
        return;
    }
    ReadText(IDS_SECIMPEXP, aExportKinds[kind].idKey, aExportKinds[kind].idDefault, nullptr, out, CCH_PATH);
}

int SetExportFileName(LPCSTR name, int kind)
{
    if (kind < EXPORT_NEWFORMS || kind > EXPORT_ACTIVITIES)
        return 0;
    return WriteText(IDS_SECIMPEXP, aExportKinds[kind].idKey, name);
}
