#pragma once
// The draw mode and the hidden bit of a figure's segments, for the selected segment or its
// whole branch. Each operation works on the figure's selected segment and does nothing
// without one; each marks the figure file changed and the pose stale.

#include <cstdint>

class Figure;
class Segment;

// Modes of SetBranchMode besides the draw modes 1, 2 and 3.
inline constexpr std::uint8_t kBranchHide = 4;
inline constexpr std::uint8_t kBranchShow = 127;

// The segment, then everything below it: the root of the sub-figure it stands for, else its
// children, each with their later siblings and what lies below them. The segment's own later
// siblings are not touched. A draw mode keeps the hidden bit; hiding and showing keep the
// draw mode.
void SetBranchMode(Segment* segment, std::uint8_t mode);

void ToggleSegmentVisibility(Figure* figure);
// Shows the whole branch when the selected segment is hidden, else hides it.
void ToggleBranchVisibility(Figure* figure);
void SetSegmentDrawVector(Figure* figure);
void SetSegmentDrawBound(Figure* figure);
void SetSegmentDrawCurved(Figure* figure);
// Erases the branch in the figure's windows, sets its draw mode and draws it again.
void SetBranchDrawVector(Figure* figure);
void SetBranchDrawBound(Figure* figure);
void SetBranchDrawCurved(Figure* figure);
// Inverts the hidden bit of every segment of the figure and its sub-figures; needs no
// selection.
void ComplementVisibleSegments(Figure* figure);

// The Info panels' visibility button: Ctrl complements every segment, the alternative (the
// right button or Shift) toggles the selected branch, else the selected segment.
void PressVisibilityButton(Figure* figure, bool ctrl, bool alternative);
// Their draw-mode buttons: the mode (Vector, Bound or Curved) for the selected segment, or
// with the alternative for its branch.
void PressDrawModeButton(Figure* figure, std::uint8_t mode, bool alternative);
