/*
 * Moves a choreography between memory and disk: opening, saving, naming, importing and exporting
 * it, and turning direction windows into saved blocks or records and back. The scene is the one
 * record that GetChoreography returns, and the display flags, template images, output format and
 * current frame are globals shared with it. Loading and saving pass through a SceneWindows object,
 * which reopens or writes the program's windows as the file's window block is handled. A restored
 * direction window is registered first, then given its view, and only then created on screen; a
 * failed step unregisters it again.
 */
#include "choreography/ui/DirectionFiles.h"

#include "action/ui/MuscleWindow.h"
#include "action/ui/SkeletalWindow.h"
#include "action/ui/SpineWindow.h"
#include "app/BusyCursor.h"
#include "app/DocumentWindowState.h"
#include "app/FileDialogs.h"
#include "app/MdiManagement.h"
#include "app/MessageBoxes.h"
#include "base/CLocale.h"
#include "base/Ini.h"
#include "base/Projects.h"
#include "base/TextFile.h"
#include "choreography/Choreography.h"
#include "choreography/ChoreographyFile.h"
#include "choreography/DirectionPrefs.h"
#include "choreography/FigureList.h"
#include "choreography/SceneCommands.h"
#include "choreography/SceneObjects.h"
#include "choreography/WindowBlocks.h"
#include "choreography/WindowState.h"
#include "choreography/ui/DirectionWindow.h"
#include "choreography/ui/RenderDriver.h"
#include "figure/ui/CharacterWindow.h"
#include "geometry/DxfExport.h"
#include "geometry/ObjExport.h"
#include "geometry/QtmExport.h"
#include "geometry/RibExport.h"
#include "render/ui/RenderCommand.h"
#include "render/RenderSettings.h"
#include "sculpt/ui/SculptWindow.h"

#include "platform/Mdi.h"
#include "platform/Message.h"
#include "platform/Window.h"

#include <cstring>

