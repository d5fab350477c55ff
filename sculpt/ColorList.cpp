/*
 * Reads, writes and edits the linked list of colour groups, in which a group owns an array of
 * four-id patch keys. The reader accepts older layouts by the header's version, and the writer
 * puts out the current one. The colour tool collects the keys of the selected patches into a
 * group, then uses that group as a mask to strip the same patches from the others. Applying
 * collects into the current group, removing into a temporary one, and both end by emptying the
 * selection. Key arrays are replaced by filling a new one before the old is freed, so a failed
 * allocation leaves a group's keys intact.
 */
#include "sculpt/ColorList.h"

#include "action/Selection.h"
#include "base/Projects.h"
#include "base/RecordList.h"
#include "base/UserInteraction.h"
#include "geometry/ControlPoint.h"
#include "geometry/DocumentLines.h"
#include "geometry/Patch.h"
#include "geometry/PatchFinder.h"
#include "geometry/Segment.h"
#include "sculpt/EditContext.h"
#include "sculpt/EditState.h"
#include "sculpt/ModelCommands.h"
#include "sculpt/PointSelection.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>

namespace {

constexpr const char* kColorTag = "COLO";

bool ReadColor(DocumentReader& lines, ColorGroup* group) {
    const char* line = lines.NextLine();
    float rgb[3] = {};
    // The numbers land in a local array first, so a short or missing line leaves the group's
    // colour untouched.
    if (line == nullptr || ScanNumbers(line, &rgb[0], &rgb[1], &rgb[2]) != 3)
        return false;
    for (int i = 0; i < 3; ++i)
        group->color[i] = rgb[i];
    return true;
}

// From version 2 on: whether the group applies a material, and the material or the colour.
bool ReadGroupKind(DocumentReader& lines, const DocumentHeader& header, ColorGroup* group) {
    // Version 2 has no name line, version 3 has one before the material flag for both kinds, and
    // version 4 has one after the flag for colours alone. A material group of version 3 must still
    // have its name line read, or the flag would be taken from the wrong line, but the name is
    // then dropped.
    const std::int16_t version = header.version;
    String earlierName("Untitled");
    if (version == 3) {
        const char* line = lines.NextLine();
        if (line == nullptr)
            return false;
        earlierName = String(line);
    }
    std::int16_t material = 0;
    if (!lines.ReadShort(&material))
        return false;
    if (material != 0) {
        const char* line = lines.NextLine();
        if (line == nullptr)
            return false;
        String file(line);
        if (ResolvePath(header.PathPlatform(), &file) == 0)
            return false;
        group->materialFile = file;
        // The negative red is what marks a material group, so it has to be set along with the
        // file.
        group->color[0] = -1.0f;
        return true;
    }
    if (version >= 4) {
        const char* line = lines.NextLine();
        if (line == nullptr)
            return false;
        group->name = String(line);
    } else {
        group->name = earlierName;
    }
    return ReadColor(lines, group);
}

bool ReadKeys(DocumentReader& lines, ColorGroup* group) {
    // Relies on ReadGroup having allocated room for keyCount keys and set the count.
    for (std::int16_t i = 0; i < group->keyCount; ++i) {
        const char* line = lines.NextLine();
        long key[4] = {};
        if (line == nullptr || ScanNumbers(line, &key[0], &key[1], &key[2], &key[3]) != 4)
            return false;
        for (int k = 0; k < 4; ++k)
            group->keys[i][k] = static_cast<std::int32_t>(key[k]);
    }
    return true;
}

bool ReadGroup(DocumentReader& lines, const DocumentHeader& header, ColorGroup* group) {
    std::int16_t keyCount = 0;
    // A negative count cannot be an array's size.
    if (!lines.ReadShort(&keyCount) || keyCount < 0)
        return false;
    // The count stands before the colour or material but the keys come after it, so the array is
    // made here and filled last. With a count of 0, keys stays null. If a later step fails, the
    // array already belongs to the group and its destructor frees it.
    if (keyCount > 0) {
        group->keys = static_cast<std::int32_t(*)[4]>(
            PoolAllocMaterial(static_cast<std::size_t>(keyCount) * sizeof(*group->keys)));
        if (group->keys == nullptr)
            return false;
    }
    group->keyCount = keyCount;
    const bool kind =
        header.version < 2 ? ReadColor(lines, group) : ReadGroupKind(lines, header, group);
    return kind && ReadKeys(lines, group);
}

// Walks the list once, testing the key counts on the way and the number of groups at the end; an
// empty list passes.
bool CountsFit(const ColorGroup* first) {
    long groups = 0;
    for (const ColorGroup* g = first; g != nullptr; g = g->next, ++groups) {
        if (!FitsShort(g->keyCount))
            return false;
    }
    return FitsShort(groups);
}

} // namespace

ColorGroup::~ColorGroup() {
    PoolFreeMaterial(keys);
}

