/*
 * Adds a segment under the selection, then reads its file: a model into the segment itself, or a
 * figure into a new sub-figure that the segment stands for. Both paths go through AddSegment,
 * which leaves the new segment selected, and take it from the selection afterwards. The figure
 * path checks for a missing file and for a figure holding itself before it touches the tree, and
 * ends by loading and posing everything from the top figure down.
 */
#include "figure/SegmentAdd.h"

#include "base/Files.h"
#include "base/UserInteraction.h"
#include "choreography/FigureList.h"
#include "figure/Figure.h"
#include "figure/FigureEditState.h"
#include "figure/FigureFile.h"
#include "figure/FigureWindows.h"
#include "figure/Posing.h"
#include "figure/SegmentEdit.h"
#include "figure/SegmentTree.h"
#include "geometry/DocumentLines.h"
#include "geometry/SegFile.h"
#include "geometry/Segment.h"

#include <string>
#include <vector>

namespace {

constexpr std::uint16_t kLowMemory = 3;
constexpr std::uint16_t kFigureDoesNotExist = 280;
constexpr std::uint16_t kSegmentAlreadyUsed = 295;

// Shows the busy cursor while it lives.
class BusyCursor {
public:
    BusyCursor() { GetUserInteraction().SetBusyCursor(true); }
    ~BusyCursor() { GetUserInteraction().SetBusyCursor(false); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

void Tell(std::uint16_t textId) {
    GetUserInteraction().MessageById(kMessageCaption, textId, kBoxInformation);
}

// The figures from the top figure down to the one holding the segment's tree, outermost
// first; empty when the figure is not below the top one.
bool ChainTo(Figure* from, const Figure* target, std::vector<Figure*>& chain) {
    // Pushed on the way down and popped when the target is not below, so branches that were
    // searched in vain leave nothing in the chain.
    chain.push_back(from);
    if (from == target)
        return true;
    for (Figure* sub = from->firstSubFigure; sub != nullptr; sub = sub->nextFigure)
        if (ChainTo(sub, target, chain))
            return true;
    chain.pop_back();
    return false;
}

// The figure whose own tree holds the segment, the innermost one: a sub-figure's tree hangs
// in the tree of the figure holding it.
Figure* FigureHolding(Figure* figure, const Segment* segment) {
    // Sub-figures are asked before the figure's own tree. The other order would find their
    // segments in the outer tree too and answer the outer figure.
    for (Figure* sub = figure->firstSubFigure; sub != nullptr; sub = sub->nextFigure)
        if (Figure* holder = FigureHolding(sub, segment))
            return holder;
    bool found = false;
    SegmentTreeContains(figure->root, segment, &found);
    return found ? figure : nullptr;
}

Figure* HolderOf(Figure* top, const Segment* segment) {
    Figure* holder = segment != nullptr ? FigureHolding(top, segment) : nullptr;
    // Without a segment, or with one that no figure holds, the top figure stands in.
    return holder != nullptr ? holder : top;
}

Segment* Selected(const Figure* figure) {
    return figure->editState != nullptr ? figure->editState->selected : nullptr;
}

// A figure that was made for the file and cannot be used goes, with its tree.
void Discard(Figure* sub) {
    FreeSegmentTree(&sub->root);
    delete sub;
}

bool AddFigureFile(Figure* figure, const String& fileName, float frame) {
    if (!FileExists(fileName.CStr())) {
        Tell(kFigureDoesNotExist);
        return false;
    }
    if (figure->root == nullptr)
        return false;
    // The same choice of parent as in AddSegment, so the check below looks at the place where the
    // segment will really hang.
    Segment* parent = Selected(figure) != nullptr ? Selected(figure) : figure->root;
    Figure* top = figure->topFigure != nullptr ? figure->topFigure : figure;
    if (FigureHoldsFile(top, parent, fileName)) {
        Tell(kSegmentAlreadyUsed);
        return false;
    }
    auto* sub = new Figure;
    if (sub == nullptr) {
        Tell(kLowMemory);
        return false;
    }
    sub->topFigure = top;
    // The selection may lie inside a sub-figure; the new figure is then listed under that one, not
    // under the figure passed in.
    Figure* holder = HolderOf(top, parent);
    figure->changeBits |= kFigureFileChanged | kFigureRepose;
    if (!AddSegment(figure, fileName)) {
        delete sub;
        return false;
    }
    // No longer the old selection: AddSegment has just selected the segment it made.
    Segment* standing = Selected(figure);
    BusyCursor busy;
    // Takes back the offset of -100 along x that AddSegment gives a new child, so the sub-figure
    // is not shifted by it.
    standing->position = Vector3{};
    if (!LoadFigureFile(fileName, &sub->root)) {
        Discard(sub);
        Tell(kLowMemory);
        return false;
    }
    sub->fileName = fileName;
    if (!FinishFigureLoad(sub) || !EnsureFigureChannelSets(sub)) {
        Discard(sub);
        Tell(kLowMemory);
        return false;
    }
    // The segment that stands for the figure is the figure's: the holder does not delete it
    // as a segment of its own.
    standing->figure = sub;
    AppendFigure(&holder->firstSubFigure, sub);
    LoadSubFigures(top, &sub->firstSubFigure, sub->root);
    standing->displayMode |= kDisplayHidden;
    // Must be set before the posing below: a walk goes on from a standing segment to its
    // sub-figure's root instead of its first child.
    standing->subFigureRoot = sub->root;
    if (figure->editState != nullptr) {
        figure->editState->selected = sub->root;
        // The recorded parent was that of the former selection; UpdateFigurePose records the new
        // one.
        figure->editState->parent = nullptr;
    }
    UpdateFigurePose(figure, frame, false);
    GetFigureWindows().RefillSegmentList(figure);
    top->changeBits |= kFigureRepose;
    // Loading comes before posing because PoseFigureModels works on the display copies of the
    // models.
    LoadFigureModels(nullptr, top->root);
    PoseFigureModels(nullptr, IdentityMatrix, top->root, IdentityMatrix, UnitScale, frame, false);
    return true;
}

bool AddModelFile(Figure* figure, const String& fileName) {
    if (!FileExists(fileName.CStr()))
        return false;
    if (!AddSegment(figure, fileName))
        return false;
    bool loaded = false;
    {
        // The inner block gives the cursor back before the segment list is refilled.
        BusyCursor busy;
        loaded = LoadSegment(Selected(figure));
    }
    GetFigureWindows().RefillSegmentList(figure);
    // A failed read still leaves the new segment in the tree and in the list; only the answer
    // tells.
    return loaded;
}

} // namespace

String NewSegmentModelPath(const String& figureFile, const String& typed) {
    String path = figureFile.DirectoryPart();
    const String folder = WithoutFileNameExtension(typed);
    AppendPathPart(&path, folder.CStr());
    AppendPathPart(&path, typed.CStr());
    // A typed "arm.seg" gives the folder arm and the file arm.seg, with nothing added.
    if (FileNameExtension(typed) == nullptr)
        path.Append(".seg");
    return path;
}

bool IsFigureFile(const String& name) {
    const char* extension = FileNameExtension(name);
    return extension != nullptr && String(extension).Equals(String("fig"));
}

bool FigureHoldsFile(Figure* top, const Segment* segment, const String& fileName) {
    std::vector<Figure*> chain;
    // Only the figures above the new place count. A hand figure already hung on one arm may be
    // hung on the other, since that branch is not in the chain.
    if (!ChainTo(top, HolderOf(top, segment), chain))
        chain.assign(1, top);
    // Both names are resolved before they are compared, so different spellings that resolve to one
    // path count as the same file.
    const std::string added = ResolveHostPath(fileName.CStr());
    for (const Figure* f : chain)
        if (ResolveHostPath(f->fileName.CStr()) == added)
            return true;
    return false;
}

bool AddSegmentOrFigure(Figure* figure, const String& fileName, float frame) {
    // A name without an extension is taken as a model.
    return IsFigureFile(fileName) ? AddFigureFile(figure, fileName, frame)
                                  : AddModelFile(figure, fileName);
}
