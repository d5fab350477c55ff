#pragma once
// A drop-down list of the segments of a figure and its sub-figures, in the order of the
// figure's walk, each indented one blank per level of the tree.

#include "platform/WinTypes.h"

#include <cstdint>

class Figure;
class ModelWindow;
class Segment;

// Where the lines go: the list control of a dialog or panel.
struct SegmentListControl {
    win::HWND dialog;
    std::uint16_t id;
};

// The walk's visitor (ForEachSegment) that adds the segment's line; the argument is a
// SegmentListControl.
void AddSegmentTreeLine(void* context, Segment* segment, int depth, void* argument);
// Selects the segment's line.
void SelectSegmentInList(win::HWND dialog, Figure* figure, const Segment* segment,
                         std::uint16_t control);
// The Info panel's list of the window's top-level figure, its segment selected.
void FillSegmentList(ModelWindow& window);