void FreeColorList(ColorGroup** list) {
    for (ColorGroup* g = *list; g != nullptr;) {
        ColorGroup* next = g->next;
        delete g;
        g = next;
    }
    *list = nullptr;
}

bool ReadColorList(std::FILE* stream, ColorGroup** list) {
    DocumentReader lines(stream);
    DocumentHeader header;
    std::int16_t count = 0;
    if (!lines.ReadHeader(kColorTag, &header) || !lines.ReadShort(&count))
        return false;
    // The new groups form a list of their own and join the caller's only once all have been read.
    // Success is told by the flag, not by the returned pointer.
    bool read = false;
    ColorGroup* groups = ReadRecordList<ColorGroup>(
        count, &read, [&](ColorGroup* g) { return ReadGroup(lines, header, g); }, FreeColorList);
    if (!read)
        return false;
    AppendList(list, groups);
    return true;
}

bool WriteColorList(std::FILE* stream, ColorGroup* first) {
    if (!CountsFit(first)) {
        ShowTooManyToSave();
        return false;
    }
    WriteDocumentHeader(stream, kColorTag, kColorListVersion);
    int groups = 0;
    for (const ColorGroup* g = first; g != nullptr; g = g->next)
        ++groups;
    DocumentWriter out(stream);
    out.Numbers(groups);
    // The order of lines must match what ReadGroup expects for version 4: key count, flag, then
    // file or name and colour, then the keys.
    for (ColorGroup* g = first; g != nullptr; g = g->next) {
        out.Numbers(g->keyCount);
        if (g->IsMaterialGroup()) {
            out.Text("1");
            const String stored = StoredName(g->materialFile);
            // A null stored name still puts out a line, because the reader takes the next line as
            // the file whatever it holds.
            out.Text(stored.CStr() != nullptr ? stored.CStr() : "");
        } else {
            out.Text("0");
            if (g->name.Length() == 0)
                g->name = String("untitled");
            out.Text(g->name.CStr());
            out.Numbers(g->color[0], g->color[1], g->color[2]);
        }
        for (std::int16_t i = 0; i < g->keyCount; ++i)
            out.Numbers(static_cast<long>(g->keys[i][0]), static_cast<long>(g->keys[i][1]),
                        static_cast<long>(g->keys[i][2]), static_cast<long>(g->keys[i][3]));
    }
    // Flushed before the error test, so that a failure in the last buffered output counts too.
    out.Flush();
    return !std::ferror(stream);
}

// ---- the colour tool ----------------------------------------------------------------

