/*
 * Reads an installer script into one shared set of tables and answers numbered queries from them.
 * Loading splits the text into lines, hands them to the reader of the current section and fills a
 * local Script, which replaces the shared one when IsSound accepts it. The queries then find
 * entries by position, while the entries refer to one another by the script's own numbers. Some
 * queries follow these references without a further test, so a new kind of reference needs its
 * check in IsSound first.
 */
#include "setup/SetupInf.h"

#include "base/HostPath.h"
#include "setup/SetupText.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <new>
#include <vector>

namespace {

// Ceilings for LeadingNumber. An icon index of at most 32767 also fits the upper half of
// kQueryItemIcon's answer without reaching the sign bit.
constexpr std::int32_t kMax16 = std::numeric_limits<std::int16_t>::max();
constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();

// The number is what file and font entries refer to. It is not the position in the table, which
// IndexOfNumber finds.
struct Disk {
    std::int32_t number = 0;
    std::string label;
};

struct Directory {
    std::int32_t number = 0;
    std::string path;
};

// The directory and disk are the script's numbers, not table positions; IsSound sees to it that
// both are listed.
struct FileEntry {
    std::string status;
    std::string name;
    std::int32_t directory = 0;
    std::int32_t disk = 0;
    std::int32_t part = 0;
    bool archive = false;
};

// An empty icon means that the item's own file supplies it, which kQueryItemIcon resolves.
struct Item {
    std::string file;
    std::string caption;
    std::string icon;
    std::int32_t iconIndex = 0;
};

struct Font {
    std::string file;
    std::string name;
    std::int32_t disk = 0;
};

struct ProjectEntry {
    std::string name;
    std::string path;
};

// The default values are also what the queries see before a first load and after a refused script:
// empty texts, zeros and no entries.
struct Script {
    std::string appName;
    std::string defDir;
    std::int32_t spaceNeeded = 0;
    std::int32_t videoSpaceNeeded = 0;
    std::int32_t tutorialSpaceNeeded = 0;
    std::int32_t videoVersion = 0;
    std::int32_t cdInstall = 0;
    std::string groupFile;
    std::string groupName;
    std::vector<Disk> disks;
    std::vector<Directory> directories;
    std::vector<FileEntry> files;
    std::vector<Item> items;
    std::vector<Font> fonts;
    std::vector<ProjectEntry> projects;
};

// The static is built on first use, so a query that comes before a load finds an empty script.
Script& Loaded() {
    static Script script;
    return script;
}

// None stands for the text before the first header and for sections with an unknown header;
// ReadLine drops their lines.
enum class Section { None, Application, Disks, Dirs, Files, PmInfo, Projects, Fonts, End };

// The leading digits of a trimmed field, stopping at `limit`; 0 without digits.
std::int32_t LeadingNumber(std::string_view field, std::int32_t limit) {
    field = TrimBlanks(field);
    // 64 bits hold the step before the limit is applied: 2147483647 * 10 + 9 would not fit in 32.
    std::int64_t value = 0;
    for (char c : field) {
        // A sign is no digit, so "-5" gives 0, while "12abc" gives 12.
        if (c < '0' || c > '9')
            break;
        // The limit is applied at each digit, so a long run of digits cannot overflow. With the
        // limit 32767, "40000" goes 4, 40, 400, 4000, 32767.
        value = std::min<std::int64_t>(value * 10 + (c - '0'), limit);
    }
    return static_cast<std::int32_t>(value);
}

// The text up to the next comma (trimmed), and the rest after it; no rest without a comma.
std::string_view NextField(std::string_view* rest, bool* hadComma = nullptr) {
    // From "a, b" the first call answers "a" and leaves " b", the second answers "b" and leaves
    // nothing. Further calls answer empty fields, so a line that is too short yields empty texts
    // and zeros instead of failing.
    const std::size_t comma = rest->find(',');
    std::string_view field = rest->substr(0, comma);
    if (hadComma != nullptr)
        *hadComma = comma != std::string_view::npos;
    *rest = comma == std::string_view::npos ? std::string_view() : rest->substr(comma + 1);
    return TrimBlanks(field);
}

// The whole trimmed line has to match, so "[Files] x" is an unknown header and the lines below it
// are skipped up to the next known one.
Section SectionOf(std::string_view header) {
    static constexpr std::pair<std::string_view, Section> kHeaders[] = {
        {"[End]", Section::End},           {"[Application]", Section::Application},
        {"[Disks]", Section::Disks},       {"[Dirs]", Section::Dirs},
        {"[Files]", Section::Files},       {"[PM Info]", Section::PmInfo},
        {"[Projects]", Section::Projects}, {"[Fonts]", Section::Fonts},
    };
    for (const auto& [name, section] : kHeaders) {
        if (SameIgnoringCase(header, name))
            return section;
    }
    return Section::None;
}

// A repeated key overwrites the earlier value, and an unknown key is ignored.
void ReadApplicationKey(Script* script, std::string_view key, std::string_view value) {
    if (SameIgnoringCase(key, "AppName")) {
        script->appName = value;
    } else if (SameIgnoringCase(key, "DefDir")) {
        script->defDir = value;
        for (char& c : script->defDir)
            c = UpperAscii(c);
    } else if (SameIgnoringCase(key, "SpaceNeeded")) {
        script->spaceNeeded = LeadingNumber(value, kMax32);
    } else if (SameIgnoringCase(key, "VideoSpaceNeeded")) {
        script->videoSpaceNeeded = LeadingNumber(value, kMax32);
    } else if (SameIgnoringCase(key, "TutorialSpaceNeeded")) {
        script->tutorialSpaceNeeded = LeadingNumber(value, kMax32);
    } else if (SameIgnoringCase(key, "VideoVersion")) {
        script->videoVersion = LeadingNumber(value, kMax16);
    } else if (SameIgnoringCase(key, "CdInstall")) {
        script->cdInstall = LeadingNumber(value, kMax16);
    } else if (SameIgnoringCase(key, "DefPMGroup")) {
        // Without a comma the value is the group's name alone.
        bool hadComma = false;
        // The first comma alone splits the value: "A.GRP, My, Group" gives the file "A.GRP" and
        // the name "My, Group".
        std::string_view rest = value;
        std::string_view first = NextField(&rest, &hadComma);
        if (hadComma) {
            script->groupFile = first;
            script->groupName = TrimBlanks(rest);
        } else {
            // An earlier DefPMGroup line may have set a file, which must not be paired with this
            // name.
            script->groupFile.clear();
            script->groupName = first;
        }
    }
}

// Each NextField call moves the line on, so the order of these statements is the order of the
// fields in the script.
void ReadFileLine(Script* script, std::string_view line) {
    FileEntry entry;
    entry.status = NextField(&line);
    entry.name = NextField(&line);
    entry.directory = LeadingNumber(NextField(&line), kMax16);
    entry.disk = LeadingNumber(NextField(&line), kMax16);
    entry.part = LeadingNumber(NextField(&line), kMax16);
    // What remains after the fifth comma is the flag, and its first letter decides: "Y" and "yes"
    // both mark an archive, an absent flag does not.
    const std::string_view flag = TrimBlanks(line);
    entry.archive = !flag.empty() && (flag.front() == 'Y' || flag.front() == 'y');
    script->files.push_back(std::move(entry));
}

void ReadItemLine(Script* script, std::string_view line) {
    Item item;
    item.file = NextField(&line);
    bool hadComma = false;
    // The comma after the caption tells whether an icon field follows. "A.EXE, Title" leaves the
    // icon empty and its index 0; "A.EXE, Title, B.ICO, 3" sets both.
    item.caption = NextField(&line, &hadComma);
    if (hadComma) {
        // An icon field without a comma is the icon file alone.
        item.icon = NextField(&line);
        item.iconIndex = LeadingNumber(line, kMax16);
    }
    script->items.push_back(std::move(item));
}

void ReadLine(Script* script, Section section, std::string_view line) {
    if (section == Section::Application || section == Section::Disks ||
        section == Section::Dirs) {
        // The first '=' splits the line, so a value may hold further ones. A line without any is
        // dropped.
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            return;
        const std::string_view key = TrimBlanks(line.substr(0, equals));
        const std::string_view value = TrimBlanks(line.substr(equals + 1));
        // For disks and directories the key is the number: "2=SUB" lists directory 2 with the path
        // "SUB". A key without leading digits counts as 0.
        if (section == Section::Application)
            ReadApplicationKey(script, key, value);
        else if (section == Section::Disks)
            script->disks.push_back({LeadingNumber(key, kMax16), std::string(value)});
        else
            script->directories.push_back({LeadingNumber(key, kMax16), std::string(value)});
        return;
    }
    switch (section) {
    case Section::Files:
        ReadFileLine(script, line);
        break;
    case Section::PmInfo:
        ReadItemLine(script, line);
        break;
    case Section::Fonts: {
        Font font;
        // The line gives the font's name before its file, the reverse of the order in Font, so the
        // members are set by name.
        font.name = NextField(&line);
        font.file = NextField(&line);
        font.disk = LeadingNumber(NextField(&line), kMax16);
        script->fonts.push_back(std::move(font));
        break;
    }
    case Section::Projects: {
        ProjectEntry project;
        project.name = NextField(&line);
        // The path ends at the next comma, and anything after that comma is dropped.
        project.path = NextField(&line);
        script->projects.push_back(std::move(project));
        break;
    }
    default:
        break;
    }
}

// The next line of the text without its end, which is CR LF, LF or CR.
bool NextLine(std::string_view* text, std::string_view* line) {
    // A text that ends with a line end gives no extra empty line: "a\n" yields "a" and then false.
    if (text->empty())
        return false;
    const std::size_t end = text->find_first_of("\r\n");
    *line = text->substr(0, end);
    // The last line may lack an end; it is still delivered, and the emptied text stops the next
    // call.
    if (end == std::string_view::npos) {
        *text = std::string_view();
        return true;
    }
    std::size_t next = end + 1;
    // CR LF is one end, so both characters are skipped. In "a\r\nb" the end is at 1 and the next
    // line starts at 3.
    if ((*text)[end] == '\r' && next < text->size() && (*text)[next] == '\n')
        ++next;
    text->remove_prefix(next);
    return true;
}

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// A directory below the destination: no root, no drive and no step up.
bool IsRelativePath(std::string_view path) {
    if (!path.empty() && IsSeparator(path.front()))
        return false;
    // A colon is refused at any position, not just after a drive letter.
    if (path.find(':') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    // The comparison includes the size so that the last component is looked at even when it is
    // empty. An empty path therefore passes; it means the destination itself.
    while (start <= path.size()) {
        std::size_t end = start;
        while (end < path.size() && !IsSeparator(path[end]))
            ++end;
        // A component must be exactly ".." to be refused: "SUB\..\X" fails at its second one,
        // while "a..b" passes.
        if (path.substr(start, end - start) == "..")
            return false;
        start = end + 1;
    }
    return true;
}

// The name has to stay a single component when it is joined to a directory, hence no separators,
// no colon and neither of the two dot names.
bool IsPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("\\/:") == std::string_view::npos;
}

// Turns a number of the script into a position in the table, or -1 when the number is not listed.
template <class T> std::int32_t IndexOfNumber(const std::vector<T>& entries, std::int32_t number) {
    // The last entry of a repeated number wins.
    for (std::size_t i = entries.size(); i-- > 0;) {
        if (entries[i].number == number)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

// Runs on the finished tables and not line by line, because sections may come in any order: a file
// line may name a directory that is listed further down. The label and directory queries use
// IndexOfNumber's answer as a subscript without testing for -1, which relies on these checks.
bool IsSound(const Script& script) {
    for (const Directory& directory : script.directories) {
        if (!IsRelativePath(directory.path))
            return false;
    }
    for (const FileEntry& file : script.files) {
        if (!IsPlainFileName(file.name) || IndexOfNumber(script.directories, file.directory) < 0 ||
            IndexOfNumber(script.disks, file.disk) < 0)
            return false;
    }
    for (const Item& item : script.items) {
        // An empty icon is accepted because the item's file takes its place, and that has just
        // been checked.
        if (!IsPlainFileName(item.file) || (!item.icon.empty() && !IsPlainFileName(item.icon)))
            return false;
    }
    for (const Font& font : script.fonts) {
        if (!IsPlainFileName(font.file) || IndexOfNumber(script.disks, font.disk) < 0)
            return false;
    }
    return true;
}

// Answers a position in the directory table, not the script's number. Of several files with the
// same name the first one counts, unlike IndexOfNumber, where the last one does.
std::int32_t FileDirectoryIndex(const Script& script, std::string_view name) {
    for (const FileEntry& file : script.files) {
        if (SameIgnoringCase(file.name, name))
            return IndexOfNumber(script.directories, file.directory);
    }
    return -1;
}

// A failure to open or read the file, or to get the buffer, leaves the tables as they were. A
// refused script or running out of memory while parsing empties them.
std::int32_t LoadScript(const std::string& storedName) {
    const std::string path = HostPath(storedName.c_str());
    std::FILE* f = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return kInfCannotOpen;
    std::string text;
    try {
        // A buffer of the full limit lets one fread take the file without asking for its size
        // first; the text is cut to the bytes read afterwards.
        text.resize(kMaxSetupInfBytes);
    } catch (const std::bad_alloc&) {
        std::fclose(f);
        return kInfNoMemory;
    }
    const std::size_t read = std::fread(text.data(), 1, text.size(), f);
    // The stream must be asked before fclose ends it. A short read by itself is the normal end of
    // the file.
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed)
        return kInfCannotOpen;
    text.resize(read);
    try {
        return ParseSetupInf(text);
    } catch (const std::bad_alloc&) {
        // Without this, queries after the failure would still answer from the script loaded
        // before.
        Loaded() = Script();
        return kInfNoMemory;
    }
}

// Copies an entry's text when the index is in range; false when it is not.
template <class T, class Field>
bool TakeText(const std::vector<T>& entries, int index, std::string* text, Field field) {
    // The text is left alone for a bad index; QuerySetupInf empties it at its end. The field is a
    // pointer to member, so one template serves all the tables.
    if (index < 0 || static_cast<std::size_t>(index) >= entries.size())
        return false;
    if (text != nullptr)
        *text = entries[static_cast<std::size_t>(index)].*field;
    return true;
}

std::int32_t AnswerText(std::string* text, const std::string& value) {
    if (text != nullptr)
        *text = value;
    return 0;
}

// The cap keeps the conversion from turning a huge size negative.
template <class T> std::int32_t CountOf(const std::vector<T>& entries) {
    return static_cast<std::int32_t>(std::min<std::size_t>(entries.size(), kMax32));
}

} // namespace

// The tables copy the parts of the text they need, so the caller may drop the text afterwards. An
// allocation failure leaves as an exception, which LoadScript turns into kInfNoMemory.
std::int32_t ParseSetupInf(std::string_view text) {
    Script script;
    Section section = Section::None;
    std::string_view line;
    // The section is tested before a line is taken, so nothing after [End] is read.
    while (section != Section::End && NextLine(&text, &line)) {
        line = TrimBlanks(line);
        // A leading '[' makes a header in whatever section the line stands, so no entry can begin
        // with one.
        if (!line.empty() && line.front() == '[') {
            section = SectionOf(line);
            continue;
        }
        // Empty lines and lines that start with ';' carry no entry.
        if (line.empty() || line.front() == ';')
            continue;
        ReadLine(&script, section, line);
    }
    if (!IsSound(script)) {
        Loaded() = Script();
        return kInfRefused;
    }
    Loaded() = std::move(script);
    return kInfLoaded;
}

// Cases that return give their number directly. Cases that break leave their verdict in
// `answered`, and the end of the function turns a missing entry into -1 with an emptied text.
std::int32_t QuerySetupInf(int code, int index, std::string* text) {
    const Script& s = Loaded();
    const auto fileAt = [&s, index]() -> const FileEntry* {
        return index >= 0 && static_cast<std::size_t>(index) < s.files.size()
                   ? &s.files[static_cast<std::size_t>(index)]
                   : nullptr;
    };
    std::int32_t result = -1;
    bool answered = true;
    switch (code) {
    case kQueryLoad:
        return text != nullptr ? LoadScript(*text) : kInfCannotOpen;
    case kQueryAppName:
        return AnswerText(text, s.appName);
    case kQueryDefDir:
        return AnswerText(text, s.defDir);
    case kQuerySpaceNeeded:
        return s.spaceNeeded;
    case kQueryVideoSpaceNeeded:
        return s.videoSpaceNeeded;
    case kQueryTutorialSpaceNeeded:
        return s.tutorialSpaceNeeded;
    case kQueryCdInstall:
        return s.cdInstall;
    case kQueryDiskCount:
        return CountOf(s.disks);
    case kQueryDiskLabel:
        answered = TakeText(s.disks, index, text, &Disk::label);
        // Set without a test, because the result is ignored when `answered` is false.
        result = 0;
        break;
    case kQueryDiskIndex:
        // Here the index is the disk's number in the script. With "1=A" and "2=B", asking for 2
        // answers position 1; an unlisted number answers -1.
        return IndexOfNumber(s.disks, index);
    case kQueryVideoVersion:
        return s.videoVersion;
    case kQueryDirectoryCount:
        return CountOf(s.directories);
    case kQueryDirectoryPath:
        answered = TakeText(s.directories, index, text, &Directory::path);
        result = 0;
        break;
    case kQueryDirectoryIndex:
        // As with the disks, the index is the script's number and the answer is a position for
        // kQueryDirectoryPath.
        return IndexOfNumber(s.directories, index);
    case kQueryFileCount:
        return CountOf(s.files);
    case kQueryFileStatus:
        answered = TakeText(s.files, index, text, &FileEntry::status);
        result = 0;
        break;
    case kQueryFileName:
        answered = TakeText(s.files, index, text, &FileEntry::name);
        result = 0;
        break;
    case kQueryFileDirectory:
    case kQueryFileDiskLabel: {
        const FileEntry* file = fileAt();
        answered = file != nullptr;
        if (answered) {
            // A loaded script names only listed directories and disks.
            const std::string& value =
                code == kQueryFileDirectory
                    ? s.directories[static_cast<std::size_t>(IndexOfNumber(s.directories, file->directory))].path
                    : s.disks[static_cast<std::size_t>(IndexOfNumber(s.disks, file->disk))].label;
            AnswerText(text, value);
            result = 0;
        }
        break;
    }
    case kQueryFilePart:
    case kQueryFileIsArchive: {
        const FileEntry* file = fileAt();
        answered = file != nullptr;
        if (answered)
            result = code == kQueryFilePart ? file->part : (file->archive ? 1 : 0);
        break;
    }
    case kQueryFileDirectoryIndex:
        // The text is input here and stays unchanged, also when the name is not found.
        return text != nullptr ? FileDirectoryIndex(s, *text) : -1;
    case kQueryGroupName:
        return AnswerText(text, s.groupName);
    case kQueryGroupFile:
        return AnswerText(text, s.groupFile);
    case kQueryItemCount:
        return CountOf(s.items);
    case kQueryItemFile:
        // Gives two answers: the text takes the file name and the result the position of its
        // directory. An item whose file has no file entry yields -1 but keeps the text.
        answered = TakeText(s.items, index, text, &Item::file);
        if (answered)
            result = FileDirectoryIndex(s, s.items[static_cast<std::size_t>(index)].file);
        break;
    case kQueryItemCaption:
        answered = TakeText(s.items, index, text, &Item::caption);
        result = 0;
        break;
    case kQueryItemIcon: {
        answered = index >= 0 && static_cast<std::size_t>(index) < s.items.size();
        if (!answered)
            break;
        const Item& item = s.items[static_cast<std::size_t>(index)];
        const std::string& icon = item.icon.empty() ? item.file : item.icon;
        AnswerText(text, icon);
        // The answer packs the icon index into the upper 16 bits and the directory's position into
        // the lower: index 3 in directory 2 gives 3 * 65536 + 2 = 196610.
        const std::int32_t directory = FileDirectoryIndex(s, icon);
        // A name that is no file entry gives all ones, so -1 as a whole.
        result = directory < 0 ? -1
                               : static_cast<std::int32_t>(
                                     (static_cast<std::uint32_t>(item.iconIndex) << 16) |
                                     (static_cast<std::uint32_t>(directory) & 0xFFFF));
        break;
    }
    case kQueryProjectCount:
        return CountOf(s.projects);
    case kQueryProjectName:
        answered = TakeText(s.projects, index, text, &ProjectEntry::name);
        result = 0;
        break;
    case kQueryProjectPath:
        answered = TakeText(s.projects, index, text, &ProjectEntry::path);
        result = 0;
        break;
    case kQueryFontCount:
        return CountOf(s.fonts);
    case kQueryFontFile:
        answered = TakeText(s.fonts, index, text, &Font::file);
        result = 0;
        break;
    case kQueryFontName:
        answered = TakeText(s.fonts, index, text, &Font::name);
        result = 0;
        break;
    case kQueryFontDiskLabel:
        answered = index >= 0 && static_cast<std::size_t>(index) < s.fonts.size();
        if (answered) {
            const Font& font = s.fonts[static_cast<std::size_t>(index)];
            // The lookup cannot give -1, since IsSound refuses a font whose disk is not listed.
            AnswerText(text, s.disks[static_cast<std::size_t>(IndexOfNumber(s.disks, font.disk))].label);
            result = 0;
        }
        break;
    default:
        // An unknown code ends like an index out of range.
        answered = false;
        break;
    }
    if (!answered) {
        if (text != nullptr)
            text->clear();
        return -1;
    }
    return result;
}
