/*
** The launch pad's and the terminology's settings over the profile core
** (see terminology.h).
*/
#include "kit/terminology.h"

#include "kit/profile_core.h"
#include "resources/ids/app.h"

#include <cctype>
#include <cstring>

/* Integer defaults. */
#define DEF_FONTSIZE 8
#define DEF_TERMGROUP IDS_TERMGROUP_FIRST

/* Buffer sizes of the values, terminator included. */
#define CCH_CAPTION 50
#define CCH_FONTFACE 32
// These sizes must equal the array sizes in TOOLBARPROFILE and TERMINOLOGY, since the reads pass
// them in place of sizeof.
#define CCH_TERM 16

void InitLoadToolBarProfile(TOOLBARPROFILE* profile)
{
    // Each row pairs a key with its default text; the row number is the index in szCaption, so the
    // order matters.
    static const UINT aidCaptions[6][2] = {
        {IDS_KEYNEWSLIP, IDS_DEFNEWSLIP},         {IDS_KEYFILECABINET, IDS_DEFFILECABINET},
        {IDS_KEYADDRESSBOOK, IDS_DEFADDRESSBOOK}, {IDS_KEYROLODEX, IDS_DEFROLODEX},
        {IDS_KEYPINBOARD, IDS_DEFPINBOARD},       {IDS_KEYTIMER, IDS_DEFTIMER},
    };
    for (int i = 0; i < 6; ++i)
        ProfileReadText(IDS_SECLAUNCHPAD, aidCaptions[i][0], aidCaptions[i][1], nullptr, profile->szCaption[i], CCH_CAPTION);
    ProfileReadText(IDS_SECLAUNCHPAD, IDS_KEYFONT, IDS_DEFFONT, nullptr, profile->szFontFace, CCH_FONTFACE);
    profile->nFontSize = static_cast<int>(ProfileReadNumber(IDS_SECLAUNCHPAD, IDS_KEYFONTSIZE, DEF_FONTSIZE));
}

// Three of the words use the same keys as captions 2, 3 and 4, so changing a word changes the
// caption too; only the project word has a key of its own.
void GetTerminologyWords(TERMINOLOGY* words)
{
    ProfileReadText(IDS_SECLAUNCHPAD, IDS_KEYADDRESSBOOK, IDS_DEFADDRESSBOOK, nullptr, words->szClient, CCH_TERM);
    ProfileReadText(IDS_SECLAUNCHPAD, IDS_KEYROLODEX, IDS_DEFROLODEX, nullptr, words->szProfessional, CCH_TERM);
    ProfileReadText(IDS_SECLAUNCHPAD, IDS_KEYPINBOARD, IDS_DEFPINBOARD, nullptr, words->szActivity, CCH_TERM);
    ProfileReadText(IDS_SECLAUNCHPAD, IDS_KEYPROJECT, IDS_DEFPROJECT, nullptr, words->szProject, CCH_TERM);
}

int GetTerminologyGroup()
{
    return static_cast<int>(ProfileReadNumber(IDS_SECLAUNCHPAD, IDS_KEYTERMGROUP, DEF_TERMGROUP));
}

int WriteTerminologyProfile(const TERMINOLOGY* words, int group)
{
    const char* apsz[4] = {words->szClient, words->szProfessional, words->szActivity, words->szProject};
    // Must stay in the same order as apsz above, because one index picks both the word and its
    // key.
    static const UINT aidKeys[4] = {IDS_KEYADDRESSBOOK, IDS_KEYROLODEX, IDS_KEYPINBOARD, IDS_KEYPROJECT};
    int ok = 1;
    for (int i = 0; i < 4; ++i) {
        char sz[CCH_TERM];
        ProfileCopyCut(sz, apsz[i], CCH_TERM);
        // &= does not short-circuit: a failed write clears ok, but the remaining words and the
        // group are still written.
        ok &= ProfileWriteText(IDS_SECLAUNCHPAD, aidKeys[i], sz);
    }
    ok &= ProfileWriteNumber(IDS_SECLAUNCHPAD, IDS_KEYTERMGROUP, group);
    return ok;
}

// With "Client" and "C" excluded, 'C' is skipped, 'l' is taken, the text becomes "C&lient" and 'l'
// is returned.
char SetAccKey(LPSTR szText, LPCSTR szExcluded)
{
    for (char* p = szText; *p; ++p) {
        // toupper needs a value in the unsigned char range; a plain char above 127 could be
        // negative.
        unsigned char ch = static_cast<unsigned char>(*p);
        BOOL bExcluded = FALSE;
        // A null szExcluded excludes nothing.
        for (const char* q = szExcluded; q && *q; ++q) {
            if (std::toupper(static_cast<unsigned char>(*q)) == std::toupper(ch)) {
                bExcluded = TRUE;
                break;
            }
        }
        if (bExcluded)
            continue;
        // Spelled out as ranges so that accented letters, digits and spaces are passed over
        // whatever the locale.
        if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')) {
            // The regions overlap, hence memmove; the + 1 carries the terminator along.
            std::memmove(p + 1, p, std::strlen(p) + 1);
            *p = '&';
            return static_cast<char>(ch);
        }
    }
    return 0;
}
