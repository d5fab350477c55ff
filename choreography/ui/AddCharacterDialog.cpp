/*
 * Runs the dialog that adds a figure to the scene, and reads the figure's file into a new Figure.
 * RunAddCharacterDialog puts a DialogRun on its stack and points the shared run at it, and the
 * dialog procedure and its helpers work on that while the dialog is open. A listed file, a new
 * name and a browsed file all end in Add, which calls AddFigureFromFile, keeps the figure in the
 * run and closes the dialog. AddFigureFromFile also works without the dialog: it links the figure
 * into the scene first, then loads its file or opens a character window, and takes the figure out
 * again if loading fails. Opening the dialog disables the other windows and opens the movie
 * device; its destruction undoes both.
 */
#include "choreography/ui/AddCharacterDialog.h"

#include "app/BusyCursor.h"
#include "app/Controls.h"
#include "app/DialogLibrary.h"
#include "app/FileDialogs.h"
#include "app/FilePreview.h"
#include "app/Help.h"
#include "app/MessageBoxes.h"
#include "app/ModalWindows.h"
#include "app/Panels.h"
#include "app/ProgramHandles.h"
#include "app/StringRequest.h"
#include "app/WindowHelp.h"
#include "base/Files.h"
#include "base/HostPath.h"
#include "base/Ini.h"
#include "base/StringTable.h"
#include "choreography/Choreography.h"
#include "choreography/FigureList.h"
#include "choreography/ui/DirectionWindow.h"
#include "figure/Figure.h"
#include "figure/FigureFile.h"
#include "figure/SegmentTree.h"
#include "figure/ui/CharacterWindow.h"
#include "render/ui/MoviePlayer.h"

#include "platform/Dialog.h"
#include "platform/Message.h"
#include "platform/Window.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::uint16_t kNewButton = 13000;
constexpr std::uint16_t kListLabel = 13001;
constexpr std::uint16_t kFileList = 13002;
constexpr std::uint16_t kBrowseButton = 13003;
constexpr std::uint16_t kShowPreviewButton = 13004;
constexpr std::uint16_t kHelpButton = 1038;
constexpr std::uint16_t kHelpContext = 12017;

constexpr std::uint16_t kFigureTool = 10774;
constexpr std::uint16_t kFileExistsPrompt = 27;
constexpr std::uint16_t kTroubleOpeningFigure = 133;
constexpr std::uint16_t kUntitledName = 144;
constexpr std::uint16_t kOpenFigureTitle = 145;
constexpr std::uint16_t kDialogCaption = 147;
constexpr std::uint16_t kListLabelText = 148;
constexpr std::uint16_t kFigureFilter = 366;
constexpr std::uint16_t kFigureDoesNotExist = 280;
constexpr std::uint16_t kNewFigureName = 520;
constexpr std::uint16_t kLowMemory = 3;

// The movie device's notification of a play that ended, and its code for one that finished.
constexpr win::UINT kMovieNotify = 0x3B9;
constexpr win::WPARAM kMovieFinished = 1;

// The bits a figure starts with when its file does not exist yet. A figure read from a file gets
// only kFigureRepose from AddFigureFromFile.
constexpr std::uint8_t kNewFigureBits =
    kFigureAttributesChanged | kFigureFileChanged | kFigureRepose;

// One run of the dialog: the files it lists, sorted by full path, and what it added.
struct DialogRun {
    DirectionWindow* window = nullptr;
    // Line n of the list box stands for files[n], so the vector must not be reordered once Start
    // has filled the list.
    std::vector<String> files;
    // The file in the preview pane, empty when there is none. It is kept here so that WM_DRAWITEM
    // and the preview switch need not ask the list again.
    String previewName;
    bool showPreview = true;
    // Stays null when the dialog is cancelled and also when the chosen file could not be read.
    Figure* added = nullptr;
};

