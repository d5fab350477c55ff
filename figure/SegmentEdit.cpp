/*
 * Adds, cuts, copies, pastes and deletes segments of a figure's tree and keeps the selection in
 * step. One global buffer owns a cut subtree until it is pasted or cleared, and a copy is a
 * duplicate added to the tree and then cut into that buffer. Pasting takes two calls:
 * BeginPasteSegment settles a name the figure does not use yet, then PasteSegmentUnder links the
 * subtree in and empties the buffer. Code that removes a segment must first detach it from
 * whatever stays in the tree, because freeing follows the child and sibling links.
 */
#include "figure/SegmentEdit.h"

#include "base/CLocale.h"
#include "base/StringTable.h"
#include "base/UserInteraction.h"
#include "figure/Figure.h"
#include "figure/FigureEditState.h"
#include "figure/FigureWindows.h"
#include "figure/InverseKinematics.h"
#include "figure/SegmentTree.h"
#include "figure/SurfacePasteBuffer.h"
#include "geometry/DocumentLines.h"
#include "geometry/Segment.h"
#include "geometry/SegmentSave.h"
#include "geometry/Skin.h"
#include "material/ParticleMaterial.h"
#include "sculpt/SplineList.h"

#include <cmath>

// The top segment of a detached subtree, or null when nothing is held. It has no next sibling,
// since Unlink clears that link.
Segment* SegmentPasteBuffer = nullptr;

namespace {

constexpr std::uint16_t kLowMemory = 3;
constexpr std::uint16_t kNoSegmentSelected = 136;
constexpr std::uint16_t kRemoveThisSegment = 251;
constexpr std::uint16_t kNothingToPaste = 257;
constexpr std::uint16_t kNewSegmentName = 282;
constexpr std::uint16_t kCantDeleteSubstitution = 581;
// A new child starts this far from its parent along x.
constexpr float kNewChildOffset = -100.0f;

Segment* Selected(const Figure* figure) {
    return figure->editState != nullptr ? figure->editState->selected : nullptr;
}

void Select(Figure* figure, Segment* segment) {
    if (figure->editState != nullptr)
        figure->editState->selected = segment;
}

// After the tree lost a segment: posing finds the selection's parent again.
void SelectAfterRemoval(Figure* figure, Segment* segment) {
    Select(figure, segment);
    if (figure->editState != nullptr)
        figure->editState->parent = nullptr;
}

void SetNewSegmentDefaults(Segment* s) {
    s->position = Vector3{};
    s->scale = Vector3{1.0f, 1.0f, 1.0f};
    s->rotation = Vector3{};
    s->baseMatrix = IdentityMatrix;
    s->longitudeMin = 0.0f;
    s->longitudeMax = 360.0f;
    s->latitudeMin = 0.0f;
    s->latitudeMax = 180.0f;
    s->boundsMin = kDefaultBoundsMin;
    s->boundsMax = kDefaultBoundsMax;
    const Vector3 d{s->boundsMax.x - s->boundsMin.x, s->boundsMax.y - s->boundsMin.y,
                    s->boundsMax.z - s->boundsMin.z};
    // The diagonal of the default bounds: a box of 3 by 4 by 12 would give 13.
    s->length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // The two bits mean "no", so clearing them lets a new segment cast and receive shadows.
    s->renderFlags &= static_cast<std::uint8_t>(~(kCastsNoShadow | kReceivesNoShadow));
}

void OwnSubtree(Segment* segment, Figure* figure) {
    segment->figure = figure;
    for (Segment* c = segment->firstChild; c != nullptr; c = c->nextSibling)
        OwnSubtree(c, figure);
}

// Takes the segment and its subtree out of the tree; false when it is not there.
bool Unlink(Figure* figure, Segment* segment) {
    Segment* parent = nullptr;
    // The link is the pointer that leads to the segment, be it the root, a first child or a next
    // sibling, so one write takes the segment out.
    Segment** link = FindSegmentLink(&figure->root, segment, &parent);
    if (link == nullptr)
        return false;
    *link = segment->nextSibling;
    // A sub-figure's root is also held by its figure.
    if (segment->figure != nullptr && segment->figure->root == segment)
        segment->figure->root = segment->nextSibling;
    // Without this, a walk over the cut tree would run on into the siblings that stayed in the
    // figure, and clearing the buffer would free them.
    segment->nextSibling = nullptr;
    return true;
}

// Frees nothing itself: it closes the windows of each segment in the tree, so that none is left
// open on a segment when FreeSegmentTree runs.
void FreeBufferedTree(Segment* first) {
    for (Segment* s = first; s != nullptr; s = s->nextSibling) {
        CloseWindowsOfSegment(s);
        FreeBufferedTree(s->firstChild);
    }
}

void TellWindows(Figure* figure) {
    FigureWindows& windows = GetFigureWindows();
    windows.Redraw(figure);
    windows.RefillSegmentList(figure);
}

bool ConfirmDelete(const Segment* segment) {
    String text = ResString(kRemoveThisSegment);
    text.Append("\n\n");
    text.Append(segment->fileName.BaseName());
    return GetUserInteraction().MessageText(kMessageCaption, text, kBoxYesNo) == kAnswerYes;
}

// The children take the segment's place, followed by its later siblings.
void RemoveFromTree(Segment** link, Segment* segment) {
    // With A, B, C under one parent and D, E under B, removing B gives A, D, E, C.
    Segment* children = segment->firstChild;
    if (children == nullptr) {
        *link = segment->nextSibling;
        return;
    }
    Segment* last = children;
    while (last->nextSibling != nullptr)
        last = last->nextSibling;
    last->nextSibling = segment->nextSibling;
    *link = children;
    // The segment is about to be destroyed and must no longer lead to the children, which now hang
    // in its parent's list.
    segment->firstChild = nullptr;
    segment->nextSibling = nullptr;
}

// A root with siblings keeps the first; the others go before its own children.
void GatherRoots(Figure* figure) {
    // A figure has one root, but deleting a root with the children A, B, C puts all three in its
    // place. A stays the root, and if it had a child X its children become B, C, X.
    Segment* root = figure->root;
    if (root == nullptr || root->nextSibling == nullptr)
        return;
    Segment* rest = root->nextSibling;
    root->nextSibling = nullptr;
    Segment* last = rest;
    while (last->nextSibling != nullptr)
        last = last->nextSibling;
    last->nextSibling = root->firstChild;
    root->firstChild = rest;
}

} // namespace

