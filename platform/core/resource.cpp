/*
** The resource registry and the lookups by number and by name.
**
** The registry holds one pointer: the module that the program registered.
** Lookups run binary searches over the module's tables, which the resource
** compiler emits sorted (strings by number, named resources by their name
** in upper case), so a lookup costs a few comparisons and allocates nothing.
*/
#include "platform/core/resource.h"

#include <cstring>

static const ResourceModule* g_module = nullptr;

const ResourceModule* PlatformSetResourceModule(const ResourceModule* module)
{
    const ResourceModule* previous = g_module;
    g_module = module;
    return previous;
}

const ResourceModule* PlatformGetResourceModule()
{
    return g_module;
}

const ResString* ResourceFindString(UINT id)
{
    if (!g_module || !g_module->strings)
        return nullptr;
    UINT lo = 0, hi = g_module->nStrings;
    while (lo < hi) {
        UINT mid = lo + (hi - lo) / 2;
        const ResString* entry = &g_module->strings[mid];
        if (entry->id == id)
            return entry;
        if (entry->id < id)
            lo = mid + 1;
        else
            hi = mid;
    }
    return nullptr;
}

/* Compares a name with a table name (stored in upper case) without regard to
** the case of ASCII letters; the same order the compiler sorted by. */
static int compare_name(const char* name, const char* tableName)
{
    for (;; name++, tableName++) {
        unsigned char a = static_cast<unsigned char>(*name);
        unsigned char b = static_cast<unsigned char>(*tableName);
        if (a >= 'a' && a <= 'z')
            a = static_cast<unsigned char>(a - 'a' + 'A');
        if (a != b)
            return a < b ? -1 : 1;
        if (a == 0)
            return 0;
    }
}

/* Binary search of a sorted table of structures whose first member is the name. */
template <typename T>
static const T* find_named(const T* table, UINT count, LPCSTR name)
{
    if (!table || !name)
        return nullptr;
    UINT lo = 0, hi = count;
    while (lo < hi) {
        UINT mid = lo + (hi - lo) / 2;
        int c = compare_name(name, table[mid].name);
        if (c == 0)
            return &table[mid];
        if (c > 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return nullptr;
}

const ResMenu* ResourceFindMenu(LPCSTR name)
{
    return g_module ? find_named(g_module->menus, g_module->nMenus, name) : nullptr;
}

const ResAccelTable* ResourceFindAccelerators(LPCSTR name)
{
    return g_module ? find_named(g_module->accels, g_module->nAccels, name) : nullptr;
}

const ResBitmap* ResourceFindBitmap(LPCSTR name)
{
    return g_module ? find_named(g_module->bitmaps, g_module->nBitmaps, name) : nullptr;
}

const ResIcon* ResourceFindIcon(LPCSTR name)
{
    return g_module ? find_named(g_module->icons, g_module->nIcons, name) : nullptr;
}

const ResDialog* ResourceFindDialog(LPCSTR name)
{
    return g_module ? find_named(g_module->dialogs, g_module->nDialogs, name) : nullptr;
}

static const ResMenuItem* find_item(const ResMenuItem* items, WORD count, WORD id)
{
    for (WORD i = 0; i < count; i++) {
        const ResMenuItem* item = &items[i];
        if (item->flags & RES_MF_POPUP) {
            if (const ResMenuItem* found = find_item(item->items, item->nItems, id))
                return found;
        } else if (!(item->flags & RES_MF_SEPARATOR) && item->id == id) {
            return item;
        }
    }
    return nullptr;
}

const ResMenuItem* ResourceFindMenuItem(const ResMenu* menu, WORD id)
{
    return menu ? find_item(menu->items, menu->nItems, id) : nullptr;
}