namespace {

// Kinds 6 to 8 index kActionSaveCommands after 6 is subtracted, so the array needs one command for
// each kind in the range, in kind order.
constexpr std::int16_t kFirstActionKind = 6;
constexpr std::int16_t kLastActionKind = 8;
constexpr std::uint16_t kActionSaveCommands[] = {1524, 1244, 1334};
constexpr int kPlacementValues = 10;

// Both ends are included. The writing and counting of windows rest on this test, so a kind outside
// the range is never saved.
bool IsBlockKind(std::uint16_t kind) {
    return kind >= kFirstWindowBlockKind && kind <= kLastWindowBlockKind;
}

// The program's windows in a choreography file's window block: direction, character, Sculpt,
// skeletal, muscle and spine windows reopen, and the last of them that was maximized is
// maximized again.
class SceneWindows final : public ChoreographyWindows {
public:
    bool HasWindowKind(std::int16_t kind) override {
        return kind >= kFirstWindowBlockKind && kind <= kLastWindowBlockKind;
    }
    // The caller has already read the kind, and the file stands at the lines after it. False means
    // either a kind with no case here or a window that could not be rebuilt.
    bool RestoreWindow(std::int16_t kind, std::FILE* file) override {
        DocumentView* made = nullptr;
        switch (kind) {
        case kKindDirection:
            made = RestoreDirectionWindow(file);
            // Cleared only by a successful restore, so a direction block that fails leaves the
            // flag as it was.
            if (made != nullptr)
                NoDirectionWindowRestored = false;
            break;
        case kKindCharacter:
            made = RestoreCharacterWindow(file);
            break;
        case kKindSculpt:
            made = RestoreSculptWindow(file);
            break;
        case kKindSkeletal:
            made = RestoreSkeletalWindow(file);
            break;
        case kKindMuscle:
            made = RestoreMuscleWindow(file);
            break;
        case kKindSpine:
            made = RestoreSpineWindow(file);
            break;
        default:
            break;
        }
        // A later maximized window replaces an earlier one, which leaves just the last for
        // EndRestore.
        if (made != nullptr && (made->sizeFlags & kSizeMaximized) != 0)
            lastMaximized = made->window;
        return made != nullptr;
    }
    void EndRestore() override {
        // The handle was stored earlier and the window may have been destroyed since, hence the
        // IsWindow check beside the null test.
        if (lastMaximized != nullptr && win::IsWindow(lastMaximized))
            win::ShowWindow(lastMaximized, win::SW_SHOWMAXIMIZED);
    }
    void ShowActivePanels() override {
        Window* active = ActiveWindowObject();
        // The kind test must come before the cast, as the active window need not be a
        // DocumentView.
        if (active != nullptr && IsDocumentKind(active->kind))
            static_cast<DocumentView*>(active)->ShowPanels();
    }
    // Uses the same three conditions as WriteOpenWindows, so the count agrees with the number of
    // blocks written. Change both together.
    int OpenWindowCount() override {
        int count = 0;
        for (WindowNode* node = WindowListHead(); node != nullptr; node = node->next)
            if (node->object != nullptr && IsBlockKind(node->object->kind) &&
                win::IsWindow(node->object->window))
                ++count;
        return count;
    }
    // The object and kind tests guard the cast to DocumentView, and entries whose window no longer
    // exists are passed over.
    void WriteOpenWindows(std::FILE* file) override {
        for (WindowNode* node = WindowListHead(); node != nullptr; node = node->next)
            if (node->object != nullptr && IsBlockKind(node->object->kind) &&
                win::IsWindow(node->object->window))
                static_cast<DocumentView*>(node->object)->WriteState(file);
    }

private:
    // Stays null when no restored window was maximized, and EndRestore then does nothing.
    win::HWND lastMaximized = nullptr;
};

// The array needs room for kDirectionRotoscopes + 1 entries: the direction templates come first
// and the camera's takes the last place. OpenChoreographyIntoWindow unpacks in the same order.
void CopyTemplates(TemplateSettings* settings) {
    for (int i = 0; i < kDirectionRotoscopes; ++i)
        settings[i] = DirectionTemplateImages[i];
    settings[kDirectionRotoscopes] = CameraTemplateImage;
}

// Anything but avi, dxf or qtm counts as Targa, including a name with no extension.
std::uint16_t OutputFormatOf(const String& outputName) {
    const String extension = outputName.ExtensionPart();
    if (extension.Equals(String("avi")))
        return kOutputAvi;
    if (extension.Equals(String("dxf")))
        return kOutputDxf;
    if (extension.Equals(String("qtm")))
        return kOutputQtm;
    return kOutputTga;
}

// The buffer must hold kTextLineSize characters, since that size is passed on whatever the caller
// supplies.
bool ReadLine(std::FILE* file, char* line) {
    return ReadTextLine(line, kTextLineSize, file) != nullptr;
}

// The window made at the normal rectangle of the placement, which is then applied.
bool MakeRestoredWindow(DirectionWindow* window, const WindowPlacementValues& p) {
    // The placement stores edges but Create wants sizes, so right and bottom are turned into
    // extents from left and top.
    if (!window->Create(p.normalLeft, p.normalTop, PlacementExtent(p.normalLeft, p.normalRight),
                        PlacementExtent(p.normalTop, p.normalBottom),
                        static_cast<int>(p.showCommand)))
        return false;
    // Needs the handle that Create has just made, so it can't move up.
    ApplyWindowPlacement(window->window, p);
    return true;
}

// Message numbers for MessageBoxById. The kup one is used directly by ExportChoreography, because
// path text has no row in the format table.
constexpr std::uint16_t kTroubleSavingDxf = 60;
constexpr std::uint16_t kTroubleSavingRib = 501;
constexpr std::uint16_t kTroubleSavingObj = 502;
constexpr std::uint16_t kTroubleSavingQtm = 1644;
constexpr std::uint16_t kTroubleSavingKup = 1650;
constexpr std::uint32_t kExportDxf = 0x40;
constexpr std::uint32_t kExportRib = 0x80;
constexpr std::uint32_t kExportObj = 0x100;

// One export format: its writer opened for the frame, the render flags the scene's draw
// hands its segments over with, its writer closed, and its failure message.
struct ExportFormat {
    // Lower case and without the dot; FormatOf compares it exactly.
    const char* extension;
    // When this returns false, neither the draw nor close follows.
    bool (*open)(const String& name, std::int16_t frame);
    std::uint32_t flags;
    // Its result decides whether the export counts as written.
    bool (*close)();
    void (*abandon)();
    std::uint16_t trouble;
};

// Fits the two-step start of this writer to the single open call that the table expects; the frame
// header is written only once the file is open.
bool OpenQtmForFrame(const String& name, std::int16_t frame) {
    if (!QtmOpenFrame(name, frame))
        return false;
    // A one-frame dump: the frame's header makes the writer add the surfaces.
    QtmWriteFrame();
    return true;
}

// A further format that is drawn through the scene needs just a row here, with an extension no
// other row uses.
const ExportFormat kExportFormats[] = {
    {"dxf", DxfOpen, kExportDxf, DxfClose, DxfAbandon, kTroubleSavingDxf},
    {"rib", RibOpen, kExportRib, RibClose, RibAbandon, kTroubleSavingRib},
    {"obj", ObjOpen, kExportObj, ObjWriteAndClose, ObjAbandon, kTroubleSavingObj},
    {"qtm", OpenQtmForFrame, kRenderExportQtm | kRenderExporting, QtmClose, QtmAbandon,
     kTroubleSavingQtm},
};

// CStr may give null, which strcmp can't take, so an empty text stands in. The comparison is
// case-sensitive: "dxf" matches, "DXF" gives null.
const ExportFormat* FormatOf(const String& extension) {
    for (const ExportFormat& format : kExportFormats)
        if (std::strcmp(extension.CStr() != nullptr ? extension.CStr() : "", format.extension) == 0)
            return &format;
    return nullptr;
}

// The name with the extension of the file type the dialog chose.
String WithExtension(const String& name, const char* extension) {
    // With no extension chosen the name is kept whole. Otherwise the old one is replaced:
    // scene.cho with "dxf" becomes scene.dxf.
    if (extension[0] == '\0')
        return name;
    String named = name.WithoutExtension();
    named.Append(".");
    named.Append(extension);
    return named;
}

} // namespace

