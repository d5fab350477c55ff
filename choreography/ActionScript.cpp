/*
 * Builds, edits and walks a figure's action script, and turns a time within an entry into the
 * action frame to pose at. Scripts are walked row by row through nextRow and along each row
 * through next, and insertion works on the address of a link, so a head, middle or end position
 * needs no special case. For posing, EntryAtFrame finds the entry and its time, and
 * ActionLocalFrame later replaces the time in localTime with an action frame, by stride along the
 * path where it can and by a linear mapping otherwise. Removal only unlinks an entry, and whoever
 * removes it then owns it.
 */
#include "choreography/ActionScript.h"

#include "action/ActionFile.h"
#include "action/ChannelSet.h"
#include "action/LoadedAction.h"
#include "base/Files.h"
#include "base/UserInteraction.h"
#include "choreography/Choreography.h"
#include "choreography/Path.h"
#include "figure/Figure.h"
#include "geometry/DocumentLines.h"
#include "geometry/Segment.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

void LowMemory() {
    GetUserInteraction().MessageById(kMessageCaption, kLowMemory, kBoxInformation);
}

// A zeroed entry for the file; null (after message 3) when out of memory.
ActionEntry* NewEntry(const String& fileName) {
    // The null test matters only if the record's own allocation can return null. The name is
    // checked separately: a null copy of a non-null name means that copying the string failed, and
    // the half-made entry is given back.
    auto* entry = new ActionEntry;
    if (entry != nullptr) {
        entry->actionFile = fileName;
        if (fileName.CStr() == nullptr || entry->actionFile.CStr() != nullptr)
            return entry;
        delete entry;
    }
    LowMemory();
    return nullptr;
}

// The link may be the script head, an entry's next or a row's nextRow. Only next is carried over,
// so putting an entry before an existing first entry would lose that row's nextRow and current;
// the add functions here pass a row link only when it is null.
void InsertAfter(ActionEntry** link, ActionEntry* entry) {
    entry->next = *link;
    *link = entry;
}

// Start 1 and End, Length and the frame count from the header; the stride when it has one.
void TakeHeader(ActionEntry* entry, const ActionHeader& header) {
    entry->wait = 0;
    entry->start = 1;
    entry->end = header.frames;
    entry->actionFrames = header.frames;
    entry->length = header.frames;
    entry->hold = 0;
    // A header without a stride leaves strideLength 0 and the flag clear, which selects the linear
    // mapping in ActionLocalFrame. The reference size is not set here; the callers decide on it.
    if (header.strideLength != 0.0f) {
        entry->strideLength = header.strideLength;
        entry->flags |= kActionUseStride;
    }
}

// An action of one frame, to be made in the skeletal window, inserted at the link.
ActionEntry* NewActionEntry(Figure* figure, const String& fileName, ActionEntry** link) {
    ActionEntry* entry = NewEntry(fileName);
    if (entry == nullptr)
        return nullptr;
    // Nothing is written to disk here; the entry only names the file. Start, End, Length and the
    // frame count agree on one frame, so the entry spans one scene frame at once.
    entry->start = 1;
    entry->end = 1;
    entry->length = 1;
    entry->actionFrames = 1;
    entry->referenceSize = RootReferenceSize(*figure);
    InsertAfter(link, entry);
    return entry;
}

// The entry of the chosen file, inserted at the link; a new action for a file that is not
// there.
ActionEntry* EntryForChosenFile(Figure* figure, const String& fileName, ActionChoice how,
                                ActionEntry** link) {
    if (how == ActionChoice::kNone || fileName.CStr() == nullptr)
        return nullptr;
    if (IsNewAction(fileName, how))
        return NewActionEntry(figure, fileName, link);
    ActionEntry* entry = NewEntryFromActionFile(fileName, link);
    // Other kinds of file keep a reference size of 0, which means none.
    if (entry != nullptr &&
        (HasFileExtension(fileName, "ske") || HasFileExtension(fileName, "mor")))
        entry->referenceSize = RootReferenceSize(*figure);
    return entry;
}

// Null comes back only for an empty script, and callers then store the new row in the script head
// itself.
ActionEntry* LastRow(ActionEntry* script) {
    ActionEntry* row = script;
    while (row != nullptr && row->nextRow != nullptr)
        row = row->nextRow;
    return row;
}

