/*
** The string table file: one entry per line, the number, a tab, the entry's
** name and a tab when the program refers to it by name (IDS_...), and the
** text in double quotes with C escapes. Blank lines and lines that start with "#"
** are comments. Each number appears once; the texts are UTF-8 in the file and
** Windows-1252 in the program.
*/
#include <cctype>
#include <cstdlib>

#include "resources/compiler/lexer.h"
#include "resources/compiler/model.h"

namespace cxrc {

constexpr size_t kMaxText = 4096;   // far above any message box or label

void parse_string_table(const std::string& file, const std::string& source, Module& module)
{
    int lineNo = 0;
    size_t pos = 0;
    while (pos < source.size()) {
        size_t eol = source.find('\n', pos);
        if (eol == std::string::npos)
            eol = source.size();
        std::string line = source.substr(pos, eol - pos);
        pos = eol + 1;
        lineNo++;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;

        size_t i = 0;
        while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])))
            i++;
        if (i == 0)
            fail(file, lineNo, "an entry starts with its number");
        if (i > 5 || std::strtoul(line.substr(0, i).c_str(), nullptr, 10) > 65535)
            fail(file, lineNo, "string number " + line.substr(0, i) + " is above 65535");
        unsigned id = static_cast<unsigned>(std::strtoul(line.substr(0, i).c_str(), nullptr, 10));
        if (i >= line.size() || line[i] != '\t')
            fail(file, lineNo, "a tab must follow the string number");
        i++;
        std::string name;
        size_t tab = line.find('\t', i);
        if (i < line.size() && line[i] != '"' && tab != std::string::npos) {
            name = line.substr(i, tab - i);
            if (!is_id_name(name, "IDS_"))
                fail(file, lineNo, "bad string name '" + name + "': a name is IDS_ followed by capitals, "
                                   "digits and _ (at most 63 characters)");
            i = tab + 1;
        }
        if (i >= line.size() || line[i] != '"')
            fail(file, lineNo, "the text must be in double quotes");
        size_t j = i + 1;
        while (j < line.size() && line[j] != '"') {
            if (line[j] == '\\' && j + 1 < line.size())
                j++;
            j++;
        }
        if (j >= line.size())
            fail(file, lineNo, "text without its closing quote");
        if (line.find_first_not_of(" \t", j + 1) != std::string::npos)
            fail(file, lineNo, "unexpected characters after the closing quote");

        std::string decoded, text, error;
        if (!decode_escapes(line.substr(i + 1, j - i - 1), decoded, error))
            fail(file, lineNo, error);
        if (!utf8_to_cp1252(decoded, text, error))
            fail(file, lineNo, error);
        if (text.find('\0') != std::string::npos)
            fail(file, lineNo, "a text cannot hold \\0");
        if (text.size() > kMaxText)
            fail(file, lineNo, "text longer than 4096 characters");
        auto known = module.stringWhere.find(id);
        if (known != module.stringWhere.end())
            fail(file, lineNo, "string " + std::to_string(id) + " is already defined at line " +
                                   std::to_string(known->second.line));
        module.strings[id] = text;
        module.stringWhere[id] = {file, lineNo};
        if (!name.empty())
            module.stringNames[id] = name;
    }
}

}  // namespace cxrc