namespace {

using Key = std::int32_t[4];

bool KeyHoldsId(const Key& key, std::int32_t id) {
    return std::find(std::begin(key), std::end(key), id) != std::end(key);
}

// Change bit 2: the windows make their display copy again before they next draw.
constexpr std::uint32_t kDisplayStale = 2;

// K names the patch of A, or one that shares three corners with it: it holds A's first three
// ids (a key holding all four holds those too).
bool NamesPatchOf(const Key& k, const Key& a) {
    // The order of A's ids matters. With A = 1 2 3 4, K = 9 1 2 3 matches, since it holds 1, 2 and
    // 3; with the two swapped, 9 is missing from K and the answer is false.
    return KeyHoldsId(k, a[0]) && KeyHoldsId(k, a[1]) && KeyHoldsId(k, a[2]);
}

bool GroupHoldsPatch(const ColorGroup& group, const Patch& patch) {
    return ColourGroupHasTriPatch(patch.key, group) || ColourGroupHasQuadPatch(patch.key, group);
}

// The group names a patch of some key of `group`.
bool Marked(const Key& k, const ColorGroup& group) {
    for (std::int16_t i = 0; i < group.keyCount; ++i) {
        if (NamesPatchOf(k, group.keys[i]))
            return true;
    }
    return false;
}

// Whatever happened to the patches, the selection is emptied.
void DropSelection(EditContext& context) {
    context.feedback.EraseSelectionMarkers();
    DropAutoSelection(context);
    ClearPointSelection(&context.state.selection);
}

// Shows the busy cursor for the length of a scope, early returns included. Copying is barred,
// since a second destructor would turn the cursor off too soon.
class BusyCursor {
public:
    BusyCursor() { GetUserInteraction().SetBusyCursor(true); }
    ~BusyCursor() { GetUserInteraction().SetBusyCursor(false); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace

void SelectColorGroupByIndex(const Segment& segment, SculptEditState& state, int index) {
    state.currentColorGroup = RecordAt(segment.colorGroups, index);
}

std::uint16_t CurrentColorGroupIndex(const Segment& segment, const SculptEditState& state) {
    // Anything not above 0 becomes 0 before the cast, as -1 would otherwise turn into 65535.
    const int index = RecordIndex<ColorGroup>(segment.colorGroups, state.currentColorGroup);
    return static_cast<std::uint16_t>(index > 0 ? index : 0);
}

bool PatchIsSelected(const Patch& patch) {
    // Corners without their point bit are skipped and not read as control points. A patch with no
    // such bits therefore counts as selected.
    for (int k = 0; k < 4; ++k) {
        if ((patch.flags & kCornerIsPoint[k]) != 0 && (patch.corners[k]->flags & kSelected) == 0)
            return false;
    }
    return true;
}

bool CollectSelectedPatchKeys(Segment& segment, ColorGroup& group) {
    if (!BuildPatches(&segment))
        return false;
    // The same test drives the counting pass and the copying pass, so the group's keys must not
    // change between them or the array would be the wrong size. A group without keys skips the
    // lookup.
    const auto counts = [&](const Patch& p) {
        return PatchIsSelected(p) && (group.keys == nullptr || !GroupHoldsPatch(group, p));
    };
    int added = 0;
    for (std::size_t i = 0; i < segment.patchCount; ++i)
        added += counts(*PatchAt(segment.patches, i)) ? 1 : 0;
    if (added == 0)
        return true;
    // Added up as int, so the limit is tested before narrowing: 32760 keys and 10 more make 32770,
    // above 32767, and the call fails with the group unchanged.
    const int total = group.keyCount + added;
    if (total > std::numeric_limits<std::int16_t>::max())
        return false;
    auto* keys = static_cast<Key*>(PoolAllocMaterial(static_cast<std::size_t>(total) * sizeof(Key)));
    if (keys == nullptr)
        return false;
    if (group.keyCount > 0)
        std::memcpy(keys, group.keys, static_cast<std::size_t>(group.keyCount) * sizeof(Key));
    int next = group.keyCount;
    for (std::size_t i = 0; i < segment.patchCount; ++i) {
        const Patch& p = *PatchAt(segment.patches, i);
        if (counts(p))
            std::copy(std::begin(p.key), std::end(p.key), keys[next++]);
    }
    PoolFreeMaterial(group.keys);
    group.keys = keys;
    group.keyCount = static_cast<std::int16_t>(total);
    return true;
}

bool RemoveKeysFromOtherGroups(ColorGroup* list, const ColorGroup& group) {
    bool kept = true;
    for (ColorGroup* g = list; g != nullptr; g = g->next) {
        // The group would otherwise match its own keys and lose them all. A group outside the
        // list, as in RemoveColorFromSelection, spares none.
        if (g == &group)
            continue;
        int remaining = 0;
        for (std::int16_t i = 0; i < g->keyCount; ++i)
            remaining += Marked(g->keys[i], group) ? 0 : 1;
        if (remaining == g->keyCount)
            continue;
        // With nothing left, the array becomes null without an allocation. Otherwise a group of 5
        // keys with 2 marked gets an array of 3, filled in the old order.
        Key* keys = nullptr;
        if (remaining > 0) {
            keys = static_cast<Key*>(
                PoolAllocMaterial(static_cast<std::size_t>(remaining) * sizeof(Key)));
            if (keys == nullptr) {
                // The failure is remembered and the walk goes on, so later groups still lose their
                // marked keys.
                kept = false;
                continue;
            }
            int next = 0;
            for (std::int16_t i = 0; i < g->keyCount; ++i) {
                if (!Marked(g->keys[i], group))
                    std::copy(std::begin(g->keys[i]), std::end(g->keys[i]), keys[next++]);
            }
        }
        PoolFreeMaterial(g->keys);
        g->keys = keys;
        g->keyCount = static_cast<std::int16_t>(remaining);
    }
    return kept;
}

bool ApplyColorToSelection(EditContext& context) {
    Segment& segment = context.segment;
    ColorGroup* group = context.state.currentColorGroup;
    bool done = true;
    if (group != nullptr) {
        BusyCursor busy;
        // Collecting comes before removing: if it fails, the other groups have not been touched.
        done = CollectSelectedPatchKeys(segment, *group);
        if (done && group->keyCount > 0) {
            done = RemoveKeysFromOtherGroups(segment.colorGroups, *group);
            // Done even when the removal fell short, because the current group's keys may have
            // grown by then.
            ClearPatchMaterials(segment);
            segment.dirty |= kDirtyColors | kDisplayStale;
        }
    }
    DropSelection(context);
    return done;
}

bool RemoveColorFromSelection(EditContext& context) {
    Segment& segment = context.segment;
    bool done = true;
    {
        BusyCursor busy;
        // Starts without keys, so all selected patches are collected, whatever group they are in.
        // It serves as a mask for the removal and frees its keys at the end of the block.
        ColorGroup taken;
        done = CollectSelectedPatchKeys(segment, taken);
        if (done && taken.keyCount > 0) {
            done = RemoveKeysFromOtherGroups(segment.colorGroups, taken);
            context.feedback.SetModified(true);
            segment.dirty |= kDirtyColors;
        }
    }
    DropSelection(context);
    return done;
}
