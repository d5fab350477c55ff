/*
 * Runs the system's Open and Save dialogs with the program's own template, and handles the added
 * controls through a hook. The prompts prepare a name and call RunFileDialog, which fills one
 * shared record and its buffers. While the dialog is up, FileDialogHook passes its messages to the
 * handlers, which keep the last selection, the preview's name and the preview switch in file-level
 * variables. On OK the chosen path goes back to the prompt, which completes it and remembers it.
 * Because that state is shared, only one dialog can run at a time.
 */
#include "app/FileDialogs.h"

#include "app/Controls.h"
#include "app/DialogLibrary.h"
#include "app/FilePreview.h"
#include "app/ModalWindows.h"
#include "app/ProgramHandles.h"
#include "base/CLocale.h"
#include "base/ErrorLog.h"
#include "base/Files.h"
#include "base/HostPath.h"
#include "base/Ini.h"
#include "base/Projects.h"
#include "base/StringTable.h"
#include "platform/CommonDialogs.h"
#include "platform/Controls.h"
#include "platform/Dialog.h"
#include "platform/Message.h"
#include "platform/Program.h"
#include "platform/Window.h"
#include "render/ui/MoviePlayer.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

constexpr std::uint16_t kOpenTemplate = 1536;
constexpr std::uint16_t kOpenOkText = 10;
constexpr int kFilterSize = 512;
// Also the size for texts read from the dialog's controls: 255 characters and the NUL.
constexpr int kFileBufferSize = 256;
constexpr win::DWORD kOpenFileRecordSize = 76;

constexpr std::uint16_t kFileNameField = 1152;
constexpr std::uint16_t kFileList = 1120;
constexpr std::uint16_t kDirectoryList = 1121;
constexpr std::uint16_t kDirectoryText = 1088;
constexpr std::uint16_t kFileTypes = 1136;
constexpr std::uint16_t kDrives = 1137;
constexpr std::uint16_t kProjectList = 206;
constexpr std::uint16_t kModify = 208;
constexpr std::uint16_t kShowPreviewBox = 212;
constexpr std::uint16_t kInvalidProjectTitle = 547;

// The multimedia notification of a finished play.
constexpr win::UINT kMovieNotify = 0x03B9;
constexpr win::WPARAM kMovieNotifySuccessful = 1;

// What the user selected last, for Modify.
enum SelectionMode : std::int16_t {
    kSelectedNothing = 0,
    kSelectedProject = 1,
    kSelectedDirectory = 2,
    kSelectedFile = 3,
};

// The system's record, set up on the first call; the filter and the file name it points at.
win::OPENFILENAME openFile{};
// Set after the first call. The fields that stay the same are filled once, the others by
// RunFileDialog on each run.
bool openFileReady = false;
// One byte larger than the size LoadFilter passes on, so a zero still follows the text's own NUL.
// That empty string ends the filter list.
char filterBuffer[kFilterSize + 2] = {};
char fileBuffer[kFileBufferSize] = {};

// Built before the dialog exists and put on its OK button by OnInitDialog.
String okText;
// Outlives the call that sets it, since openFile points at its text and at dialogTitle's while the
// dialog runs. It is also where OnProjectList falls back to when a project has no usable
// directory.
String initialDirectory;
String dialogTitle;
// Set at WM_INITDIALOG and null again after WM_DESTROY.
win::HWND runningDialog = nullptr;

bool showPreview = false;
String previewName;
// The name from the last change in the file or projects list. OnModify uses it for projects only
// and reads files and directories from their lists again.
String modifyTarget;
std::int16_t selectionMode = kSelectedNothing;

// Changes ASCII letters only, so the result does not depend on the locale.
std::string Lower(std::string text) {
    for (char& c : text)
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return text;
}

// The filter's parts: description, patterns, description, patterns ...
const char* FilterPart(int index) {
    const char* part = filterBuffer;
    for (int i = 0; i < index; ++i) {
        // An empty part marks the end of the list, so an index past it gives null instead of
        // walking on through the buffer.
        if (*part == 0)
            return nullptr;
        part += std::strlen(part) + 1;
    }
    return *part != 0 ? part : nullptr;
}