// The view is reset before loading, so the window has its default view even if the file can't be
// read.
bool OpenChoreographyIntoWindow(DirectionWindow* window) {
    window->SetDefaultView();
    TemplateSettings templates[kRotoscopeRecords];
    SceneWindows windows;
    ChoreographyRecord* scene = GetChoreography();
    const bool read =
        LoadChoreographyFile(scene->FileName, *scene, templates, &templates[kDirectionRotoscopes],
                             &windows, &DirectionDisplayFlags, kReadSettings | kReadScene);
    // The assignment goes through a TemplateSettings reference, so it replaces only that part of
    // each image object and leaves the rest of it alone.
    for (int i = 0; i < kDirectionRotoscopes; ++i)
        static_cast<TemplateSettings&>(DirectionTemplateImages[i]) = templates[i];
    static_cast<TemplateSettings&>(CameraTemplateImage) = templates[kDirectionRotoscopes];
    // The format is not taken from the file directly but worked out from the output name just
    // loaded: one ending in .dxf selects kOutputDxf.
    if (read)
        OutputFormat = OutputFormatOf(scene->OutputName);
    return read;
}

// Gathers the global state into a settings object that points at the local templates and windows.
// Those locals must live until SaveChoreographyFile returns, so the call can't be deferred.
bool WriteChoreographyFile(const String& name) {
    TemplateSettings templates[kRotoscopeRecords];
    CopyTemplates(templates);
    SceneWindows windows;
    ChoreographySettings settings;
    settings.rotoscopes = templates;
    settings.displayFlags = DirectionDisplayFlags;
    settings.windows = &windows;
    return SaveChoreographyFile(name, *GetChoreography(), settings);
}

// False covers three cases: the dialog was cancelled, the choreography was not written, or a
// changed figure was not saved. In the last case the choreography may still be on disk under its
// new name.
bool SaveChoreographyAsFile() {
    ChoreographyRecord* scene = GetChoreography();
    String name = scene->FileName;
    char extension[kFileExtensionBufferSize] = "cho";
    if (PromptSaveFileName(kSaveChoreographyTitle, kChoreographyFilter, &name, extension, "CHO",
                           kSaveText) == 0)
        return false;
    // Comes after the dialog, and there is no return between here and WakeUpCursor, so the two
    // calls stay paired.
    SnoozeCursor();
    bool saved = true;
    // Figures are saved first, but a failure here does not stop the choreography from being
    // written; it only shows in the result.
    if (AnyFigureChanged(scene->Figures))
        saved = SaveChangedFigures(scene->Figures);
    const bool written = WriteChoreographyFile(name);
    WakeUpCursor();
    // The scene takes the new name only after a successful write, so a failed save leaves it tied
    // to its former file.
    if (written)
        scene->FileName = name;
    return written && saved;
}

