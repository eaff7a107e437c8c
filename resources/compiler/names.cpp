/*
** The symbolic names that resource scripts may use: window, dialog and
** control styles (styles.h), virtual keys (keys.h) and the standard dialog
** command ids (message_box.h).
*/
#include <cstring>

#include "platform/keys.h"
#include "platform/message_box.h"
#include "platform/styles.h"
#include "resources/compiler/model.h"

namespace cxrc {

// The # operator takes the argument as it is spelled, so the table holds the name that a script
// writes next to the constant's value.
#define N(x) {#x, static_cast<uint32_t>(x)}

// One entry of the symbol tables. Values are held in 32 bits for styles; keys and ids are narrowed
// to 16 bits when they are looked up.
struct Named {
    const char* name;
    uint32_t value;
};

// A style that is missing here is reported by parse_style as unknown, but style_of ignores the
// failed lookup. A name used in the default styles of script.cpp must therefore be in this table.
static const Named styles[] = {
    N(WS_OVERLAPPED), N(WS_POPUP), N(WS_CHILD), N(WS_MINIMIZE), N(WS_VISIBLE), N(WS_DISABLED),
    N(WS_CLIPSIBLINGS), N(WS_CLIPCHILDREN), N(WS_MAXIMIZE), N(WS_CAPTION), N(WS_BORDER),
    N(WS_DLGFRAME), N(WS_VSCROLL), N(WS_HSCROLL), N(WS_SYSMENU), N(WS_THICKFRAME), N(WS_GROUP),
    N(WS_TABSTOP), N(WS_MINIMIZEBOX), N(WS_MAXIMIZEBOX), N(WS_ICONIC), N(WS_SIZEBOX),
    N(WS_OVERLAPPEDWINDOW), N(WS_POPUPWINDOW), N(WS_CHILDWINDOW),
    N(DS_ABSALIGN), N(DS_SYSMODAL), N(DS_LOCALEDIT), N(DS_SETFONT), N(DS_MODALFRAME), N(DS_NOIDLEMSG),
    N(ES_LEFT), N(ES_CENTER), N(ES_RIGHT), N(ES_MULTILINE), N(ES_UPPERCASE), N(ES_LOWERCASE),
    N(ES_PASSWORD), N(ES_AUTOVSCROLL), N(ES_AUTOHSCROLL), N(ES_NOHIDESEL), N(ES_OEMCONVERT),
    N(ES_READONLY), N(ES_WANTRETURN),
    N(BS_PUSHBUTTON), N(BS_DEFPUSHBUTTON), N(BS_CHECKBOX), N(BS_AUTOCHECKBOX), N(BS_RADIOBUTTON),
    N(BS_3STATE), N(BS_AUTO3STATE), N(BS_GROUPBOX), N(BS_USERBUTTON), N(BS_AUTORADIOBUTTON),
    N(BS_OWNERDRAW), N(BS_LEFTTEXT),
    N(SS_LEFT), N(SS_CENTER), N(SS_RIGHT), N(SS_ICON), N(SS_BLACKRECT), N(SS_GRAYRECT),
    N(SS_WHITERECT), N(SS_BLACKFRAME), N(SS_GRAYFRAME), N(SS_WHITEFRAME), N(SS_SIMPLE),
    N(SS_LEFTNOWORDWRAP), N(SS_NOPREFIX),
    N(LBS_NOTIFY), N(LBS_SORT), N(LBS_NOREDRAW), N(LBS_MULTIPLESEL), N(LBS_OWNERDRAWFIXED),
    N(LBS_OWNERDRAWVARIABLE), N(LBS_HASSTRINGS), N(LBS_USETABSTOPS), N(LBS_NOINTEGRALHEIGHT),
    N(LBS_MULTICOLUMN), N(LBS_WANTKEYBOARDINPUT), N(LBS_EXTENDEDSEL), N(LBS_DISABLENOSCROLL),
    N(LBS_STANDARD),
    N(CBS_SIMPLE), N(CBS_DROPDOWN), N(CBS_DROPDOWNLIST), N(CBS_OWNERDRAWFIXED),
    N(CBS_OWNERDRAWVARIABLE), N(CBS_AUTOHSCROLL), N(CBS_OEMCONVERT), N(CBS_SORT),
    N(CBS_HASSTRINGS), N(CBS_NOINTEGRALHEIGHT),
    N(SBS_HORZ), N(SBS_VERT), N(SBS_TOPALIGN), N(SBS_LEFTALIGN), N(SBS_BOTTOMALIGN),
    N(SBS_RIGHTALIGN), N(SBS_SIZEBOX),
};

// Letters and digits have no entries, because parse_accelerators turns a single character into its
// key code itself.
static const Named keys[] = {
    N(VK_BACK), N(VK_TAB), N(VK_CLEAR), N(VK_RETURN), N(VK_ESCAPE), N(VK_SPACE), N(VK_PRIOR),
    N(VK_NEXT), N(VK_END), N(VK_HOME), N(VK_LEFT), N(VK_UP), N(VK_RIGHT), N(VK_DOWN),
    N(VK_INSERT), N(VK_DELETE), N(VK_HELP),
    N(VK_NUMPAD0), N(VK_NUMPAD1), N(VK_NUMPAD2), N(VK_NUMPAD3), N(VK_NUMPAD4), N(VK_NUMPAD5),
    N(VK_NUMPAD6), N(VK_NUMPAD7), N(VK_NUMPAD8), N(VK_NUMPAD9), N(VK_MULTIPLY), N(VK_ADD),
    N(VK_SUBTRACT), N(VK_DECIMAL), N(VK_DIVIDE),
    N(VK_F1), N(VK_F2), N(VK_F3), N(VK_F4), N(VK_F5), N(VK_F6), N(VK_F7), N(VK_F8), N(VK_F9),
    N(VK_F10), N(VK_F11), N(VK_F12),
};

// IDC_STATIC stands for the same 0xFFFF that expect_u16 returns for -1, the id that several
// controls of a dialog may share.
static const Named ids[] = {
    N(IDOK), N(IDCANCEL), N(IDABORT), N(IDRETRY), N(IDIGNORE), N(IDYES), N(IDNO),
    {"IDC_STATIC", 0xFFFF},
};

#undef N

// Compares exactly, including case, so callers that accept any case must raise the name first. On
// a miss `value` keeps what it held.
static bool lookup(const Named* table, size_t count, const std::string& name, uint32_t& value)
{
    for (size_t i = 0; i < count; i++) {
        if (name == table[i].name) {
            value = table[i].value;
            return true;
        }
    }
    return false;
}

// The entry count comes from the array's size, so a name added to the table needs no other change
// here.
bool style_value(const std::string& name, uint32_t& value)
{
    return lookup(styles, sizeof styles / sizeof styles[0], name, value);
}

// Looks up into a 32-bit temporary, so the caller's value is written on success only.
bool key_value(const std::string& name, uint16_t& value)
{
    uint32_t v;
    if (!lookup(keys, sizeof keys / sizeof keys[0], name, v))
        return false;
    value = static_cast<uint16_t>(v);
    return true;
}

// Used in two ways: expect_u16 resolves an id name with it, and parse_control rejects a control
// name that it already knows.
bool id_value(const std::string& name, uint16_t& value)
{
    uint32_t v;
    if (!lookup(ids, sizeof ids / sizeof ids[0], name, v))
        return false;
    value = static_cast<uint16_t>(v);
    return true;
}

}  // namespace cxrc
