/*
** The resource compiler's tokenizer, escapes and character set conversion.
*/
#include "resources/compiler/lexer.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace cxrc {

void fail(const std::string& file, int line, const std::string& message)
{
    std::fprintf(stderr, "%s:%d: error: %s\n", file.c_str(), line, message.c_str());
    std::exit(1);
}

// Works on its own copy, so the caller's text stays as written. The cast to unsigned char matters
// because std::toupper is undefined for negative values, which bytes from 0x80 up can have where
// char is signed.
std::string upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Returns -1 for a character that is no hex digit. The number scanner also uses it for decimal
// digits and compares the result with the base.
static int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool decode_escapes(const std::string& body, std::string& out, std::string& error)
{
    out.clear();
    for (size_t i = 0; i < body.size(); i++) {
        char c = body[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        // Steps onto the character after the backslash. A body that ends in a lone backslash has
        // none, and reading on would leave the text.
        if (++i >= body.size()) {
            error = "unfinished escape at the end of the text";
            return false;
        }
        switch (body[i]) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case '"': out += '"'; break;
        case '\'': out += '\''; break;
        case '\\': out += '\\'; break;
        case '0': out += '\0'; break;
        case 'x': {
            // The bounds are tested before the reads, so a text ending in "\x4" gives lo = -1 and
            // the error below. With "\x41", hi is 4 and lo is 1, which makes byte 65, "A".
            int hi = i + 1 < body.size() ? hex_value(body[i + 1]) : -1;
            int lo = i + 2 < body.size() ? hex_value(body[i + 2]) : -1;
            if (hi < 0 || lo < 0) {
                error = "\\x needs two hex digits";
                return false;
            }
            // The byte joins text that is still UTF-8. Where the parser converts that text
            // afterwards, a byte from 0x80 up must form part of a valid UTF-8 sequence.
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
            break;
        }
        default:
            error = std::string("unknown escape \\") + body[i];
            return false;
        }
    }
    return true;
}

/* The characters 0x80-0x9F of Windows-1252 (0 where the code is unused). */
static const uint16_t cp1252_high[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

// Takes one UTF-8 sequence per round, builds its code point and writes one byte for it. For
// example, E2 82 AC gives 2, then 0x82, then 0x20AC, which is entry 0 of cp1252_high and becomes
// byte 0x80.
bool utf8_to_cp1252(const std::string& in, std::string& out, std::string& error)
{
    out.clear();
    for (size_t i = 0; i < in.size();) {
        unsigned char c = static_cast<unsigned char>(in[i]);
        uint32_t cp;
        size_t len;
        // The lead byte's high bits tell the length of the sequence, and its remaining low bits
        // start the code point.
        if (c < 0x80) {
            cp = c;
            len = 1;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            len = 2;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            len = 3;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            len = 4;
        } else {
            error = "text is not valid UTF-8";
            return false;
        }
        // Keeps the reads of in[i + k] below inside the text when a sequence is cut off at the
        // end.
        if (i + len > in.size()) {
            error = "text is not valid UTF-8";
            return false;
        }
        for (size_t k = 1; k < len; k++) {
            unsigned char cc = static_cast<unsigned char>(in[i + k]);
            if ((cc & 0xC0) != 0x80) {
                error = "text is not valid UTF-8";
                return false;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        i += len;
        // These ranges have the same numbers in Windows-1252, so C3 A9 becomes 0xE9 and is written
        // as that byte.
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out += static_cast<char>(cp);
            continue;
        }
        // Code points below 0x80 have been dealt with by now, so the zeros of the unused table
        // entries cannot match. Code points 0x80 to 0x9F are looked up like the rest and are not
        // in the table.
        int found = -1;
        for (int k = 0; k < 32; k++)
            if (cp1252_high[k] == cp && cp != 0)
                found = k;
        if (found < 0) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "character U+%04X is not in Windows-1252", cp);
            error = buf;
            return false;
        }
        out += static_cast<char>(0x80 + found);
    }
    return true;
}

// The whole source is split into tokens here, so a bad number or an unclosed text anywhere in it
// is reported before the parser handles the first statement.
Lexer::Lexer(std::string file, std::string source) : m_file(std::move(file))
{
    tokenize(source);
}