// The row link that holds the row's first entry.
ActionEntry** RowLink(ActionEntry** script, const ActionEntry* rowFirst) {
    // Returns the address of the pointer, either the script head or the previous row's nextRow, so
    // that the caller can replace or drop the row by assigning through it.
    for (ActionEntry** link = script; *link != nullptr; link = &(*link)->nextRow)
        if (*link == rowFirst)
            return link;
    return nullptr;
}

// The row holding the entry, from its first entry; null when the script lacks it.
ActionEntry* RowOf(ActionEntry* script, const ActionEntry* entry) {
    for (ActionEntry* row = script; row != nullptr; row = row->nextRow)
        for (const ActionEntry* e = row; e != nullptr; e = e->next)
            if (e == entry)
                return row;
    return nullptr;
}

// A tween blends between two actions, so it needs an entry that is no tween on both sides in its
// own row. It is stray as the first or last entry of a row or next to another tween. The test for
// a null next comes before e->next is read.
bool IsStrayTween(const ActionEntry* script, const ActionEntry* row, const ActionEntry* previous,
                  const ActionEntry* e) {
    if (!e->IsTween())
        return false;
    return e == script || e == row || e->next == nullptr ||
           (previous != nullptr && previous->IsTween()) || e->next->IsTween();
}

} // namespace

// Counts through all rows in order, so with rows of 3 and 2 entries the first entry of the second
// row has index 3. An entry that is not found gives 0, the same as the first entry.
int ActionEntryIndexOf(const ActionEntry* script, const ActionEntry* entry) {
    int index = 0;
    for (const ActionEntry* row = script; row != nullptr; row = row->nextRow)
        for (const ActionEntry* e = row; e != nullptr; e = e->next, ++index)
            if (e == entry)
                return index;
    return 0;
}

// The inverse of ActionEntryIndexOf. A negative index or one past the last entry gives null.
ActionEntry* ActionEntryAtIndex(ActionEntry* script, int index) {
    if (index < 0)
        return nullptr;
    for (ActionEntry* row = script; row != nullptr; row = row->nextRow)
        for (ActionEntry* e = row; e != nullptr; e = e->next)
            if (index-- == 0)
                return e;
    return nullptr;
}

ActionEntry* EntryAtFrame(ActionEntry* row, float frame, float* time) {
    float t = frame;
    ActionEntry* e = row;
    // Times count from 1, so an entry keeps the frame equal to its span: with spans 10 and 20,
    // frame 10 is time 10 of the first entry and frame 11 is time 1 of the second. The last entry
    // takes whatever lies beyond the row, so frame 35 gives it time 25.
    while (e != nullptr && t - static_cast<float>(e->Span()) > 0.0f && e->next != nullptr) {
        t -= static_cast<float>(e->Span());
        e = e->next;
    }
    *time = t;
    return e;
}

// Reads localTime as the time within the entry and overwrites it with the action frame. A second
// call without setting the time again would map a frame as if it were a time.
void ActionLocalFrame(ActionEntry* entry, const ChoreographyRecord& record, const Figure& figure,
                      float frame, const Vector3& figureScale, float firstRowTime) {
    const float local = entry->localTime - static_cast<float>(entry->wait);
    const float length = static_cast<float>(entry->length);
    if (entry->IsTween()) {
        // A tween's sets are keyed from frame 1 to Length.
        entry->localTime = std::clamp(local, 1.0f, std::max(length, 1.0f));
        return;
    }
    if (local < 1.0f) {
        entry->localTime = entry->start;
        return;
    }
    // Tested before the hold below, so a striding action goes by the path even after Length has
    // run out. When no stride frame can be worked out, the linear mapping takes over.
    if ((entry->flags & kActionUseStride) != 0 && entry->strideLength != 0.0f) {
        if (const std::optional<float> strided = StrideActionFrame(
                record, figure, frame, StrideScaleFactor(figure, figureScale), firstRowTime)) {
            entry->localTime = *strided;
            return;
        }
    }
    // Also catches a Length of 0, since local is at least 1 here, so the division below has a
    // length of at least 1.
    if (local > length) {
        entry->localTime = entry->end;
        return;
    }
    // With Start 1, End 10 and Length 20, local time 11 gives 10 * 10 / 20 + 1 = 6. Overlap takes
    // one frame off n, so the same time gives 10 * 9 / 20 + 1 = 5.5.
    int n = entry->end - entry->start + 1;
    if ((entry->flags & kActionOverlap) != 0)
        --n;
    if (n <= 0)
        n = 1;
    entry->localTime = (local - 1.0f) * static_cast<float>(n) / length + entry->start;
}

