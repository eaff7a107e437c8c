/*
** The resource registry: the compiled-in resources of the running program.
**
** A program carries one resource module, a set of read-only tables that the
** resource compiler generates from the resource scripts at build time: the
** string table, menu templates, accelerator tables, bitmaps, icons and
** dialog templates. The application and the installer have modules of their
** own whose string numbers overlap, so the core never links one of them: each
** program (and each test) registers its module at start with
** PlatformSetResourceModule, usually through the module's registration
** function (CxRegisterAppResources, CxRegisterSetupResources).
**
** Named resources are found by name without regard to case ("D06", "m3").
** Each kind has its own names, so a dialog and a bitmap may both be "LOGO".
** Every table is sorted by the compiler (strings by number, the others by
** upper-cased name) and lookups are binary searches.
**
** All structures here are plain data that live as long as the program; the
** lookups hand out pointers into them, never copies.
*/
#pragma once

#include "platform/core/wintypes.h"

/* One entry of the string table. The text is Windows-1252, terminated. */
struct ResString {
    UINT id;            /* string number */
    WORD cch;           /* length of the text in bytes, terminator excluded */
    const char* text;
};

/* Menu item flags (the menu templates' part of the MF_ flags). */
constexpr WORD RES_MF_GRAYED = 0x0001;      /* shown gray and disabled */
constexpr WORD RES_MF_DISABLED = 0x0002;    /* disabled but not gray */
constexpr WORD RES_MF_CHECKED = 0x0008;     /* check mark */
constexpr WORD RES_MF_POPUP = 0x0010;       /* opens the sub-items */
constexpr WORD RES_MF_MENUBARBREAK = 0x0020; /* new column with a bar */
constexpr WORD RES_MF_MENUBREAK = 0x0040;   /* new column (or line on the bar) */
constexpr WORD RES_MF_SEPARATOR = 0x0800;   /* a separator line; no text, id 0 */
constexpr WORD RES_MF_HELP = 0x4000;        /* on the bar: moved to the right end */

/* One item of a menu template. A pop-up has text and sub-items and id 0;
** a separator has neither text nor id. Texts may hold "&" mnemonics and a
** "\t" before a shortcut label. */
struct ResMenuItem {
    const char* text;             /* "" for a separator */
    WORD id;                      /* command number; 0 for pop-ups, separators */
    WORD flags;                   /* RES_MF_* */
    const struct ResMenuItem* items; /* sub-items of a pop-up, else nullptr */
    WORD nItems;
};

/* A menu template: the items of the menu bar (usually all pop-ups). */
struct ResMenu {
    const char* name;             /* "M1" */
    const ResMenuItem* items;
    WORD nItems;
};

/* Accelerator modifiers. The key is a virtual-key number (see keys.h:
** VK_F1, VK_NUMPAD0, '0'..'9' and 'A'..'Z' for the letter keys). */
constexpr BYTE RES_ACC_SHIFT = 0x04;
constexpr BYTE RES_ACC_CONTROL = 0x08;
constexpr BYTE RES_ACC_ALT = 0x10;

struct ResAccel {
    WORD key;                     /* virtual-key number */
    BYTE fMods;                   /* RES_ACC_* that must be held (exactly) */
    WORD cmd;                     /* command sent as WM_COMMAND */
};

struct ResAccelTable {
    const char* name;             /* "A1" */
    const ResAccel* entries;
    WORD nEntries;
};

/* A picture in 32-bit ARGB (0xAARRGGBB; alpha 0 is transparent, 255 opaque),
** row by row from the top, with the same picture as indices into its
** palette. */
struct ResImage {
    WORD cx, cy;                  /* width, height in pixels */
    const DWORD* argb;            /* cx * cy pixels */
    const BYTE* index;            /* cx * cy palette indices */
    const DWORD* palette;         /* ARGB colours of the indices */
    WORD nPalette;
};

/* A bitmap resource ("B1" ... "B8", "LOGO"). */
struct ResBitmap {
    const char* name;
    ResImage image;
};

/* An icon resource: a 32x32 and a 16x16 picture of the same thing. */
struct ResIcon {
    const char* name;             /* "I1" */
    ResImage large;               /* 32 x 32 */
    ResImage small;               /* 16 x 16 */
};

/* One control of a dialog template. Coordinates are dialog units (a
** horizontal unit is a quarter of the dialog font's average character
** width, a vertical unit an eighth of its height). */
struct ResControl {
    const char* className;        /* "Button", "Edit", "Static", "Listbox",
                                     "ComboBox", "ScrollBar" or a registered
                                     class of the program ("CN") */
    const char* text;             /* initial text; for an icon the icon's name */
    WORD id;                      /* control id (IDOK = 1, IDCANCEL = 2, ...) */
    SHORT x, y, cx, cy;           /* dialog units */
    DWORD style;                  /* WS_* and class styles (styles.h) */
    WORD limit;                   /* text limit for edit fields, 0 = none */
    DWORD helpId;                 /* help context, 0 = the dialog's */
};

struct ResDialog {
    const char* name;             /* "D06" */
    DWORD style;                  /* WS_* and DS_* (styles.h) */
    SHORT x, y, cx, cy;           /* dialog units */
    const char* caption;          /* "" when it has none */
    const char* fontFace;         /* "" for the system font */
    WORD fontSize;                /* points; 0 with no font */
    const char* menu;             /* menu name, "" for none */
    const char* className;        /* private dialog class, "" for the default */
    const ResControl* controls;
    WORD nControls;
};

/* A whole module, as the resource compiler generates it. */
struct ResourceModule {
    const char* name;             /* "app", "setup" */
    const ResString* strings;     UINT nStrings;      /* sorted by id */
    const ResMenu* menus;         UINT nMenus;        /* sorted by name */
    const ResAccelTable* accels;  UINT nAccels;
    const ResBitmap* bitmaps;     UINT nBitmaps;
    const ResIcon* icons;         UINT nIcons;
    const ResDialog* dialogs;     UINT nDialogs;
};

/* Makes `module` the program's resources (nullptr: none). Returns the module
** registered before, so that a test can put it back. */
const ResourceModule* PlatformSetResourceModule(const ResourceModule* module);

/* The registered module, or nullptr. */
const ResourceModule* PlatformGetResourceModule();

/* The entry of string `id`, or nullptr when the registered module has none
** (or no module is registered). */
const ResString* ResourceFindString(UINT id);

/* The named resource of each kind in the registered module, or nullptr when
** there is none. `name` is compared without regard to case; nullptr finds
** nothing. */
const ResMenu* ResourceFindMenu(LPCSTR name);
const ResAccelTable* ResourceFindAccelerators(LPCSTR name);
const ResBitmap* ResourceFindBitmap(LPCSTR name);
const ResIcon* ResourceFindIcon(LPCSTR name);
const ResDialog* ResourceFindDialog(LPCSTR name);

/* The item with command `id` anywhere in `menu` (pop-ups searched depth
** first), or nullptr. */
const ResMenuItem* ResourceFindMenuItem(const ResMenu* menu, WORD id);