// The file type (from 1) whose patterns list "*." and the extension; 1 when none does.
win::DWORD FilterIndexOf(const char* extension) {
    if (extension == nullptr || *extension == 0)
        return 1;
    // Only the wanted extension is lowered, so the patterns in the filter text must be in lower
    // case to match. The search is for a substring: "tg" would also find "*.tga".
    const std::string wanted = "*." + Lower(extension);
    for (int type = 0;; ++type) {
        // Patterns are the odd parts: type 0 here reads part 1, type 1 reads part 3. The result
        // counts from 1, as nFilterIndex does.
        const char* patterns = FilterPart(type * 2 + 1);
        if (patterns == nullptr)
            return 1;
        if (std::string(patterns).find(wanted) != std::string::npos)
            return static_cast<win::DWORD>(type + 1);
    }
}

// The extension the type's first pattern names; empty for a type of every file.
std::string ExtensionOfType(win::DWORD type) {
    // Types count from 1, so type 1 reads part 1 and type 2 reads part 3. Type 0 has no part and
    // gives an empty extension.
    const char* patterns = type > 0 ? FilterPart(static_cast<int>(type) * 2 - 1) : nullptr;
    if (patterns == nullptr)
        return {};
    const std::string text = patterns;
    const std::size_t start = text.find("*.");
    if (start == std::string::npos)
        return {};
    // In "*.tga;*.pcx" the start is 0 and the ';' is at 5, so three characters from position 2
    // give "tga". Without a ';' the count stays huge and substr takes the rest of the text.
    std::string extension = text.substr(start + 2, text.find(';', start) - start - 2);
    // A pattern such as "*.*" leaves "*", which is no extension to give a file.
    if (extension.find_first_of("*?") != std::string::npos)
        return {};
    return Lower(extension);
}

// Turns the filter text into the NUL-separated list the system expects. The text's last character
// is its separator, whatever it is: "Targa|*.tga|" becomes two strings, "Targa" and "*.tga". The
// text must therefore end with the separator.
void LoadFilter(std::uint16_t filterId) {
    std::memset(filterBuffer, 0, sizeof filterBuffer);
    LoadResBuffer(filterId, filterBuffer, kFilterSize + 1);
    const std::size_t length = std::strlen(filterBuffer);
    // An empty text has no last character, and length - 1 would wrap around.
    if (length == 0)
        return;
    const char separator = filterBuffer[length - 1];
    for (std::size_t i = 0; i < length; ++i) {
        if (filterBuffer[i] == separator)
            filterBuffer[i] = 0;
    }
}

void SetUpOpenFileRecord() {
    openFile = {};
    openFile.lStructSize = kOpenFileRecordSize;
    openFile.hInstance = AppInstance();
    openFile.lpstrCustomFilter = nullptr;
    openFile.lpstrFile = fileBuffer;
    openFile.nMaxFile = kFileBufferSize;
    // With a hook and a template but no OFN_EXPLORER the system shows its old-style dialog, whose
    // file and directory list boxes the handlers below depend on.
    openFile.Flags = win::OFN_HIDEREADONLY | win::OFN_ENABLEHOOK | win::OFN_ENABLETEMPLATE;
    openFile.lpfnHook = FileDialogHook;
    openFile.lpTemplateName = win::MAKEINTRESOURCE(kOpenTemplate);
    openFileReady = true;
}

// Clears the whole buffer and copies at most 255 characters, so the text stays terminated even
// when it is cut. Null gives an empty name, which covers a path without a file name.
void CopyToFileBuffer(const char* text) {
    std::memset(fileBuffer, 0, sizeof fileBuffer);
    if (text != nullptr)
        std::strncpy(fileBuffer, text, sizeof fileBuffer - 1);
}

// The selection of a list as the system gives it: a directory with its '\', a name
// without an extension with a period after it.
String ListSelection(win::HWND dialog, std::uint16_t list) {
    char selected[kFileBufferSize] = {};
    win::DlgDirSelectEx(dialog, selected, sizeof selected, list);
    return String(selected);
}

// Takes off the mark ListSelection may leave: "walls\" becomes "walls" and "notes." becomes
// "notes". At most one character goes, and a text without the mark comes back unchanged.
String WithoutLastChar(const String& text, char last) {
    const int length = text.Length();
    if (length > 0 && text.CharAt(length - 1) == last)
        return text.Left(length - 1);
    return text;
}

String FieldText(win::HWND dialog) {
    char text[kFileBufferSize] = {};
    GetEditBoxText(dialog, kFileNameField, text, sizeof text);
    return String(text);
}