// The ratio of the figure's present size to the size its root's action was made for. A result of 0
// means unknown; it makes the cycle 0 in StrideActionFrame, which then gives no frame.
float StrideScaleFactor(const Figure& figure, const Vector3& figureScale) {
    const Segment* root = figure.root;
    if (root == nullptr || root->skeletalEntry == nullptr)
        return 0.0f;
    const float reference = root->skeletalEntry->referenceSize;
    if (reference == 0.0f)
        return 0.0f;
    return figureScale.y * root->length * root->scale.y / reference;
}

std::optional<float> StrideActionFrame(const ChoreographyRecord& record, const Figure& figure,
                                       float frame, float scaleFactor, float firstRowTime) {
    const ActionEntry* e = figure.currentEntry;
    const ChannelSet* set = figure.channels;
    if (e == nullptr || set == nullptr || set->path == nullptr || set->path->firstKey == nullptr)
        return std::nullopt;
    // The distance one cycle covers at the figure's present size. It is divided by below, so zero,
    // infinite and NaN values are turned away first.
    const float cycle = e->strideLength * scaleFactor;
    if (!(cycle != 0.0f) || !std::isfinite(cycle))
        return std::nullopt;
    const float length = static_cast<float>(record.Length);
    const float entryLength = static_cast<float>(e->length);
    float f = frame;
    float t0 = firstRowTime;
    // Past the entry's length, both times move back by the same excess, which holds the stride at
    // the entry's last frame. With frame 50, first row time 30 and length 24, f becomes 44 and t0
    // 24.
    if (entryLength < t0) {
        f -= t0 - entryLength;
        t0 = entryLength;
    }
    // The scene frame at which the first row's time was 1, where the stride begins: 44 - 24 + 1 =
    // 21, the same as before the times were moved back.
    const float a = f - t0 + 1.0f;
    const float n = static_cast<float>(e->end - e->start);
    const float travel = PathLength(set->path->firstKey);
    const float fa = EaseFraction(set, a, length);
    const float fb = EaseFraction(set, f, length);
    float x = 0.0f;
    if ((e->flags & kActionOverlap) == 0) {
        // Cycles walked since the entry began: 25 units of path at 10 units a cycle make x 2.5.
        x = (fb - fa) * travel / cycle;
    } else {
        if (!(entryLength > 0.0f))
            return std::nullopt;
        // With overlap the cycles are fitted to the whole entry, so the path fraction at its last
        // frame is needed too. No progress over the entry gives frame 1 and avoids dividing by
        // zero.
        const float fc = EaseFraction(set, entryLength + a - 1.0f, length);
        if (fc == fa)
            return 1.0f;
        const float d = fc - fa;
        // Rounds to whole cycles over the entry, so 2.6 becomes 3. The factor (entryLength - 1) /
        // entryLength leaves the last frame short of the full count: with length 30, x ends at 2.9
        // instead of wrapping to 0.
        const float k = std::floor(d * travel / cycle + 0.5f);
        x = k * ((entryLength - 1.0f) / entryLength) * (fb - fa) / d;
    }
    if (!std::isfinite(x))
        return std::nullopt;
    // Only the part of the cycle matters: x 2.5 with End - Start of 20 gives 0.5 * 20 + 1 = 11.
    // Using floor keeps that part from 0 up to 1 for a negative x as well.
    return (x - std::floor(x)) * n + 1.0f;
}

// Rows play at the same time, so the longest one counts, not their sum: rows of 30 and 45 frames
// give 45.
int ScriptLength(const ActionEntry* script) {
    int longest = 0;
    for (const ActionEntry* row = script; row != nullptr; row = row->nextRow) {
        int sum = 0;
        for (const ActionEntry* e = row; e != nullptr; e = e->next)
            sum += e->Span();
        longest = std::max(longest, sum);
    }
    return longest;
}

