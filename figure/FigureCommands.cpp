#include "figure/FigureCommands.h"

#include "action/ChannelSet.h"
#include "base/CLocale.h"
#include "base/Files.h"
#include "base/StringTable.h"
#include "base/UserInteraction.h"
#include "choreography/Choreography.h"
#include "choreography/FigureList.h"
#include "figure/Figure.h"
#include "figure/FigureEditState.h"
#include "figure/FigureFile.h"
#include "figure/FigureWindows.h"
#include "figure/SegmentTree.h"
#include "geometry/DocumentLines.h"
#include "geometry/Segment.h"
#include "geometry/SegmentWalk.h"
#include "geometry/Skin.h"
#include "material/ImageCache.h"
#include "material/MaterialLayer.h"
#include "material/MaterialNode.h"
#include "material/MaterialRegistry.h"
#include "render/ProjectionMaps.h"
#include "sculpt/ColorList.h"
#include "sculpt/Decal.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::uint16_t kFileExists = 27;
constexpr std::uint16_t kTroubleSavingFigure = 132;
constexpr std::uint16_t kTroubleOpeningFigure = 133;
constexpr std::uint16_t kFigurePromptStart = 270;
constexpr std::uint16_t kChangedPromptEnd = 271;
constexpr std::uint16_t kNewFigureName = 520;
constexpr const char* kAbandonChanges = "Character: [%s] has Changed.\nAbandon Changes?";
// A numbered model name keeps to the length of an old file name.
constexpr int kNumberedNameLength = 8;
constexpr std::uint8_t kSaveAsChanges =
    kFigureFileChanged | kFigureRepose | kFigureAttributesChanged;

// directory\folder\file
String JoinPath(const String& directory, const String& folder, const String& file) {
    String path = directory;
    AppendPathString(&path, folder);
    AppendPathString(&path, file);
    return path;
}

// The file the name gives with its extension replaced; the copy is made only when the file
// is there, and never over a file that is.
void CopyCompanion(const String& from, const String& to, const char* extension) {
    const String source = SideFileName(ResolvedName(from), extension);
    if (FileExists(source.CStr()))
        CopyFileWithStatus(source.CStr(), SideFileName(to, extension).CStr());
}

// Moves a file named by a document into a folder of the figure's directory, copying it there.
void MoveIntoFolder(String* name, const String& directory, const char* folder) {
    const String source = ResolvedName(*name);
    String target = directory;
    AppendPathPart(&target, folder);
    AppendPathString(&target, source.FileNamePart());
    if (FileExists(source.CStr()))
        CopyFileWithStatus(source.CStr(), target.CStr());
    *name = target;
}

// A material of a file of its own goes with the figure; the layer keeps its place, scale and
// flag, and its old material when the copy gives none.
void MoveLayerMaterial(MaterialLayer* layer, const String& directory) {
    MaterialNode* material = layer->material;
    if (material == nullptr || material->Kind() == kConstantMaterialKind ||
        material->name.Equals(String("default")))
        return;
    String name = material->name;
    MoveIntoFolder(&name, directory, "material");
    if (MaterialLayer* found = FindOrLoadMaterialFile(name, 1.0f)) {
        layer->material = found->material;
        FreeLayerList(found);
    }
}

// The names given so far in one Save As. Our files resolve without regard to case, so names
// that differ only in case would be one file.
struct GivenNames {
    std::vector<String> names;

    bool Has(const String& name) const {
        return std::any_of(names.begin(), names.end(),
                           [&name](const String& given) { return given.Equals(name); });
    }
};

String NumberedModelName(const String& directory, const String& model, int number) {
    const String digits = CLocaleString("%d", number);
    String base = model.BaseName().Left(kNumberedNameLength - digits.Length());
    base.Append(digits);
    String file = base;
    if (const char* extension = FileNameExtension(model)) {
        file.Append(".");
        file.Append(extension);
    }
    return JoinPath(directory, base, file);
}

// Step 7 of Save As for one segment: its model goes into a folder of its own below its
// figure's directory, numbered while the name is taken, and its side files follow.
void MoveSegmentFiles(void* context, Segment* s, int, void*) {
    if (s->figure == nullptr)
        return;
    auto& given = *static_cast<GivenNames*>(context);
    const String directory = s->figure->fileName.DirectoryPart();
    const String old = s->fileName;
    String name = JoinPath(directory, old.BaseName(), old.FileNamePart());
    // A segment standing for a sub-figure names the figure file, which its figure moves.
    if (s->baseSplines == nullptr || s->subFigureRoot != nullptr) {
        s->fileName = name;
        return;
    }
    for (int number = 2; given.Has(name); ++number)
        name = NumberedModelName(directory, old, number);
    given.names.push_back(name);
    s->fileName = name;
    s->dirty |= kDirtyModel;
    CopyCompanion(old, name, ".pre");

    for (MaterialLayer* layer = s->layers; layer != nullptr; layer = layer->next)
        MoveLayerMaterial(layer, directory);
    for (ProjectionMap* map = s->projectionMaps; map != nullptr; map = map->next) {
        if (map->image != nullptr)
            MoveIntoFolder(&map->image->fileName, directory, "maps");
    }
    for (Decal* decal = s->decals; decal != nullptr; decal = decal->next) {
        if (decal->image != nullptr)
            MoveIntoFolder(&decal->image->fileName, directory, "maps");
        s->dirty |= kDirtyDecals;
    }
    for (ColorGroup* group = s->colorGroups; group != nullptr; group = group->next) {
        if (group->IsMaterialGroup())
            MoveIntoFolder(&group->materialFile, directory, "material");
        s->dirty |= kDirtyColors;
    }
    if (s->groups != nullptr)
        s->dirty |= kDirtyGroups;
}