// Offers "untitled" in the folder of the last choreography used. Cancelling returns before the
// scene, base directory or output format is touched.
bool NameNewChoreography() {
    String name = ReadLastFileName("CHO", String("*.cho"));
    name.TruncateToDirectory();
    AppendPathPart(&name, "untitled");
    char extension[kFileExtensionBufferSize] = "cho";
    if (PromptSaveFileName(kNewChoreographyTitle, kChoreographyFilter, &name, extension, "CHO",
                           kNewChoreographyTitle) == 0)
        return false;
    ChoreographyRecord* scene = GetChoreography();
    scene->FileName = name;
    // Set from the new file's folder, against which the scene's relative names are resolved.
    SetBaseDirectory(name.DirectoryPart());
    const String base = name.BaseName();
    String output;
    // Builds the default output name from the current format. With the base name walk, Targa gives
    // Targa:walk.tga and DXF gives Targa:walk.dxf.
    switch (OutputFormat) {
    case kOutputTga:
        output = String("Targa:");
        output.Append(base);
        output.Append(".tga");
        break;
    case kOutputDxf:
        output = String("Targa:");
        output.Append(base);
        output.Append(".dxf");
        break;
    // Any other format, QTM among them, falls back to AVI, and OutputFormat is changed too so that
    // it agrees with the .avi name.
    default:
        output = String("Anim:");
        output.Append(base);
        output.Append(".avi");
        OutputFormat = kOutputAvi;
        break;
    }
    scene->OutputName = output;
    return true;
}

// Loads the chosen file into a separate record and merges that into the open scene, so a cancelled
// or failed import leaves the scene's contents alone.
std::int16_t ImportChoreography(DirectionWindow* window) {
    ChoreographyRecord* scene = GetChoreography();
    String name = scene->FileName;
    if (PromptOpenFileNameFromFrame(kImportChoreographyTitle, kImportChoreographyFilter, &name,
                                    "cho", "CHO") == 0)
        return kImportCancelled;
    // The scene's own names stay relative to its own folder.
    const String* base = GetBaseDirectory();
    // A copy rather than the pointer, since the load can change the base directory; a null pointer
    // becomes an empty string.
    const String baseDirectory = base != nullptr ? *base : String();
    ChoreographyRecord imported;
    TemplateSettings templates[kRotoscopeRecords];
    std::uint32_t flags = DirectionDisplayFlags;
    // Null for the windows means the file's window block reopens nothing here. Templates and flags
    // go to locals, so the current templates are kept and the flags are adopted only on success.
    const bool read = LoadChoreographyFile(name, imported, templates,
                                           &templates[kDirectionRotoscopes], nullptr, &flags,
                                           kReadSettings | kReadScene);
    // Must precede the test of read, so that the directory is put back after a failed load as
    // well.
    SetBaseDirectory(baseDirectory);
    if (!read) {
        // A load that broke off may have left some items in the record, and they are released
        // here.
        FreeSceneItems(imported);
        return kImportFailed;
    }
    SnoozeCursor();
    // Bits in kUnsavedDisplayFlags are stripped from the imported value, and the axis limits are
    // then switched on whatever the file said.
    DirectionDisplayFlags = flags & ~kUnsavedDisplayFlags;
    DirectionDisplayFlags |= kDirectionAxisLimits;
    LayoutCameraFrame(window);
    MergeImportedScene(*scene, imported);
    // Runs after the merge so that the figures just brought in are covered too.
    EnsureFigureChannelSets(scene->Figures);
    window->SetModified(true);
    WakeUpCursor();
    return kImported;
}

