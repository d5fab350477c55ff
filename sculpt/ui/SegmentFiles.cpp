// The Sculpt window's Segment menu: saving under a new name, exporting the model or the
// selected points, importing a model file into it, reverting it, clearing it; and the
// segment list of the Info panel.

#include "app/Controls.h"
#include "app/FileDialogs.h"
#include "app/MessageBoxes.h"
#include "app/Panels.h"
#include "app/StringRequest.h"
#include "base/Files.h"
#include "base/UserInteraction.h"
#include "figure/Figure.h"
#include "geometry/DocumentLines.h"
#include "geometry/ModelExport.h"
#include "geometry/SegFile.h"
#include "geometry/Segment.h"
#include "geometry/SegmentSave.h"
#include "geometry/SegmentWalk.h"
#include "sculpt/EditState.h"
#include "sculpt/ModelCommands.h"
#include "sculpt/ModelImport.h"
#include "sculpt/PasteBuffer.h"
#include "sculpt/SplineList.h"
#include "sculpt/ui/SculptControls.h"
#include "sculpt/ui/DecalOverlay.h"
#include "sculpt/ui/SculptWindow.h"
#include "sculpt/ui/SegmentList.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

constexpr std::uint16_t kImportTitle = 40;
constexpr std::uint16_t kExportTitle = 42;
constexpr std::uint16_t kMsgTroubleSavingSegment = 44;
constexpr std::uint16_t kMsgNoneSelected = 50;
constexpr std::uint16_t kMsgFileExists = 27;
constexpr std::uint16_t kPromptSegmentName = 282;
constexpr std::uint16_t kMsgSegmentUsed = 295;
constexpr std::uint16_t kImportFilter = 383;
constexpr std::uint16_t kExportFilter = 384;
constexpr char kTrouble3dmf[] = "Trouble Saving 3DMF!";
constexpr char kModelExtension[] = ".seg";
constexpr char kUntitled[] = "untitled";

// A typed name with ".seg" when its file name has no extension of its own.
String WithModelExtension(const String& name) {
    // "wing" becomes "wing.seg", while "wing.old" stays as typed. The search starts at the file
    // name, so a dot in a directory name does not count as an extension.
    String withExtension = name;
    const char* fileName = name.FindFileName();
    if (fileName == nullptr || std::strchr(fileName, '.') == nullptr)
        withExtension.Append(kModelExtension);
    return withExtension;
}

// The directory and the name joined with one separator; a project prefix needs none.
String InDirectory(const String& directory, const String& name) {
    String path = directory;
    const int length = path.Length();
    // "C:\models" and "wing.seg" give "C:\models\wing.seg". A directory ending in a backslash or
    // colon gets no second separator, and an empty one leaves the bare name, which keeps it
    // relative.
    if (length > 0 && path.CStr()[length - 1] != '\\' && path.CStr()[length - 1] != ':')
        path.Append("\\");
    path.Append(name.CStr() != nullptr ? name.CStr() : "");
    return path;
}

bool Exists(const String& name) {
    // The name may carry a project prefix, so it is resolved before the disk is asked. A name that
    // cannot be resolved counts as not there.
    const String resolved = ResolvedName(name);
    return resolved.CStr() != nullptr && FileExists(resolved.CStr());
}

// When the file is there, whether the user lets it go.
bool MayOverwrite(const String& name) {
    // The question is put only when the file exists; for a new name the right-hand side is not
    // evaluated.
    return !Exists(name) ||
           MessageBoxById(kProductCaption, kMsgFileExists, kBoxOkCancel) != kAnswerCancel;
}

// Whether another segment of the figure has a model file of that name, letter case aside as
// the file system's names are.
bool UsedByAnotherSegment(Segment* segment, const String& fileName) {
    if (segment->figure == nullptr)
        return false;
    // The walk takes a plain function and an untyped argument, so the lambda can capture nothing
    // and its inputs and result travel in this struct.
    struct Search {
        const Segment* self;
        String name;
        bool found;
    } search{segment, fileName.FileNamePart(), false};
    ForEachSegment(nullptr, segment->figure, 0, &search,
                   [](void*, Segment* other, int, void* argument) {
                       auto* s = static_cast<Search*>(argument);
                       // The segment itself is left out, so saving under its present name is no
                       // clash. Once set, found stays set for the rest of the walk.
                       if (other != s->self && other->fileName.FileNamePart().Equals(s->name))
                           s->found = true;
                   });
    return search.found;
}

