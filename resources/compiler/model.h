/*
** What the resource compiler reads: one module's resources, as parsed from
** its string table and resource scripts, before they are written out as C++
** tables. Texts are held in Windows-1252 here (converted while parsing).
*/
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace cxrc {

struct Where {
    std::string file;
    int line = 0;
};

struct MenuItem {
    std::string text;
    uint16_t id = 0;
    uint16_t flags = 0;
    std::vector<MenuItem> items;
};

struct Menu {
    std::string name;     // upper case
    Where where;
    std::vector<MenuItem> items;
};

struct Accel {
    uint16_t key = 0;
    uint8_t mods = 0;
    uint16_t cmd = 0;
};

struct AccelTable {
    std::string name;
    Where where;
    std::vector<Accel> entries;
};

struct Image {
    int cx = 0, cy = 0;
    std::vector<uint32_t> palette;   // ARGB
    std::vector<uint8_t> index;      // cx * cy
};

struct Bitmap {
    std::string name;
    Where where;
    Image image;
};

struct Icon {
    std::string name;
    Where where;
    Image large, small;
};

struct Control {
    std::string name;     // IDC_ name of the id, or empty
    int line = 0;
    std::string className;
    std::string text;
    uint16_t id = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    uint32_t style = 0;
    uint16_t limit = 0;
    uint32_t helpId = 0;
};

struct Dialog {
    std::string name;
    Where where;
    uint32_t style = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    std::string caption, fontFace, menu, className;
    uint16_t fontSize = 0;
    std::vector<Control> controls;
};

// A palette: characters of pixel rows and their ARGB colours.
struct Palette {
    std::map<char, uint32_t> colours;
};

struct Module {
    std::map<unsigned, std::string> strings;
    std::map<unsigned, Where> stringWhere;
    std::map<unsigned, std::string> stringNames;   // IDS_ names of the named entries
    std::vector<Menu> menus;
    std::vector<AccelTable> accels;
    std::vector<Bitmap> bitmaps;
    std::vector<Icon> icons;
    std::vector<Dialog> dialogs;
    std::map<std::string, Palette> palettes;
};

// Reads a string table file ("number<TAB>[IDS_NAME<TAB>]"text"" per line)
// into the module.
void parse_string_table(const std::string& file, const std::string& source, Module& module);

// Reads a resource script into the module.
void parse_script(const std::string& file, const std::string& source, Module& module);

// True when `name` has the form of an id name: `prefix` ("IDS_", "IDC_")
// followed by capitals, digits and "_", at most 63 characters in all.
bool is_id_name(const std::string& name, const std::string& prefix);

// Checks that every id name stands for one number (a string name is given
// once; a control name may recur in other dialogs for the same id) and
// writes the module's header of named ids, which defines `IDS_` names as
// UINT string numbers and `IDC_` names as int control ids.
std::string emit_ids(const Module& module, const std::string& moduleName);

// Writes the module as a C++ source file defining `moduleFn` (returns the
// module) and `registerFn` (registers it with the platform).
std::string emit_module(const Module& module, const std::string& moduleName,
                        const std::string& moduleFn, const std::string& registerFn);

// Symbol tables of the scripts. Each returns false when the name is unknown.
bool style_value(const std::string& name, uint32_t& value);
bool key_value(const std::string& name, uint16_t& value);
bool id_value(const std::string& name, uint16_t& value);

}  // namespace cxrc
