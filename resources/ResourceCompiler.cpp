// The resource compiler: reads resource scripts and writes the C++ source of their tables,
// the string table for the core and everything else for the window layer.
//
//     zentor_rc <strings.cpp> <window-resources.cpp> <script>...
//
// A script is UTF-8 text made of blocks. A block opens with its kind and closes with END;
// '#' starts a comment that runs to the end of the line. Names are words, compared without
// regard to case; a name of digits is a number (as MAKEINTRESOURCE gives it).
//
//     STRINGTABLE
//         301 "Zentor"
//         271 "] Has Changed.\n\n"
//             "Do You Want To Save Changes?"
//     END
//
//     MENU MenuStart
//         POPUP "&File"
//             ITEM "&New\tCtrl+N" 1998
//             SEPARATOR
//             ITEM "E&xit" 1990 GRAYED
//         END
//     END
//
//     ACCELERATORS StartKeys
//         "N" 1998 VIRTKEY CONTROL
//         VK_F1 9987 VIRTKEY SHIFT
//     END
//
//     DIALOG DlgStringRequest 0 0 180 64
//         STYLE WS_POPUP WS_CAPTION WS_SYSMENU DS_MODALFRAME
//         CAPTION "Zentor"
//         CONTROL EDIT 4 "" 8 20 164 12 WS_BORDER WS_TABSTOP ES_AUTOHSCROLL
//     END
//
//     CURSORS
//         ZOOM "cursors/zoom.png" 13 13
//     END
//     ICONS
//         ZENTOR "icons/zentor.png"
//     END
//     BITMAPS
//         20006 "bitmaps/new.png"
//     END
//
// A string entry is an id from 0 to 65535 and one or more quoted pieces, which are joined.
// Quoted text takes the escapes \n, \t, \\ and \". A menu item has its text, its command id
// and any of GRAYED, DISABLED and CHECKED. An accelerator's key is a quoted character, a
// VK_ name or a number, followed by the command id and its flags. A dialog gives its place
// and client size in dialog units; a control its class, id (-1 for none), text, place and
// size in dialog units and its styles, to which the layer adds WS_CHILD and WS_VISIBLE.
// Styles are the names of the window layer's constants or numbers. Image files are PNG,
// named relative to the script; a cursor gives its hot spot.
//
// The program holds its texts in Windows-1252, so each text is converted here and a
// character that code page lacks is an error, as are a repeated id or name and anything the
// grammar does not allow. Errors name the script and line and make the build fail.

#include "base/CodePage.h"
#include "platform/Accelerator.h"
#include "platform/Controls.h"
#include "platform/Dialog.h"
#include "platform/Keyboard.h"
#include "platform/Menu.h"
#include "platform/Window.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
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
        if (pushedBack) {
            Token t = std::move(*pushedBack);
            pushedBack.reset();
            return t;
        }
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

    Token Peek() {
        if (!pushedBack)
            pushedBack = Next();
        return *pushedBack;
    }

    [[noreturn]] void Fail(int atLine, const std::string& message) const {
        throw ScriptError{name + ":" + std::to_string(atLine) + ": " + message};
    }

    const std::string& Name() const { return name; }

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
    std::optional<Token> pushedBack;
};

