/*
** The launch pad's captions and font, and the office's words for client,
** professional, activity and project ([LaunchPadDefaults]: the words are
** the captions of the client, professional and activity items), and the
** accelerator letters that menus and dialog labels give the words.
*/
#pragma once

#include "platform/wintypes.h"

/* The launch pad's captions (items 0 to 5) and their font. */
struct TOOLBARPROFILE {
    char szCaption[6][50];
    char szFontFace[32];
    int nFontSize;        /* the font's logical height */
};

/* The office's words for client, professional, activity and project. */
struct TERMINOLOGY {
    char szClient[16];
    char szProfessional[16];
    char szActivity[16];
    char szProject[16];
};

/* The launch pad's captions, font face and font size. */
void InitLoadToolBarProfile(TOOLBARPROFILE* profile);

/* The terminology words in force (at most 15 characters each) and the
** terminology group last chosen (the string number of its name, default IDS_TERMGROUP_FIRST).
** Write stores the four words (cut to 15 characters) and the group. */
void GetTerminologyWords(TERMINOLOGY* words);
int GetTerminologyGroup();
int WriteTerminologyProfile(const TERMINOLOGY* words, int group);

/* The accelerator letter of a terminology word in a menu or a label:
** puts "&" before the first character of szText that is a letter A-Z (either
** case) and not among szExcluded (compared without regard to case) and
** returns that letter as it stands in the text; 0 (text unchanged) when there
** is none. szText must have room for one more character. */
char SetAccKey(LPSTR szText, LPCSTR szExcluded);