// The first character of a token chooses its branch. Quoted texts are consumed whole, so "#", "|"
// and "," inside them are plain characters.
void Lexer::tokenize(const std::string& src)
{
    int line = 1;
    size_t i = 0;
    while (i < src.size()) {
        char c = src[i];
        if (c == '\n') {
            m_tokens.push_back({TokenKind::EndOfLine, "", 0, line});
            line++;
            i++;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == ',') {
            i++;   // commas are optional separators, as in other resource scripts
        } else if (c == '#') {
            // Stops before the line break, so a statement followed by a comment still gets its
            // EndOfLine token.
            while (i < src.size() && src[i] != '\n')
                i++;
        } else if (c == '|') {
            m_tokens.push_back({TokenKind::Bar, "|", 0, line});
            i++;
        } else if (c == '"') {
            size_t j = i + 1;
            while (j < src.size() && src[j] != '"' && src[j] != '\n') {
                // Jumps over the character after a backslash so that \" does not close the text. A
                // line break is not jumped over, which keeps a text on one line.
                if (src[j] == '\\' && j + 1 < src.size() && src[j + 1] != '\n')
                    j++;
                j++;
            }
            if (j >= src.size() || src[j] != '"')
                fail(m_file, line, "text without its closing quote");
            std::string decoded, error;
            if (!decode_escapes(src.substr(i + 1, j - i - 1), decoded, error))
                fail(m_file, line, error);
            m_tokens.push_back({TokenKind::Text, decoded, 0, line});
            i = j + 1;
        } else if (std::isdigit(static_cast<unsigned char>(c)) ||
                   (c == '-' && i + 1 < src.size() && std::isdigit(static_cast<unsigned char>(src[i + 1])))) {
            size_t j = i + (c == '-' ? 1 : 0);
            int base = 10;
            // For "-0x10", j stands on the 0 after the sign. The prefix is skipped, the digits are
            // "10" in base 16, and the value becomes -16.
            if (src[j] == '0' && j + 1 < src.size() && (src[j + 1] == 'x' || src[j + 1] == 'X')) {
                base = 16;
                j += 2;
            }
            size_t start = j;
            // Takes letters too, so "12ab" is rejected as one bad number instead of being split
            // into a number and a word.
            while (j < src.size() && std::isalnum(static_cast<unsigned char>(src[j])))
                j++;
            std::string digits = src.substr(start, j - start);
            int64_t value = 0;
            // Ten digits at most keep the sum below far inside int64_t, in hex as well as in
            // decimal. Larger values are left to the parser's own range checks.
            if (digits.empty() || digits.size() > 10)
                fail(m_file, line, "bad number '" + src.substr(i, j - i) + "'");
            for (char d : digits) {
                int v = hex_value(d);
                if (v < 0 || v >= base)
                    fail(m_file, line, "bad number '" + src.substr(i, j - i) + "'");
                value = value * base + v;
            }
            if (c == '-')
                value = -value;
            m_tokens.push_back({TokenKind::Number, src.substr(i, j - i), value, line});
            i = j;
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            size_t j = i;
            while (j < src.size() && (std::isalnum(static_cast<unsigned char>(src[j])) || src[j] == '_'))
                j++;
            m_tokens.push_back({TokenKind::Word, src.substr(i, j - i), 0, line});
            i = j;
        } else {
            fail(m_file, line, std::string("unexpected character '") + c + "'");
        }
    }
    // This closing token is what peek() relies on, since there is then a token at m_pos even for
    // an empty source.
    m_tokens.push_back({TokenKind::EndOfFile, "", 0, line});
}

// Returns a copy and stays on EndOfFile once there, so repeated calls cannot run past the list.
Token Lexer::next()
{
    Token t = m_tokens[m_pos];
    if (t.kind != TokenKind::EndOfFile)
        m_pos++;
    return t;
}

void Lexer::skip_blank_lines()
{
    while (peek().kind == TokenKind::EndOfLine)
        m_pos++;
}

bool Lexer::at_end_of_line() const
{
    return peek().kind == TokenKind::EndOfLine || peek().kind == TokenKind::EndOfFile;
}

// The kind is checked before the token is taken, so the message carries the line of the offending
// token.
std::string Lexer::expect_word(const char* what)
{
    if (peek().kind != TokenKind::Word)
        error(std::string("expected ") + what);
    return upper(next().text);
}

int64_t Lexer::expect_number(const char* what)
{
    if (peek().kind != TokenKind::Number)
        error(std::string("expected ") + what);
    return next().number;
}

std::string Lexer::expect_text(const char* what)
{
    if (peek().kind != TokenKind::Text)
        error(std::string("expected ") + what + " in double quotes");
    return next().text;
}

void Lexer::expect_end_of_line()
{
    if (!at_end_of_line())
        error("unexpected '" + peek().text + "' at the end of the statement");
    // EndOfFile is left in place, which lets the last statement go without a line break.
    if (peek().kind == TokenKind::EndOfLine)
        m_pos++;
}

}  // namespace cxrc
