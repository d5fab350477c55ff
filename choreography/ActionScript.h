#pragma once
// A figure's action script: playing it at a frame of the scene and the edits of the Script
// dialog.
//
// An entry spans Wait + Length + Hold frames of its row; the entries of a row play one after
// the other. Within its span an entry waits on Start, plays Start to End over Length frames
// and holds End. With the overlap flag its last frame is left out, so that a cycle's end
// does not show twice. With "use stride length" the action's speed follows the figure's
// travel along its path.

#include "base/String.h"
#include "base/Vector3.h"

#include <cstdint>
#include <optional>

class Figure;
struct ActionEntry;
struct ChoreographyRecord;

// The entries counted row by row from 0; 0 when the script is empty or lacks the entry.
int ActionEntryIndexOf(const ActionEntry* script, const ActionEntry* entry);
// The entry at that count; null for an empty script or past the last entry.
ActionEntry* ActionEntryAtIndex(ActionEntry* script, int index);

// The entry of the row (from its first entry) that holds the scene frame, and in *time the
// time within it: the frame less the spans of the entries before it. Past the last entry the
// last one holds it, with a time past its span.
ActionEntry* EntryAtFrame(ActionEntry* row, float frame, float* time);
// Turns the entry's local time (the time within it) into the action frame, in place. The
// first-row time is the time within the figure's current first-row entry, which the stride
// follows.
void ActionLocalFrame(ActionEntry* entry, const ChoreographyRecord& record, const Figure& figure,
                      float frame, const Vector3& figureScale, float firstRowTime);
// The action frame of the figure's current first-row entry when its stride length drives
// it: the cycles the figure's travel along its path covers since the entry began. Nothing
// when there is no stride to follow (no path, a zero stride length, scale or reference
// size).
std::optional<float> StrideActionFrame(const ChoreographyRecord& record, const Figure& figure,
                                       float frame, float scaleFactor, float firstRowTime);
// The figure size the stride length is measured against: the figure's Y scale x the root's
// bone length x the root's Y scale / the reference size of the entry bound to the root; 0
// when any of them is missing or 0.
float StrideScaleFactor(const Figure& figure, const Vector3& figureScale);

// The longest row, each the sum of its entries' spans.
int ScriptLength(const ActionEntry* script);

// The figure size an entry made for the figure is measured against: the diagonal of its
// root model's bounds, at least 1.0; 1.0 without a root.
float RootReferenceSize(const Figure& figure);

// How the Add Action dialog chose its file.
enum class ActionChoice : std::int16_t { kNone = 0, kFromList = 1, kNew = 2, kBrowse = 3 };

// Message numbers of the script edits.
inline constexpr std::uint16_t kLowMemory = 3;
inline constexpr std::uint16_t kFileIneligible = 209;

// A new entry for the action file, after *link (the link that will hold it): Wait 0, Start
// 1, End, Length and the frame count from the file's header, Hold 0, and the file's stride
// length (with "use stride length" when it has one). The entry, or null when the header
// cannot be read or memory runs out (message 3).
ActionEntry* NewEntryFromActionFile(const String& fileName, ActionEntry** link);
// Whether the chosen file names an action still to be made: chosen with New, or not there.
bool IsNewAction(const String& fileName, ActionChoice how);
// Before the skeletal window makes a new action: the figure lets go of what it played, and
// what a file of that name held is dropped, the stride with it.
void PrepareNewAction(Figure* figure, ActionEntry* entry);
// The Script dialog's Add: the chosen action after the selected entry, or as the first entry
// of an empty script; a separator selected (no entry) appends it to the first row. Legacy
// .ske and .mor files are read by their own headers; a new action has one frame, Start, End
// and Length 1 and the figure's reference size. The new entry, or null.
ActionEntry* AddActionToScript(Figure* figure, ActionEntry* selected, const String& fileName,
                               ActionChoice how);
// Add Overload: the chosen action as the first entry of a new last row. A file whose header
// cannot be read is refused with message 209; a new action has one frame. The new entry, or
// null.
ActionEntry* AddOverloadRow(Figure* figure, const String& fileName, ActionChoice how);
// A tween after the entry: " -TWEEN-", Length 1, one frame; the entry takes the figure's
// reference size. Null when out of memory (message 3).
ActionEntry* AddTween(Figure* figure, ActionEntry* after);
// A copy of the entry after it: file, Wait, Start, End, Length, Hold, frame count, reference
// size, stride length and the overlap and stride flags. Null when out of memory (message 3).
ActionEntry* DuplicateEntry(ActionEntry* entry);
// Unlinks the entry from the script (the entry is not freed): a row's first entry hands the
// row link and the row's current entry to its next one, or the next row takes its place.
void RemoveEntry(ActionEntry** script, ActionEntry* entry);
// Unlinks and frees one tween left stray: the script's first entry, a row's first or last
// entry, or one next to another tween. True when one went.
bool RemoveStrayTweens(ActionEntry** script);
// Frees every entry of every row and clears the script.
void FreeActionScript(ActionEntry** script);
// Drops what posing bound for the figure's script (the rows' current entries, the bindings
// of its segments, the sets made for its tweens), before entries are removed; the next pose
// binds again.
void ForgetPlayingEntries(Figure* figure);

// Calls the visitor with every entry of every row.
template <class Visit> void ForEachScriptEntry(ActionEntry* script, Visit visit);

// The action-change operations over every entry of the figure's script: clearing the in-use
// marks, whether any action has changes to save, and forgetting them.
void ClearFigureActionMarks(Figure* figure);
bool FigureActionsChanged(const Figure* figure);
void ClearFigureActionChanges(Figure* figure);

#include "choreography/ActionEntry.h"

template <class Visit> void ForEachScriptEntry(ActionEntry* script, Visit visit) {
    for (ActionEntry* row = script; row != nullptr; row = row->nextRow)
        for (ActionEntry* e = row; e != nullptr; e = e->next)
            visit(e);
}