void RedrawPreview(win::HWND dialog) {
    DrawFilePreview(dialog, previewName, showPreview, kPreviewPane);
}

void ClearPreview(win::HWND dialog) {
    previewName = String("");
    RedrawPreview(dialog);
}

// The directory the dialog lists, in which the file list's names lie.
String ShownDirectory(win::HWND dialog) {
    char shown[kFileBufferSize] = {};
    win::GetDlgItemText(dialog, kDirectoryText, shown, sizeof shown);
    String directory(shown);
    // A root shown as "C:\" comes out as "C:", without the final '\' just like other directories.
    return WithoutLastChar(directory, '\\');
}

// Names the Modify command is given are the lists' own: relative to the directory the
// dialog shows, which is where creating, renaming and deleting happen.
class InShownDirectory {
public:
    explicit InShownDirectory(win::HWND dialog) {
        // With a null buffer getcwd allocates one itself, which must be freed here.
        char* current = getcwd(nullptr, 0);
        if (current != nullptr) {
            previous = current;
            std::free(current);
        }
        const std::string host = HostPath(ShownDirectory(dialog).CStr());
        // The directory is changed only when the way back is known. The working directory belongs
        // to the whole process, so the destructor must restore it, and it does so only if this
        // change succeeded.
        entered = !previous.empty() && !host.empty() && chdir(host.c_str()) == 0;
    }
    ~InShownDirectory() {
        if (entered && chdir(previous.c_str()) != 0)
            DebugTrace(String("Cannot return to the working directory\n"));
    }
    // A copy would restore the directory a second time, perhaps after other code had changed it.
    InShownDirectory(const InShownDirectory&) = delete;
    InShownDirectory& operator=(const InShownDirectory&) = delete;

private:
    std::string previous;
    bool entered = false;
};

void OnInitDialog(win::HWND dialog) {
    runningDialog = dialog;
    previewName = String("");
    showPreview = ReadIniSwitch("GLOBAL", "ShowPreviewFiles", true);
    if (showPreview)
        CheckButton(dialog, kShowPreviewBox);
    // Balanced by EnableAllWindows at WM_DESTROY.
    DisableAllWindows();
    CenterDialog(dialog);
    SetControlText(dialog, win::IDOK, okText.CStr());
    // Modify has nothing to act on until one of the lists sends a notification.
    EnableControl(dialog, kModify, false);
    FillProjectListBox(dialog);
    SelectAllEditText(dialog, kFileNameField);
    FocusControl(dialog, kFileNameField);
    selectionMode = kSelectedNothing;
    OpenMoviePlayer();
}

void OnFileList(win::HWND dialog, win::WORD code) {
    // Set before the code is checked, so a notification without a new selection, such as a gained
    // focus, also points Modify at this list.
    selectionMode = kSelectedFile;
    EnableControl(dialog, kModify, true);
    if (code != win::LBN_SELCHANGE)
        return;
    modifyTarget = ListSelection(dialog, kFileList);
    // The list gives bare names, so the preview's path is built from the directory the dialog
    // shows.
    previewName = ShownDirectory(dialog);
    AppendPathString(&previewName, modifyTarget);
    // DrawFilePreview returns at once while a movie plays, so the movie must stop before the new
    // name can be drawn.
    StopMovieIfPlaying();
    RedrawPreview(dialog);
}

// The preview of a directory D is that of D\D, the file D\D.pre.
void OnDirectoryList(win::HWND dialog, win::WORD code) {
    selectionMode = kSelectedDirectory;
    EnableControl(dialog, kModify, true);
    if (code != win::LBN_SELCHANGE)
        return;
    const String directory = WithoutLastChar(ListSelection(dialog, kDirectoryList), '\\');
    previewName = directory;
    // For "walls" this gives "walls\walls", and DrawFilePreview then looks for that name with
    // ".pre".
    AppendPathPart(&previewName, directory.FindFileName());
    StopMovieIfPlaying();
    RedrawPreview(dialog);
}

