/*
** The resource compiler's tokenizer.
**
** A resource script is a sequence of tokens: words (letters, digits and
** "_", starting with a letter or "_"), numbers (decimal or 0x hex, with an
** optional "-"), quoted texts with C escapes, and the punctuation "|".
** Line breaks separate statements; "#" starts a comment that runs to the end
** of the line. Every token knows its line, so that every message names the
** file and the line where the fault is.
*/
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cxrc {

enum class TokenKind { Word, Number, Text, Bar, EndOfLine, EndOfFile };

struct Token {
    TokenKind kind = TokenKind::EndOfFile;
    std::string text;      // the word, or the decoded text (UTF-8 as written)
    int64_t number = 0;    // the value of a number
    int line = 0;
};

// Prints "file:line: message" to standard error and ends the compiler with
// exit status 1. The build then stops on the custom command.
[[noreturn]] void fail(const std::string& file, int line, const std::string& message);

// Decodes the C escapes of a quoted text's body (without its quotes):
// \n \t \r \" \\ \' \0 and \xHH. Returns false with `error` set on an unknown
// or unfinished escape.
bool decode_escapes(const std::string& body, std::string& out, std::string& error);

// Converts UTF-8 text to Windows-1252, the program's character set. Returns
// false with `error` set when the text is not valid UTF-8 or holds a
// character that Windows-1252 lacks.
bool utf8_to_cp1252(const std::string& in, std::string& out, std::string& error);

class Lexer {
public:
    Lexer(std::string file, std::string source);

    const std::string& file() const { return m_file; }
    const Token& peek() const { return m_tokens[m_pos]; }
    Token next();
    bool at_end() const { return peek().kind == TokenKind::EndOfFile; }

    // Skips empty lines.
    void skip_blank_lines();
    // The next token must be a word; returns it upper-cased.
    std::string expect_word(const char* what);
    int64_t expect_number(const char* what);
    std::string expect_text(const char* what);
    // The statement must end here (end of line or file).
    void expect_end_of_line();
    bool at_end_of_line() const;

    [[noreturn]] void error(const std::string& message) const { fail(m_file, peek().line, message); }

private:
    void tokenize(const std::string& source);

    std::string m_file;
    std::vector<Token> m_tokens;
    size_t m_pos = 0;
};

std::string upper(std::string s);

}  // namespace cxrc