void MarkMoved(Figure* figure) {
    if (figure->channels != nullptr)
        figure->channels->name = figure->fileName.BaseName();
    figure->changeBits |= kSaveAsChanges;
    if (TreeHasSkinPairs(figure->root))
        figure->changeBits |= kFigureSkinChanged;
}

// The scene's directory; the one above the figure's own while the scene has no file.
String SaveAsDirectory(const Figure* figure) {
    const String& scene = GetChoreography()->FileName;
    if (scene.Length() != 0)
        return scene.DirectoryPart();
    return figure->fileName.DirectoryPart().DirectoryPart();
}

void CloseTreeWindows(Segment* first) {
    for (Segment* s = first; s != nullptr; s = s->nextSibling) {
        CloseWindowsOfSegment(s);
        CloseTreeWindows(s->firstChild);
    }
}

// The sub-figures the old tree stood for keep standing for the new tree's segments of the
// same figure files; segments of figures not loaded yet load theirs.
void RelinkSubFigures(Figure* figure) {
    std::vector<Figure*> unclaimed;
    for (Figure* f = figure->firstSubFigure; f != nullptr; f = f->nextFigure)
        unclaimed.push_back(f);
    ForEachSegmentInTree(
        &unclaimed, figure->root, 0, nullptr, [](void* context, Segment* s, int, void*) {
            auto& subs = *static_cast<std::vector<Figure*>*>(context);
            const auto found = std::find_if(subs.begin(), subs.end(), [s](const Figure* f) {
                return f->fileName.Equals(s->fileName);
            });
            if (found == subs.end())
                return;
            s->subFigureRoot = (*found)->root;
            s->displayMode |= kDisplayHidden;
            subs.erase(found);
        });
    LoadSubFigures(figure->topFigure != nullptr ? figure->topFigure : figure,
                   &figure->firstSubFigure, figure->root);
}

} // namespace

bool SaveCharacterFigure(Figure* figure) {
    UserInteraction& user = GetUserInteraction();
    user.SetBusyCursor(true);
    const bool saved = SaveFigure(figure);
    if (!saved)
        user.MessageById(kMessageCaption, kTroubleSavingFigure, kBoxExclamation);
    SaveSubFigures(figure->firstSubFigure);
    user.SetBusyCursor(false);
    return saved;
}

bool SaveFigureAs(Figure* figure) {
    UserInteraction& user = GetUserInteraction();
    String name = figure->fileName.BaseName();
    if (!user.RequestString(ResString(kNewFigureName), &name))
        return false;
    String path = JoinPath(SaveAsDirectory(figure), name, name);
    if (FileNameExtension(path) == nullptr)
        path.Append(".fig");
    if (FileExists(path.CStr()) &&
        user.MessageById(kMessageCaption, kFileExists, kBoxOkCancel) != kAnswerYes)
        return false;

    CopyCompanion(figure->fileName, path, ".pre");
    CopyCompanion(figure->fileName, path, ".cap");
    figure->fileName = path;
    MarkMoved(figure);
    const String directory = path.DirectoryPart();
    for (Figure* sub = figure->firstSubFigure; sub != nullptr; sub = sub->nextFigure) {
        const String moved =
            JoinPath(directory, sub->fileName.BaseName(), sub->fileName.FileNamePart());
        CopyCompanion(sub->fileName, moved, ".pre");
        sub->fileName = moved;
        MarkMoved(sub);
    }
    GivenNames given;
    ForEachSegment(&given, figure, 0, nullptr, MoveSegmentFiles);
    return SaveCharacterFigure(figure);
}

bool RevertFigure(Figure* figure) {
    constexpr std::uint8_t kRevertable =
        kFigureFileChanged | kFigureAttributesChanged | kFigureSkinChanged;
    if ((figure->changeBits & kRevertable) == 0)
        return false;
    UserInteraction& user = GetUserInteraction();
    const String question = CLocaleString(
        kAbandonChanges,
        figure->fileName.BaseName().CStr() != nullptr ? figure->fileName.BaseName().CStr() : "");
    if (user.MessageText(kMessageCaption, question, kBoxYesNo) != kAnswerYes)
        return false;

    user.SetBusyCursor(true);
    Segment* root = nullptr;
    if (!LoadFigureFile(figure->fileName, &root)) {
        FreeSegmentTree(&root);
        user.SetBusyCursor(false);
        user.MessageById(kMessageCaption, kTroubleOpeningFigure, kBoxInformation);
        return false;
    }
    CloseTreeWindows(figure->root);
    FreeSegmentTree(&figure->root);
    figure->root = root;
    FinishFigureLoad(figure);
    RelinkSubFigures(figure);
    LoadFigureModels(nullptr, figure->root);
    figure->changeBits |= kFigureRepose;
    if (figure->editState != nullptr) {
        figure->editState->selected = figure->root;
        figure->editState->parent = nullptr;
    }
    user.SetBusyCursor(false);
    FigureWindows& windows = GetFigureWindows();
    windows.SelectionChanged(figure);
    windows.RefillSegmentList(figure);
    windows.Redraw(figure);
    return true;
}

bool ConfirmSaveFigure(Figure* figure) {
    if (!IsFigureChanged(figure))
        return true;
    String text = ResString(kFigurePromptStart);
    text.Append(figure->fileName.BaseName());
    text.Append(ResString(kChangedPromptEnd));
    switch (GetUserInteraction().MessageText(kMessageCaption, text, kBoxYesNoCancel)) {
    case kAnswerYes:
        return SaveCharacterFigure(figure);
    case kAnswerCancel:
        return false;
    default:
        ClearFigureChanged(figure);
        return true;
    }
}