// The field takes the extension of the chosen type, the three characters after the first
// '(' of its description.
void OnFileType(win::HWND dialog, win::WORD code) {
    if (code != win::CBN_SELCHANGE)
        return;
    char description[kFileBufferSize] = {};
    ComboGetSelectedTextBuffer(dialog, kFileTypes, description, sizeof description);
    const char* open = std::strchr(description, '(');
    // Three characters must follow the '(' for the copy below to stay inside the text. "Targa
    // (TGA)" gives "TGA", while a bracket starting with "*.tga" would give "*.t", so descriptions
    // must begin it with the bare extension.
    if (open != nullptr && std::strlen(open + 1) >= 3) {
        String field = FieldText(dialog);
        const char* fileName = field.FindFileName();
        // Only a period in the file name itself counts; one in a directory's name must not make
        // StripExtension cut the path. "wall.pcx" becomes "wall" here and "wall.TGA" below.
        if (fileName != nullptr && std::strchr(fileName, '.') != nullptr)
            field.StripExtension();
        field.Append(".");
        field.Append(String(std::string(open + 1, 3).c_str()));
        SetEditBoxText(dialog, kFileNameField, field);
    }
    ClearPreview(dialog);
}

void OnShowPreview(win::HWND dialog) {
    ToggleShowPreview(dialog, &showPreview, previewName, kPreviewPane);
}

void OnProjectList(win::HWND dialog, win::WORD code) {
    selectionMode = kSelectedProject;
    EnableControl(dialog, kModify, true);
    if (code == win::LBN_SELCHANGE) {
        modifyTarget = WithoutLastChar(ListSelection(dialog, kProjectList), '.');
        String directory;
        ResolveProjectPath(modifyTarget, &directory);
        // With the project's directory in the field, OK takes the dialog there.
        SetEditBoxText(dialog, kFileNameField, directory);
    } else if (code == win::LBN_DBLCLK) {
        // The change of selection has put the project's directory in the field. If it does not
        // exist, SelectProjectDirectory may supply another, starting from the listed project's
        // directory or from an empty one. If that fails, the dialog goes back to the directory it
        // opened with.
        if (!DirectoryExists(FieldText(dialog))) {
            String project = modifyTarget;
            const Project* listed = FindProject(modifyTarget);
            String directory = listed != nullptr ? listed->directory : String("");
            if (!SelectProjectDirectory(kInvalidProjectTitle, &project, &directory))
                directory = initialDirectory;
            SetEditBoxText(dialog, kFileNameField, directory);
        }
        PostOk(dialog);
    }
    // Runs for each notification of this list, since a project has no preview.
    ClearPreview(dialog);
}

// Each kind of selection refreshes what it changed, then OK takes the dialog there.
void OnModify(win::HWND dialog) {
    // A movie still playing would make the redraw at the end return without drawing.
    StopMovieIfPlaying();
    // Lasts to the end of the method, so the redraw also finds relative names in the shown
    // directory. The former working directory is back on return.
    InShownDirectory shown(dialog);
    if (selectionMode == kSelectedProject) {
        // ModifyProjectOrFile works on a copy, which replaces modifyTarget only when it returns 1.
        String target = modifyTarget;
        if (ModifyProjectOrFile(kModifyProject, &target) == 1) {
            FillProjectListBox(dialog);
            modifyTarget = target;
            // An empty name has no directory to resolve, so the field keeps its text and OK acts
            // on that.
            if (target.Length() > 0) {
                String directory;
                ResolveProjectPath(target, &directory);
                SetEditBoxText(dialog, kFileNameField, directory);
            }
            PostOk(dialog);
        }
    } else if (selectionMode == kSelectedDirectory || selectionMode == kSelectedFile) {
        const bool directory = selectionMode == kSelectedDirectory;
        // The list is read again because OnDirectoryList does not store its selection in
        // modifyTarget.
        String target = WithoutLastChar(
            ListSelection(dialog, directory ? kDirectoryList : kFileList), directory ? '\\' : '.');
        if (ModifyProjectOrFile(directory ? kModifyDirectory : kModifyFile, &target) == 1) {
            // "." stands for the directory already shown, so the posted OK makes the dialog list
            // it afresh.
            SetControlText(dialog, kFileNameField, ".");
            PostOk(dialog);
        }
    }
    RedrawPreview(dialog);
}

// A project name typed into the field takes the dialog to the project's directory.
void OnOk(win::HWND dialog) {
    const String typed = FieldText(dialog);
    const int length = typed.Length();
    // More than two characters are needed so that a drive such as "C:" is left to the system,
    // while "ab:" is taken as a project.
    if (length > 2 && typed.CharAt(length - 1) == ':') {
        String directory;
        if (ResolveProjectPath(typed, &directory) == 2)
            FillProjectListBox(dialog);
        // The hook sees the command before the dialog does and returns 0, so the system then acts
        // on the text written here.
        SetEditBoxText(dialog, kFileNameField, directory);
    }
    StopMovieIfPlaying();
}

