/*
** The column layouts over the profile core (see column_layout.h).
*/
#include "kit/column_layout.h"

#include "kit/profile_core.h"
#include "resources/ids/app.h"

#include <cstring>

// Turns a list's column choice into a fixed 24-character profile text and back. One table,
// aColGroups, drives both ParseColLayout and FormatColLayout, so what one writes the other reads
// at the same positions. GetColLayoutProfile fetches the text under the key of the type and leaves
// the fallback to the parser; SetColLayoutProfile formats first and then writes. The functions
// work on the layout passed in and do not name the four globals, which are only defined here.
COLLAYOUT NEWWIPScolLayout;
COLLAYOUT WIPScolLayout;
COLLAYOUT UNPAIDcolLayout;
COLLAYOUT PAIDcolLayout;

/* One column group of the stored layout text: its position, its column
** field and, for text columns, its width field (two digits after the column). */
struct COLGROUP {
    // Offset in the text, counted from 0. A group with a width takes three characters, one without
    // takes a single character.
    int nPos;
    SHORT COLLAYOUT::*pCol;
    SHORT COLLAYOUT::*pWidth;
};

// The groups fill offsets 0 to 20 without gap or overlap, and the sort follows at 21 to 23. Moving
// or inserting a group changes what already stored texts mean, and COLLAYOUT_SORTPOS and
// COLLAYOUT_TEXTLEN have to move with it.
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
    // A type outside 1 to 4 has no row in aColTypes, so it gets 131 (no sort) rather than an index
    // beyond the table.
    layout->nSortCmd = (type >= 1 && type <= 4) ? aColTypes[type - 1].nSortCmd : 131;
}

BOOL ParseColLayout(LPCSTR text, COLLAYOUT* layout, int type)
{
    COLLAYOUT read;   /* filled group by group; copied out only when all is clear */
    // Done before the text is looked at, so that each FALSE return below leaves the caller a
    // complete built-in layout.
    BuiltInColLayout(layout, type);
    if (!text || std::strlen(text) < COLLAYOUT_TEXTLEN)
        return FALSE;
    // Starting from the built-in layout carries nType over, which the text does not hold.
    read = *layout;
    for (const COLGROUP& g : aColGroups) {
        char c = text[g.nPos];
        // Hidden is -1 because 0 is a valid first column. The two width characters after an X are
        // skipped unchecked.
        if (c == 'X') {
            read.*g.pCol = -1;
            if (g.pWidth)
                read.*g.pWidth = 0;
            continue;
        }
        if (!ProfileIsDigit(c))
            return FALSE;
        read.*g.pCol = static_cast<SHORT>(c - '0');
        if (g.pWidth) {
            if (!ProfileIsDigit(text[g.nPos + 1]) || !ProfileIsDigit(text[g.nPos + 2]))
                return FALSE;
            read.*g.pWidth = static_cast<SHORT>((text[g.nPos + 1] - '0') * 10 + (text[g.nPos + 2] - '0'));
        }
    }
    const char* s = text + COLLAYOUT_SORTPOS;
    if (!ProfileIsDigit(s[0]) || !ProfileIsDigit(s[1]) || !ProfileIsDigit(s[2]))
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
        // Only one digit is stored for a column, so 10 or more is written as X, just like -1.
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
    // Held to three digits so the sort fills exactly its three places: 126 gives '1', '2', '6',
    // and 7 gives '0', '0', '7'.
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
    ProfileReadText(IDS_SECCOLUMNS, aColTypes[type - 1].idKey, 0, "", sz, sizeof(sz));
    // The result can be ignored: on FALSE the layout already holds the built-in values.
    ParseColLayout(sz, layout, type);
}

int SetColLayoutProfile(const COLLAYOUT* layout, int type)
{
    if (type < COLLAYOUT_NEWWIPS || type > COLLAYOUT_UNPAID)
        return 0;
    char sz[COLLAYOUT_TEXTLEN + 1];
    FormatColLayout(layout, sz);
    return ProfileWriteText(IDS_SECCOLUMNS, aColTypes[type - 1].idKey, sz);
}