// Writes the current frame in the format given by the final name's extension. The steps are open,
// draw, close: the draw feeds its segments to the writer that open prepared, so their order is
// fixed.
bool ExportChoreography(DirectionWindow* window) {
    ChoreographyRecord* scene = GetChoreography();
    String name = scene->FileName;
    char extension[kFileExtensionBufferSize] = "dxf";
    if (PromptSaveFileName(kExportChoreographyTitle, kExportChoreographyFilter, &name, extension,
                           nullptr, kSaveText) == 0)
        return false;
    name = WithExtension(name, extension);
    const String chosen = name.ExtensionPart();
    // Handled before the table lookup because path text is written straight from the scene,
    // without a draw.
    if (std::strcmp(chosen.CStr() != nullptr ? chosen.CStr() : "", "kup") == 0) {
        if (ExportPathText(*scene, name))
            return true;
        MessageBoxById(kProductCaption, kTroubleSavingKup, kBoxInformation);
        return false;
    }
    const ExportFormat* format = FormatOf(chosen);
    // An extension with no row ends the export without a message.
    if (format == nullptr)
        return false;
    // The cast drops any fraction, so a current frame of 12.7 is exported as 12.
    const auto frame = static_cast<std::int16_t>(CurrentFrame);
    if (!format->open(name, frame)) {
        MessageBoxById(kProductCaption, format->trouble, kBoxInformation);
        return false;
    }
    SnoozeCursor();
    DrawSceneForExport(window, format->flags, true);
    const bool written = format->close();
    WakeUpCursor();
    // Redraws the window after the export pass, whether or not the file closed properly.
    window->Draw(0);
    if (!written) {
        MessageBoxById(kProductCaption, format->trouble, kBoxInformation);
        return false;
    }
    return true;
}

// The active window does its own saving on receiving the command: kind 7 gives index 1 and so
// command 1244. Other kinds, or no active window, do nothing.
void SaveActiveActionWindow() {
    Window* active = ActiveWindowObject();
    if (active != nullptr && active->kind >= kFirstActionKind && active->kind <= kLastActionKind)
        active->SendCommand(kActionSaveCommands[active->kind - kFirstActionKind]);
}

// ---- the direction window's block and record ------------------------------------------

void DirectionWindow::WriteState(std::FILE* file) {
    const WindowPlacementValues p = WindowPlacementOf(window);
    CLocalePrint(file, "%d", kKindDirection);
    WriteNewline(file);
    WritePlacementValues(file, p);
    WriteFrameViewLines(file, DirectionFrame, *this);
}

// The in-memory counterpart of WriteState, read back by RestoreDirectionWindowFromRecord.
void DirectionWindow::CaptureState(WindowStateRecord* record) {
    CaptureViewValues(*record, window, *this);
    record->kind = static_cast<std::int16_t>(kKindDirection);
    record->frame = DirectionFrame;
}

// Rebuilds a window from its block, or returns null with the window unregistered again.
DirectionWindow* RestoreDirectionWindow(std::FILE* file) {
    DirectionWindow* window = RegisterDirectionWindow();
    if (window == nullptr)
        return nullptr;
    char line[kTextLineSize];
    WindowPlacementValues placement;
    std::int16_t view = 0;
    float frame = 0.0f;
    Vector3 camera;
    // The && chain reads the lines in the order WriteState wrote them and stops at the first bad
    // one. The view number is applied last, once it has been read.
    const bool read =
        ReadLine(file, line) && ScanPlacementValues(line, &placement) &&
        ReadFrameViewLines(file, *window, &frame, &view, &camera) &&
        TakeRestoredView(*window, view);
    if (!read) {
        UnregisterWindow(window);
        return nullptr;
    }
    // The values were held in locals until here, so an unreadable block leaves the global camera
    // and frame unchanged.
    CameraPosition = camera;
    CurrentFrame = frame;
    DirectionFrame = frame;
    // Selections are not in the block, so they start at the head of each list, which is null when
    // the list is empty.
    SelectedFigure = GetChoreography()->Figures;
    SelectedLight = GetChoreography()->Lights;
    SelectedPath = GetChoreography()->Paths;
    DirectionDisplayFlags |= kDirectionAxisLimits;
    // Created after the globals are set, so messages handled during creation already find the
    // restored camera and frame.
    if (!MakeRestoredWindow(window, placement)) {
        UnregisterWindow(window);
        return nullptr;
    }
    return window;
}

// Differs from the file version in leaving the selections and the axis-limit flag as they are;
// only the frame, view values and placement come from the record.
DirectionWindow* RestoreDirectionWindowFromRecord(const WindowStateRecord* record) {
    DirectionWindow* window = RegisterDirectionWindow();
    if (window == nullptr)
        return nullptr;
    DirectionFrame = record->frame;
    CurrentFrame = record->frame;
    TakeViewValues(*record, *window, &CameraPosition);
    // The view is taken before the window is made, and if it is refused no window is created.
    // Either failure unregisters the object.
    if (!TakeRestoredView(*window, record->viewNumber) ||
        !MakeRestoredWindow(window, record->placement)) {
        UnregisterWindow(window);
        return nullptr;
    }
    return window;
}