bool AddSegment(Figure* figure, const String& modelFileName) {
    auto* segment = new Segment;
    if (segment == nullptr) {
        GetUserInteraction().MessageById(kMessageCaption, kLowMemory, kBoxInformation);
        return false;
    }
    // Made before the segment is linked anywhere, so a failure only has to delete the segment.
    segment->baseSplines = NewSegmentFileEntry(modelFileName, &segment->pivot);
    if (segment->baseSplines == nullptr) {
        delete segment;
        return false;
    }
    SetNewSegmentDefaults(segment);
    segment->fileName = modelFileName;
    segment->figure = figure;
    TakeBufferedLayers(&segment->layers);
    if (figure->root == nullptr) {
        // The first segment becomes the root and stays at the origin; only a child gets the x
        // offset and its parent's display mode.
        figure->root = segment;
        segment->displayMode = kDisplayBound;
    } else {
        Segment* parent = Selected(figure) != nullptr ? Selected(figure) : figure->root;
        segment->position.x = kNewChildOffset;
        segment->displayMode = parent->displayMode;
        AppendChild(parent, segment);
    }
    // Callers get only a bool, so they find the new segment through the selection.
    Select(figure, segment);
    return true;
}

bool AddGhostSegment(Figure* figure) {
    String name;
    // Takes the first free number: with ghost0 and ghost1 in the figure the new one is ghost2.
    for (int n = 0;; ++n) {
        name = CLocaleString("ghost%d", n);
        if (!FindNamedSegment(figure->root, name))
            break;
    }
    if (!AddSegment(figure, name))
        return false;
    FigureWindows& windows = GetFigureWindows();
    windows.RefillSegmentList(figure);
    windows.SelectionChanged(figure);
    figure->changeBits |= kFigureRepose;
    windows.Redraw(figure);
    return true;
}

namespace {

// A segment that left the scene emits no more, nor do the segments below it.
void StopEmittingFrom(const Segment* segment) {
    ForgetParticleSegment(segment);
    for (const Segment* c = segment->firstChild; c != nullptr; c = c->nextSibling)
        StopEmittingFrom(c);
}

} // namespace

bool CutSegment(Figure* figure) {
    Segment* segment = Selected(figure);
    if (segment == nullptr || !Unlink(figure, segment))
        return false;
    // No drag may reach the handles of bones that left the figure.
    DropIkRecordsOf(segment, true);
    StopEmittingFrom(segment);
    // The old content is freed only once the new segment is out of the tree, so a cut that fails
    // leaves the buffer as it was.
    ClearSegmentPasteBuffer();
    SegmentPasteBuffer = segment;
    // The old offset was measured from the former parent and means nothing under another one.
    segment->position = Vector3{};
    // Only the top segment loses its skins, as it is the one leaving its parent; those further
    // down the subtree stay.
    FreeSkin(&segment->skins);
    SelectAfterRemoval(figure, nullptr);
    TellWindows(figure);
    figure->changeBits |= kFigureFileChanged | kFigureRepose;
    return true;
}

