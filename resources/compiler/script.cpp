/*
** The resource script parser: menus, accelerator tables, palettes, bitmaps,
** icons and dialog templates (the format is described in docs/resources.md).
**
** Every statement is one line. A resource opens with its kind and name and
** runs to a line "END"; pop-ups nest inside menus the same way. Every fault
** ends the compiler with the file and line, so a bad script fails the build.
*/
#include <algorithm>
#include <cctype>
#include <set>

#include "platform/resource.h"
#include "resources/compiler/lexer.h"
#include "resources/compiler/model.h"

namespace cxrc {

// The line is passed in because the lexer has already moved past the text. A character that cannot
// be converted ends the compiler.
static std::string to_cp1252(Lexer& lx, int line, const std::string& utf8)
{
    std::string out, error;
    if (!utf8_to_cp1252(utf8, out, error))
        fail(lx.file(), line, error);
    return out;
}

// Accepts the name bare or in quotes and raises it to upper case. Definitions and references both
// come through here, so "tools" and TOOLS name the same resource.
static std::string expect_name(Lexer& lx, const char* what)
{
    if (lx.peek().kind != TokenKind::Word && lx.peek().kind != TokenKind::Text)
        lx.error(std::string("expected ") + what);
    std::string name = upper(lx.next().text);
    if (name.empty() || name.size() > 31)
        lx.error("a resource name has 1 to 31 characters");
    return name;
}

// Reads an id name or a number. Names are matched as written, so IDOK is known and idok is not.
static uint16_t expect_u16(Lexer& lx, const char* what)
{
    int line = lx.peek().line;
    if (lx.peek().kind == TokenKind::Word) {
        uint16_t v;
        std::string w = lx.next().text;
        if (!id_value(w, v))
            fail(lx.file(), line, "unknown id '" + w + "'");
        return v;
    }
    int64_t n = lx.expect_number(what);
    // -1 is the one negative number taken. It becomes 0xFFFF, as IDC_STATIC does, while -2 and
    // 65536 are errors.
    if (n == -1)
        return 0xFFFF;
    if (n < 0 || n > 65535)
        fail(lx.file(), line, std::string(what) + " must be from 0 to 65535");
    return static_cast<uint16_t>(n);
}

// Limits a coordinate to the signed 16-bit range: -32768 and 32767 pass, 32768 fails.
static int expect_coord(Lexer& lx, const char* what)
{
    int line = lx.peek().line;
    int64_t n = lx.expect_number(what);
    if (n < -32768 || n > 32767)
        fail(lx.file(), line, std::string(what) + " out of range");
    return static_cast<int>(n);
}

/* Style expression: NAME | NAME | 0x10 | NOT NAME ... applied to `base`. */
static uint32_t parse_style(Lexer& lx, uint32_t base)
{
    // Terms are applied from left to right. With a base of WS_CHILD|WS_VISIBLE, "NOT WS_VISIBLE |
    // WS_GROUP" clears the visible bit, then adds the group bit and leaves WS_CHILD set.
    uint32_t style = base;
    for (;;) {
        bool negate = false;
        if (lx.peek().kind == TokenKind::Word && upper(lx.peek().text) == "NOT") {
            lx.next();
            negate = true;
        }
        uint32_t v = 0;
        // Taken before next(), so that the message names the line of the term itself.
        int line = lx.peek().line;
        if (lx.peek().kind == TokenKind::Number) {
            v = static_cast<uint32_t>(lx.next().number);
        } else if (lx.peek().kind == TokenKind::Word) {
            std::string w = lx.next().text;
            if (!style_value(w, v))
                fail(lx.file(), line, "unknown style '" + w + "'");
        } else {
            lx.error("expected a style name");
        }
        style = negate ? (style & ~v) : (style | v);
        // Without a bar the expression is over and the token stays unread. In "WS_GROUP LIMIT 5",
        // parse_control finds LIMIT as the next word.
        if (lx.peek().kind != TokenKind::Bar)
            return style;
        lx.next();
    }
}

/* After a control's size anything but LIMIT and HELP starts its style, so
** that a misspelt style is reported as such. */
static bool is_style_start(const Lexer& lx)
{
    const Token& t = lx.peek();
    if (t.kind == TokenKind::Number)
        return true;
    if (t.kind != TokenKind::Word)
        return false;
    std::string w = upper(t.text);
    return w != "LIMIT" && w != "HELP";
}

// Looks without taking the token. `word` must be given in capitals, since the script's word is
// raised before the comparison, and a quoted text does not match.
static bool at_word(const Lexer& lx, const char* word)
{
    return lx.peek().kind == TokenKind::Word && upper(lx.peek().text) == word;
}

/* ---- Menus ---- */

static uint16_t parse_menu_flags(Lexer& lx)
{
    uint16_t flags = 0;
    // Flags run to the end of the line in any order and add up, so a repeated flag changes
    // nothing.
    while (!lx.at_end_of_line()) {
        std::string w = lx.expect_word("a menu item flag");
        if (w == "GRAYED")
            flags |= RES_MF_GRAYED;
        else if (w == "INACTIVE" || w == "DISABLED")
            flags |= RES_MF_DISABLED;
        else if (w == "CHECKED")
            flags |= RES_MF_CHECKED;
        else if (w == "MENUBARBREAK")
            flags |= RES_MF_MENUBARBREAK;
        else if (w == "MENUBREAK")
            flags |= RES_MF_MENUBREAK;
        else if (w == "HELP")
            flags |= RES_MF_HELP;
        else
            fail(lx.file(), lx.peek().line, "unknown menu item flag '" + w + "'");
    }
    return flags;
}

// Calls itself for each pop-up, and the END that closes a pop-up returns to the loop of the menu
// around it. `ids` is one set for the whole tree, so a command used in a pop-up cannot appear
// again elsewhere in the same menu.
static void parse_menu_items(Lexer& lx, std::vector<MenuItem>& items, std::set<uint16_t>& ids)
{
    for (;;) {
        lx.skip_blank_lines();
        // Tested ahead of expect_word so that a missing END gets its own message.
        if (lx.at_end())
            lx.error("menu without its END");
        int line = lx.peek().line;
        std::string w = lx.expect_word("ITEM, POPUP, SEPARATOR or END");
        if (w == "END") {
            lx.expect_end_of_line();
            return;
        }
        MenuItem item;
        if (w == "SEPARATOR") {
            // A separator keeps id 0 and an empty text. It does not enter `ids`, so a menu can
            // have many of them.
            item.flags = RES_MF_SEPARATOR;
            lx.expect_end_of_line();
        } else if (w == "ITEM") {
            item.text = to_cp1252(lx, line, lx.expect_text("the item's text"));
            item.id = expect_u16(lx, "the item's command number");
            // Pop-ups and separators leave their id at 0, so a real command must have another
            // number.
            if (item.id == 0)
                fail(lx.file(), line, "command number 0 is kept for pop-ups");
            // insert() reports false in `second` when the number was already there, so one call
            // both tests and records it.
            if (!ids.insert(item.id).second)
                fail(lx.file(), line, "command " + std::to_string(item.id) + " appears twice in this menu");
            item.flags = parse_menu_flags(lx);
            lx.expect_end_of_line();
        } else if (w == "POPUP") {
            item.text = to_cp1252(lx, line, lx.expect_text("the pop-up's text"));
            // The pop-up bit is added here and not in parse_menu_flags, since the POPUP keyword
            // implies it and no flag word sets it.
            item.flags = static_cast<uint16_t>(parse_menu_flags(lx) | RES_MF_POPUP);
            lx.expect_end_of_line();
            // The header line must be finished first, because the nested call expects to start at
            // a statement. It returns after the pop-up's own END.
            parse_menu_items(lx, item.items, ids);
            if (item.items.empty())
                fail(lx.file(), line, "a pop-up needs at least one item");
        } else {
            fail(lx.file(), line, "expected ITEM, POPUP, SEPARATOR or END, not '" + w + "'");
        }
        items.push_back(std::move(item));
    }
}

static void parse_menu(Lexer& lx, Module& m, int line)
{
    Menu menu;
    menu.name = expect_name(lx, "the menu's name");
    // `line` is where the MENU keyword stood; the lexer may be further on by now.
    menu.where = {lx.file(), line};
    lx.expect_end_of_line();
    // A new set for each menu, so two menus can offer the same command.
    std::set<uint16_t> ids;
    parse_menu_items(lx, menu.items, ids);
    m.menus.push_back(std::move(menu));
}

/* ---- Accelerators ---- */

static void parse_accelerators(Lexer& lx, Module& m, int line)
{
    AccelTable table;
    table.name = expect_name(lx, "the table's name");
    table.where = {lx.file(), line};
    lx.expect_end_of_line();
    for (;;) {
        lx.skip_blank_lines();
        if (lx.at_end())
            lx.error("accelerator table without its END");
        int at = lx.peek().line;
        std::string w = lx.expect_word("KEY or END");
        if (w == "END") {
            lx.expect_end_of_line();
            break;
        }
        if (w != "KEY")
            fail(lx.file(), at, "expected KEY or END, not '" + w + "'");
        // Starts afresh for each KEY line with no modifiers, so nothing carries over from the line
        // before.
        Accel acc;
        // Takes modifiers in any order until another token comes. "CTRL SHIFT S" sets two bits and
        // leaves S as the key.
        for (;;) {
            if (at_word(lx, "ALT"))
                acc.mods |= RES_ACC_ALT;
            else if (at_word(lx, "CONTROL") || at_word(lx, "CTRL"))
                acc.mods |= RES_ACC_CONTROL;
            else if (at_word(lx, "SHIFT"))
                acc.mods |= RES_ACC_SHIFT;
            else
                break;
            lx.next();
        }
        // The reference stays valid because the token list does not change after the lexer is
        // built; next() moves the position only.
        const Token& k = lx.peek();
        // The length test limits this to a single digit: 5 gives '0' + 5 = 53, the code of the
        // character "5", while 12 and 0x5 are refused.
        if (k.kind == TokenKind::Number && k.text.size() == 1) {
            acc.key = static_cast<uint16_t>('0' + k.number);
        } else if (k.kind == TokenKind::Word && k.text.size() == 1 && std::isalpha(static_cast<unsigned char>(k.text[0]))) {
            // Raised to upper case, so "s" and "S" are the same key and the duplicate test below
            // sees them as equal.
            acc.key = static_cast<uint16_t>(std::toupper(static_cast<unsigned char>(k.text[0])));
        } else if (k.kind == TokenKind::Word && key_value(upper(k.text), acc.key)) {
        } else {
            fail(lx.file(), at, "expected a key (a letter, a digit or a VK_ name)");
        }
        lx.next();
        acc.cmd = expect_u16(lx, "the command number");
        lx.expect_end_of_line();
        // Key and modifiers count together, so S with CONTROL and S with ALT can both be present.
        // The test runs before the entry is added, or it would find itself.
        for (const Accel& other : table.entries)
            if (other.key == acc.key && other.mods == acc.mods)
                fail(lx.file(), at, "this key is already in the table");
        table.entries.push_back(acc);
    }
    m.accels.push_back(std::move(table));
}

/* ---- Palettes and pictures ---- */

/* COLOR "c" 0xRRGGBB [alpha] | COLOR "c" TRANSPARENT */
static void parse_colour(Lexer& lx, Palette& pal, int line)
{
    std::string c = lx.expect_text("the colour's character");
    // The size is counted in bytes of UTF-8, so a character such as é has size 2 and is refused.
    // One byte per character is what lets parse_rows take a row's length as its width.
    if (c.size() != 1 || c[0] == ' ' || static_cast<unsigned char>(c[0]) >= 0x80)
        fail(lx.file(), line, "a colour is named by one printable ASCII character");
    uint32_t argb;
    if (at_word(lx, "TRANSPARENT")) {
        lx.next();
        argb = 0;
    } else {
        int64_t rgb = lx.expect_number("the colour as 0xRRGGBB or TRANSPARENT");
        if (rgb < 0 || rgb > 0xFFFFFF)
            fail(lx.file(), line, "a colour is 0xRRGGBB");
        int64_t alpha = 255;
        // The opacity may be left out, which gives 255, fully opaque.
        if (!lx.at_end_of_line())
            alpha = lx.expect_number("the colour's opacity (0 to 255)");
        if (alpha < 0 || alpha > 255)
            fail(lx.file(), line, "opacity must be from 0 to 255");
        // Opacity goes into the top byte: 0xFF8000 with opacity 128 gives 0x80FF8000. The cast
        // comes before the shift because 128 << 24 does not fit a signed 32-bit int.
        argb = static_cast<uint32_t>(alpha) << 24 | static_cast<uint32_t>(rgb);
    }
    lx.expect_end_of_line();
    // A later line for the same character replaces the earlier one, which lets a picture change a
    // colour it took from a shared palette.
    pal.colours[c[0]] = argb;
}

static void parse_palette(Lexer& lx, Module& m, int line)
{
    std::string name = expect_name(lx, "the palette's name");
    // Palettes live in the module, which main.cpp passes to the scripts in turn. A name must
    // therefore be unique across scripts, and a later script can use a palette from an earlier
    // one.
    if (m.palettes.count(name))
        fail(lx.file(), line, "palette " + name + " is already defined");
    lx.expect_end_of_line();
    Palette pal;
    for (;;) {
        lx.skip_blank_lines();
        if (lx.at_end())
            lx.error("palette without its END");
        int at = lx.peek().line;
        std::string w = lx.expect_word("COLOR or END");
        if (w == "END") {
            lx.expect_end_of_line();
            break;
        }
        if (w != "COLOR")
            fail(lx.file(), at, "expected COLOR or END, not '" + w + "'");
        parse_colour(lx, pal, at);
    }
    // Stored after its END has been read, so the map receives complete palettes.
    m.palettes[name] = pal;
}

/* Reads pixel rows ("...") until a line that is not a row; builds the image. */
static Image parse_rows(Lexer& lx, const Palette& pal, int line)
{
    std::vector<std::string> rows;
    // Keeps the source line of each row, since the rows are checked after the lexer has passed
    // them.
    std::vector<int> rowLines;
    // Blank lines between rows are skipped. The first token that is not a text, such as END or
    // SIZE, is left for the caller.
    while (lx.peek().kind == TokenKind::Text) {
        rowLines.push_back(lx.peek().line);
        rows.push_back(lx.next().text);
        lx.expect_end_of_line();
        lx.skip_blank_lines();
    }
    if (rows.empty())
        fail(lx.file(), line, "a picture needs rows of pixels");
    Image img;
    // The first row sets the width that the others must match, and the number of rows is the
    // height.
    img.cx = static_cast<int>(rows[0].size());
    img.cy = static_cast<int>(rows.size());
    if (img.cx == 0 || img.cx > 1024 || img.cy > 1024)
        fail(lx.file(), line, "a picture has 1 to 1024 pixels each way");
    // Maps a pixel character to its place in the image's own palette. Places are given in order of
    // first use, so colours the picture does not use are left out. Rows "ab" and "ba" give a = 0,
    // b = 1 and the indexes 0 1 1 0.
    std::map<char, uint8_t> slot;
    for (size_t r = 0; r < rows.size(); r++) {
        if (static_cast<int>(rows[r].size()) != img.cx)
            fail(lx.file(), rowLines[r], "this row is " + std::to_string(rows[r].size()) +
                                             " pixels wide; the first is " + std::to_string(img.cx));
        for (char c : rows[r]) {
            auto colour = pal.colours.find(c);
            if (colour == pal.colours.end())
                fail(lx.file(), rowLines[r], std::string("pixel '") + c + "' has no colour in the palette");
            auto s = slot.find(c);
            if (s == slot.end()) {
                if (img.palette.size() == 256)
                    fail(lx.file(), rowLines[r], "a picture has at most 256 colours");
                // The slot number is the palette's size before the colour is added, so this line
                // must come before the push_back. The limit above keeps it within 0 to 255.
                s = slot.emplace(c, static_cast<uint8_t>(img.palette.size())).first;
                img.palette.push_back(colour->second);
            }
            // Pixels are stored row by row from the top, so pixel (x, y) is at y * cx + x.
            img.index.push_back(s->second);
        }
    }
    return img;
}

/* PALETTE name and COLOR lines at the start of a picture resource. */
static Palette parse_picture_palette(Lexer& lx, Module& m)
{
    Palette pal;
    for (;;) {
        lx.skip_blank_lines();
        int at = lx.peek().line;
        if (at_word(lx, "PALETTE")) {
            lx.next();
            std::string name = expect_name(lx, "the palette's name");
            // The palette must already have been read, earlier in this script or in one before it.
            auto p = m.palettes.find(name);
            if (p == m.palettes.end())
                fail(lx.file(), at, "no palette " + name + " (define it before use)");
            // Colours are copied one by one into the picture's own set. Several PALETTE lines can
            // be combined, the last one winning for a shared character, and the module's palette
            // stays unchanged.
            for (auto& [c, argb] : p->second.colours)
                pal.colours[c] = argb;
            lx.expect_end_of_line();
        } else if (at_word(lx, "COLOR")) {
            lx.next();
            parse_colour(lx, pal, at);
        } else {
            // Returns at the first other token without taking it: a pixel row for a bitmap, SIZE
            // for an icon.
            return pal;
        }
    }
}

// Pictures have no statement loop that looks for END, so their parsers call this once the pixels
// are read.
static void expect_end(Lexer& lx, const char* what)
{
    lx.skip_blank_lines();
    if (!at_word(lx, "END"))
        lx.error(std::string("expected END of the ") + what);
    lx.next();
    lx.expect_end_of_line();
}

static void parse_bitmap(Lexer& lx, Module& m, int line)
{
    Bitmap bmp;
    bmp.name = expect_name(lx, "the bitmap's name");
    bmp.where = {lx.file(), line};
    lx.expect_end_of_line();
    // Must run before parse_rows, which looks up each pixel in the finished palette. COLOR lines
    // cannot follow the first row.
    Palette pal = parse_picture_palette(lx, m);
    bmp.image = parse_rows(lx, pal, line);
    expect_end(lx, "bitmap");
    m.bitmaps.push_back(std::move(bmp));
}

static void parse_icon(Lexer& lx, Module& m, int line)
{
    Icon icon;
    icon.name = expect_name(lx, "the icon's name");
    icon.where = {lx.file(), line};
    lx.expect_end_of_line();
    // Both pictures of the icon share these colours, so they stand before the first SIZE.
    Palette pal = parse_picture_palette(lx, m);
    bool haveLarge = false, haveSmall = false;
    for (;;) {
        lx.skip_blank_lines();
        int at = lx.peek().line;
        if (!at_word(lx, "SIZE"))
            break;
        lx.next();
        int64_t size = lx.expect_number("16 or 32");
        lx.expect_end_of_line();
        lx.skip_blank_lines();
        // The rows are read before the size is checked, so that the message can give the picture's
        // real width and height.
        Image img = parse_rows(lx, pal, at);
        if ((size != 16 && size != 32) || img.cx != size || img.cy != size)
            fail(lx.file(), at, "an icon has a 32 x 32 and a 16 x 16 picture; this one is " +
                                    std::to_string(img.cx) + " x " + std::to_string(img.cy));
        // Refers to the flag of this size, so the test and the assignment below act on the same
        // one. Any size but 16 and 32 has been refused above.
        bool& have = size == 32 ? haveLarge : haveSmall;
        if (have)
            fail(lx.file(), at, "this icon already has a picture of that size");
        have = true;
        (size == 32 ? icon.large : icon.small) = std::move(img);
    }
    // The sizes may come in either order, so whether both are there is tested after the loop.
    if (!haveLarge || !haveSmall)
        fail(lx.file(), line, "icon " + icon.name + " needs both SIZE 32 and SIZE 16");
    expect_end(lx, "icon");
    m.icons.push_back(std::move(icon));
}

/* ---- Dialogs ---- */

struct ControlKind {
    // The statement word in capitals, as expect_word returns it.
    const char* keyword;
    // The window class that the keyword stands for; a CONTROL statement names its class itself.
    const char* className;
    // The starting style, to which the script's own style expression is then applied.
    const char* defaultStyle;   // names from styles.h, "|"-separated
};

// Maps control keywords to a class and a starting style. CONTROL is not listed because
// parse_control handles it separately.
static const ControlKind kinds[] = {
    {"LTEXT", "Static", "WS_CHILD|WS_VISIBLE|WS_GROUP|SS_LEFT"},
    {"RTEXT", "Static", "WS_CHILD|WS_VISIBLE|WS_GROUP|SS_RIGHT"},
    {"CTEXT", "Static", "WS_CHILD|WS_VISIBLE|WS_GROUP|SS_CENTER"},
    {"ICON", "Static", "WS_CHILD|WS_VISIBLE|SS_ICON"},
    {"EDITTEXT", "Edit", "WS_CHILD|WS_VISIBLE|WS_TABSTOP|WS_BORDER|ES_LEFT"},
    {"PUSHBUTTON", "Button", "WS_CHILD|WS_VISIBLE|WS_TABSTOP|BS_PUSHBUTTON"},
    {"DEFPUSHBUTTON", "Button", "WS_CHILD|WS_VISIBLE|WS_TABSTOP|BS_DEFPUSHBUTTON"},
    {"CHECKBOX", "Button", "WS_CHILD|WS_VISIBLE|WS_TABSTOP|BS_CHECKBOX"},
    {"AUTOCHECKBOX", "Button", "WS_CHILD|WS_VISIBLE|WS_TABSTOP|BS_AUTOCHECKBOX"},
    {"RADIOBUTTON", "Button", "WS_CHILD|WS_VISIBLE|BS_RADIOBUTTON"},
    {"AUTORADIOBUTTON", "Button", "WS_CHILD|WS_VISIBLE|BS_AUTORADIOBUTTON"},
    {"GROUPBOX", "Button", "WS_CHILD|WS_VISIBLE|BS_GROUPBOX"},
    {"LISTBOX", "Listbox", "WS_CHILD|WS_VISIBLE|WS_BORDER|LBS_NOTIFY"},
    {"COMBOBOX", "ComboBox", "WS_CHILD|WS_VISIBLE"},
    {"SCROLLBAR", "ScrollBar", "WS_CHILD|WS_VISIBLE|SBS_HORZ"},
};

// Cuts the list at its bars and ORs the values together. For "WS_CHILD|WS_VISIBLE", 19 characters
// long, the first bar is at 8, so the names are taken at 0 and 9, and pos then becomes 20 and ends
// the loop.
static uint32_t style_of(const char* names)
{
    uint32_t style = 0;
    std::string all = names;
    size_t pos = 0;
    while (pos <= all.size()) {
        size_t bar = all.find('|', pos);
        if (bar == std::string::npos)
            bar = all.size();
        uint32_t v = 0;
        style_value(all.substr(pos, bar - pos), v);
        style |= v;
        pos = bar + 1;
    }
    return style;
}

/* KIND "text" id [name] x y cx cy [style] [LIMIT n] [HELP n]
** CONTROL "class" "text" id [name] x y cx cy [style] [LIMIT n] [HELP n]
** The name (IDC_...) is what the program calls the control's id. */
static void parse_control(Lexer& lx, Dialog& dlg, const std::string& keyword, int line)
{
    Control c;
    uint32_t base = 0;
    if (keyword == "CONTROL") {
        c.className = lx.expect_text("the control's class name");
        // A generic control gets just these two bits. Others, such as WS_TABSTOP, have to be
        // written in the script.
        base = style_of("WS_CHILD|WS_VISIBLE");
    } else {
        const ControlKind* kind = nullptr;
        for (const ControlKind& k : kinds)
            if (keyword == k.keyword)
                kind = &k;
        if (!kind)
            fail(lx.file(), line, "unknown dialog statement '" + keyword + "'");
        c.className = kind->className;
        base = style_of(kind->defaultStyle);
    }
    c.text = to_cp1252(lx, line, lx.expect_text("the control's text"));
    c.id = expect_u16(lx, "the control's id");
    c.line = line;
    // The coordinates that follow are numbers, so a word at this place can only be the control's
    // name.
    if (lx.peek().kind == TokenKind::Word) {
        c.name = lx.next().text;
        uint16_t builtIn;
        // A name such as IDOK here would give a built-in id a second meaning, so it is refused
        // ahead of the check of the name's form.
        if (id_value(c.name, builtIn))
            fail(lx.file(), line, "'" + c.name + "' is a built-in id, not a control name");
        if (!is_id_name(c.name, "IDC_"))
            fail(lx.file(), line, "bad control name '" + c.name + "': a name is IDC_ followed by capitals, "
                                  "digits and _ (at most 63 characters)");
        // 0xFFFF is shared by controls that are not told apart by id, so a name for it would point
        // to no single control.
        if (c.id == 0xFFFF)
            fail(lx.file(), line, "a control without an id (-1) has no name");
    }
    c.x = expect_coord(lx, "x");
    c.y = expect_coord(lx, "y");
    c.cx = expect_coord(lx, "width");
    c.cy = expect_coord(lx, "height");
    // Added to the default style, not put in its place. To drop a default bit, the script writes
    // NOT before its name.
    c.style = is_style_start(lx) ? parse_style(lx, base) : base;
    // LIMIT and HELP may come in either order, and a repeated one overwrites the earlier value.
    while (!lx.at_end_of_line()) {
        int at = lx.peek().line;
        std::string w = lx.expect_word("LIMIT, HELP or the end of the line");
        if (w == "LIMIT") {
            int64_t n = lx.expect_number("the text limit");
            if (n < 1 || n > 32767)
                fail(lx.file(), at, "a text limit is from 1 to 32767");
            c.limit = static_cast<uint16_t>(n);
        } else if (w == "HELP") {
            int64_t n = lx.expect_number("the help context");
            // The full unsigned 32-bit range is allowed. Its top value, 4294967295, has ten digits
            // and so just passes the lexer's limit.
            if (n < 0 || n > 0xFFFFFFFFll)
                fail(lx.file(), at, "bad help context");
            c.helpId = static_cast<uint32_t>(n);
        } else {
            fail(lx.file(), at, "unexpected '" + w + "' in a control");
        }
    }
    lx.expect_end_of_line();
    // Position may be negative but size may not; expect_coord accepts both, so the size needs this
    // extra test.
    if (c.cx < 0 || c.cy < 0)
        fail(lx.file(), line, "a control's size cannot be negative");
    for (const Control& other : dlg.controls) {
        // Ids 0 and 0xFFFF may repeat within a dialog. Any other id must be unique there.
        if (other.id == c.id && c.id != 0xFFFF && c.id != 0)
            fail(lx.file(), line, "control id " + std::to_string(c.id) + " is already used in this dialog");
        if (!c.name.empty() && other.name == c.name)
            fail(lx.file(), line, "control name " + c.name + " is already used in this dialog at line " +
                                      std::to_string(other.line));
    }
    dlg.controls.push_back(std::move(c));
}

static void parse_dialog(Lexer& lx, Module& m, int line)
{
    Dialog dlg;
    dlg.name = expect_name(lx, "the dialog's name");
    dlg.where = {lx.file(), line};
    dlg.x = expect_coord(lx, "x");
    dlg.y = expect_coord(lx, "y");
    dlg.cx = expect_coord(lx, "width");
    dlg.cy = expect_coord(lx, "height");
    lx.expect_end_of_line();
    // The style of a dialog without a STYLE line. CAPTION and FONT add their bits to whatever the
    // style is at that point.
    dlg.style = style_of("WS_POPUP|WS_BORDER|WS_SYSMENU");
    bool haveStyle = false;
    for (;;) {
        lx.skip_blank_lines();
        if (lx.at_end())
            lx.error("dialog without its END");
        int at = lx.peek().line;
        std::string w = lx.expect_word("a dialog statement or END");
        if (w == "END") {
            lx.expect_end_of_line();
            break;
        }
        if (w == "STYLE") {
            // dlg.controls fills as controls are parsed, so a non-empty list shows that STYLE came
            // too late.
            if (haveStyle || !dlg.controls.empty())
                fail(lx.file(), at, "STYLE comes once, before the controls");
            haveStyle = true;
            // Starts from 0, so the written style replaces the default entirely, unlike a
            // control's style, which builds on its default.
            dlg.style = parse_style(lx, 0);
            lx.expect_end_of_line();
        } else if (w == "CAPTION") {
            dlg.caption = to_cp1252(lx, at, lx.expect_text("the caption"));
            dlg.style |= style_of("WS_CAPTION");
            lx.expect_end_of_line();
        } else if (w == "FONT") {
            int64_t size = lx.expect_number("the font size in points");
            if (size < 1 || size > 72)
                fail(lx.file(), at, "a font size is from 1 to 72 points");
            dlg.fontSize = static_cast<uint16_t>(size);
            dlg.fontFace = to_cp1252(lx, at, lx.expect_text("the font's face name"));
            dlg.style |= style_of("DS_SETFONT");
            lx.expect_end_of_line();
        } else if (w == "MENU") {
            // Raised to upper case by expect_name, the same form in which parse_menu stores a
            // menu's name.
            dlg.menu = expect_name(lx, "the menu's name");
            lx.expect_end_of_line();
        } else if (w == "CLASS") {
            dlg.className = lx.expect_text("the dialog class name");
            lx.expect_end_of_line();
        } else {
            // Any other word is taken as a control keyword, and parse_control reports it if it is
            // unknown.
            parse_control(lx, dlg, w, at);
        }
    }
    // A STYLE line after CAPTION wipes the bit that CAPTION had set. Setting it again here makes
    // the order of the two lines irrelevant.
    if (haveStyle && !dlg.caption.empty())
        dlg.style |= style_of("WS_CAPTION");
    m.dialogs.push_back(std::move(dlg));
}

/* ---- Top level ---- */

void parse_script(const std::string& file, const std::string& source, Module& m)
{
    // A lexer serves one script, while the module collects the resources of the scripts read
    // before and after it.
    Lexer lx(file, source);
    for (;;) {
        lx.skip_blank_lines();
        if (lx.at_end())
            return;
        // Saved before the keyword is taken and handed to the resource's parser, which uses it for
        // faults that concern the resource as a whole.
        int line = lx.peek().line;
        std::string kind = lx.expect_word("a resource kind (MENU, ACCELERATORS, PALETTE, BITMAP, ICON, DIALOG)");
        if (kind == "MENU")
            parse_menu(lx, m, line);
        else if (kind == "ACCELERATORS")
            parse_accelerators(lx, m, line);
        else if (kind == "PALETTE")
            parse_palette(lx, m, line);
        else if (kind == "BITMAP")
            parse_bitmap(lx, m, line);
        else if (kind == "ICON")
            parse_icon(lx, m, line);
        else if (kind == "DIALOG")
            parse_dialog(lx, m, line);
        else
            fail(file, line, "unknown resource kind '" + kind + "'");
    }
}

}  // namespace cxrc