void OnCommand(win::HWND dialog, win::WPARAM wParam) {
    const auto id = static_cast<std::uint16_t>(win::LOWORD(wParam));
    const auto code = static_cast<win::WORD>(win::HIWORD(wParam));
    switch (id) {
    case kFileList:
        OnFileList(dialog, code);
        break;
    case kDirectoryList:
        OnDirectoryList(dialog, code);
        break;
    case kFileTypes:
        OnFileType(dialog, code);
        break;
    case kDrives:
        ClearPreview(dialog);
        break;
    // Entering the field drops the picture, which belonged to a list's selection and not to what
    // is typed.
    case kFileNameField:
        if (code == win::EN_SETFOCUS)
            ClearPreview(dialog);
        break;
    case kShowPreviewBox:
        if (code == win::BN_CLICKED)
            OnShowPreview(dialog);
        break;
    case kProjectList:
        OnProjectList(dialog, code);
        break;
    case kModify:
        if (code == win::BN_CLICKED)
            OnModify(dialog);
        break;
    case win::IDOK:
        OnOk(dialog);
        break;
    case win::IDCANCEL:
        StopMovieIfPlaying();
        break;
    default:
        break;
    }
}

} // namespace

// Called by the system for the dialog's messages before its own handling. A result of 0 lets that
// handling go on, so the commands handled here still reach the dialog.
win::UINT_PTR FileDialogHook(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                             win::LPARAM lParam) {
    switch (message) {
    case win::WM_INITDIALOG:
        OnInitDialog(dialog);
        // The focus is in the file-name field already.
        return win::FALSE;
    case win::WM_COMMAND:
        OnCommand(dialog, wParam);
        return 0;
    case kMovieNotify:
        // A play that ran to its end starts again, so the preview loops. Other notifications, such
        // as that of an aborted play, do not restart it.
        if (IsMoviePlaying() && wParam == kMovieNotifySuccessful)
            PlayMovie(0, false);
        return 0;
    case win::WM_DRAWITEM:
        // Nonzero tells the system the item is drawn. For controls other than the pane the result
        // is 0, and the drawing is left to the system.
        return static_cast<win::UINT_PTR>(DrawPreviewItem(
            reinterpret_cast<const win::DRAWITEMSTRUCT*>(lParam), showPreview, previewName));
    case win::WM_DESTROY:
        // Undoes what OnInitDialog set up, however the dialog was closed. The movie stops before
        // its device is closed.
        StopMovieIfPlaying();
        MciCloseAviDevice();
        EnableAllWindows();
        if (runningDialog == dialog)
            runningDialog = nullptr;
        return 0;
    default:
        return 0;
    }
}

std::int16_t RunFileDialog(win::HWND owner, std::uint16_t titleId, std::uint16_t okTextId,
                           std::uint16_t filterId, String* name, char* extension, bool save) {
    ClearMouseState();
    // Stays disabled until the end of the method. A return added in between would leave the owner
    // unable to take input.
    win::EnableWindow(owner, win::FALSE);

    LoadResString(titleId, &dialogTitle);
    okText = String("");
    String loaded;
    LoadResString(okTextId, &loaded);
    // "Save" becomes "&Save", while "Convert" gets no '&'.
    if (loaded.Length() == 0 || loaded.CharAt(0) != 'C')
        okText.Append("&");
    okText.Append(loaded);

    // Must come before FilterIndexOf, which searches the buffer filled here.
    LoadFilter(filterId);
    const win::DWORD filterIndex = FilterIndexOf(extension);

    if (!openFileReady) {
        SetUpOpenFileRecord();
        if (GetProjectList() == nullptr)
            LoadProjectList();
    }
    // The owner is this call's, whatever owned the dialog before.
    openFile.hwndOwner = owner;
    openFile.lpstrFilter = filterBuffer;
    openFile.nFilterIndex = filterIndex;
    openFile.lpstrTitle = dialogTitle.CStr();

    String resolved;
    ResolveProjectPath(name->CStr() != nullptr ? *name : String(""), &resolved);
    // The field starts with the bare file name, and the directory goes in separately as the
    // initial one.
    CopyToFileBuffer(resolved.FindFileName());
    initialDirectory = resolved.DirectoryPart();
    openFile.lpstrInitialDir = initialDirectory.CStr();

    win::BOOL chosen = win::FALSE;
    if (save) {
        openFile.Flags |= win::OFN_OVERWRITEPROMPT;
        chosen = win::GetSaveFileName(&openFile);
    } else {
        chosen = win::GetOpenFileName(&openFile);
    }
    if (!chosen) {
        // A plain Cancel comes here too; the system's error code is then 0.
        DebugTrace(CLocaleString("ERR = %ld\n", static_cast<long>(win::CommDlgExtendedError())));
    } else {
        // The system leaves the type the user picked in nFilterIndex. The caller's buffer must
        // hold kFileExtensionBufferSize bytes: at most 7 characters are copied and the last byte
        // is set, since strncpy adds no NUL to a text that fills its limit.
        if (save && extension != nullptr) {
            const std::string chosenExtension = ExtensionOfType(openFile.nFilterIndex);
            if (!chosenExtension.empty()) {
                std::strncpy(extension, chosenExtension.c_str(), kFileExtensionBufferSize - 1);
                extension[kFileExtensionBufferSize - 1] = 0;
            }
        }
        *name = String(fileBuffer);
        name->ToLower();
    }
    // Enabled before it gets the focus, which a disabled window cannot take.
    win::EnableWindow(owner, win::TRUE);
    win::SetFocus(owner);
    return chosen ? 1 : 0;
}

