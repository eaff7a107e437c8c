/*
** The help viewer: the window that shows the topics of a help file
** (platform/core/help_file.h) at a context number, the index of all topics,
** and the browsing between them. The program reaches it only through these
** calls; it never sees the window itself.
**
** One viewer window serves the program. It shows one topic at a time with
** "Contents", "Back" and "Forward" buttons and links between topics
** ("help:<context>"); the contents page lists every topic by title with a
** field that narrows the list. Links that lead outside the help file are not
** followed. The viewer is not one of the program's windows: it lives beside
** them, is driven by the same event processing, and has no handle.
**
** The help file name is a DOS-style or POSIX name (drives.h). When that name
** is relative and no such file exists, the file of that name beside the
** program's executable is used, which is where the build and the installer
** put it. A missing or damaged file shows a message box that says so; the
** viewer stays closed. The file is read when the viewer opens and again
** whenever the file on the disk changes.
*/
#pragma once

#include "platform/core/wintypes.h"

/* The program's words in the viewer, as numbers of its string table. They
** are loaded each time they are shown. */
struct HELPTEXTS {
    UINT idsCaption;    /* the window's title (followed by " - " and the topic's) and the caption of its messages */
    UINT idsMissing;    /* the file cannot be found; printf form given the file name (%s) and 0 (%d) */
    UINT idsDamaged;    /* the file is damaged; printf form given the file name (%s) and the line (%d) */
    UINT idsNoTopic;    /* the note on the contents page for a context that has no topic */
};

/* Opens the viewer at the topic of dwContext. A context that the file has
** no topic for opens the contents page with the pTexts->idsNoTopic note.
** TRUE when the viewer shows the file. */
BOOL ShowHelpContext(LPCSTR szHelpFile, DWORD dwContext, const HELPTEXTS* pTexts);

/* Opens the viewer at the contents page. TRUE when it is shown. */
BOOL ShowHelpIndex(LPCSTR szHelpFile, const HELPTEXTS* pTexts);

/* The program ends: closes the viewer. TRUE when it was open. */
BOOL QuitHelp(LPCSTR szHelpFile);

/* The context the viewer shows: 0 for the contents page or when it is
** closed (tests). */
DWORD HelpViewerContext();