// The diagonal of the root's bounding box, so sides of 3, 4 and 12 give 13. The floor of 1 keeps a
// flat or absent root from giving a size of 0, which would mean none.
float RootReferenceSize(const Figure& figure) {
    const Segment* root = figure.root;
    if (root == nullptr)
        return 1.0f;
    const double dx = static_cast<double>(root->boundsMax.x) - root->boundsMin.x;
    const double dy = static_cast<double>(root->boundsMax.y) - root->boundsMin.y;
    const double dz = static_cast<double>(root->boundsMax.z) - root->boundsMin.z;
    return std::max(static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz)), 1.0f);
}

ActionEntry* NewEntryFromActionFile(const String& fileName, ActionEntry** link) {
    ActionHeader header;
    if (!ReadActionFileHeader(fileName, &header))
        return nullptr;
    ActionEntry* entry = NewEntry(fileName);
    if (entry == nullptr)
        return nullptr;
    // The header is read before the entry is made, so on failure the script is left as it was.
    TakeHeader(entry, header);
    InsertAfter(link, entry);
    return entry;
}

// An existing file still counts as new when the choice is kNew, which is how a file gets
// overwritten.
bool IsNewAction(const String& fileName, ActionChoice how) {
    return how == ActionChoice::kNew || fileName.CStr() == nullptr || !FileExists(fileName.CStr());
}

void PrepareNewAction(Figure* figure, ActionEntry* entry) {
    UnbindFigureChannels(figure);
    DetachFigureActionChannels(figure);
    // A file of the name chosen to be overwritten starts empty as well.
    LoadFigureActionChannels(figure, entry);
    FreeFigureSkeletalChannels(figure);
    FreeFigureActionChannels(figure);
    UnbindFigureChannels(figure);
    // Length, marks and flag are cleared together, so an emptied action does not keep the stride
    // of the file it replaces.
    entry->strideLength = 0.0f;
    std::fill(std::begin(entry->strideMarks), std::end(entry->strideMarks), 0.0f);
    entry->flags &= static_cast<std::uint16_t>(~kActionUseStride);
    figure->rebindRequest = 1;
}

// A selected entry may be in any row, and the new one follows it there. In an empty script the
// walk stops at once at the script head.
ActionEntry* AddActionToScript(Figure* figure, ActionEntry* selected, const String& fileName,
                               ActionChoice how) {
    ActionEntry** link = &figure->actionScript;
    if (selected != nullptr) {
        link = &selected->next;
    } else {
        // No entry selected: the end of the first row.
        while (*link != nullptr)
            link = &(*link)->next;
    }
    return EntryForChosenFile(figure, fileName, how, link);
}

ActionEntry* AddOverloadRow(Figure* figure, const String& fileName, ActionChoice how) {
    if (how == ActionChoice::kNone || fileName.CStr() == nullptr)
        return nullptr;
    if (IsNewAction(fileName, how)) {
        ActionEntry* last = LastRow(figure->actionScript);
        return NewActionEntry(figure, fileName, last != nullptr ? &last->nextRow
                                                                : &figure->actionScript);
    }
    ActionHeader header;
    if (!ReadActionFileHeader(fileName, &header)) {
        GetUserInteraction().MessageById(kMessageCaption, kFileIneligible, kBoxInformation);
        return nullptr;
    }
    ActionEntry* entry = NewEntry(fileName);
    if (entry == nullptr)
        return nullptr;
    TakeHeader(entry, header);
    entry->referenceSize = RootReferenceSize(*figure);
    // Each overload starts a row of its own at the end; in an empty script it becomes the first
    // row, the main motion.
    if (ActionEntry* last = LastRow(figure->actionScript))
        last->nextRow = entry;
    else
        figure->actionScript = entry;
    return entry;
}

// The entry to follow must not be null. Its reference size is brought up to date as well. A tween
// put after the last entry of a row is stray until another entry follows it.
ActionEntry* AddTween(Figure* figure, ActionEntry* after) {
    ActionEntry* tween = NewEntry(String(kTweenName));
    if (tween == nullptr)
        return nullptr;
    tween->flags = kActionTween;
    tween->length = 1;
    tween->actionFrames = 1;
    after->referenceSize = RootReferenceSize(*figure);
    InsertAfter(&after->next, tween);
    return tween;
}