void FillProjectListBox(win::HWND dialog) {
    // Emptied first, since the list is filled again while the dialog runs and would otherwise show
    // names twice.
    ListReset(dialog, kProjectList);
    for (const Project* project = GetProjectList(); project != nullptr; project = project->next)
        ListAddString(dialog, kProjectList, project->name);
}

void ResetFileNameField() {
    if (runningDialog != nullptr)
        SetControlText(runningDialog, kFileNameField, ".");
}

win::HWND RunningFileDialog() {
    return runningDialog;
}

std::int16_t PromptOpenFileName(win::HWND owner, std::uint16_t titleId, std::uint16_t filterId,
                                String* name, const char* extension, const char* type) {
    // With a type, the name passed in is replaced by the remembered one. After Cancel *name keeps
    // that value, or the single space put in for an empty name.
    if (type != nullptr) {
        String remembered("");
        if (extension != nullptr && *extension != 0) {
            remembered = String("*.");
            remembered.Append(extension);
        }
        *name = ReadLastFileName(type, remembered);
    }
    if (name->Length() == 0)
        *name = String(" ");
    // RunFileDialog takes a writable buffer, so the constant extension is copied, cut to 7
    // characters if longer. An Open writes nothing back to it.
    char wanted[kFileExtensionBufferSize] = {};
    if (extension != nullptr)
        std::strncpy(wanted, extension, sizeof wanted - 1);
    if (!RunFileDialog(owner, titleId, kOpenOkText, filterId, name, wanted, false))
        return 0;
    if (type != nullptr)
        WriteLastFileName(type, *name);
    return 1;
}

std::int16_t PromptOpenFileNameFromFrame(std::uint16_t titleId, std::uint16_t filterId,
                                         String* name, const char* extension, const char* type) {
    return PromptOpenFileName(FrameWindow(), titleId, filterId, name, extension, type);
}

std::int16_t PromptSaveFileName(std::uint16_t titleId, std::uint16_t filterId, String* name,
                                char* extension, const char* type, std::uint16_t okTextId) {
    if (name->Length() == 0)
        *name = String(" ");
    if (!RunFileDialog(FrameWindow(), titleId, okTextId, filterId, name, extension, true))
        return 0;
    const char* fileName = name->FindFileName();
    // The period is looked for in the file name only, so "c:\v1.2\wall" with "tga" still becomes
    // "c:\v1.2\wall.tga". The buffer may by now hold the extension of the type chosen in the
    // dialog.
    if (fileName != nullptr && std::strchr(fileName, '.') == nullptr && extension != nullptr &&
        *extension != 0) {
        name->Append(".");
        name->Append(extension);
    }
    // Comes before the name is remembered, so a path whose directories cannot be made is not
    // offered next time.
    if (!MakePathDirectories(name->CStr()))
        return 0;
    if (type != nullptr)
        WriteLastFileName(type, *name);
    return 1;
}
