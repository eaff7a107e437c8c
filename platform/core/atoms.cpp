/*
** Two atom tables with reference counts. An atom is 0xC000 + its slot; slots
** of deleted atoms are reused lowest first. Lookups by text scan the table,
** which holds a few dozen entries in this program.
*/
#include "platform/core/atoms.h"

#include "platform/core/path_map.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Both tables are of one type, so the local and global functions at the end differ only in the
// table they pass on to. Adding looks the text up first, so a text already held gains a reference
// instead of a second slot. Naming and removing start from the atom and go through one validity
// check. Slots are never erased, because an atom's value is its position.
constexpr ATOM kFirstAtom = 0xC000;
// The last slot is 0x3FFE, so the highest atom is 0xFFFE and the sum always fits 16 bits.
constexpr size_t kMaxAtoms = 0x3FFF;
constexpr size_t kMaxText = 255;

struct AtomEntry {
    std::string text;
    unsigned refs = 0;   /* 0: the slot is free */
};

struct AtomTable {
    std::vector<AtomEntry> slots;

    // The pointer is good only until add() grows the vector, which may move the entries.
    AtomEntry* entry(ATOM a)
    {
        if (a < kFirstAtom || static_cast<size_t>(a - kFirstAtom) >= slots.size())
            return nullptr;
        AtomEntry& e = slots[a - kFirstAtom];
        return e.refs ? &e : nullptr;
    }

    ATOM find(const char* text)
    {
        if (!text || !*text)
            return 0;
        for (size_t i = 0; i < slots.size(); ++i)
            if (slots[i].refs && cx::platform::equalNoCase(slots[i].text, text))
                return static_cast<ATOM>(kFirstAtom + i);
        return 0;
    }

    ATOM add(const char* text)
    {
        if (!text || !*text || std::strlen(text) > kMaxText)
            return 0;
        if (ATOM a = find(text)) {
            ++entry(a)->refs;
            return a;
        }
        size_t i = 0;
        while (i < slots.size() && slots[i].refs)
            ++i;
        // Reached with i at the limit only when no slot is free; a full-length table still reuses
        // freed ones.
        if (i >= kMaxAtoms)
            return 0;
        if (i == slots.size())
            slots.emplace_back();
        slots[i].text = text;
        slots[i].refs = 1;
        return static_cast<ATOM>(kFirstAtom + i);
    }

    UINT name(ATOM a, char* buf, int cch)
    {
        AtomEntry* e = entry(a);
        if (!buf || cch <= 0)
            return 0;
        if (!e) {
            buf[0] = '\0';
            return 0;
        }
        // One byte is kept for the terminator: with cch 4, "Setup" gives "Set" and 3.
        size_t n = e->text.size() < static_cast<size_t>(cch - 1) ? e->text.size() : static_cast<size_t>(cch - 1);
        std::memcpy(buf, e->text.data(), n);
        buf[n] = '\0';
        return static_cast<UINT>(n);
    }

    ATOM remove(ATOM a)
    {
        AtomEntry* e = entry(a);
        if (!e)
            return a;
        // The emptied slot stays in place, so other atoms keep their numbers; a later add() may
        // give this number to a different text.
        if (--e->refs == 0)
            e->text.clear();
        return 0;
    }
};

AtomTable& localAtoms()
{
    static AtomTable t;
    return t;
}

AtomTable& globalAtoms()
{
    static AtomTable t;
    return t;
}

} // namespace

BOOL InitAtomTable(int) { return TRUE; }
ATOM AddAtom(LPCSTR text) { return localAtoms().add(text); }
ATOM FindAtom(LPCSTR text) { return localAtoms().find(text); }
UINT GetAtomName(ATOM atom, LPSTR buf, int cchBuf) { return localAtoms().name(atom, buf, cchBuf); }
ATOM DeleteAtom(ATOM atom) { return localAtoms().remove(atom); }
ATOM GlobalAddAtom(LPCSTR text) { return globalAtoms().add(text); }
ATOM GlobalFindAtom(LPCSTR text) { return globalAtoms().find(text); }
UINT GlobalGetAtomName(ATOM atom, LPSTR buf, int cchBuf) { return globalAtoms().name(atom, buf, cchBuf); }
ATOM GlobalDeleteAtom(ATOM atom) { return globalAtoms().remove(atom); }