bool CopySegment(Figure* figure) {
    Segment* source = Selected(figure);
    // The duplicate hangs under its source for the moment. Children of the source are not copied.
    if (source == nullptr || !AddSegment(figure, source->fileName))
        return false;
    Segment* copy = Selected(figure);
    const Spline* splines = source->baseSplines != nullptr ? *source->baseSplines : nullptr;
    if (!CopySplineList(splines, copy->baseSplines) ||
        !CopySplineList(source->displaySplines, &copy->displaySplines)) {
        // Nothing of a copy that failed may stay in the tree.
        Unlink(figure, copy);
        DestroySegment(copy);
        // AddSegment moved the selection to the copy, which no longer exists.
        Select(figure, source);
        return false;
    }
    // The cut moves the duplicate into the buffer, frees what was there and leaves nothing
    // selected.
    return CutSegment(figure);
}

PasteStart BeginPasteSegment(Figure* figure) {
    Segment* buffered = SegmentPasteBuffer;
    if (buffered == nullptr) {
        GetUserInteraction().MessageById(kMessageCaption, kNothingToPaste, kBoxInformation);
        return PasteStart::Empty;
    }
    // Each typed name is checked again, so the loop ends with a free name or a cancel. A cancel
    // leaves the segment in the buffer, under the last name typed.
    while (FindNamedSegment(figure->root, buffered->fileName)) {
        String name = buffered->fileName;
        if (!GetUserInteraction().RequestString(ResString(kNewSegmentName), &name))
            return PasteStart::Cancelled;
        buffered->fileName = name;
    }
    figure->changeBits |= kFigureFileChanged | kFigureRepose;
    return PasteStart::Ready;
}

bool PasteSegmentUnder(Figure* figure, Segment* parent) {
    Segment* segment = SegmentPasteBuffer;
    if (segment == nullptr)
        return false;
    if (parent == nullptr)
        parent = figure->root;
    // Without a parent and without a root the figure is empty, and the pasted segment becomes its
    // root.
    if (parent == nullptr)
        figure->root = segment;
    else
        AppendChild(parent, segment);
    // The subtree may come from another figure, and DeleteSegment refuses a segment whose owner is
    // not the figure at hand.
    OwnSubtree(segment, figure);
    Select(figure, segment);
    figure->changeBits |= kFigureRepose;
    // The tree owns the segment from here on. If the buffer kept it, the next cut would free a
    // segment that is in use.
    SegmentPasteBuffer = nullptr;
    return true;
}

bool DeleteSegment(Figure* figure) {
    UserInteraction& user = GetUserInteraction();
    Segment* segment = Selected(figure);
    if (segment == nullptr) {
        user.MessageById(kMessageCaption, kNoSegmentSelected, kBoxExclamation);
        return false;
    }
    // A segment that stands for a sub-figure has that sub-figure as its owner, so it is refused
    // here.
    if (segment->figure != figure) {
        user.MessageById(kMessageCaption, kCantDeleteSubstitution, kBoxExclamation);
        return false;
    }
    // Both questions come before any change, so a refusal leaves the tree whole.
    if (!ConfirmDelete(segment) || !AskSaveSegmentChanges(segment))
        return false;
    CloseWindowsOfSegment(segment);

    Segment* parent = nullptr;
    Segment** link = FindSegmentLink(&figure->root, segment, &parent);
    if (link == nullptr)
        return false;
    // The children are about to get a new parent, so their skins go. This must come before
    // RemoveFromTree, which clears the segment's link to them.
    for (Segment* c = segment->firstChild; c != nullptr; c = c->nextSibling)
        FreeSkin(&c->skins);
    RemoveFromTree(link, segment);
    DestroySegment(segment);
    // Has work to do only when the root was deleted and left more than one child.
    GatherRoots(figure);

    // A deleted root has no parent, so the new root is selected; after the last segment that is
    // null, and no selection change is announced.
    Segment* selected = parent != nullptr ? parent : figure->root;
    SelectAfterRemoval(figure, selected);
    FigureWindows& windows = GetFigureWindows();
    if (selected != nullptr)
        windows.SelectionChanged(figure);
    windows.RefillSegmentList(figure);
    figure->changeBits |= kFigureFileChanged | kFigureRepose | kFigureAttributesChanged;
    windows.Redraw(figure);
    return true;
}

void ClearSegmentPasteBuffer() {
    if (SegmentPasteBuffer == nullptr)
        return;
    // The windows are closed while the segments still exist; the tree is freed after that.
    FreeBufferedTree(SegmentPasteBuffer);
    FreeSegmentTree(&SegmentPasteBuffer);
}
