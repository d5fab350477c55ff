// The resource compiler: reads resource scripts and writes the C++ source of their tables.
//
//     zentor_rc <output.cpp> <script>...
//
// A script is UTF-8 text made of blocks. A block opens with its kind and closes with END;
// '#' starts a comment that runs to the end of the line. The kinds so far:
//
//     STRINGTABLE
//         301 "Zentor"
//         271 "] Has Changed.\n\n"
//             "Do You Want To Save Changes?"
//     END
//
// A string entry is an id from 0 to 65535 and one or more quoted pieces, which are joined.
// Quoted text takes the escapes \n, \t, \\ and \". The program holds its texts in
// Windows-1252, so each text is converted here and a character that code page lacks is an
// error, as are a repeated id and anything the grammar does not allow. Errors name the
// script and line and make the build fail.

#include "base/CodePage.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Token {
    enum Kind { Word, Text, End } kind;
    std::string value;
    int line;
};

struct ScriptError {
    std::string message;
};

class Tokenizer {
public:
    Tokenizer(std::string text, std::string name) : text(std::move(text)), name(std::move(name)) {}

    Token Next() {
        SkipBlanksAndComments();
        if (pos >= text.size())
            return {Token::End, "", line};
        if (text[pos] == '"')
            return QuotedText();
        const std::size_t start = pos;
        while (pos < text.size() && !IsBlank(text[pos]) && text[pos] != '"' && text[pos] != '#')
            ++pos;
        return {Token::Word, text.substr(start, pos - start), line};
    }

    [[noreturn]] void Fail(int atLine, const std::string& message) const {
        throw ScriptError{name + ":" + std::to_string(atLine) + ": " + message};
    }

private:
    static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    void SkipBlanksAndComments() {
        while (pos < text.size()) {
            if (text[pos] == '\n') {
                ++line;
                ++pos;
            } else if (IsBlank(text[pos])) {
                ++pos;
            } else if (text[pos] == '#') {
                while (pos < text.size() && text[pos] != '\n')
                    ++pos;
            } else {
                break;
            }
        }
    }

    Token QuotedText() {
        const int startLine = line;
        std::string value;
        ++pos;
        for (;;) {
            if (pos >= text.size() || text[pos] == '\n')
                Fail(startLine, "unterminated text");
            const char c = text[pos++];
            if (c == '"')
                break;
            if (c != '\\') {
                value += c;
                continue;
            }
            const char e = pos < text.size() ? text[pos++] : '\0';
            switch (e) {
            case 'n':
                value += '\n';
                break;
            case 't':
                value += '\t';
                break;
            case '\\':
                value += '\\';
                break;
            case '"':
                value += '"';
                break;
            default:
                Fail(startLine, std::string("unknown escape \\") + e);
            }
        }
        bool lossless = false;
        std::string converted = Utf8ToWindows1252(value, &lossless);
        if (!lossless)
            Fail(startLine, "text holds a character that Windows-1252 cannot hold");
        return {Token::Text, std::move(converted), startLine};
    }

    std::string text;
    std::string name;
    std::size_t pos = 0;
    int line = 1;
};

struct Tables {
    std::map<unsigned, std::string> strings;
};

unsigned ParseId(const Tokenizer& in, const Token& t) {
    if (t.value.empty() || t.value.size() > 5 ||
        t.value.find_first_not_of("0123456789") != std::string::npos)
        in.Fail(t.line, "expected a string id, found '" + t.value + "'");
    const unsigned long id = std::stoul(t.value);
    if (id > 65535)
        in.Fail(t.line, "string id " + t.value + " is above 65535");
    return static_cast<unsigned>(id);
}

void ParseStringTable(Tokenizer& in, Tables& tables) {
    Token t = in.Next();
    for (;;) {
        if (t.kind == Token::End)
            in.Fail(t.line, "STRINGTABLE without END");
        if (t.kind == Token::Word && t.value == "END")
            return;
        if (t.kind != Token::Word)
            in.Fail(t.line, "expected a string id before the text");
        const unsigned id = ParseId(in, t);
        const int idLine = t.line;
        std::string text;
        t = in.Next();
        if (t.kind != Token::Text)
            in.Fail(t.line, "string " + std::to_string(id) + " has no text");
        while (t.kind == Token::Text) {
            text += t.value;
            t = in.Next();
        }
        if (!tables.strings.emplace(id, std::move(text)).second)
            in.Fail(idLine, "string " + std::to_string(id) + " is defined twice");
    }
}

void ParseScript(const std::string& path, Tables& tables) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw ScriptError{path + ": cannot be read"};
    std::stringstream content;
    content << file.rdbuf();
    Tokenizer in(content.str(), path);
    for (Token t = in.Next(); t.kind != Token::End; t = in.Next()) {
        if (t.kind == Token::Word && t.value == "STRINGTABLE")
            ParseStringTable(in, tables);
        else
            in.Fail(t.line, "expected a block kind, found '" + t.value + "'");
    }
}

// A C++ literal of Windows-1252 bytes. Octal escapes always take three digits, so a digit
// after one cannot extend it.
std::string Literal(const std::string& bytes) {
    std::string out = "\"";
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c >= 0x20 && c < 0x7F) {
            out += ch;
        } else {
            char octal[8];
            std::snprintf(octal, sizeof octal, "\\%03o", c);
            out += octal;
        }
    }
    return out + "\"";
}

std::string Generate(const Tables& tables) {
    std::string out = "// Made by zentor_rc from the resource script; edit the script, not this.\n"
                      "#include \"resources/Resources.h\"\n\n"
                      "const ResourceString kResourceStrings[] = {\n";
    for (const auto& [id, text] : tables.strings)
        out += "    {" + std::to_string(id) + ", " + Literal(text) + "},\n";
    if (tables.strings.empty())
        out += "    {0, nullptr},\n";
    out +=
        "};\n\nconst std::size_t kResourceStringCount = " + std::to_string(tables.strings.size()) +
        ";\n";
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: zentor_rc <output.cpp> <script>...\n");
        return 2;
    }
    Tables tables;
    try {
        for (int i = 2; i < argc; ++i)
            ParseScript(argv[i], tables);
    } catch (const ScriptError& e) {
        std::fprintf(stderr, "%s\n", e.message.c_str());
        return 1;
    }
    const std::string source = Generate(tables);
    // Written whole under another name first, so an interrupted build leaves no half table.
    const std::string partial = std::string(argv[1]) + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << source;
        if (!out.flush()) {
            std::fprintf(stderr, "%s: cannot be written\n", partial.c_str());
            return 1;
        }
    }
    if (std::rename(partial.c_str(), argv[1]) != 0) {
        std::fprintf(stderr, "%s: cannot be written\n", argv[1]);
        return 1;
    }
    return 0;
}
