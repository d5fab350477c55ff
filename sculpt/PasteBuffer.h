#pragma once
// Copy and paste of pieces of spline network through one program-wide paste buffer.
//
// The buffer holds ordinary points with new ids and no selection, their positions relative
// to the pivot of the segment they were copied from. It survives window closing and scene
// changes and is replaced by the next copy.

#include <cstdint>

class SelectionList;
struct EditContext;
struct Spline;

extern Spline* PasteBuffer;

// Turns the points of `source` (a private list whose entries have no display copies) into
// new splines appended at `tail`: every selected stretch of a spline becomes one spline, a
// closed spline selected whole stays closed, and stacks among copied points are kept. The
// points not copied (those without a selected neighbour, hidden ones, and runs of one) are
// removed from `source`; `copies` receives the new points in the order of the source
// entries that remain. False when out of memory, with nothing appended and `copies` empty.
bool CopySelectedSplines(Spline** tail, SelectionList* source, SelectionList* copies);
// Replaces the paste buffer with the selected splines. False when out of memory.
bool CopyToPasteBuffer(EditContext& context);
// Appends the selected splines to the list, placed relative to the pivot, their points with
// new ids or (keepIds) the ids of the points they copy; the selection stays. False when out
// of memory, with nothing appended.
bool CopySelectionRelativeToPivot(EditContext& context, Spline** list, bool keepIds);
// Appends the buffer's splines to both lists, at the mouse at the current point's depth or
// at the pivot, and selects them. False, with both lists as they were, when out of memory.
bool PasteFromBuffer(EditContext& context, bool atMouse, std::int16_t mouseX, std::int16_t mouseY);
// The Copy command: refused while only the current point is selected, and a failure told.
bool CopySelection(EditContext& context);