std::string Lower(const char* text) {
    std::string lower = text != nullptr ? text : "";
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char above 127 can have.
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

} // namespace

// ---- saving -------------------------------------------------------------------------

bool SculptWindow::AskSaveChanges() {
    return AskSaveSegmentChanges(segment);
}

bool SculptWindow::SaveSegmentAs() {
    String name = segment->fileName.FileNamePart();
    String path;
    // Asks until the name is free within the figure or the user cancels. The typed name stays in
    // the request for the next round, and the segment is untouched until the loop and the
    // overwrite question are passed.
    for (;;) {
        if (RequestString(kPromptSegmentName, &name) == 0)
            return false;
        // The extension is added before the comparison, so that typing "wing" is caught when
        // another segment already uses "wing.seg".
        path = InDirectory(segment->fileName.DirectoryPart(), WithModelExtension(name));
        if (!UsedByAnotherSegment(segment, path))
            break;
        MessageBoxById(kProductCaption, kMsgSegmentUsed, kBoxInformation);
    }
    if (!MayOverwrite(path))
        return false;
    // Must come before the retitling, which shows the model's name, and before SaveSegment, which
    // is given no path of its own.
    segment->fileName = path;
    RetitleWindows();
    // The parts the segment has are marked as changed even when they were not edited, because
    // under the new name none of them has been saved yet. Parts it lacks get no mark.
    segment->dirty |= kDirtyModel;
    if (segment->decals != nullptr)
        segment->dirty |= kDirtyDecals;
    if (segment->colorGroups != nullptr)
        segment->dirty |= kDirtyColors;
    if (segment->groups != nullptr)
        segment->dirty |= kDirtyGroups;
    return SaveSegment(segment);
}

// ---- exporting ----------------------------------------------------------------------

bool SculptWindow::ExportSegment() {
    String name = segment->fileName;
    char extension[kFileExtensionBufferSize] = "dxf";
    // The extension buffer goes in as "dxf" and is read back afterwards; from here on it decides
    // the format, whatever extension the name itself has.
    if (PromptSaveFileName(kExportTitle, kExportFilter, &name, extension, "EXP", kExportTitle) == 0)
        return false;
    // With "dxf" chosen, "wing.seg" becomes "wing.dxf" rather than "wing.seg.dxf".
    String path = WithoutFileNameExtension(name);
    path.Append(".");
    path.Append(extension);
    // Lowered for the comparisons alone, so "OBJ" is accepted as "obj"; the path keeps the letter
    // case it was given.
    const std::string kind = Lower(extension);
    if (kind == "3mf") {
        MessageBoxText(kProductCaption, String(kTrouble3dmf), kBoxInformation);
        return false;
    }
    if (kind != "dxf" && kind != "rib" && kind != "obj")
        return false;
    // Zero after a failed export means there is no message to show; the caller still gets false.
    std::uint16_t trouble = 0;
    if (ExportSegmentFile(segment, path, &trouble))
        return true;
    if (trouble != 0)
        MessageBoxById(kProductCaption, trouble, kBoxInformation);
    return false;
}