ActionEntry* DuplicateEntry(ActionEntry* entry) {
    ActionEntry* copy = NewEntry(entry->actionFile);
    if (copy == nullptr)
        return nullptr;
    copy->wait = entry->wait;
    copy->start = entry->start;
    copy->end = entry->end;
    copy->length = entry->length;
    copy->hold = entry->hold;
    copy->actionFrames = entry->actionFrames;
    copy->referenceSize = entry->referenceSize;
    copy->strideLength = entry->strideLength;
    // The marks for loaded, in use and changed describe the original's channels, so the copy
    // starts without them. A copied tween stands next to its original and counts as stray.
    copy->flags = entry->flags & (kActionOverlap | kActionUseStride | kActionTween);
    InsertAfter(&entry->next, copy);
    return copy;
}

// Unlinks without deleting. An entry that is not in the script is left untouched.
void RemoveEntry(ActionEntry** script, ActionEntry* entry) {
    ActionEntry* row = RowOf(*script, entry);
    if (row == nullptr)
        return;
    if (row == entry) {
        ActionEntry** rowLink = RowLink(script, row);
        if (entry->next != nullptr) {
            // The row's data lives on its first entry, so the next one inherits the link to the
            // following rows and the current entry. Without this, all later rows would be lost.
            ActionEntry* heir = entry->next;
            heir->nextRow = entry->nextRow;
            heir->current = entry->current == entry ? nullptr : entry->current;
            *rowLink = heir;
        } else {
            *rowLink = entry->nextRow;
        }
    } else {
        ActionEntry* previous = row;
        while (previous->next != entry)
            previous = previous->next;
        previous->next = entry->next;
        if (row->current == entry)
            row->current = nullptr;
    }
    // Clears the links so that the removed entry no longer leads into the script.
    entry->next = nullptr;
    entry->nextRow = nullptr;
    entry->current = nullptr;
}

// Removes at most one tween a call, because a removal changes its neighbours; call it until it
// returns false. In action, tween, tween, action the first tween goes, and the second then stands
// between two actions and stays.
bool RemoveStrayTweens(ActionEntry** script) {
    for (ActionEntry* row = *script; row != nullptr; row = row->nextRow) {
        ActionEntry* previous = nullptr;
        for (ActionEntry* e = row; e != nullptr; previous = e, e = e->next) {
            if (IsStrayTween(*script, row, previous, e)) {
                RemoveEntry(script, e);
                delete e;
                return true;
            }
        }
    }
    return false;
}

void FreeActionScript(ActionEntry** script) {
    for (ActionEntry* row = *script; row != nullptr;) {
        // Both links are read before the entries that hold them are deleted. A figure's
        // currentEntry is not reset here; ForgetPlayingEntries does that while the entries still
        // exist.
        ActionEntry* nextRow = row->nextRow;
        for (ActionEntry* e = row; e != nullptr;) {
            ActionEntry* next = e->next;
            delete e;
            e = next;
        }
        row = nextRow;
    }
    *script = nullptr;
}

// Drops all playing state but keeps the script. Tweens lose their loaded actions too, and the
// figure's channels are unbound and detached last.
void ForgetPlayingEntries(Figure* figure) {
    ForEachScriptEntry(figure->actionScript, [](ActionEntry* e) {
        e->current = nullptr;
        e->flags &= static_cast<std::uint16_t>(~kActionInUse);
        if (LoadedAction* tween = FindTweenAction(e))
            RemoveLoadedAction(tween);
    });
    figure->currentEntry = nullptr;
    UnbindFigureChannels(figure);
    DetachFigureActionChannels(figure);
}

// Clears only the marks; bindings and the current entries stay, unlike in ForgetPlayingEntries.
void ClearFigureActionMarks(Figure* figure) {
    ForEachScriptEntry(figure->actionScript, [](ActionEntry* e) {
        e->flags &= static_cast<std::uint16_t>(~kActionInUse);
    });
}

// True when at least one entry in any row has changed channels or a changed stride.
bool FigureActionsChanged(const Figure* figure) {
    bool changed = false;
    ForEachScriptEntry(figure->actionScript, [&changed](ActionEntry* e) {
        changed = changed || (e->flags & kActionEntryChanged) != 0;
    });
    return changed;
}

void ClearFigureActionChanges(Figure* figure) {
    ForEachScriptEntry(figure->actionScript, [](ActionEntry* e) {
        e->flags &= static_cast<std::uint16_t>(~kActionEntryChanged);
    });
}

