// The open and save dialogs, built from the caller's template or the layer's own, on the
// layer's controls, listing the host's directories under their stored names.

#include "platform/CommonDialogs.h"
#include "platform/Dialogs.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBox.h"

#include "base/CodePage.h"
#include "base/HostPath.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <system_error>
#include <vector>

namespace win::detail {

namespace {

constexpr int kFileName = 1152;
constexpr int kFileList = 1120;
constexpr int kDirectoryList = 1121;
constexpr int kDirectoryText = 1088;
constexpr int kFileTypes = 1136;
constexpr int kDrives = 1137;

struct FileDialogRun {
    OPENFILENAME* request = nullptr;
    bool save = false;
    HWND dialog = nullptr;
    std::vector<std::pair<std::string, std::string>> filters;
    std::string directory;
    std::string patterns;
    // The full name of each entry of the directory list.
    std::vector<std::string> directories;
};

struct FileDialogs {
    std::map<HWND, FileDialogRun*> running;
    DWORD error = 0;
};

FileDialogs& Dialogs() {
    static FileDialogs dialogs;
    return dialogs;
}

// The layer's own layout, for callers without a template.
const ResourceControl kDefaultControls[] = {
    {"STATIC", 0xFFFF, "File &Name:", 6, 6, 90, 9, 0},
    {"EDIT", kFileName, "", 6, 16, 90, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {"LISTBOX", kFileList, "", 6, 32, 90, 68,
     LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
    {"STATIC", 0xFFFF, "&Directories:", 110, 6, 92, 9, 0},
    {"STATIC", kDirectoryText, "", 110, 18, 92, 9, SS_NOPREFIX | SS_LEFTNOWORDWRAP},
    {"LISTBOX", kDirectoryList, "", 110, 32, 92, 68,
     LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
    {"STATIC", 0xFFFF, "List Files of &Type:", 6, 104, 90, 9, 0},
    {"COMBOBOX", kFileTypes, "", 6, 114, 90, 60,
     CBS_DROPDOWNLIST | WS_BORDER | WS_VSCROLL | WS_TABSTOP},
    {"STATIC", 0xFFFF, "Dri&ves:", 110, 104, 92, 9, 0},
    {"COMBOBOX", kDrives, "", 110, 114, 92, 60,
     CBS_DROPDOWNLIST | WS_BORDER | WS_VSCROLL | WS_TABSTOP},
    {"BUTTON", IDOK, "OK", 212, 6, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
    {"BUTTON", IDCANCEL, "Cancel", 212, 24, 50, 14, WS_TABSTOP},
};
const ResourceDialog kDefaultTemplate = {"",
                                         WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                         36,
                                         24,
                                         268,
                                         134,
                                         kDefaultControls,
                                         sizeof kDefaultControls / sizeof kDefaultControls[0]};

std::string CurrentDirectory() {
    String current = StoredCurrentDirectory();
    return current.CStr() != nullptr ? current.CStr() : "C:\\";
}

std::string Lower(std::string text) {
    for (char& c : text)
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return text;
}

std::vector<std::pair<std::string, std::string>> ParseFilters(LPCSTR filter) {
    std::vector<std::pair<std::string, std::string>> filters;
    for (const char* p = filter; p != nullptr && *p != 0;) {
        std::string description = p;
        p += description.size() + 1;
        std::string patterns = p;
        p += patterns.size() + 1;
        filters.emplace_back(description, patterns);
        if (patterns.empty())
            break;
    }
    return filters;
}

bool Matches(const char* pattern, const char* name) {
    if (*pattern == 0)
        return *name == 0;
    if (*pattern == '*')
        return Matches(pattern + 1, name) || (*name != 0 && Matches(pattern, name + 1));
    if (*name == 0)
        return false;
    if (*pattern == '?' || Lower(std::string(1, *pattern)) == Lower(std::string(1, *name)))
        return Matches(pattern + 1, name + 1);
    return false;
}

bool MatchesAny(const std::string& patterns, const std::string& name) {
    std::size_t start = 0;
    while (start <= patterns.size()) {
        std::size_t end = patterns.find(';', start);
        std::string one = patterns.substr(start, end == std::string::npos ? end : end - start);
        // "*.*" takes names without an extension too.
        if (one == "*.*" || Matches(one.c_str(), name.c_str()))
            return true;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return false;
}

bool HasWildcard(const std::string& text) {
    return text.find_first_of("*?") != std::string::npos;
}

std::string Join(const std::string& directory, const std::string& name) {
    if (directory.empty())
        return name;
    return directory.back() == '\\' ? directory + name : directory + "\\" + name;
}

// A name typed in the dialog, made whole against the directory shown: "." and ".." are
// taken away.
std::string Resolve(const std::string& directory, const std::string& typed) {
    std::string whole;
    if (typed.size() >= 2 && typed[1] == ':')
        whole = typed;
    else if (!typed.empty() && typed[0] == '\\')
        whole = directory.substr(0, 2) + typed;
    else
        whole = Join(directory, typed);
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= whole.size()) {
        std::size_t end = whole.find('\\', start);
        std::string part = whole.substr(start, end == std::string::npos ? end : end - start);
        if (part == "..") {
            if (parts.size() > 1)
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    if (parts.empty())
        return whole;
    std::string out = parts[0];
    if (parts.size() == 1)
        return out + "\\";
    for (std::size_t i = 1; i < parts.size(); ++i)
        out += "\\" + parts[i];
    return out;
}

std::string HostOf(const std::string& stored) {
    return HostPath(stored.c_str());
}

bool IsDirectory(const std::string& stored) {
    std::error_code error;
    std::string host = HostOf(stored);
    return !host.empty() && std::filesystem::is_directory(host, error);
}

bool Exists(const std::string& stored) {
    std::error_code error;
    std::string host = HostOf(stored);
    return !host.empty() && std::filesystem::exists(host, error);
}

// The entries of a directory, in the code page, sorted without regard to case.
std::vector<std::string> Entries(const std::string& stored, bool directories) {
    std::vector<std::string> names;
    std::error_code error;
    std::string host = HostOf(stored);
    if (host.empty())
        return names;
    for (std::filesystem::directory_iterator it(host, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code kind;
        if (it->is_directory(kind) != directories)
            continue;
        bool lossless = false;
        std::string name = Utf8ToWindows1252(it->path().filename().string(), &lossless);
        if (lossless && name != "." && name != "..")
            names.push_back(name);
    }
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return Lower(a) < Lower(b); });
    return names;
}

void Send(HWND dialog, int id, UINT message, WPARAM wParam, const std::string& text) {
    SendDlgItemMessage(dialog, id, message, wParam, reinterpret_cast<LPARAM>(text.c_str()));
}

void FillFiles(FileDialogRun& run) {
    HWND dialog = run.dialog;
    SendDlgItemMessage(dialog, kFileList, LB_RESETCONTENT, 0, 0);
    for (const std::string& name : Entries(run.directory, false)) {
        if (MatchesAny(run.patterns, name))
            Send(dialog, kFileList, LB_ADDSTRING, 0, Lower(name));
    }
}

// The directory's path from its drive down, then its subdirectories.
void FillDirectories(FileDialogRun& run) {
    HWND dialog = run.dialog;
    SendDlgItemMessage(dialog, kDirectoryList, LB_RESETCONTENT, 0, 0);
    run.directories.clear();
    std::string path;
    std::size_t start = 0;
    const std::string& directory = run.directory;
    while (start < directory.size()) {
        std::size_t end = directory.find('\\', start);
        std::string part = directory.substr(start, end == std::string::npos ? end : end - start);
        if (!part.empty()) {
            path = path.empty() ? part + "\\" : Join(path, part);
            run.directories.push_back(path);
            Send(dialog, kDirectoryList, LB_ADDSTRING, 0, Lower(path.size() == 3 ? path : part));
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    SendDlgItemMessage(dialog, kDirectoryList, LB_SETCURSEL, run.directories.size() - 1, 0);
    for (const std::string& name : Entries(run.directory, true)) {
        run.directories.push_back(Join(run.directory, name));
        Send(dialog, kDirectoryList, LB_ADDSTRING, 0, Lower(name));
    }
    SetDlgItemText(dialog, kDirectoryText, Lower(run.directory).c_str());
}

void FillDrives(FileDialogRun& run) {
    HWND dialog = run.dialog;
    SendDlgItemMessage(dialog, kDrives, CB_RESETCONTENT, 0, 0);
    char current = static_cast<char>(std::tolower(static_cast<unsigned char>(run.directory[0])));
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        std::string root = std::string(1, letter) + ":\\";
        if (letter == current || !HostOf(root).empty())
            Send(dialog, kDrives, CB_ADDSTRING, 0, std::string(1, letter) + ":");
    }
    Send(dialog, kDrives, CB_SELECTSTRING, static_cast<WPARAM>(-1), std::string(1, current) + ":");
}

// A directory typed in any letter case, as the disk spells it.
std::string AsOnDisk(const std::string& directory) {
    std::size_t start = directory.find('\\');
    if (start == std::string::npos)
        return directory;
    std::string path = directory.substr(0, start + 1);
    while (start + 1 < directory.size()) {
        std::size_t end = directory.find('\\', start + 1);
        std::string part =
            directory.substr(start + 1, end == std::string::npos ? end : end - start - 1);
        std::vector<std::string> entries = Entries(path, true);
        if (std::find(entries.begin(), entries.end(), part) == entries.end()) {
            for (const std::string& entry : entries) {
                if (Lower(entry) == Lower(part)) {
                    part = entry;
                    break;
                }
            }
        }
        path = Join(path, part);
        if (end == std::string::npos)
            break;
        start = end;
    }
    return path;
}

void ChangeDirectory(FileDialogRun& run, const std::string& directory) {
    run.directory = AsOnDisk(directory);
    FillDirectories(run);
    FillFiles(run);
}

std::string FieldText(HWND dialog) {
    char text[1024];
    GetDlgItemText(dialog, kFileName, text, sizeof text);
    std::string field = text;
    while (!field.empty() && field.back() == ' ')
        field.pop_back();
    while (!field.empty() && field.front() == ' ')
        field.erase(field.begin());
    return field;
}

std::string Title(const FileDialogRun& run) {
    if (run.request->lpstrTitle != nullptr)
        return run.request->lpstrTitle;
    return run.save ? "Save As" : "Open";
}

bool HandOver(FileDialogRun& run, const std::string& name) {
    OPENFILENAME& request = *run.request;
    if (request.lpstrFile == nullptr || name.size() + 1 > request.nMaxFile) {
        SetCommonDialogError(FNERR_BUFFERTOOSMALL);
        return false;
    }
    std::memcpy(request.lpstrFile, name.c_str(), name.size() + 1);
    std::size_t slash = name.find_last_of('\\');
    std::size_t fileStart = slash == std::string::npos ? 0 : slash + 1;
    std::size_t dot = name.find_last_of('.');
    request.nFileOffset = static_cast<WORD>(fileStart);
    request.nFileExtension =
        static_cast<WORD>(dot != std::string::npos && dot >= fileStart ? dot + 1 : name.size());
    LRESULT type = SendDlgItemMessage(run.dialog, kFileTypes, CB_GETCURSEL, 0, 0);
    if (type != CB_ERR)
        request.nFilterIndex = static_cast<DWORD>(type + 1);
    if (request.lpstrFileTitle != nullptr && request.nMaxFileTitle > 0) {
        std::string title = name.substr(fileStart);
        std::size_t n = std::min<std::size_t>(title.size(), request.nMaxFileTitle - 1);
        std::memcpy(request.lpstrFileTitle, title.data(), n);
        request.lpstrFileTitle[n] = 0;
    }
    return true;
}

// OK: a pattern lists the files it names, a directory opens, a file ends the dialog.
void Accept(FileDialogRun& run) {
    HWND dialog = run.dialog;
    std::string typed = FieldText(dialog);
    if (typed.empty())
        return;
    if (HasWildcard(typed)) {
        std::size_t slash = typed.find_last_of('\\');
        if (slash != std::string::npos) {
            std::string directory = Resolve(run.directory, typed.substr(0, slash + 1));
            if (IsDirectory(directory))
                ChangeDirectory(run, directory);
            typed = typed.substr(slash + 1);
        }
        run.patterns = typed;
        FillFiles(run);
        return;
    }
    std::string name = Resolve(run.directory, typed);
    if (IsDirectory(name)) {
        ChangeDirectory(run, name);
        SetDlgItemText(dialog, kFileName, run.patterns.c_str());
        return;
    }
    const OPENFILENAME& request = *run.request;
    std::size_t slash = name.find_last_of('\\');
    bool hasExtension = name.find('.', slash == std::string::npos ? 0 : slash) != std::string::npos;
    if (!hasExtension && request.lpstrDefExt != nullptr && *request.lpstrDefExt != 0)
        name += std::string(".") + request.lpstrDefExt;
    std::string title = Title(run);
    if (run.save && (request.Flags & OFN_OVERWRITEPROMPT) && Exists(name)) {
        std::string question = name + " already exists.\nDo you want to replace it?";
        if (MessageBox(dialog, question.c_str(), title.c_str(), MB_YESNO | MB_ICONEXCLAMATION) !=
            IDYES)
            return;
    }
    if (!run.save && (request.Flags & OFN_FILEMUSTEXIST) && !Exists(name)) {
        std::string missing =
            name + "\nFile not found.\nPlease verify the correct file name was given.";
        MessageBox(dialog, missing.c_str(), title.c_str(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    EndDialog(dialog, HandOver(run, name) ? IDOK : IDABORT);
}

void Initialize(FileDialogRun& run) {
    HWND dialog = run.dialog;
    OPENFILENAME& request = *run.request;
    SetWindowText(dialog, Title(run).c_str());
    for (const auto& filter : run.filters)
        Send(dialog, kFileTypes, CB_ADDSTRING, 0, filter.first);
    std::size_t index = request.nFilterIndex > 0 && request.nFilterIndex <= run.filters.size()
                            ? request.nFilterIndex - 1
                            : 0;
    SendDlgItemMessage(dialog, kFileTypes, CB_SETCURSEL, index, 0);
    run.patterns = index < run.filters.size() ? run.filters[index].second : "*.*";
    std::string file = request.lpstrFile != nullptr ? request.lpstrFile : "";
    std::string directory = request.lpstrInitialDir != nullptr && *request.lpstrInitialDir != 0
                                ? request.lpstrInitialDir
                                : CurrentDirectory();
    std::size_t slash = file.find_last_of('\\');
    if (slash != std::string::npos) {
        directory = Resolve(directory, file.substr(0, slash + 1));
        file = file.substr(slash + 1);
    }
    directory = Resolve(directory, ".");
    if (!IsDirectory(directory))
        directory = Resolve(CurrentDirectory(), ".");
    run.directory = directory;
    FillDrives(run);
    ChangeDirectory(run, directory);
    SetDlgItemText(dialog, kFileName, file.empty() ? run.patterns.c_str() : file.c_str());
}

FileDialogRun* RunOf(HWND dialog) {
    auto found = Dialogs().running.find(dialog);
    return found != Dialogs().running.end() ? found->second : nullptr;
}

void OnCommand(FileDialogRun& run, WPARAM wParam) {
    HWND dialog = run.dialog;
    int id = LOWORD(wParam);
    WORD code = HIWORD(wParam);
    switch (id) {
    case kFileList:
        if (code == LBN_SELCHANGE) {
            LRESULT row = SendDlgItemMessage(dialog, kFileList, LB_GETCURSEL, 0, 0);
            if (row != LB_ERR) {
                char name[512];
                SendDlgItemMessage(dialog, kFileList, LB_GETTEXT, static_cast<WPARAM>(row),
                                   reinterpret_cast<LPARAM>(name));
                SetDlgItemText(dialog, kFileName, name);
            }
        } else if (code == LBN_DBLCLK) {
            Accept(run);
        }
        break;
    case kDirectoryList:
        if (code == LBN_DBLCLK) {
            LRESULT row = SendDlgItemMessage(dialog, kDirectoryList, LB_GETCURSEL, 0, 0);
            if (row != LB_ERR && static_cast<std::size_t>(row) < run.directories.size())
                ChangeDirectory(run, run.directories[static_cast<std::size_t>(row)]);
        }
        break;
    case kFileTypes:
        if (code == CBN_SELCHANGE) {
            LRESULT type = SendDlgItemMessage(dialog, kFileTypes, CB_GETCURSEL, 0, 0);
            if (type != CB_ERR && static_cast<std::size_t>(type) < run.filters.size()) {
                run.patterns = run.filters[static_cast<std::size_t>(type)].second;
                if (HasWildcard(FieldText(dialog)))
                    SetDlgItemText(dialog, kFileName, run.patterns.c_str());
                FillFiles(run);
            }
        }
        break;
    case kDrives:
        if (code == CBN_SELCHANGE) {
            char drive[8];
            GetDlgItemText(dialog, kDrives, drive, sizeof drive);
            std::string root = std::string(drive) + "\\";
            if (IsDirectory(root))
                ChangeDirectory(run, root);
        }
        break;
    case IDOK:
        Accept(run);
        break;
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        break;
    default:
        break;
    }
}

LONG_PTR FileDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* run = reinterpret_cast<FileDialogRun*>(lParam);
        run->dialog = dialog;
        Dialogs().running[dialog] = run;
        Initialize(*run);
        OPENFILENAME& request = *run->request;
        if ((request.Flags & OFN_ENABLEHOOK) && request.lpfnHook != nullptr)
            return static_cast<LONG_PTR>(
                request.lpfnHook(dialog, message, wParam, reinterpret_cast<LPARAM>(&request)));
        return TRUE;
    }
    FileDialogRun* run = RunOf(dialog);
    if (run == nullptr)
        return FALSE;
    OPENFILENAME& request = *run->request;
    if ((request.Flags & OFN_ENABLEHOOK) && request.lpfnHook != nullptr &&
        request.lpfnHook(dialog, message, wParam, lParam) != 0)
        return TRUE;
    if ((run = RunOf(dialog)) == nullptr)
        return FALSE;
    if (message == WM_COMMAND)
        OnCommand(*run, wParam);
    if (message == WM_NCDESTROY)
        Dialogs().running.erase(dialog);
    return message == WM_COMMAND ? TRUE : FALSE;
}

BOOL RunFileDialog(OPENFILENAME* request, bool save) {
    SetCommonDialogError(0);
    if (request == nullptr) {
        SetCommonDialogError(CDERR_DIALOGFAILURE);
        return FALSE;
    }
    const ResourceDialog* dialogTemplate = &kDefaultTemplate;
    std::string name = save ? "save dialog" : "open dialog";
    if (request->Flags & OFN_ENABLETEMPLATE) {
        dialogTemplate = FindDialogTemplate(request->lpTemplateName);
        name = DescribeName(request->lpTemplateName);
        if (dialogTemplate == nullptr) {
            SetCommonDialogError(CDERR_FINDRESFAILURE);
            return FALSE;
        }
    }
    FileDialogRun run;
    run.request = request;
    run.save = save;
    run.filters = ParseFilters(request->lpstrFilter);
    LONG_PTR result = RunDialog(request->hInstance, *dialogTemplate, name, request->hwndOwner,
                                FileDialogProc, reinterpret_cast<LPARAM>(&run));
    for (auto it = Dialogs().running.begin(); it != Dialogs().running.end();) {
        if (it->second == &run)
            it = Dialogs().running.erase(it);
        else
            ++it;
    }
    if (result == -1)
        SetCommonDialogError(CDERR_DIALOGFAILURE);
    return result == IDOK ? TRUE : FALSE;
}

} // namespace

bool DirectoryListEntry(HWND list, int index, std::string* path) {
    const WindowRecord* record = Lookup(list);
    FileDialogRun* run = record != nullptr ? RunOf(record->parent) : nullptr;
    if (run == nullptr || record->id != kDirectoryList || index < 0 ||
        static_cast<std::size_t>(index) >= run->directories.size())
        return false;
    *path = run->directories[static_cast<std::size_t>(index)];
    if (path->size() > 1 && path->back() == '\\')
        path->pop_back();
    return true;
}

void SetCommonDialogError(DWORD error) {
    Dialogs().error = error;
}

} // namespace win::detail

namespace win {

BOOL GetOpenFileName(OPENFILENAME* request) {
    return detail::RunFileDialog(request, false);
}

BOOL GetSaveFileName(OPENFILENAME* request) {
    return detail::RunFileDialog(request, true);
}

DWORD CommDlgExtendedError() {
    return detail::Dialogs().error;
}

} // namespace win
