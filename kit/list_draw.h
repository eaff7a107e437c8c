/*
** The drawing of list entries: the simple lists of names (clients,
** professionals, activities, and the lists of the work form window) and
** the column lists (work forms, invoices, projects, invoice items), for
** the WM_DRAWITEM of the windows that own them.
**
** An entry's item data is its position in the data store's list (a page of
** keys, or a level-2 list of members, store/keylist.h), or one of the
** special entries below. A selected entry is drawn in the highlight colours,
** any other in the window colours; a list with the focus frames the entry
** and draws the focus rectangle.
*/
#pragma once

#include "platform/wintypes.h"

struct COLLAYOUT;
struct DRAWITEMSTRUCT;

/* Item data of the special entries (both words). */
constexpr DWORD LISTITEM_NEW = 0xFFFFFFFF;        /* "++ New ++" */
constexpr DWORD LISTITEM_NONE = 0xFFFFFFFE;       /* a single space: none chosen */
constexpr DWORD LISTITEM_INPROCESS = 0xFFFFFFFD;  /* "  Invoice in Process" (column lists) */

/* One entry of a simple list: hPage is the page of keys (37-byte entries)
** that the item data indexes; professional lists (list types 1 and 4) show
** the display name. The text starts nIndent system-font character widths
** from the left. */
void DrawSimpleListItem(const DRAWITEMSTRUCT* pdis, HGLOBAL hPage, WORD listType, int nIndent);

/* One entry of a column list: hList is the level-2 list that the item data
** indexes (array position); pLayout says which column each value takes and
** how wide the text columns are (not used for projects and invoice items).
** Work forms carry their form-kind picture, invoice items that of their
** kind; a value too long for its column is cut at the last character that
** fits. */
void DrawComplexListItem(const DRAWITEMSTRUCT* pdis, HGLOBAL hList, WORD listType, const COLLAYOUT* pLayout);
