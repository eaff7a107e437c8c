/*
** The help viewer: the window that shows the topics of the help file
** (help_file.h) at a context number, the index of all topics, and the
** browsing between them. The program reaches it only through these calls,
** as it would a separate help program, so the viewer can change freely.
**
** One viewer window serves the program. It shows one topic at a time with
** "Contents", "Back" and "Forward" buttons and links between topics
** ("help:<context>"); the contents page lists every topic by title with a
** field that narrows the list. Links that lead outside the help file are not
** followed.
**
** The help file name is the one GetHelpFileName gives (a DOS-style or POSIX
** name). When that name is relative and no such file exists, the file of
** that name beside the program's executable is used, which is where the
** build and the installer put it. A missing or damaged file shows a message
** box that says so and what to do; the viewer stays closed.
*/
#pragma once

#include "platform/core/wintypes.h"

class QWidget;

/* Opens the viewer at the topic of dwContext. A context that the file has
** no topic for opens the contents page with a note saying so. TRUE when the
** viewer shows the file. */
BOOL ShowHelpContext(LPCSTR szHelpFile, DWORD dwContext);

/* Opens the viewer at the contents page. TRUE when it is shown. */
BOOL ShowHelpIndex(LPCSTR szHelpFile);

/* The program ends: closes the viewer if it shows that file. TRUE when it
** was open. */
BOOL QuitHelp(LPCSTR szHelpFile);

/* For tests and screenshots: the viewer's window (nullptr when closed) and
** the context it shows (0 for the contents page or when closed). */
QWidget* HelpViewerWidget();
DWORD HelpViewerContext();