// The run of the open dialog, a local variable of RunAddCharacterDialog, and so valid only until
// that function returns.
DialogRun* run = nullptr;

// The folder the listed figures lie in the folders of: the scene file's, or the folder the
// program started in while the scene has no file.
String SceneFolder() {
    const String& scene = GetChoreography()->FileName;
    if (scene.Length() > 0)
        return scene.DirectoryPart();
    return StoredCurrentDirectory();
}

// Puts a backslash between the parts unless the folder is empty or already ends in a backslash or
// a colon: "C:\scenes" and "bob" give "C:\scenes\bob", "C:" and "bob" give "C:bob", and an empty
// folder gives plain "bob".
String Joined(const String& folder, const char* name) {
    String path = folder;
    if (path.Length() > 0 && path.CharAt(path.Length() - 1) != '\\' &&
        path.CharAt(path.Length() - 1) != ':')
        path.Append("\\");
    path.Append(name);
    return path;
}

// Looks at the last dot only and ignores case: "bob.v2.FIG" passes, and "bob.figs" fails because
// the fourth character after the dot is not the end. The tests stop at the first mismatch, so a
// short ending such as "a.f" is not read past its terminator.
bool HasFigureExtension(const char* name) {
    const char* dot = std::strrchr(name, '.');
    return dot != nullptr && (dot[1] == 'f' || dot[1] == 'F') && (dot[2] == 'i' || dot[2] == 'I') &&
           (dot[3] == 'g' || dot[3] == 'G') && dot[4] == '\0';
}

