/*
** What the installer does, apart from its windows: the checks of the
** install directory, the transfer of the distribution's files with the
** unpacking of the initial databases, the settings file, the company
** profile record with its password, the terminology, and the desktop's
** menu entries that stand in for a Program Manager group.
**
** Every question and message goes through MessageBox with the installer's
** caption, owned by SETUPSTATE::hwndOwner, so that the windows and the
** tests (which answer the boxes) drive the same code.
**
** The distribution is a directory: the program "cardinex", "CARDINEX.HLP",
** "README.TXT" and the archive "CARDINEX.DB" of the initial databases and
** their code tables. The record engine is built into the program, so no
** engine library is copied beside it.
*/
#pragma once

#include "platform/drives.h"
#include "platform/wintypes.h"
#include "store/records.h"

#include <cstdint>

/* The least free space for an installation, and for the settings file. */
constexpr int64_t SETUP_INSTALL_SPACE = 1050000;
constexpr int64_t SETUP_SETTINGS_SPACE = 1200;
/* The longest install directory typed. */
constexpr int SETUP_DIRECTORY_CHARS = 47;
/* The longest database directory the settings hold (and the engine opens). */
constexpr size_t SETUP_DATABASE_CHARS = 49;
/* Each read or write of the transfer moves at most this many bytes. */
constexpr UINT SETUP_BLOCK = 0x7C00;

/* The rows of the copy list: the files of the distribution in the order
** they are transferred; the archive goes into the database directory. */
constexpr int SETUP_FILES = 4;
extern const char* const aszSetupFiles[SETUP_FILES];
constexpr const char* SETUP_ARCHIVE = "CARDINEX.DB";
constexpr const char* SETUP_PROGRAM = "cardinex";
constexpr const char* SETUP_README = "README.TXT";
constexpr const char* SETUP_SETTINGS = "CARDINEX.INI";

/* Results of a transfer step. */
constexpr int SETUP_MORE = 0;       /* another step follows */
constexpr int SETUP_DONE = 1;       /* every file is there and the settings written */
constexpr int SETUP_ABORTED = 2;    /* the user cancelled */
constexpr int SETUP_FAILED = 3;

/* What the progress shows: a status line and the bar's percentage. */
typedef void (*SetupProgressFunction)(void* pCtx, LPCSTR pszStatus, int nPercent);

struct SETUPSTATE {
    HWND hwndOwner;                      /* owner of the message boxes */
    char szInstallDir[CX_MAX_PATH];      /* with its trailing backslash */
    char szDatabaseDir[CX_MAX_PATH];     /* the install directory + "DB\" */
    char szSourceDir[CX_MAX_PATH];       /* the distribution, with a trailing separator */
    COMPANYPROFILE profile;              /* the record the installer writes */
    BOOL bAbort;                         /* set when the user cancels the transfer */
    int nStep;                           /* the next transfer step */
    SetupProgressFunction pfnProgress;   /* nullptr: no progress shown */
    void* pCtx;
};

/* A fresh state: no directories, the profile in the protection-off state. */
void SetupInitState(SETUPSTATE* ps);

/* The installer's message box: its caption, and the text of string ids
** with up to two string arguments. Returns the answer. */
int SetupMessage(HWND hwnd, UINT ids, UINT flags, LPCSTR pszArg1 = nullptr, LPCSTR pszArg2 = nullptr);

/* "1,050,000": a count with thousands separators. */
void SetupFormatCount(int64_t n, LPSTR pszOut, int cchOut);

/* Checks the typed install directory in the order the checks must come,
** asking and reporting as it goes; creates the directory (when the user
** agrees) and its database directory. 1 when the transfer may begin (the
** directories are set in the state), 0 when the dialog stays open. */
int SetupCheckDirectory(SETUPSTATE* ps, LPCSTR pszTyped);

/* Performs the next step of the transfer: copying one file, unpacking the
** databases, writing the settings file. SETUP_MORE, SETUP_DONE,
** SETUP_ABORTED or SETUP_FAILED (after its message). */
int SetupTransferStep(SETUPSTATE* ps);

/* Cancel during the transfer: asks whether to abort; on Yes sets the
** abort flag and returns TRUE. */
BOOL SetupConfirmAbort(SETUPSTATE* ps);

/* Writes the settings file in the Windows directory (asking first when it
** exists). 1 when it was written or the user chose to keep the old one, 0
** after a message. */
int SetupWriteSettings(SETUPSTATE* ps);

/* The company's identity into the profile: the ten fields in the order of
** the INFO dialog (your name, company, three address lines, city, state,
** zip, phone, fax), each trimmed and cut to its field; the state as two
** capitals. */
void SetupSetCompany(SETUPSTATE* ps, const char* const apszFields[10]);

/* The terminology: the four words (client, professional, activity,
** project) and the set chosen (0-10) into the settings. 1, or 0 with the
** index of the first empty word in *piEmpty (after message 207). */
int SetupWriteTerminology(SETUPSTATE* ps, const char* const apszWords[4], int nSet, int* piEmpty);

/* The password typed twice: 1 when it was set into the profile, 0 after
** message 213 (empty) or 202 (not the same). */
int SetupSetPassword(SETUPSTATE* ps, LPCSTR pszPassword, LPCSTR pszVerify);

/* Writes the company profile record into the installed databases. 1, or 0
** after message 206. */
int SetupWriteProfileRecord(SETUPSTATE* ps);

/* The desktop's menu entries of the group: the program's entry and its
** icon, the read-me entry opening README.TXT with the desktop's viewer,
** and the group itself (a menu of its own). Returns 1 when every part was
** made, 0 after message 198 (no group) or 199 (an entry failed). */
int SetupCreateMenuEntries(SETUPSTATE* ps, LPCSTR pszGroup);

/* The directories the entries go to: $XDG_DATA_HOME/applications (default
** ~/.local/share/applications) and $XDG_CONFIG_HOME/menus/applications-merged. */
void SetupApplicationsDirectory(LPSTR pszOut, int cchOut);
void SetupMenusDirectory(LPSTR pszOut, int cchOut);
