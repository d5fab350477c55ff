// The Program Manager's commands as freedesktop menu entries: a group becomes a submenu of
// the applications menu with its directory entry, each item a desktop entry.

#include "platform/ProgramManager.h"

#include "base/CodePage.h"
#include "base/HostPath.h"
#include "base/SafeFileWriter.h"
#include "platform/DesktopFolders.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <vector>

namespace win::detail {

namespace {

// One bracketed command: [AddItem(C:\APP\EDIT.EXE,Editor)] has the name AddItem and two fields.
struct Command {
    std::string name;
    std::vector<std::string> fields;
};

// The strings are as the command gave them: captions in Windows-1252, paths still to be mapped by
// HostPath. Caption and icon may be empty.
struct Item {
    std::string commandLine;
    std::string caption;
    std::string iconPath;
};

// The file, when given, supplies the id used in file names; the name is what the user sees.
struct Group {
    std::string name;
    std::string file;
    std::vector<Item> items;
};

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

// ASCII only and independent of the locale, so bytes above 127 compare exactly.
char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsNamed(const std::string& name, std::string_view wanted) {
    if (name.size() != wanted.size())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (Upper(name[i]) != Upper(wanted[i]))
            return false;
    }
    return true;
}

// One field: quoted (a doubled quote is a quote) or up to the next ',' or ')'.
bool ReadField(std::string_view text, std::size_t* at, std::string* field) {
    while (*at < text.size() && IsBlank(text[*at]))
        ++*at;
    if (*at < text.size() && text[*at] == '"') {
        field->clear();
        // Blanks, commas and parentheses are kept as they are inside quotes: "a ""b"", c" reads as
        // a "b", c. Text that ends before the closing quote fails.
        for (++*at; *at < text.size(); ++*at) {
            if (text[*at] != '"') {
                field->push_back(text[*at]);
            } else if (*at + 1 < text.size() && text[*at + 1] == '"') {
                field->push_back('"');
                ++*at;
            } else {
                ++*at;
                while (*at < text.size() && IsBlank(text[*at]))
                    ++*at;
                return true;
            }
        }
        return false;
    }
    // An unquoted field may be empty: a,,b gives three fields, and () gives one empty field.
    const std::size_t end = text.find_first_of(",)", *at);
    if (end == std::string_view::npos)
        return false;
    *field = Trimmed(text.substr(*at, end - *at));
    *at = end;
    return true;
}

// "[Name(field,field...)]" again and again, blanks between them.
bool ParseCommands(std::string_view text, std::vector<Command>* commands) {
    std::size_t at = 0;
    for (;;) {
        while (at < text.size() && IsBlank(text[at]))
            ++at;
        if (at == text.size())
            return true;
        if (text[at] != '[')
            return false;
        // Stopping at ']' as well allows a command without parentheses, which then has no fields.
        const std::size_t open = text.find_first_of("(]", at);
        if (open == std::string_view::npos)
            return false;
        Command command;
        command.name = Trimmed(text.substr(at + 1, open - at - 1));
        at = open;
        if (text[at] == '(') {
            ++at;
            for (;;) {
                std::string field;
                if (!ReadField(text, &at, &field) || at >= text.size())
                    return false;
                command.fields.push_back(std::move(field));
                if (text[at] == ')')
                    break;
                if (text[at] != ',')
                    return false;
                ++at;
            }
            ++at;
            while (at < text.size() && IsBlank(text[at]))
                ++at;
        }
        if (at >= text.size() || text[at] != ']')
            return false;
        ++at;
        commands->push_back(std::move(command));
    }
}

// Order matters: an AddItem joins the group created last, and fails when there is none yet. Any
// other command, or an empty first field, rejects the whole text, while surplus fields are
// ignored.
bool BuildGroups(const std::vector<Command>& commands, std::vector<Group>* groups) {
    for (const Command& command : commands) {
        const std::vector<std::string>& f = command.fields;
        if (IsNamed(command.name, "CreateGroup") && !f.empty() && !f[0].empty()) {
            groups->push_back({f[0], f.size() > 1 ? f[1] : "", {}});
        } else if (IsNamed(command.name, "AddItem") && !f.empty() && !f[0].empty() &&
                   !groups->empty()) {
            groups->back().items.push_back({f[0], f.size() > 1 ? f[1] : "", f.size() > 2 ? f[2] : ""});
        } else {
            return false;
        }
    }
    return true;
}

// A name for a file of the desktop: lower-case letters and digits, a '-' for anything else.
std::string FileId(std::string_view text, const char* fallback) {
    std::string id;
    for (char c : text) {
        const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        if ((lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9'))
            id += lower;
        else if (!id.empty() && id.back() != '-')
            id += '-';
    }
    while (!id.empty() && id.back() == '-')
        id.pop_back();
    return id.empty() ? fallback : id;
}

// Cuts at the last dot anywhere, so a path should go through LastComponent first if its
// directories may contain dots.
std::string Stem(const std::string& file) {
    const std::size_t dot = file.find_last_of('.');
    return dot == std::string::npos ? file : file.substr(0, dot);
}

std::string LastComponent(const std::string& path, char separator) {
    const std::size_t at = path.find_last_of(separator);
    return at == std::string::npos ? path : path.substr(at + 1);
}

// A string value of a desktop entry.
std::string EntryValue(std::string_view text) {
    std::string value;
    for (char c : text) {
        switch (c) {
        case '\\':
            value += "\\\\";
            break;
        case '\n':
            value += "\\n";
            break;
        case '\t':
            value += "\\t";
            break;
        case '\r':
            value += "\\r";
            break;
        default:
            value += c;
            break;
        }
    }
    // Blanks right after the '=' are dropped by readers, so the first one is written as \s, which
    // also protects those behind it.
    if (!value.empty() && value.front() == ' ')
        value.replace(0, 1, "\\s");
    return value;
}

// The program as the one word of an Exec key: quoted, with the quoting rule's escapes and
// the field codes' %% for a literal '%', then escaped as every string value is.
std::string ExecValue(const std::string& program) {
    std::string quoted = "\"";
    for (char c : program) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    quoted += '"';
    return EntryValue(quoted);
}

std::string XmlText(std::string_view text) {
    std::string xml;
    for (char c : text) {
        switch (c) {
        case '&':
            xml += "&amp;";
            break;
        case '<':
            xml += "&lt;";
            break;
        case '>':
            xml += "&gt;";
            break;
        case '"':
            xml += "&quot;";
            break;
        default:
            xml += c;
            break;
        }
    }
    return xml;
}

// Accepts an existing regular file whose extension, in any case, is one of these. Icons in other
// formats, such as .ico, are turned down and the entry goes without an icon.
bool IsImageFile(const std::string& hostPath) {
    static const char* const kImageExtensions[] = {".png", ".svg", ".svgz", ".xpm"};
    std::string lower = hostPath;
    for (char& c : lower)
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    struct stat s;
    if (stat(hostPath.c_str(), &s) != 0 || !S_ISREG(s.st_mode))
        return false;
    for (const char* extension : kImageExtensions) {
        const std::size_t n = std::char_traits<char>::length(extension);
        if (lower.size() > n && lower.compare(lower.size() - n, n, extension) == 0)
            return true;
    }
    return false;
}

struct EntryFile {
    std::string path;
    std::string text;
};

bool DesktopEntry(const Item& item, std::string* text) {
    // The whole command line is taken as one path; an empty result from HostPath fails the item,
    // and with it the whole request.
    const std::string program = HostPath(item.commandLine.c_str());
    if (program.empty())
        return false;
    const std::string directory = std::filesystem::path(program).parent_path().string();
    // Without a caption the name shown keeps the extension, EDIT.EXE for C:\APP\EDIT.EXE, while
    // the id in GroupFiles is made from EDIT alone.
    const std::string caption =
        item.caption.empty() ? LastComponent(item.commandLine, '\\') : item.caption;
    *text = "[Desktop Entry]\nType=Application\nName=" + EntryValue(Windows1252ToUtf8(caption)) +
            "\nExec=" + ExecValue(program) + "\nPath=" + EntryValue(directory) + "\n";
    const std::string icon = item.iconPath.empty() ? "" : HostPath(item.iconPath.c_str());
    if (!icon.empty() && IsImageFile(icon))
        *text += "Icon=" + EntryValue(icon) + "\n";
    *text += "Terminal=false\n";
    return true;
}

// Appends the group's directory entry, one desktop entry per item and the menu that ties them
// together by file name. Names depend only on the commands, so the same request yields the same
// paths again. On false the vector may hold part of a group.
bool GroupFiles(const Group& group, std::vector<EntryFile>* files) {
    const std::string dataHome = XdgDataHome();
    // Menu files in this directory are merged into the applications menu, which is why the outer
    // menu below is named Applications.
    const std::string menus = XdgConfigHome() + "/menus/applications-merged";
    const std::string id =
        FileId(Windows1252ToUtf8(group.file.empty() ? group.name : Stem(group.file)), "group");
    const std::string name = Windows1252ToUtf8(group.name);
    files->push_back({dataHome + "/desktop-directories/" + id + ".directory",
                      "[Desktop Entry]\nType=Directory\nName=" + EntryValue(name) + "\n"});
    std::string menu = "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
                       " \"http://www.freedesktop.org/standards/menu-spec/1.0/menu.dtd\">\n"
                       "<Menu>\n  <Name>Applications</Name>\n  <Menu>\n    <Name>" +
                       XmlText(name) + "</Name>\n    <Directory>" + id +
                       ".directory</Directory>\n    <Include>\n";
    // Two items captioned Edit in group tools become tools-edit and tools-edit-2. The set covers
    // this group only; the group's id in front tells groups apart.
    std::set<std::string> taken;
    for (const Item& item : group.items) {
        const std::string caption = item.caption.empty() ? Stem(LastComponent(item.commandLine, '\\'))
                                                         : item.caption;
        std::string itemId = id + "-" + FileId(Windows1252ToUtf8(caption), "item");
        for (int n = 2; !taken.insert(itemId).second; ++n)
            itemId = id + "-" + FileId(Windows1252ToUtf8(caption), "item") + "-" + std::to_string(n);
        EntryFile entry{dataHome + "/applications/" + itemId + ".desktop", ""};
        if (!DesktopEntry(item, &entry.text))
            return false;
        files->push_back(std::move(entry));
        menu += "      <Filename>" + itemId + ".desktop</Filename>\n";
    }
    menu += "    </Include>\n  </Menu>\n</Menu>\n";
    files->push_back({menus + "/" + id + ".menu", menu});
    return true;
}

// Every file written before any takes its name; none does when one cannot be written.
bool WriteAll(const std::vector<EntryFile>& files) {
    std::vector<std::unique_ptr<SafeFileWriter>> writers;
    for (const EntryFile& file : files) {
        // A directory that cannot be made needs no report of its own, since opening the file in it
        // then fails.
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(file.path).parent_path(), ignored);
        auto writer = std::make_unique<SafeFileWriter>(file.path);
        if (!writer->IsOpen() ||
            std::fwrite(file.text.data(), 1, file.text.size(), writer->Stream()) != file.text.size())
            return false;
        writers.push_back(std::move(writer));
    }
    bool all = true;
    // Commit stands before all in the expression so that it runs for every writer, even after one
    // has failed. A failure here can therefore leave some files in place.
    for (const auto& writer : writers)
        all = writer->Commit() && all;
    return all;
}

} // namespace

// Parses, groups and composes everything in memory before touching the disk, so an error in the
// last command leaves no file from the first. Blank text writes nothing and returns true.
bool ExecuteProgmanCommands(std::string_view text) {
    std::vector<Command> commands;
    std::vector<Group> groups;
    if (!ParseCommands(text, &commands) || !BuildGroups(commands, &groups))
        return false;
    std::vector<EntryFile> files;
    for (const Group& group : groups) {
        if (!GroupFiles(group, &files))
            return false;
    }
    return WriteAll(files);
}

} // namespace win::detail