// Every figure file in the folders right below the scene's folder.
std::vector<String> FigureFilesBesideScene() {
    std::vector<String> files;
    const String folder = SceneFolder();
    DirectoryIterator folders;
    // First and Next return 0 as long as they have found an entry.
    for (int more = folders.First(folder.CStr()); more == 0; more = folders.Next()) {
        const char* name = folders.Name();
        // The entry "." would bring in figures lying in the scene's folder itself, and ".." those
        // of the folder above it.
        if (!folders.IsDirectory() || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        const String subfolder = Joined(folder, name);
        // The inner search has an iterator of its own, so the outer one keeps its place among the
        // folders.
        DirectoryIterator entries;
        for (int found = entries.First(subfolder.CStr()); found == 0; found = entries.Next()) {
            if (!entries.IsDirectory() && HasFigureExtension(entries.Name()))
                files.push_back(Joined(subfolder, entries.Name()));
        }
    }
    std::sort(files.begin(), files.end(),
              [](const String& a, const String& b) { return String::Compare(a, b) < 0; });
    return files;
}

// Makes the file at this index the previewed one. The movie of the file before is stopped first,
// and an index outside the list, such as -1 for no selection, clears the preview.
void ShowPreviewOf(win::HWND dialog, int index) {
    StopPreviewMovie();
    run->previewName = index >= 0 && index < static_cast<int>(run->files.size())
                           ? run->files[static_cast<std::size_t>(index)]
                           : String();
    DrawFilePreview(dialog, run->previewName, run->showPreview, kPreviewPane);
}

void Start(win::HWND dialog) {
    // WM_DESTROY enables the windows again, so the two calls must stay a pair.
    DisableAllWindows();
    CenterDialog(dialog);
    SetWindowTextString(dialog, ResString(kDialogCaption));
    SetControlText(dialog, kListLabel, ResString(kListLabelText).CStr());
    EnableControl(dialog, kNewButton, true);
    run->showPreview = CheckShowPreviewBox(dialog, kShowPreviewButton);
    run->files = FigureFilesBesideScene();
    // The list shows base names only, but its lines go in in the order of run->files, which is how
    // an index leads back to the full path.
    for (const String& file : run->files)
        ListAddString(dialog, kFileList, file.BaseName());
    // With no files there is no selection and previewName stays empty; New and Browse still work.
    if (!run->files.empty()) {
        ListSetSelection(dialog, kFileList, 0);
        ShowPreviewOf(dialog, 0);
    }
}

// The file is loaded while the dialog is still open. The dialog then ends with 1 even if loading
// failed; the caller learns of that from the null in run->added.
void Add(win::HWND dialog, const String& path) {
    run->added = AddFigureFromFile(run->window, path);
    win::EndDialog(dialog, 1);
}

void AddSelected(win::HWND dialog) {
    const int index = ListGetSelection(dialog, kFileList);
    if (index < 0 || index >= static_cast<int>(run->files.size()))
        return;
    Add(dialog, run->files[static_cast<std::size_t>(index)]);
}

// A new figure of the typed name, in a folder of its own beside the scene.
void AddNew(win::HWND dialog) {
    String name = ResString(kUntitledName);
    if (RequestString(kNewFigureName, &name) == 0 || name.Length() == 0)
        return;
    // A typed extension is dropped before the path is built, so "bob" and "bob.fig" both lead to
    // the file bob.fig in a folder bob below the scene's folder.
    name.StripExtension();
    String path = Joined(Joined(SceneFolder(), name.CStr()), name.CStr());
    path.Append(".fig");
    if (FileExists(path.CStr())) {
        // OK takes the figure file as it stands.
        if (MessageBoxById(kProductCaption, kFileExistsPrompt, kBoxOkCancel) != kAnswerYes)
            return;
    } else {
        // Only the way to the file is prepared here. AddFigureFromFile then finds no file and
        // starts an empty figure.
        MakePathDirectories(path.CStr());
    }
    Add(dialog, path);
}

void Browse(win::HWND dialog) {
    String name;
    const std::int16_t chosen =
        PromptOpenFileName(dialog, kOpenFigureTitle, kFigureFilter, &name, "fig", "FIG");
    // The file dialog's own preview closed the movie device.
    OpenMoviePlayer();
    if (chosen == 0)
        return;
    // AddFigureFromFile would take a missing file for a new figure, so a name that was typed but
    // does not exist is turned away here.
    if (!FileExists(name.CStr())) {
        MessageBoxById(kProductCaption, kFigureDoesNotExist, kBoxInformation);
        return;
    }
    Add(dialog, name);
}

win::LONG_PTR Command(win::HWND dialog, const WinMessage& message) {
    switch (win::LOWORD(static_cast<std::uintptr_t>(message.wParam))) {
    case win::IDOK:
        AddSelected(dialog);
        return 1;
    case win::IDCANCEL:
        win::EndDialog(dialog, 0);
        return 1;
    case kFileList:
        if (message.IsDoubleClick())
            AddSelected(dialog);
        else if (message.IsSelChange())
            ShowPreviewOf(dialog, ListGetSelection(dialog, kFileList));
        return 1;
    case kNewButton:
        AddNew(dialog);
        return 1;
    case kBrowseButton:
        Browse(dialog);
        return 1;
    case kShowPreviewButton:
        // The flag is passed by address because the switch changes it; WM_DRAWITEM reads the same
        // flag.
        ToggleShowPreview(dialog, &run->showPreview, run->previewName, kPreviewPane);
        return 1;
    case kHelpButton:
        ShowDialogHelp(kHelpContext);
        return 1;
    default:
        return 0;
    }
}

// Takes a figure out of the scene's list without freeing it. The loop walks the links and not the
// figures, so the head needs no case of its own: for A, B, C and the figure B, it stops at A's
// nextFigure and sets it to C. A figure that is not in the list leaves the list as it was.
void Unlink(Figure* figure) {
    Figure** link = &GetChoreography()->Figures;
    while (*link != nullptr && *link != figure)
        link = &(*link)->nextFigure;
    if (*link == figure)
        *link = figure->nextFigure;
    figure->nextFigure = nullptr;
}

} // namespace