// The names a script may use for numbers.
const std::map<std::string, unsigned long>& Constants() {
#define NAMED(x)                                                                                   \
    { #x, static_cast < unsigned long>(win::x) }
    static const std::map<std::string, unsigned long> constants = {
        NAMED(WS_POPUP),
        NAMED(WS_CHILD),
        NAMED(WS_VISIBLE),
        NAMED(WS_DISABLED),
        NAMED(WS_CLIPSIBLINGS),
        NAMED(WS_CLIPCHILDREN),
        NAMED(WS_CAPTION),
        NAMED(WS_BORDER),
        NAMED(WS_DLGFRAME),
        NAMED(WS_VSCROLL),
        NAMED(WS_HSCROLL),
        NAMED(WS_SYSMENU),
        NAMED(WS_THICKFRAME),
        NAMED(WS_GROUP),
        NAMED(WS_TABSTOP),
        NAMED(DS_SETFONT),
        NAMED(DS_MODALFRAME),
        NAMED(DS_CENTER),
        NAMED(SS_LEFT),
        NAMED(SS_CENTER),
        NAMED(SS_RIGHT),
        NAMED(SS_ICON),
        NAMED(SS_BLACKRECT),
        NAMED(SS_GRAYRECT),
        NAMED(SS_WHITERECT),
        NAMED(SS_BLACKFRAME),
        NAMED(SS_GRAYFRAME),
        NAMED(SS_WHITEFRAME),
        NAMED(SS_SIMPLE),
        NAMED(SS_LEFTNOWORDWRAP),
        NAMED(SS_NOPREFIX),
        NAMED(SS_SUNKEN),
        NAMED(BS_PUSHBUTTON),
        NAMED(BS_DEFPUSHBUTTON),
        NAMED(BS_CHECKBOX),
        NAMED(BS_AUTOCHECKBOX),
        NAMED(BS_RADIOBUTTON),
        NAMED(BS_3STATE),
        NAMED(BS_AUTO3STATE),
        NAMED(BS_GROUPBOX),
        NAMED(BS_AUTORADIOBUTTON),
        NAMED(BS_OWNERDRAW),
        NAMED(BS_LEFTTEXT),
        NAMED(ES_LEFT),
        NAMED(ES_CENTER),
        NAMED(ES_RIGHT),
        NAMED(ES_MULTILINE),
        NAMED(ES_UPPERCASE),
        NAMED(ES_LOWERCASE),
        NAMED(ES_PASSWORD),
        NAMED(ES_AUTOVSCROLL),
        NAMED(ES_AUTOHSCROLL),
        NAMED(ES_READONLY),
        NAMED(LBS_NOTIFY),
        NAMED(LBS_SORT),
        NAMED(LBS_NOREDRAW),
        NAMED(LBS_MULTIPLESEL),
        NAMED(LBS_HASSTRINGS),
        NAMED(LBS_USETABSTOPS),
        NAMED(LBS_NOINTEGRALHEIGHT),
        NAMED(LBS_WANTKEYBOARDINPUT),
        NAMED(LBS_EXTENDEDSEL),
        NAMED(LBS_DISABLENOSCROLL),
        NAMED(LBS_STANDARD),
        NAMED(CBS_SIMPLE),
        NAMED(CBS_DROPDOWN),
        NAMED(CBS_DROPDOWNLIST),
        NAMED(CBS_AUTOHSCROLL),
        NAMED(CBS_SORT),
        NAMED(CBS_HASSTRINGS),
        NAMED(SBS_HORZ),
        NAMED(SBS_VERT),
        NAMED(VK_BACK),
        NAMED(VK_TAB),
        NAMED(VK_RETURN),
        NAMED(VK_ESCAPE),
        NAMED(VK_SPACE),
        NAMED(VK_PRIOR),
        NAMED(VK_NEXT),
        NAMED(VK_END),
        NAMED(VK_HOME),
        NAMED(VK_LEFT),
        NAMED(VK_UP),
        NAMED(VK_RIGHT),
        NAMED(VK_DOWN),
        NAMED(VK_INSERT),
        NAMED(VK_DELETE),
        NAMED(VK_MULTIPLY),
        NAMED(VK_ADD),
        NAMED(VK_SUBTRACT),
        NAMED(VK_DECIMAL),
        NAMED(VK_DIVIDE),
        NAMED(VK_F1),
        NAMED(VK_F4),
        NAMED(VK_F6),
        NAMED(VK_F10),
        NAMED(VK_F12),
        NAMED(VK_OEM_PLUS),
        NAMED(VK_OEM_MINUS),
        NAMED(VK_OEM_COMMA),
        NAMED(VK_OEM_PERIOD),
    };
#undef NAMED
    return constants;
}

std::optional<long> NumberOf(const std::string& word) {
    if (word.empty())
        return std::nullopt;
    char* end = nullptr;
    long value = std::strtol(word.c_str(), &end, 0);
    if (*end != 0)
        return std::nullopt;
    return value;
}

long ParseNumber(const Tokenizer& in, const Token& t, long low, long high, const char* what) {
    std::optional<long> value = t.kind == Token::Word ? NumberOf(t.value) : std::nullopt;
    if (!value)
        in.Fail(t.line, std::string("expected ") + what + ", found '" + t.value + "'");
    if (*value < low || *value > high)
        in.Fail(t.line, std::string(what) + " " + t.value + " is out of range");
    return *value;
}

unsigned ParseId(const Tokenizer& in, const Token& t) {
    if (t.kind != Token::Word || t.value.empty() ||
        t.value.find_first_not_of("0123456789") != std::string::npos)
        in.Fail(t.line, "expected an id, found '" + t.value + "'");
    return static_cast<unsigned>(ParseNumber(in, t, 0, 65535, "an id"));
}

// A control id: -1 stands for none.
unsigned ParseControlId(const Tokenizer& in, const Token& t) {
    return static_cast<unsigned>(ParseNumber(in, t, -1, 65535, "a control id")) & 0xFFFF;
}

std::string ParseText(Tokenizer& in, const char* what) {
    Token t = in.Next();
    if (t.kind != Token::Text)
        in.Fail(t.line, std::string("expected ") + what + " in quotes");
    return t.value;
}

// Words that end a list of styles or flags.
bool IsKeyword(const Token& t) {
    static const char* const keywords[] = {"END",  "CONTROL", "STYLE",    "CAPTION",
                                           "ITEM", "POPUP",   "SEPARATOR"};
    if (t.kind != Token::Word)
        return true;
    for (const char* k : keywords) {
        if (t.value == k)
            return true;
    }
    return false;
}

unsigned long ParseStyles(Tokenizer& in) {
    unsigned long style = 0;
    while (!IsKeyword(in.Peek())) {
        Token t = in.Next();
        auto named = Constants().find(t.value);
        if (named != Constants().end()) {
            style |= named->second;
            continue;
        }
        std::optional<long> number = NumberOf(t.value);
        if (!number)
            in.Fail(t.line, "unknown style '" + t.value + "'");
        style |= static_cast<unsigned long>(*number);
    }
    return style & 0xFFFFFFFF;
}

struct Name {
    std::string text; // empty for a number
    unsigned id = 0;
};

Name ParseName(const Tokenizer& in, const Token& t) {
    if (t.kind != Token::Word)
        in.Fail(t.line, "expected a resource name");
    if (t.value.find_first_not_of("0123456789") == std::string::npos)
        return {"", ParseId(in, t)};
    return {t.value, 0};
}

std::string KeyOf(const Name& name) {
    if (name.text.empty())
        return "#" + std::to_string(name.id);
    std::string key = name.text;
    for (char& c : key)
        c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    return key;
}

struct MenuItem {
    unsigned flags;
    unsigned id;
    std::string text;
};

struct Control {
    std::string className;
    unsigned id;
    std::string text;
    long x, y, width, height;
    unsigned long style;
};

struct Dialog {
    std::string caption;
    unsigned long style = 0;
    long x = 0, y = 0, width = 0, height = 0;
    std::vector<Control> controls;
};

struct Accelerator {
    unsigned flags;
    unsigned key;
    unsigned command;
};

struct Image {
    std::vector<unsigned char> png;
    long hotX = 0, hotY = 0;
};

enum class Kind { Menu, Accelerators, Dialog, Cursor, Icon, Bitmap };

struct Entry {
    Kind kind;
    Name name;
    std::size_t index;
};

struct Tables {
    std::map<unsigned, std::string> strings;
    std::vector<std::vector<MenuItem>> menus;
    std::vector<std::vector<Accelerator>> accelerators;
    std::vector<Dialog> dialogs;
    std::vector<Image> images;
    std::vector<Entry> entries;
    std::map<std::pair<int, std::string>, bool> names;

    void Add(const Tokenizer& in, int line, Kind kind, const Name& name, std::size_t index) {
        if (!names.emplace(std::make_pair(static_cast<int>(kind), KeyOf(name)), true).second)
            in.Fail(line, "resource " + KeyOf(name) + " is defined twice");
        entries.push_back({kind, name, index});
    }
};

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

// The items of a menu or popup up to its END; the last gets MF_END.
void ParseMenuItems(Tokenizer& in, std::vector<MenuItem>& items, int openLine) {
    std::size_t first = items.size();
    std::size_t last = items.size();
    for (;;) {
        Token t = in.Next();
        if (t.kind == Token::End)
            in.Fail(openLine, "menu without END");
        if (t.kind == Token::Word && t.value == "END")
            break;
        last = items.size();
        if (t.kind == Token::Word && t.value == "SEPARATOR") {
            items.push_back({win::MF_SEPARATOR, 0, ""});
        } else if (t.kind == Token::Word && t.value == "POPUP") {
            items.push_back({win::MF_POPUP, 0, ParseText(in, "the popup's text")});
            ParseMenuItems(in, items, t.line);
        } else if (t.kind == Token::Word && t.value == "ITEM") {
            std::string text = ParseText(in, "the item's text");
            unsigned id = ParseId(in, in.Next());
            unsigned flags = 0;
            while (!IsKeyword(in.Peek())) {
                Token flag = in.Next();
                if (flag.value == "GRAYED")
                    flags |= win::MF_GRAYED;
                else if (flag.value == "DISABLED")
                    flags |= win::MF_DISABLED;
                else if (flag.value == "CHECKED")
                    flags |= win::MF_CHECKED;
                else
                    in.Fail(flag.line, "unknown menu flag '" + flag.value + "'");
            }
            items.push_back({flags, id, std::move(text)});
        } else {
            in.Fail(t.line, "expected ITEM, POPUP, SEPARATOR or END, found '" + t.value + "'");
        }
    }
    if (items.size() == first)
        in.Fail(openLine, "a menu or popup needs at least one item");
    items[last].flags |= win::MF_END;
}

void ParseMenu(Tokenizer& in, Tables& tables, int line) {
    Name name = ParseName(in, in.Next());
    std::vector<MenuItem> items;
    ParseMenuItems(in, items, line);
    tables.Add(in, line, Kind::Menu, name, tables.menus.size());
    tables.menus.push_back(std::move(items));
}

unsigned ParseKey(const Tokenizer& in, const Token& t, bool* character) {
    *character = false;
    if (t.kind == Token::Text) {
        if (t.value.size() != 1)
            in.Fail(t.line, "an accelerator key in quotes is one character");
        *character = true;
        return static_cast<unsigned char>(t.value[0]);
    }
    auto named = Constants().find(t.value);
    if (named != Constants().end() && t.value.rfind("VK_", 0) == 0)
        return static_cast<unsigned>(named->second);
    return static_cast<unsigned>(ParseNumber(in, t, 0, 65535, "a key"));
}

void ParseAccelerators(Tokenizer& in, Tables& tables, int line) {
    Name name = ParseName(in, in.Next());
    std::vector<Accelerator> entries;
    for (;;) {
        Token t = in.Next();
        if (t.kind == Token::End)
            in.Fail(line, "ACCELERATORS without END");
        if (t.kind == Token::Word && t.value == "END")
            break;
        bool character = false;
        unsigned key = ParseKey(in, t, &character);
        unsigned command = ParseId(in, in.Next());
        unsigned flags = 0;
        while (in.Peek().kind == Token::Word && in.Peek().value != "END" &&
               !NumberOf(in.Peek().value) && in.Peek().value.rfind("VK_", 0) != 0) {
            Token flag = in.Next();
            if (flag.value == "VIRTKEY")
                flags |= win::FVIRTKEY;
            else if (flag.value == "SHIFT")
                flags |= win::FSHIFT;
            else if (flag.value == "CONTROL")
                flags |= win::FCONTROL;
            else if (flag.value == "ALT")
                flags |= win::FALT;
            else if (flag.value == "NOINVERT")
                flags |= win::FNOINVERT;
            else
                in.Fail(flag.line, "unknown accelerator flag '" + flag.value + "'");
        }
        // A virtual key given as a character is the key with that letter on it.
        if (character && (flags & win::FVIRTKEY) && key >= 'a' && key <= 'z')
            key -= 'a' - 'A';
        entries.push_back({flags, key, command});
    }
    if (entries.empty())
        in.Fail(line, "an accelerator table needs at least one entry");
    tables.Add(in, line, Kind::Accelerators, name, tables.accelerators.size());
    tables.accelerators.push_back(std::move(entries));
}

long ParseUnits(Tokenizer& in, const char* what) {
    return ParseNumber(in, in.Next(), -32768, 32767, what);
}

void ParseDialog(Tokenizer& in, Tables& tables, int line) {
    Name name = ParseName(in, in.Next());
    Dialog dialog;
    dialog.x = ParseUnits(in, "the dialog's x");
    dialog.y = ParseUnits(in, "the dialog's y");
    dialog.width = ParseUnits(in, "the dialog's width");
    dialog.height = ParseUnits(in, "the dialog's height");
    for (;;) {
        Token t = in.Next();
        if (t.kind == Token::End)
            in.Fail(line, "DIALOG without END");
        if (t.kind != Token::Word)
            in.Fail(t.line, "expected STYLE, CAPTION, CONTROL or END");
        if (t.value == "END")
            break;
        if (t.value == "STYLE") {
            dialog.style |= ParseStyles(in);
        } else if (t.value == "CAPTION") {
            dialog.caption = ParseText(in, "the caption");
        } else if (t.value == "CONTROL") {
            Control control;
            Token className = in.Next();
            if (className.kind != Token::Word)
                in.Fail(className.line, "expected the control's class");
            control.className = className.value;
            control.id = ParseControlId(in, in.Next());
            control.text = ParseText(in, "the control's text");
            control.x = ParseUnits(in, "the control's x");
            control.y = ParseUnits(in, "the control's y");
            control.width = ParseUnits(in, "the control's width");
            control.height = ParseUnits(in, "the control's height");
            control.style = ParseStyles(in);
            dialog.controls.push_back(std::move(control));
        } else {
            in.Fail(t.line, "expected STYLE, CAPTION, CONTROL or END, found '" + t.value + "'");
        }
    }
    tables.Add(in, line, Kind::Dialog, name, tables.dialogs.size());
    tables.dialogs.push_back(std::move(dialog));
}

std::string DirectoryOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

unsigned long BigEndian(const std::vector<unsigned char>& bytes, std::size_t at) {
    return (static_cast<unsigned long>(bytes[at]) << 24) |
           (static_cast<unsigned long>(bytes[at + 1]) << 16) |
           (static_cast<unsigned long>(bytes[at + 2]) << 8) | bytes[at + 3];
}

Image ReadPng(const Tokenizer& in, int line, const std::string& file) {
    std::string path = DirectoryOf(in.Name()) + "/" + file;
    std::ifstream stream(path, std::ios::binary);
    if (!stream)
        in.Fail(line, path + " cannot be read");
    Image image;
    image.png.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (image.png.size() < 24 || !std::equal(signature, signature + 8, image.png.begin()) ||
        std::string(image.png.begin() + 12, image.png.begin() + 16) != "IHDR")
        in.Fail(line, path + " is not a PNG file");
    return image;
}

void ParseImages(Tokenizer& in, Tables& tables, Kind kind, int line) {
    for (;;) {
        Token t = in.Next();
        if (t.kind == Token::End)
            in.Fail(line, "image block without END");
        if (t.kind == Token::Word && t.value == "END")
            return;
        Name name = ParseName(in, t);
        Image image = ReadPng(in, t.line, ParseText(in, "the image file"));
        if (kind == Kind::Cursor) {
            long width = static_cast<long>(BigEndian(image.png, 16));
            long height = static_cast<long>(BigEndian(image.png, 20));
            image.hotX = ParseNumber(in, in.Next(), 0, width - 1, "the hot spot's x");
            image.hotY = ParseNumber(in, in.Next(), 0, height - 1, "the hot spot's y");
        }
        tables.Add(in, t.line, kind, name, tables.images.size());
        tables.images.push_back(std::move(image));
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
        if (t.kind != Token::Word)
            in.Fail(t.line, "expected a block kind");
        if (t.value == "STRINGTABLE")
            ParseStringTable(in, tables);
        else if (t.value == "MENU")
            ParseMenu(in, tables, t.line);
        else if (t.value == "ACCELERATORS")
            ParseAccelerators(in, tables, t.line);
        else if (t.value == "DIALOG")
            ParseDialog(in, tables, t.line);
        else if (t.value == "CURSORS")
            ParseImages(in, tables, Kind::Cursor, t.line);
        else if (t.value == "ICONS")
            ParseImages(in, tables, Kind::Icon, t.line);
        else if (t.value == "BITMAPS")
            ParseImages(in, tables, Kind::Bitmap, t.line);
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

const char* const kHeader =
    "// Made by zentor_rc from the resource script; edit the script, not this.\n";

std::string GenerateStrings(const Tables& tables) {
    std::string out = std::string(kHeader) + "#include \"resources/Resources.h\"\n\n"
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

std::string Hex(unsigned long value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%lX", value);
    return text;
}

std::string GenerateWindowResources(const Tables& tables) {
    std::string out = std::string(kHeader) + "#include \"resources/PlatformResources.h\"\n\n"
                                             "namespace {\n\n";
    for (std::size_t m = 0; m < tables.menus.size(); ++m) {
        out += "const ResourceMenuItem kMenu" + std::to_string(m) + "[] = {\n";
        for (const MenuItem& item : tables.menus[m])
            out += "    {" + Hex(item.flags) + ", " + std::to_string(item.id) + ", " +
                   Literal(item.text) + "},\n";
        out += "};\n\n";
    }
    for (std::size_t a = 0; a < tables.accelerators.size(); ++a) {
        out += "const ResourceAccelerator kAccelerators" + std::to_string(a) + "[] = {\n";
        for (const Accelerator& entry : tables.accelerators[a])
            out += "    {" + Hex(entry.flags) + ", " + std::to_string(entry.key) + ", " +
                   std::to_string(entry.command) + "},\n";
        out += "};\n\n";
    }
    for (std::size_t d = 0; d < tables.dialogs.size(); ++d) {
        const Dialog& dialog = tables.dialogs[d];
        std::string controls = "nullptr";
        if (!dialog.controls.empty()) {
            controls = "kControls" + std::to_string(d);
            out += "const ResourceControl " + controls + "[] = {\n";
            for (const Control& c : dialog.controls)
                out += "    {" + Literal(c.className) + ", " + std::to_string(c.id) + ", " +
                       Literal(c.text) + ", " + std::to_string(c.x) + ", " + std::to_string(c.y) +
                       ", " + std::to_string(c.width) + ", " + std::to_string(c.height) + ", " +
                       Hex(c.style) + "},\n";
            out += "};\n";
        }
        out += "const ResourceDialog kDialog" + std::to_string(d) + " = {" +
               Literal(dialog.caption) + ", " + Hex(dialog.style) + ", " +
               std::to_string(dialog.x) + ", " + std::to_string(dialog.y) + ", " +
               std::to_string(dialog.width) + ", " + std::to_string(dialog.height) + ", " +
               controls + ", " + std::to_string(dialog.controls.size()) + "};\n\n";
    }
    for (std::size_t i = 0; i < tables.images.size(); ++i) {
        const Image& image = tables.images[i];
        out += "const unsigned char kPng" + std::to_string(i) + "[] = {";
        for (std::size_t b = 0; b < image.png.size(); ++b)
            out += (b % 20 == 0 ? "\n    " : " ") + std::to_string(image.png[b]) + ",";
        out += "\n};\nconst ResourceImage kImage" + std::to_string(i) + " = {kPng" +
               std::to_string(i) + ", sizeof kPng" + std::to_string(i) + ", " +
               std::to_string(image.hotX) + ", " + std::to_string(image.hotY) + "};\n\n";
    }
    out += "} // namespace\n\nconst ResourceEntry kPlatformResources[] = {\n";
    static const char* const kinds[] = {"Menu",   "Accelerators", "Dialog",
                                        "Cursor", "Icon",         "Bitmap"};
    for (const Entry& entry : tables.entries) {
        std::string data;
        std::size_t count = 0;
        switch (entry.kind) {
        case Kind::Menu:
            data = "kMenu" + std::to_string(entry.index);
            count = tables.menus[entry.index].size();
            break;
        case Kind::Accelerators:
            data = "kAccelerators" + std::to_string(entry.index);
            count = tables.accelerators[entry.index].size();
            break;
        case Kind::Dialog:
            data = "&kDialog" + std::to_string(entry.index);
            count = 1;
            break;
        default:
            data = "&kImage" + std::to_string(entry.index);
            count = 1;
            break;
        }
        std::string name = entry.name.text.empty() ? "nullptr" : Literal(entry.name.text);
        out += "    {ResourceKind::" + std::string(kinds[static_cast<int>(entry.kind)]) + ", " +
               name + ", " + std::to_string(entry.name.id) + ", " + data + ", " +
               std::to_string(count) + "},\n";
    }
    if (tables.entries.empty())
        out += "    {ResourceKind::Menu, nullptr, 0, nullptr, 0},\n";
    out += "};\n\nconst std::size_t kPlatformResourceCount = " +
           std::to_string(tables.entries.size()) + ";\n";
    return out;
}

// Written whole under another name first, so an interrupted build leaves no half table.
bool WriteWhole(const std::string& path, const std::string& source) {
    const std::string partial = path + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << source;
        if (!out.flush()) {
            std::fprintf(stderr, "%s: cannot be written\n", partial.c_str());
            return false;
        }
    }
    if (std::rename(partial.c_str(), path.c_str()) != 0) {
        std::fprintf(stderr, "%s: cannot be written\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: zentor_rc <strings.cpp> <window-resources.cpp> <script>...\n");
        return 2;
    }
    Tables tables;
    try {
        for (int i = 3; i < argc; ++i)
            ParseScript(argv[i], tables);
    } catch (const ScriptError& e) {
        std::fprintf(stderr, "%s\n", e.message.c_str());
        return 1;
    }
    if (!WriteWhole(argv[1], GenerateStrings(tables)) ||
        !WriteWhole(argv[2], GenerateWindowResources(tables)))
        return 1;
    return 0;
}