bool SculptWindow::ExportSelectedPoints() {
    // Points that carry the automatic selection mark count as no selection. The result is true
    // because the user has been told; false is left for a cancel or a failed copy.
    if (editState->selection.Empty() || (editState->editFlags & CURRENT_AUTO_SELECTED) != 0) {
        MessageBoxById(kProductCaption, kMsgNoneSelected, kBoxInformation);
        return true;
    }
    EditContext context = Context();
    // The copied splines belong to this method once the copy succeeds, so each way out below has
    // to free them.
    Spline* copy = nullptr;
    if (!CopySelectionRelativeToPivot(context, &copy, true))
        return false;
    String name(kUntitled);
    // An empty name asks again; a cancel ends the export.
    do {
        if (RequestString(kPromptSegmentName, &name) == 0) {
            FreeSplineList(&copy);
            return false;
        }
    } while (name.Length() == 0);
    const String fileName = WithModelExtension(name);
    const String directory = segment->figure != nullptr ? segment->figure->fileName.DirectoryPart()
                                                        : segment->fileName.DirectoryPart();
    // The file goes into a directory of its own name: "wing" ends up as "wing\wing.seg" below the
    // figure's directory, or below the segment's when it has no figure.
    const String path =
        InDirectory(InDirectory(directory, WithoutFileNameExtension(fileName)), fileName);
    if (!MayOverwrite(path)) {
        FreeSplineList(&copy);
        return false;
    }
    UserInteraction& user = GetUserInteraction();
    user.SetBusyCursor(true);
    // The copy is not the model: the model's own change mark stays as it was.
    const std::uint32_t modelChanged = segment->dirty & kDirtyModel;
    if (!WriteSegmentFile(segment, path, copy))
        MessageBoxById(kProductCaption, kMsgTroubleSavingSegment, kBoxInformation);
    // Puts the mark back if it was set before the write; a mark that was clear adds nothing here.
    segment->dirty |= modelChanged;
    user.SetBusyCursor(false);
    FreeSplineList(&copy);
    return true;
}

// ---- importing, reverting and clearing ----------------------------------------------

bool SculptWindow::ImportSegment() {
    String name;
    if (PromptOpenFileNameFromFrame(kImportTitle, kImportFilter, &name, "seg", "SEG") == 0)
        return false;
    EditContext context = Context();
    return ImportModelFile(context, name);
}

bool SculptWindow::RevertSegment() {
    EditContext context = Context();
    // A failed revert returns before the view is reset, so the window keeps its present zoom and
    // position.
    if (!RevertModel(context))
        return false;
    ResetView();
    Draw(1);
    return true;
}

void SculptWindow::ClearSegment() {
    // The global function of the same name does the clearing, and the leading colons are what
    // reach it; without them the name would find this member, which takes no argument.
    EditContext context = Context();
    ::ClearSegment(context);
    ResetView();
    Draw(1);
}

void SculptWindow::ClearSurfaceMap() {
    EditContext context = Context();
    ::ClearSurfaceMap(context);
    // The overlay showed a decal that is gone.
    FreeDecalBitmaps();
}

void SculptWindow::ClearPatchColors() {
    EditContext context = Context();
    ::ClearPatchColors(context);
}

// ---- the segment list ---------------------------------------------------------------

void AddSegmentTreeLine(void*, Segment* segment, int depth, void* argument) {
    // The argument must be a SegmentListControl, as FillSegmentList passes; the cast cannot check
    // it.
    const auto* list = static_cast<const SegmentListControl*>(argument);
    String line;
    // One space per level shows the tree: a segment at depth 2 is indented by two spaces.
    for (int i = 0; i < depth; ++i)
        line.Append(" ");
    line.Append(segment->fileName.BaseName());
    ComboAddString(list->dialog, list->id, line);
}

void SelectSegmentInList(win::HWND dialog, Figure* figure, const Segment* segment,
                         std::uint16_t control) {
    // The segment's index in the figure is used as its row, so the list has to stand in the order
    // of the walk that filled it. Without a figure, -1 leaves no row selected.
    ComboSetSelection(dialog, control,
                      figure != nullptr ? SegmentIndexInFigure(figure, segment) : -1);
}

void FillSegmentList(ModelWindow& window) {
    // The Info panel may be closed or may be showing contents without this list, and then there is
    // nothing to fill.
    const win::HWND panel = InfoPanelWindow();
    if (panel == nullptr || GetControl(panel, kSegmentList) == nullptr)
        return;
    ComboReset(panel, kSegmentList);
    // The list covers the figure the edit state names as its top, which need not be taken from the
    // segment. When it is null the list stays empty after the reset.
    Figure* figure = window.editState->topFigure;
    SegmentListControl list{panel, kSegmentList};
    if (figure != nullptr)
        ForEachSegment(nullptr, figure, 0, &list, AddSegmentTreeLine);
    SelectSegmentInList(panel, figure, window.segment, kSegmentList);
}