// The dialog's result is not used; the figure stored in the run is the answer. The previous value
// of run is kept and put back, so a run started inside another does not lose the outer one.
Figure* RunAddCharacterDialog(DirectionWindow* window) {
    DialogRun thisRun;
    thisRun.window = window;
    DialogRun* outer = run;
    run = &thisRun;
    RunDialog(FrameWindow(), AddCharacterDialog, "DlgAdd");
    run = outer;
    return thisRun.added;
}

win::LONG_PTR AddCharacterDialog(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                                 win::LPARAM lParam) {
    // Everything below reads the run, so without one the message is left to the default handling.
    if (run == nullptr)
        return 0;
    WinMessage packed{dialog, message, wParam, lParam};
    switch (message) {
    case win::WM_INITDIALOG:
        OpenMoviePlayer();
        Start(dialog);
        return 1;
    case kMovieNotify:
        // A preview movie that played to its end plays again from its start.
        if (wParam == kMovieFinished)
            PlayMovie(0, false);
        return 1;
    case win::WM_COMMAND:
        return Command(dialog, packed);
    case win::WM_DRAWITEM:
        return DrawPreviewItem(reinterpret_cast<const win::DRAWITEMSTRUCT*>(lParam),
                               run->showPreview, run->previewName);
    case win::WM_CLOSE:
        win::EndDialog(dialog, 0);
        return 1;
    // Every way of closing the dialog comes through here. The movie is stopped before its device
    // is closed, and the windows Start disabled are enabled again.
    case win::WM_DESTROY:
        StopPreviewMovie();
        MciCloseAviDevice();
        EnableAllWindows();
        return 0;
    default:
        return 0;
    }
}

Figure* AddFigureFromFile(DirectionWindow* window, const String& path) {
    auto* figure = new Figure;
    if (figure == nullptr) {
        MessageBoxById(kProductCaption, kLowMemory, kBoxExclamation);
        return nullptr;
    }
    SnoozeCursor();
    // Whatever extension the path had is replaced: "bob.txt" becomes "bob.fig".
    figure->fileName = path.WithoutExtension();
    figure->fileName.Append(".fig");
    // A figure added on its own is its own top figure.
    figure->topFigure = figure;
    // The figure is in the scene's list before its file is read, so the failing branch has to take
    // it out again.
    AppendFigure(&GetChoreography()->Figures, figure);
    const bool exists = FileExists(figure->fileName.CStr());
    if (exists) {
        if (!LoadFigureFile(figure->fileName, &figure->root)) {
            // Nothing of a file that cannot be read joins the scene.
            WakeUpCursor();
            // This must come before the delete, or the scene's list would keep a pointer to freed
            // memory. The tree is freed even though reading failed, as part of it may have been
            // built already.
            Unlink(figure);
            FreeSegmentTree(&figure->root);
            delete figure;
            MessageBoxById(kProductCaption, kTroubleOpeningFigure, kBoxInformation);
            return nullptr;
        }
        FinishFigureLoad(figure);
        // Comes after the file is read, since it works from the root segment that reading filled
        // in.
        LoadSubFigures(figure, &figure->firstSubFigure, figure->root);
    } else {
        figure->changeBits |= kNewFigureBits;
        if (const win::HWND tools = ToolsPanelWindow();
            tools != nullptr && GetControl(tools, kFigureTool) != nullptr)
            UncheckButton(tools, kFigureTool);
        // The busy cursor is lifted while the character window opens and put back after it, so
        // that the WakeUpCursor shared by both branches still has its SnoozeCursor.
        WakeUpCursor();
        OpenCharacterWindow(figure, CurrentFrame);
        SnoozeCursor();
    }
    // A new figure has this bit already through kNewFigureBits; the line is needed for one that
    // was loaded.
    figure->changeBits |= kFigureRepose;
    EnsureFigureChannelSets(figure);
    WakeUpCursor();
    // The window may be null, and then no window is marked as modified.
    if (window != nullptr)
        window->SetModified(true);
    return figure;
}
