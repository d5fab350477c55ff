#include "figure/SegmentVisibility.h"

#include "figure/Figure.h"
#include "figure/FigureEditState.h"
#include "figure/FigureWindows.h"
#include "geometry/Segment.h"

namespace {

constexpr std::uint8_t kComplement = 0;

void Change(Segment* segment, std::uint8_t mode) {
    switch (mode) {
    case kBranchHide:
        segment->displayMode |= kDisplayHidden;
        break;
    case kBranchShow:
        segment->displayMode &= static_cast<std::uint8_t>(~kDisplayHidden);
        break;
    case kComplement:
        segment->displayMode ^= kDisplayHidden;
        break;
    default:
        segment->displayMode =
            static_cast<std::uint8_t>((segment->displayMode & kDisplayHidden) | mode);
        break;
    }
}

Segment* Below(const Segment* segment) {
    return segment->subFigureRoot != nullptr ? segment->subFigureRoot : segment->firstChild;
}

void ChangeChain(Segment* first, std::uint8_t mode) {
    for (Segment* s = first; s != nullptr; s = s->nextSibling) {
        Change(s, mode);
        ChangeChain(Below(s), mode);
    }
}

void ChangeBranch(Segment* segment, std::uint8_t mode) {
    Change(segment, mode);
    ChangeChain(Below(segment), mode);
}

Segment* Selected(Figure* figure) {
    return figure->editState != nullptr ? figure->editState->selected : nullptr;
}

void MarkChanged(Figure* figure) {
    figure->changeBits |= kFigureFileChanged | kFigureRepose;
}

void SetSegmentMode(Figure* figure, std::uint8_t mode) {
    Segment* segment = Selected(figure);
    if (segment == nullptr)
        return;
    Change(segment, mode);
    MarkChanged(figure);
    GetFigureWindows().Redraw(figure);
}

// The windows pose the figure again before they draw it, as the stale pose bit asks.
void SetBranchDrawMode(Figure* figure, std::uint8_t mode) {
    Segment* segment = Selected(figure);
    if (segment == nullptr)
        return;
    FigureWindows& windows = GetFigureWindows();
    windows.BroadcastUpdate(figure, kHintBranch, kBranchErase, segment);
    ChangeBranch(segment, mode);
    MarkChanged(figure);
    windows.BroadcastUpdate(figure, kHintBranch, kBranchDraw, segment);
}

} // namespace

void SetBranchMode(Segment* segment, std::uint8_t mode) {
    ChangeBranch(segment, mode);
}

void ToggleSegmentVisibility(Figure* figure) {
    SetSegmentMode(figure, kComplement);
}

void ToggleBranchVisibility(Figure* figure) {
    Segment* segment = Selected(figure);
    if (segment == nullptr)
        return;
    ChangeBranch(segment, (segment->displayMode & kDisplayHidden) != 0 ? kBranchShow : kBranchHide);
    MarkChanged(figure);
    GetFigureWindows().Redraw(figure);
}

void SetSegmentDrawVector(Figure* figure) {
    SetSegmentMode(figure, kDisplayVector);
}

void SetSegmentDrawBound(Figure* figure) {
    SetSegmentMode(figure, kDisplayBound);
}

void SetSegmentDrawCurved(Figure* figure) {
    SetSegmentMode(figure, kDisplayCurved);
}

void SetBranchDrawVector(Figure* figure) {
    SetBranchDrawMode(figure, kDisplayVector);
}

void SetBranchDrawBound(Figure* figure) {
    SetBranchDrawMode(figure, kDisplayBound);
}

void SetBranchDrawCurved(Figure* figure) {
    SetBranchDrawMode(figure, kDisplayCurved);
}

void ComplementVisibleSegments(Figure* figure) {
    if (figure->root != nullptr)
        ChangeBranch(figure->root, kComplement);
    MarkChanged(figure);
    GetFigureWindows().Redraw(figure);
}

void PressVisibilityButton(Figure* figure, bool ctrl, bool alternative) {
    if (ctrl)
        ComplementVisibleSegments(figure);
    else if (alternative)
        ToggleBranchVisibility(figure);
    else
        ToggleSegmentVisibility(figure);
}

void PressDrawModeButton(Figure* figure, std::uint8_t mode, bool alternative) {
    switch (mode) {
    case kDisplayVector:
        alternative ? SetBranchDrawVector(figure) : SetSegmentDrawVector(figure);
        return;
    case kDisplayBound:
        alternative ? SetBranchDrawBound(figure) : SetSegmentDrawBound(figure);
        return;
    case kDisplayCurved:
        alternative ? SetBranchDrawCurved(figure) : SetSegmentDrawCurved(figure);
        return;
    default:
        return;
    }
}
