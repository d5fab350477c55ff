/*
 * Loads the channels of an action into a figure's segments and writes them back as .act files with
 * their muscle and spine files. A load first looks for the file in the registry of loaded actions
 * and binds its sets; otherwise it reads the file into a new registry entry and points the
 * segments' slots at the records there. Since segments only borrow those sets, a failed read
 * restores the saved bindings before it removes the entry. Tweens get sets of their own, built
 * from the poses of their two neighbours. Lines that name the same model more than once are told
 * apart by counting occurrences in pre-order.
 */
#include "action/ActionFile.h"

#include "action/ChannelKinds.h"
#include "action/ChannelSet.h"
#include "action/ChannelSetFile.h"
#include "action/LoadedAction.h"
#include "action/MotionFiles.h"
#include "action/Muscles.h"
#include "action/Spine.h"
#include "base/Files.h"
#include "base/Projects.h"
#include "base/UserInteraction.h"
#include "choreography/ActionEntry.h"
#include "figure/Figure.h"
#include "geometry/DocumentLines.h"
#include "geometry/Segment.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const char* kActionTag = "ACTI";
constexpr const char* kMorphTag = "MORP";
constexpr const char* kNoSkeletal = "noskeletal";
constexpr const char* kNoMuscle = "nomuscle";
constexpr const char* kNoSpine = "nospine";
// The presence number that announces a set record. After any other number no record is read.
constexpr std::int16_t kSetFollows = 2;
// The first .act version this program does not read.
constexpr std::int16_t kNewerActionVersion = 2;

// The stride data a header carries: none, the seven floats of the older files, or the whole
// line of nine items.
enum class StrideForm { kNone, kSeven, kFull };

// Closes the stream on every way out of a scope. A null name or a failed open leaves the stream
// null, so it has to be tested before reading.
class OpenFile {
public:
    explicit OpenFile(const String& name)
        : stream(name.CStr() != nullptr ? OpenProjectStream(name.CStr(), "r") : nullptr) {}
    ~OpenFile() {
        if (stream != nullptr)
            std::fclose(stream);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    std::FILE* stream;
};

bool IsLine(const char* line, const char* word) {
    return line != nullptr && std::strcmp(line, word) == 0;
}

// The segments of a tree (children and following siblings) in pre-order.
template <class Visit> void ForEachInTree(Segment* first, Visit& visit) {
    // Siblings of the first segment are visited too. A segment comes before its children and these
    // before its next sibling: A with child B and sibling C gives A, B, C. The visitor is passed
    // by reference, so its counters carry on through the recursion.
    for (Segment* s = first; s != nullptr; s = s->nextSibling) {
        visit(s);
        ForEachInTree(s->firstChild, visit);
    }
}

// The n-th record of the list whose name is the file name.
ActionSegmentChannels* NthRecord(ActionSegmentChannels* list, const char* fileName, int n) {
    // The count goes down only at a matching name, because && skips the decrement otherwise. With
    // n = 1 the first match lowers it to 0 and the second is returned.
    for (ActionSegmentChannels* r = list; r != nullptr; r = r->next)
        if (SameFileName(r->segmentName.FindFileName(), fileName) && n-- == 0)
            return r;
    return nullptr;
}

// The bindings of a tree as they were, to put back when a read fails half way.
class SavedBindings {
public:
    // The first binding kept for a segment wins; keeping it again later would store what a
    // half-finished read had bound.
    void Keep(Segment* s) {
        for (const Binding& b : bindings)
            if (b.segment == s)
                return;
        bindings.push_back({s, s->skeletalEntry, s->skeletalSlot});
    }
    // Puts back the skeletal entry and slot alone. Muscles and spines are undone by
    // MotionSnapshot.
    void Restore() const {
        for (const Binding& b : bindings) {
            b.segment->skeletalEntry = b.entry;
            b.segment->skeletalSlot = b.slot;
        }
    }

private:
    struct Binding {
        Segment* segment;
        ActionEntry* entry;
        // The address of the set pointer inside a record, not of the set itself, so it is good
        // only while that record lives.
        ChannelSet** slot;
    };
    std::vector<Binding> bindings;
};

// ---- headers ------------------------------------------------------------------------

bool ReadStride(DocumentReader& lines, StrideForm form, ActionHeader* header) {
    // Without stride data no line may be consumed, since the next one already belongs to what
    // follows in the header.
    if (form == StrideForm::kNone)
        return true;
    const char* line = lines.NextLine();
    if (line == nullptr)
        return false;
    float* m = header->strideMarks;
    // Six marks and the stride length. The two stride values keep what the header held before.
    if (form == StrideForm::kSeven)
        return ScanNumbers(line, &m[0], &m[1], &m[2], &m[3], &m[4], &m[5], &header->strideLength) ==
               7;
    return ScanNumbers(line, &m[0], &m[1], &m[2], &m[3], &m[4], &m[5], &header->strideLength,
                       &header->strideValues[0], &header->strideValues[1]) == 9;
}

bool ReadReferenceLength(DocumentReader& lines, ActionHeader* header) {
    const char* line = lines.NextLine();
    return line != nullptr && ScanNumbers(line, &header->referenceLength) == 1;
}

// Shows the message box itself, so callers just stop reading. With newer at 2, version 1 passes
// and version 2 is refused.
bool NewerVersion(std::int16_t version, std::int16_t newer) {
    if (version < newer)
        return false;
    GetUserInteraction().MessageById(kMessageCaption, kRequiresNewerSoftware, kBoxInformation);
    return true;
}

// Version 4 has no stride line, version 5 has seven numbers and version 6 has nine.
StrideForm LegacyStrideForm(std::int16_t version) {
    return version == 5 ? StrideForm::kSeven : version >= 6 ? StrideForm::kFull : StrideForm::kNone;
}

bool ReadActHeader(DocumentReader& lines, DocumentHeader* tagged, ActionHeader* header) {
    // The && chain also fixes the order in which lines are consumed: tag and version, frame count,
    // stride, reference length. The first that fails ends the read, and the version is tested
    // before any line whose layout depends on it.
    return lines.ReadHeader(kActionTag, tagged) &&
           !NewerVersion(tagged->version, kNewerActionVersion) &&
           lines.ReadShort(&header->frames) && ReadStride(lines, StrideForm::kFull, header) &&
           ReadReferenceLength(lines, header);
}

bool ReadSkeHeader(DocumentReader& lines, DocumentHeader* tagged, ActionHeader* header) {
    return lines.ReadHeader(kActionTag, tagged) && tagged->version >= 0 &&
           !NewerVersion(tagged->version, kLegacyActionVersion + 1) &&
           lines.ReadShort(&header->frames) &&
           ReadStride(lines, LegacyStrideForm(tagged->version), header) &&
           ReadReferenceLength(lines, header);
}

// Ends after the stride data: a morph header has no reference length, and reading one would
// swallow the first segment line.
bool ReadMorHeader(DocumentReader& lines, DocumentHeader* tagged, ActionHeader* header) {
    return lines.ReadHeader(kMorphTag, tagged) && tagged->version >= 0 &&
           !NewerVersion(tagged->version, kLegacyActionVersion + 1) &&
           lines.ReadShort(&header->frames) &&
           ReadStride(lines, LegacyStrideForm(tagged->version), header);
}

// Leaves out the reference length, which morph headers lack. Callers whose header has one set it
// themselves.
void TakeHeader(const ActionHeader& header, ActionEntry* entry) {
    entry->actionFrames = header.frames;
    std::memcpy(entry->strideMarks, header.strideMarks, sizeof entry->strideMarks);
    entry->strideLength = header.strideLength;
    entry->strideValues[0] = header.strideValues[0];
    entry->strideValues[1] = header.strideValues[1];
}

// ---- reading segment entries --------------------------------------------------------

// A set record: read and kept, or read and dropped.
bool ReadSkeletalRecord(std::FILE* file, ChannelSet** set) {
    // The defaults and the type are filled in after the read. Without the type, IsChannelSetEmpty
    // would take the set for an absent one.
    if (ReadChannelSet(file, set, nullptr, PoolAllocAction, PoolFreeAction)) {
        (*set)->defaults = SkeletalDefaults;
        (*set)->type = kChannelSetPresent;
        return true;
    }
    // A read that breaks off may have built part of the set; it is freed here so that callers need
    // not do it.
    FreeChannelSet(set, PoolFreeAction);
    return false;
}

// The skeletal line and the record after it. With a segment the record joins the list and
// the segment's slot points at it; without one it is read and dropped.
bool ReadSkeletalLine(DocumentReader& lines, Segment* segment, ActionSegmentChannels** list) {
    const char* line = lines.NextLine();
    if (line == nullptr)
        return false;
    // Tested before the number is scanned, since the word would otherwise fail the scan and count
    // as a broken file.
    if (IsLine(line, kNoSkeletal))
        return true;
    std::int16_t presence = 0;
    if (ScanNumbers(line, &presence) != 1)
        return false;
    if (presence != kSetFollows)
        return true;
    ChannelSet* set = nullptr;
    if (!ReadSkeletalRecord(lines.Stream(), &set))
        return false;
    // The record had to be read even for a model the figure lacks, because it stands between this
    // line and the next one in the stream.
    if (segment == nullptr) {
        FreeChannelSet(&set, PoolFreeAction);
        return true;
    }
    auto* record = new ActionSegmentChannels;
    if (record == nullptr) {
        FreeChannelSet(&set, PoolFreeAction);
        return false;
    }
    record->set = set;
    record->segmentName = segment->fileName;
    AppendList(list, record);
    // Each record is a list node of its own, so this address stays good while more records are
    // appended.
    segment->skeletalSlot = &record->set;
    return true;
}

// A muscle or spine line: the word for none, or a name read by the reader for the segment.
template <class Read>
bool ReadMotionLine(DocumentReader& lines, std::int16_t pathForm, const char* none,
                    Segment* segment, ActionEntry* entry, Read read, bool mustRead) {
    // Three outcomes matter to the caller: a missing line or a name that does not resolve is
    // always a failure, the word for none is success, and a side file that cannot be read fails
    // only under mustRead.
    const char* line = lines.NextLine();
    if (line == nullptr)
        return false;
    if (IsLine(line, none))
        return true;
    String name(line);
    if (name.CStr() == nullptr || ResolvePath(pathForm, &name) == 0)
        return false;
    // The line has been consumed, which keeps the following lines in step; with no segment to
    // receive the data the side file is not opened.
    if (segment == nullptr)
        return true;
    // A missing file leaves the segment without the data.
    return read(name, segment, entry) || !mustRead;
}

String SegmentFolder(const Segment* segment) {
    String folder = ResolvedName(segment->fileName);
    folder.TruncateToDirectory();
    return folder;
}

// The folder of the file as a directory name: its directory, or its parent's.
String FolderOf(const String& fileName, int levelsUp) {
    // The loop runs levelsUp + 1 times. For lib/skeletal/walk.ske, 0 gives lib/skeletal and 1
    // gives lib.
    String folder = fileName;
    for (int i = 0; i <= levelsUp; ++i)
        folder.TruncateToDirectory();
    return folder;
}

String InFolder(String folder, const char* subfolder, const String& file) {
    AppendPathPart(&folder, subfolder);
    AppendPathString(&folder, file);
    return folder;
}

// The action file's name without directory and extension, with another extension.
String ActionSideName(const String& actionName, const char* extension) {
    String name = actionName.BaseName();
    name.Append(extension);
    return name;
}

using HeaderReader = bool (*)(DocumentReader& lines, DocumentHeader* tagged, ActionHeader* header);

// A new registry entry named after the file, open for reading, once its header was read;
// null (with nothing left) when the file is not open, its header cannot be read or memory
// runs out.
LoadedAction* StartRead(const String& fileName, const OpenFile& file, DocumentReader& lines,
                        HeaderReader read, DocumentHeader* tagged, ActionHeader* header) {
    // The reader was built over this stream, so a null one must be caught before the header is
    // read.
    if (file.stream == nullptr)
        return nullptr;
    // The entry is made before the header is read, so a header that fails has to remove it again.
    // On success the caller has the duty to remove it if the rest of the file fails.
    LoadedAction* action = AppendLoadedAction();
    if (action == nullptr)
        return nullptr;
    action->fileName = fileName;
    if (action->fileName.CStr() == nullptr || !read(lines, tagged, header)) {
        RemoveLoadedAction(action);
        return nullptr;
    }
    return action;
}

// The bindings of the tree, kept before a read binds anything.
SavedBindings BindingsOf(Segment* root) {
    SavedBindings saved;
    auto keep = [&saved](Segment* s) { saved.Keep(s); };
    ForEachInTree(root, keep);
    return saved;
}

// What a read made of the action's muscles and spines, to be dropped when it fails: the
// registries' entries it made, and the files it could not read.
class MotionSnapshot {
public:
    // Has to be made before the read begins: it notes whether muscles and spines of the action
    // were registered already, and Undo removes only those that were not.
    explicit MotionSnapshot(const ActionEntry* entry)
        : name(entry->actionFile), hadMuscles(FindLoadedMuscles(name) != nullptr),
          hadSpines(FindLoadedSpines(name) != nullptr) {}

    void Undo() const {
        if (LoadedMuscles* muscles = FindLoadedMuscles(name); muscles != nullptr && !hadMuscles)
            RemoveLoadedMuscles(muscles);
        if (LoadedSpines* spines = FindLoadedSpines(name); spines != nullptr && !hadSpines)
            RemoveLoadedSpines(spines);
        ForgetActionMuscles(name);
        ForgetActionSpines(name);
    }

private:
    // A copy, so that Undo looks under the same name whatever happens to the entry meanwhile.
    String name;
    bool hadMuscles;
    bool hadSpines;
};

// Drops what a failed read made: its registry entry, the bindings and the side files.
void UndoFailedRead(LoadedAction* action, const SavedBindings& saved,
                    const MotionSnapshot& motion) {
    // First the bindings, then the registry entry: the segments' slots may point into the records
    // that RemoveLoadedAction drops.
    saved.Restore();
    motion.Undo();
    if (action != nullptr)
        RemoveLoadedAction(action);
}

// ---- tweens -------------------------------------------------------------------------

// The entries before and after the tween in its row; null when it has none there.
void TweenNeighbours(Figure* figure, const ActionEntry* tween, ActionEntry** before,
                     ActionEntry** after) {
    *before = nullptr;
    *after = nullptr;
    // Rows hang together by nextRow and the entries of a row by next. The tween is found by its
    // address, so two alike tweens are not confused.
    for (ActionEntry* row = figure->actionScript; row != nullptr; row = row->nextRow) {
        ActionEntry* previous = nullptr;
        for (ActionEntry* e = row; e != nullptr; previous = e, e = e->next) {
            if (e == tween) {
                *before = previous;
                *after = e->next;
                return;
            }
        }
    }
}

// The skeletal set each segment of the tree plays from the entry, in pre-order.
std::vector<const ChannelSet*> PlayedSets(Figure* figure, ActionEntry* entry) {
    // Unbinding first gives a null set to segments the action does not move; otherwise they would
    // show the set of whatever was bound before. The figure is left bound to the entry, so the
    // caller has to restore it.
    UnbindSegmentChannels(figure->root);
    LoadActionChannels(figure, entry);
    std::vector<const ChannelSet*> sets;
    auto collect = [&sets](Segment* s) { sets.push_back(SkeletalSetOf(s)); };
    ForEachInTree(figure->root, collect);
    return sets;
}

// Gives one channel of a tween its two keys, the first pose's value at frame 1 and the second's at
// the last frame. A missing set counts as unkeyed at the rest value, and one keyed side is enough
// for both keys. With values 0 and 30 and a length of 10, the keys are 0 at frame 1 and 30 at
// frame 10.
bool KeyTweenChannel(ChannelSet* set, int channel, const ChannelSet* from, float fromFrame,
                     const ChannelSet* to, float toFrame, std::int16_t length) {
    bool fromKeyed = false;
    bool toKeyed = false;
    const float a = from != nullptr ? ChannelValueAndKeyed(from, channel, fromFrame, &fromKeyed)
                                    : SkeletalDefaults[channel];
    const float b = to != nullptr ? ChannelValueAndKeyed(to, channel, toFrame, &toKeyed)
                                  : SkeletalDefaults[channel];
    // A channel neither pose keys stays at rest.
    if (!fromKeyed && !toKeyed)
        return true;
    if (!SetChannelKeyWithAllocator(set, channel, 1.0f, a, PoolAllocAction, PoolFreeAction))
        return false;
    // A tween of one frame has its only frame taken by the first key; a second key there would
    // replace or clash with it.
    return length <= 1 ||
           SetChannelKeyWithAllocator(set, channel, length, b, PoolAllocAction, PoolFreeAction);
}

// Binds the tween's own sets: per segment the pose at End of the entry before it at frame 1
// and the pose at Start of the entry after it at Length. A tween without real actions on
// both sides binds nothing, so that its frames show the rest pose.
void LoadTweenChannels(Figure* figure, ActionEntry* tween) {
    // The sets are built anew on each load, so changes to the entries on either side show up in
    // the tween.
    if (LoadedAction* old = FindTweenAction(tween))
        RemoveLoadedAction(old);
    ActionEntry* before = nullptr;
    ActionEntry* after = nullptr;
    TweenNeighbours(figure, tween, &before, &after);
    // Refusing tweens as neighbours also keeps PlayedSets from coming back into this function
    // through LoadActionChannels.
    if (before == nullptr || after == nullptr || before->IsTween() || after->IsTween())
        return;

    // PlayedSets binds the figure to each neighbour in turn. The bindings are saved ahead of both
    // calls and put back after them, so segments the tween gives no set keep what they had.
    const SavedBindings saved = BindingsOf(figure->root);
    // The set pointers stay usable after the restore because the sets belong to the neighbours'
    // registry entries, not to the bindings.
    const std::vector<const ChannelSet*> from = PlayedSets(figure, before);
    const std::vector<const ChannelSet*> to = PlayedSets(figure, after);
    saved.Restore();

    LoadedAction* action = AppendLoadedAction();
    if (action == nullptr)
        return;
    action->fileName = String(kTweenName);
    // Ties the registry entry to this tween, as all tween actions share one file name;
    // FindTweenAction looks it up by the tween.
    action->tween = tween;
    std::size_t index = 0;
    bool ok = true;
    auto bind = [&](Segment* s) {
        // Counted before any test, so that the index also steps over segments that are skipped and
        // stays in line with both lists, which were collected in the same pre-order.
        const std::size_t i = index++;
        if (!ok || i >= from.size() || i >= to.size() || (from[i] == nullptr && to[i] == nullptr))
            return;
        ChannelSet* set =
            CreateChannelSetFromString(s->fileName.FileNamePart(), kSkeletalChannelCount,
                                       kChannelKindSkeletal, SkeletalDefaults);
        auto* record = set != nullptr ? new ActionSegmentChannels : nullptr;
        if (record == nullptr) {
            FreeChannelSet(&set, PoolFreeAction);
            // The tree walk cannot be stopped, so a false ok turns the remaining visits into
            // nothing.
            ok = false;
            return;
        }
        record->set = set;
        record->segmentName = s->fileName;
        AppendList(&action->segments, record);
        for (int c = 0; c < kSkeletalChannelCount && ok; ++c)
            ok = KeyTweenChannel(set, c, from[i], before->end, to[i], after->start, tween->length);
        s->skeletalSlot = &record->set;
        s->skeletalEntry = tween;
    };
    ForEachInTree(figure->root, bind);
}

// ---- writing ------------------------------------------------------------------------

// The set written for the segment: its record in the action's registry entry, else its
// slot when it is bound to this very entry.
const ChannelSet* const* SkeletalHolderFor(Segment* s, int occurrence, ActionEntry* entry) {
    // The registry is asked first, so the action's own sets are written even while the segment
    // plays another entry.
    if (LoadedAction* action = FindLoadedAction(entry->actionFile)) {
        if (ActionSegmentChannels* r =
                NthRecord(action->segments, s->fileName.FindFileName(), occurrence))
            return &r->set;
    }
    return s->skeletalEntry == entry ? s->skeletalSlot : nullptr;
}

// The spine of the segment's model for the action, when it has keys.
const SpineSegmentRecord* KeyedSpineOf(const Segment* s, const String& actionName) {
    // A record whose slots hold no keys counts as no spine, so no side file is made for it.
    const SpineSegmentRecord* record = FindSpineSegmentRecord(FindLoadedSpines(actionName), s);
    return record != nullptr && SpineSlotsHaveKeys(record->slots) ? record : nullptr;
}

// The spine id written: the first point of the segment's own spine while it plays the
// action, else the id the record keeps.
std::int32_t SpineIdOf(const Segment* s, const SpineSegmentRecord* record,
                       const String& actionName) {
    if (s->spineSpline != nullptr && s->spineSpline->first != nullptr && s->spineEntry != nullptr &&
        s->spineEntry->actionFile.Equals(actionName))
        return s->spineSpline->first->id;
    return record->spineId;
}

// Files that could not be read count as well: their names have to go into the new action file, or
// saving would lose the link to them.
bool HasMotionFiles(const Segment* s, const String& actionName) {
    return MuscleRecordsOf(actionName, s) != nullptr || KeyedSpineOf(s, actionName) != nullptr ||
           UnreadMuscleFile(actionName, s) != nullptr || UnreadSpineFile(actionName, s) != nullptr;
}

void WriteStoredName(std::FILE* file, const String& name) {
    const String stored = StoredName(name);
    // A name without a string still writes a line, since a reader takes the lines by position. The
    // fixed format keeps a percent sign in a name from being read as a conversion.
    WriteLine(file, "%s", stored.CStr() != nullptr ? stored.CStr() : "");
}

} // namespace

// Only the file's own extension is lowered, so the one passed in must be lower case. Both have to
// end together: "SKE" matches "ske", but "skel" does not, because its 'l' is compared with the
// terminator.
bool HasFileExtension(const String& name, const char* extension) {
    const char* own = FileNameExtension(name);
    if (own == nullptr)
        return false;
    for (; *own != '\0' && *extension != '\0'; ++own, ++extension)
        if (std::tolower(static_cast<unsigned char>(*own)) != *extension)
            return false;
    return *own == *extension;
}

// Reads the header alone and neither binds nor registers anything. Any extension but ske and mor
// is read as the tagged .act form.
bool ReadActionFileHeader(const String& fileName, ActionHeader* header) {
    OpenFile file(fileName);
    if (file.stream == nullptr)
        return false;
    DocumentReader lines(file.stream);
    DocumentHeader tagged;
    if (HasFileExtension(fileName, "ske"))
        return ReadSkeHeader(lines, &tagged, header);
    if (HasFileExtension(fileName, "mor"))
        return ReadMorHeader(lines, &tagged, header);
    return ReadActHeader(lines, &tagged, header);
}

// ---- loading ------------------------------------------------------------------------

void LoadFigureActionChannels(Figure* figure, ActionEntry* entry) {
    GetUserInteraction().SetBusyCursor(true);
    LoadActionChannels(figure, entry);
    struct Walk {
        // Goes through a figure's siblings and, for each, down through its own sub-figures, trying
        // the same entry on every one. It sits in a local struct so that it can call itself.
        static void SubFigures(Figure* first, ActionEntry* entry) {
            for (Figure* f = first; f != nullptr; f = f->nextFigure) {
                LoadActionChannels(f, entry);
                SubFigures(f->firstSubFigure, entry);
            }
        }
    };
    Walk::SubFigures(figure->firstSubFigure, entry);
    GetUserInteraction().SetBusyCursor(false);
}

// Tries its sources in turn and stops at the first that loads: the legacy reader that fits the
// extension, the name as an .act file, the same file name in the figure's action folder, and last
// a split pair of old files. When all fail the figure simply keeps its bindings, as nothing is
// returned.
void LoadActionChannels(Figure* figure, ActionEntry* entry) {
    if (entry->IsTween()) {
        LoadTweenChannels(figure, entry);
        return;
    }
    const String& name = entry->actionFile;
    if (name.CStr() == nullptr)
        return;
    Segment* root = figure->root;
    // A legacy file that does not read falls through to the later tries instead of ending the
    // load.
    if (HasFileExtension(name, "ske") && FileExists(name.CStr()) &&
        ReadLegacySkeletalAction(name, root, entry))
        return;
    if (HasFileExtension(name, "mor") && FileExists(name.CStr()) &&
        ReadMorphFile(name, root, entry))
        return;
    if (LoadActionFile(name, root, entry))
        return;
    // Only the last part of the name is kept here, so an action saved with a folder that no longer
    // exists is still found next to the figure.
    const String figureFolder = FolderOf(ResolvedName(figure->fileName), 0);
    if (LoadActionFile(InFolder(figureFolder, "action", name.FileNamePart()), root, entry))
        return;

    // An old action may be split into a skeletal file and a morph file.
    const String parent = FolderOf(name, 1);
    // For lib/action/walk.act the parent is lib, and the files tried are lib/skeletal/walk.ske and
    // lib/morph/walk.mor.
    const String ske = ActionSideName(name, ".ske");
    const String mor = ActionSideName(name, ".mor");
    if (const String besideAction = InFolder(parent, "skeletal", ske);
        FileExists(besideAction.CStr()))
        ReadLegacySkeletalAction(besideAction, root, entry);
    else if (const String besideFigure = InFolder(figureFolder, "skeletal", ske);
             FileExists(besideFigure.CStr()))
        ReadLegacySkeletalAction(besideFigure, root, entry);
    // Looked for apart from the skeletal half, so one half may come from beside the action and the
    // other from beside the figure, and either may be absent.
    if (const String besideAction = InFolder(parent, "morph", mor); FileExists(besideAction.CStr()))
        ReadMorphFile(besideAction, root, entry);
    else if (const String besideFigure = InFolder(figureFolder, "morph", mor);
             FileExists(besideFigure.CStr()))
        ReadMorphFile(besideFigure, root, entry);
}

bool LoadActionFile(const String& fileName, Segment* root, ActionEntry* entry) {
    // A file in the registry is not read a second time. Several figures or entries then share one
    // list of sets, so an edit through one shows in the others.
    if (LoadedAction* loaded = FindLoadedAction(fileName)) {
        BindActionChannels(root, loaded->segments, entry);
        entry->referenceSize = loaded->referenceLength;
        return true;
    }
    const BaseDirectoryScope scope;
    // ReadActionSegments takes this folder as its starting point and returns to it after each
    // segment.
    SetBaseDirectory(FolderOf(fileName, 0));
    OpenFile file(fileName);
    DocumentReader lines(file.stream);
    DocumentHeader tagged;
    ActionHeader header;
    LoadedAction* action = StartRead(fileName, file, lines, ReadActHeader, &tagged, &header);
    if (action == nullptr)
        return false;
    TakeHeader(header, entry);
    entry->referenceSize = header.referenceLength;

    // Both are taken before the segments are read, as the read binds each segment as soon as its
    // line is found.
    const SavedBindings saved = BindingsOf(root);
    const MotionSnapshot motion(entry);
    if (!ReadActionSegments(root, lines.Stream(), tagged.PathPlatform(), entry,
                            &action->segments)) {
        UndoFailedRead(action, saved, motion);
        return false;
    }
    // The root counts as playing the entry even when the file has no line for it.
    if (root != nullptr)
        root->skeletalEntry = entry;
    action->referenceLength = entry->referenceSize;
    return true;
}

// Takes one group per segment until the stream ends: the model's name, the skeletal line with its
// record, the muscle line and the spine line. An end of file is normal only where a name is due;
// inside a group it fails the read, and undoing what was bound is left to the caller.
bool ReadActionSegments(Segment* root, std::FILE* file, std::int16_t pathForm, ActionEntry* entry,
                        ActionSegmentChannels** list) {
    const BaseDirectoryScope scope;
    const String* base = GetBaseDirectory();
    // A copy to go back to, because the base directory is changed for each segment below.
    const String actionFolder = base != nullptr ? *base : String();
    DocumentReader lines(file);
    ModelOccurrences occurrences;
    for (;;) {
        const char* line = lines.NextLine();
        if (line == nullptr)
            return true;
        String name(line);
        if (name.CStr() == nullptr)
            return false;
        ResolvePath(pathForm, &name);
        // Next is called for every name, found or not, so the count stays right: the second line
        // naming the same model goes to the second segment that has it.
        Segment* segment = FindSegmentByName(name, root, occurrences.Next(name.FindFileName()));
        if (segment != nullptr)
            segment->skeletalEntry = entry;
        // Must run even when no segment was found, or the lines and the record of the unknown
        // model would be taken for the next name.
        if (!ReadSkeletalLine(lines, segment, list))
            return false;
        // The segment's side files are stored relative to its model's folder.
        String modelFolder = name;
        modelFolder.TruncateToDirectory();
        SetBaseDirectory(modelFolder);
        // A muscle or spine file that cannot be read does not fail the action here, since mustRead
        // is false; a line that is missing altogether does.
        if (!ReadMotionLine(lines, pathForm, kNoMuscle, segment, entry, ReadMuscleChannels,
                            false) ||
            !ReadMotionLine(lines, pathForm, kNoSpine, segment, entry, ReadSpineChannels, false))
            return false;
        // The next model's name is relative to the action's folder again, not to the folder of the
        // model just read.
        SetBaseDirectory(actionFolder);
    }
}

// Binds an action that is already in memory to a tree. A segment without a record keeps the
// binding it had, so callers that want a clean figure unbind it beforehand.
void BindActionChannels(Segment* tree, ActionSegmentChannels* list, ActionEntry* entry) {
    ModelOccurrences occurrences;
    // Named after the entry's action file: walk.act gives walk.mus and walk.spi, looked for below
    // each model's own folder.
    const String mus = ActionSideName(entry->actionFile, ".mus");
    const String spi = ActionSideName(entry->actionFile, ".spi");
    auto bind = [&](Segment* s) {
        const char* fileName = s->fileName.FindFileName();
        if (ActionSegmentChannels* r = NthRecord(list, fileName, occurrences.Next(fileName))) {
            s->skeletalSlot = &r->set;
            s->skeletalEntry = entry;
        }
        // Only the motion the action holds for the model: the files beside a model are named
        // after the action, not the model, and another model's would move this one.
        const String folder = SegmentFolder(s);
        if (FindMuscleSegmentRecord(FindLoadedMuscles(entry->actionFile), s) != nullptr)
            ReadMuscleChannels(InFolder(folder, "muscle", mus), s, entry);
        if (FindSpineSegmentRecord(FindLoadedSpines(entry->actionFile), s) != nullptr)
            ReadSpineChannels(InFolder(folder, "spine", spi), s, entry);
    };
    ForEachInTree(tree, bind);
}

// ---- releasing ----------------------------------------------------------------------

void UnbindSegmentChannels(Segment* tree) {
    auto unbind = [](Segment* s) {
        s->skeletalEntry = nullptr;
        s->skeletalSlot = nullptr;
    };
    ForEachInTree(tree, unbind);
}

// Goes through the figure's sub-figures and theirs, but not through the figure's own siblings.
void UnbindFigureChannels(Figure* figure) {
    UnbindSegmentChannels(figure->root);
    for (Figure* f = figure->firstSubFigure; f != nullptr; f = f->nextFigure)
        UnbindFigureChannels(f);
}

// Unlike UnbindSegmentChannels this frees the set that the slot leads to, while the segment's slot
// pointer itself is left as it is.
void FreeSegmentSkeletalChannels(Segment* tree) {
    auto release = [](Segment* s) {
        if (s->skeletalSlot != nullptr)
            FreeChannelSetIfPresent(s->skeletalSlot, PoolFreeAction);
    };
    ForEachInTree(tree, release);
}

void FreeFigureSkeletalChannels(Figure* figure) {
    FreeSegmentSkeletalChannels(figure->root);
    for (Figure* f = figure->firstSubFigure; f != nullptr; f = f->nextFigure)
        FreeFigureSkeletalChannels(f);
}

// Covers spine and muscle data only; the skeletal sets have their own functions above.
void FreeActionChannels(Segment* tree) {
    auto release = [](Segment* s) {
        FreeSegmentSpine(s);
        FreeSegmentMuscles(s);
    };
    ForEachInTree(tree, release);
}

void FreeFigureActionChannels(Figure* figure) {
    FreeActionChannels(figure->root);
    for (Figure* f = figure->firstSubFigure; f != nullptr; f = f->nextFigure)
        FreeFigureActionChannels(f);
}

void DetachSegmentActionChannels(Segment* segment) {
    DetachSegmentSpine(segment);
    DetachSegmentMuscles(segment);
}

void DetachActionChannels(Segment* tree) {
    ForEachInTree(tree, DetachSegmentActionChannels);
}

// LoadActionStateChannels runs this before it loads, so that muscles and spines of the former
// action do not go on moving segments the new one leaves alone.
void DetachFigureActionChannels(Figure* figure) {
    DetachActionChannels(figure->root);
    for (Figure* f = figure->firstSubFigure; f != nullptr; f = f->nextFigure)
        DetachFigureActionChannels(f);
}

// ---- writing ------------------------------------------------------------------------

bool WriteAction(const String& nameWithoutExtension, Segment* root, ActionEntry* entry) {
    String name = nameWithoutExtension;
    name.Append(".act");
    if (name.CStr() == nullptr || !MakePathDirectories(name.CStr()))
        return false;
    // Each failure below returns before Commit, which is reached only once everything is written.
    SafeFileWriter writer = OpenDocumentWriter(name);
    if (!writer.IsOpen())
        return false;
    const BaseDirectoryScope scope;
    SetBaseDirectory(FolderOf(entry->actionFile, 0));
    std::FILE* file = writer.Stream();
    if (!WriteDocumentHeader(file, kActionTag, kActionFileVersion))
        return false;
    // This and the next two lines follow the order in which ReadActHeader takes them: frame count,
    // nine stride items, reference length.
    WriteLine(file, "%hd", entry->actionFrames);
    const float* m = entry->strideMarks;
    WriteLine(file, "%g %g %g %g %g %g %g %hd %hd", static_cast<double>(m[0]),
              static_cast<double>(m[1]), static_cast<double>(m[2]), static_cast<double>(m[3]),
              static_cast<double>(m[4]), static_cast<double>(m[5]),
              static_cast<double>(entry->strideLength), entry->strideValues[0],
              entry->strideValues[1]);
    WriteLine(file, "%g", static_cast<double>(entry->referenceSize));
    // The stream remembers an error, so this one test stands in for checking every WriteLine
    // before it. Commit comes last because && stops at the first failure.
    return WriteActionSegments(root, file, entry, entry->actionFrames) && std::ferror(file) == 0 &&
           writer.Commit();
}

bool WriteActionSegments(Segment* tree, std::FILE* file, ActionEntry* entry, std::int16_t frames) {
    ModelOccurrences occurrences;
    bool ok = true;
    auto write = [&](Segment* s) {
        const int n = occurrences.Next(s->fileName.FindFileName());
        // After a failure the walk still goes on, but nothing more is written.
        if (!ok)
            return;
        const ChannelSet* const* holder = SkeletalHolderFor(s, n, entry);
        const bool empty = IsChannelSetEmpty(holder);
        if (empty && !HasMotionFiles(s, entry->actionFile))
            return;
        WriteStoredName(file, s->fileName);
        // A segment that has motion files alone needs this word all the same, as the reader
        // expects a skeletal line after every name.
        if (empty)
            WriteLine(file, "%s", kNoSkeletal);
        else
            ok = WritePresentChannelSet(file, *holder);
        // Stands to the left of ok, so the muscle and spine lines are written even when the set
        // before them failed.
        ok = WriteSegmentMorph(s, file, entry->actionFile, frames) && ok;
    };
    ForEachInTree(tree, write);
    return ok;
}

// Writes exactly two lines, muscle then spine, in the order ReadActionSegments expects, and the
// side files they name. A side that has nothing gets its word for none, so that the lines stay in
// step.
bool WriteSegmentMorph(Segment* segment, std::FILE* file, const String& actionName,
                       std::int16_t frames) {
    const BaseDirectoryScope scope;
    const String folder = SegmentFolder(segment);
    // The reader sets the same base, the model's folder, before it takes these two lines, so the
    // names must be stored against it.
    SetBaseDirectory(folder);
    bool ok = true;
    // A file that could not be read is named again and left alone.
    if (const MuscleRecord* records = MuscleRecordsOf(actionName, segment)) {
        // The side file's path is worked out afresh rather than taken from the file the data came
        // from.
        const String target = SegmentMotionFile(segment, actionName, MotionKind::kMuscle);
        WriteStoredName(file, target);
        ok = WriteMuscleChannels(target, records, frames, segment->boundsMin, segment->boundsMax);
    } else if (const String* unread = UnreadMuscleFile(actionName, segment)) {
        WriteStoredName(file, *unread);
    } else {
        WriteLine(file, "%s", kNoMuscle);
    }
    if (const SpineSegmentRecord* spine = KeyedSpineOf(segment, actionName)) {
        const String target = SegmentMotionFile(segment, actionName, MotionKind::kSpine);
        WriteStoredName(file, target);
        // The write comes before ok in the condition, so a failed muscle file does not keep the
        // spine file from being written.
        ok = WriteSpineChannels(target, SpineIdOf(segment, spine, actionName), spine->slots, frames,
                                segment->boundsMin, segment->boundsMax) &&
             ok;
    } else if (const String* unread = UnreadSpineFile(actionName, segment)) {
        WriteStoredName(file, *unread);
    } else {
        WriteLine(file, "%s", kNoSpine);
    }
    return ok;
}

// Gives the path of a segment's muscle or spine file by naming the models of the figure in
// pre-order up to that segment. The result depends on which earlier models hold data for the
// action, so it is not fixed for a segment: data added to a model before it can change its name.
String SegmentMotionFile(const Segment* segment, const String& actionName, MotionKind kind) {
    const Segment* tree = segment;
    // Starts at the figure's root even when the caller works on a part of the tree, so that the
    // same segment gets the same name either way.
    if (segment->figure != nullptr && segment->figure->root != nullptr)
        tree = segment->figure->root;
    const bool muscle = kind == MotionKind::kMuscle;
    const char* subfolder = muscle ? "muscle" : "spine";
    const char* extension = muscle ? ".mus" : ".spi";
    // The names the tree's models take before the segment, model by model in pre-order.
    std::vector<std::pair<String, String>> named;
    String found;
    auto name = [&](const Segment* s) {
        // The segment has its name, so the rest of the walk has nothing to do.
        if (found.Length() > 0)
            return;
        // The segment asked for always takes a name; others take one only if they hold data of
        // this kind, as only they have a file to collide with.
        const bool moves = s == segment || (muscle ? MuscleRecordsOf(actionName, s) != nullptr
                                                   : KeyedSpineOf(s, actionName) != nullptr);
        if (!moves)
            return;
        const String model(s->fileName.FindFileName());
        String path;
        // Segments with the same model file name share one path, so a repeated model does not get
        // a second file.
        for (const auto& [otherModel, otherPath] : named)
            if (SameFileName(otherModel.CStr(), model.CStr()))
                path = otherPath;
        if (path.Length() == 0) {
            path = InFolder(SegmentFolder(s), subfolder, ActionSideName(actionName, extension));
            // Another model of the folder has that name: this one's carries its model's name.
            for (const auto& [otherModel, otherPath] : named)
                if (otherPath.Equals(path)) {
                    // Takes the form action-model. With action walk and the models hand and foot
                    // in one folder, hand comes first and gets walk.mus, and foot gets
                    // walk-foot.mus.
                    String side = actionName.BaseName();
                    side.Append("-");
                    side.Append(s->fileName.BaseName());
                    side.Append(extension);
                    path = InFolder(SegmentFolder(s), subfolder, side);
                    break;
                }
            named.emplace_back(model, path);
        }
        if (s == segment)
            found = path;
    };
    // The cast only satisfies the walker's parameter; the visitor takes the segments as const and
    // changes none.
    ForEachInTree(const_cast<Segment*>(tree), name);
    // Reached when the walk did not come to the segment, as when it does not hang below its
    // figure's root; it then gets the plain name.
    if (found.Length() == 0)
        found = InFolder(SegmentFolder(segment), subfolder, ActionSideName(actionName, extension));
    return found;
}

// Takes the holder so that an unbound slot and a slot with no set can be passed straight in; both
// are empty. A set whose channels are all without keys is empty too, so one key in one channel is
// enough to make it count.
bool IsChannelSetEmpty(const ChannelSet* const* holder) {
    if (holder == nullptr || *holder == nullptr)
        return true;
    const ChannelSet* set = *holder;
    if (set->type != kChannelSetPresent || set->channelCount == 0 || set->channels == nullptr)
        return true;
    for (int i = 0; i < set->channelCount; ++i)
        if (set->channels[i].firstKey != nullptr)
            return false;
    return true;
}

bool WritePresentChannelSet(std::FILE* file, const ChannelSet* set) {
    if (IsChannelSetEmpty(&set)) {
        // Reads back as a presence number other than kSetFollows, so the reader expects no record
        // after it.
        WriteLine(file, "0");
        return std::ferror(file) == 0;
    }
    // Must come right before the record: ReadSkeletalLine reads the record from the stream only
    // after this number.
    WriteLine(file, "%hd", kSetFollows);
    return WriteChannelSet(file, set);
}

// ---- legacy files -------------------------------------------------------------------

bool ReadLegacySkeletalAction(const String& fileName, Segment* root, ActionEntry* entry) {
    if (LoadedAction* loaded = FindLoadedAction(fileName)) {
        BindActionChannels(root, loaded->segments, entry);
        return true;
    }
    const BaseDirectoryScope scope;
    // One folder higher than LoadActionFile takes: for lib/skeletal/walk.ske the base is lib.
    SetBaseDirectory(FolderOf(fileName, 1));
    OpenFile file(fileName);
    DocumentReader lines(file.stream);
    DocumentHeader tagged;
    ActionHeader header;
    LoadedAction* action = StartRead(fileName, file, lines, ReadSkeHeader, &tagged, &header);
    if (action == nullptr)
        return false;
    TakeHeader(header, entry);
    // The entry is set to play the whole file, from frame 1 to its frame count. LoadActionFile
    // leaves both ends alone.
    entry->start = 1;
    entry->end = header.frames;
    entry->referenceSize = header.referenceLength;
    action->referenceLength = header.referenceLength;

    const SavedBindings saved = BindingsOf(root);
    const MotionSnapshot motion(entry);
    const std::int16_t version = tagged.version;
    bool ok = true;

    // One record into the segment's new record: as it is from version 6, converted before.
    auto readRecord = [&](Segment* segment) -> bool {
        const char* line = lines.NextLine();
        std::int16_t presence = 0;
        // There is no word for none in these files, so a line that does not hold a number is an
        // error.
        if (line == nullptr || ScanNumbers(line, &presence) != 1)
            return false;
        if (presence != kSetFollows)
            return true;
        ChannelSet* read = nullptr;
        if (!ReadSkeletalRecord(lines.Stream(), &read))
            return false;
        ChannelSet* kept = read;
        // Sets of older versions store the joint direction as angles. The converted set replaces
        // the one read, and from here on only kept needs freeing.
        if (version < kLegacyActionVersion) {
            kept = nullptr;
            const bool converted = ConvertOldSkeletalSet(read, &kept);
            // Freed whether or not the conversion worked. Keys that moved to the new set are no
            // longer linked from the old one, so they survive this.
            FreeChannelSet(&read, PoolFreeAction);
            if (!converted) {
                // The conversion hands out its set before the last step that can fail, so an
                // unfinished one may be waiting here.
                FreeChannelSet(&kept, PoolFreeAction);
                return false;
            }
        }
        if (segment == nullptr) {
            FreeChannelSet(&kept, PoolFreeAction);
            return true;
        }
        auto* record = new ActionSegmentChannels;
        if (record == nullptr) {
            FreeChannelSet(&kept, PoolFreeAction);
            return false;
        }
        record->set = kept;
        record->segmentName = segment->fileName;
        AppendList(&action->segments, record);
        segment->skeletalSlot = &record->set;
        segment->skeletalEntry = entry;
        return true;
    };

    if (version >= 3) {
        ModelOccurrences occurrences;
        for (const char* line = lines.NextLine(); ok && line != nullptr; line = lines.NextLine()) {
            String name(line);
            ConvertStoredPath(tagged.PathPlatform(), &name);
            // A null name ends the read before FindFileName is used on it; a model the figure
            // lacks still has its record read, then dropped.
            ok = name.CStr() != nullptr &&
                 readRecord(FindSegmentByName(name, root, occurrences.Next(name.FindFileName())));
        }
    } else {
        // The oldest files name no segments: one presence line per segment in pre-order, as
        // far as the file goes.
        std::vector<Segment*> order;
        auto collect = [&order](Segment* s) { order.push_back(s); };
        ForEachInTree(root, collect);
        for (Segment* segment : order) {
            // A file with fewer lines than the tree has segments is accepted, and the remaining
            // segments keep their bindings.
            if (!ok || lines.AtEnd())
                break;
            ok = readRecord(segment);
            // A record that fails at the end of the stream counts as a short file, not a broken
            // one, so the records read before it stay bound.
            if (!ok && lines.AtEnd())
                ok = true;
        }
    }
    if (!ok) {
        UndoFailedRead(action, saved, motion);
        return false;
    }
    return true;
}

// Makes no entry in the registry of loaded actions, so the file is read again on each load. It
// sets the frames, the stride and the range of the entry but not its reference size, which a morph
// header does not give.
bool ReadMorphFile(const String& fileName, Segment* root, ActionEntry* entry) {
    const BaseDirectoryScope scope;
    SetBaseDirectory(FolderOf(fileName, 1));
    OpenFile file(fileName);
    if (file.stream == nullptr)
        return false;
    DocumentReader lines(file.stream);
    DocumentHeader tagged;
    ActionHeader header;
    // Nothing of the entry has been changed yet, so a header that fails leaves it as it was.
    if (!ReadMorHeader(lines, &tagged, &header))
        return false;
    TakeHeader(header, entry);
    entry->start = 1;
    entry->end = header.frames;
    const std::int16_t form = tagged.PathPlatform();

    auto readLines = [&](Segment* segment) {
        // With mustRead set, a side file that cannot be read ends the whole read, unlike in an
        // .act file. The muscle line always comes before the spine line.
        return ReadMotionLine(lines, form, kNoMuscle, segment, entry, ReadMuscleChannels, true) &&
               ReadMotionLine(lines, form, kNoSpine, segment, entry, ReadSpineChannels, true);
    };
    // From version 4 the two lines follow a model's name, whose repeats are matched by count.
    if (tagged.version >= 4) {
        ModelOccurrences occurrences;
        for (const char* line = lines.NextLine(); line != nullptr; line = lines.NextLine()) {
            String name(line);
            ConvertStoredPath(form, &name);
            if (name.CStr() == nullptr ||
                !readLines(FindSegmentByName(name, root, occurrences.Next(name.FindFileName()))))
                return false;
        }
        return true;
    }
    std::vector<Segment*> order;
    auto collect = [&order](Segment* s) { order.push_back(s); };
    ForEachInTree(root, collect);
    // The older layout has no names, so both lines must be there for every segment of the tree, in
    // pre-order. Unlike an old skeletal file, one that ends early fails.
    for (Segment* segment : order) {
        if (!readLines(segment))
            return false;
    }
    return true;
}

// Rebuilds an old nine-channel set in the present layout. Channels 0 to 5 move over as they are,
// roll moves from 7 to 9, and latitude (6) and longitude (8) become a direction vector in 6 to 8.
// The old set gives up the keys that move, so it is fit only for freeing afterwards.
bool ConvertOldSkeletalSet(ChannelSet* old, ChannelSet** holder) {
    constexpr int kOldLatitude = 6;
    constexpr int kOldRoll = 7;
    constexpr int kOldLongitude = 8;
    constexpr int kOldChannels = 9;
    constexpr int kRoll = 9;
    constexpr double kRadians = 0.0174532924;
    // The channels are addressed by fixed numbers up to 8, so a shorter set cannot be converted.
    if (old == nullptr || old->channels == nullptr || old->channelCount < kOldChannels)
        return false;
    void* memory = PoolAllocAction(sizeof(ChannelSet));
    void* channels = PoolAllocAction(sizeof(Channel) * kSkeletalChannelCount);
    if (memory == nullptr || channels == nullptr) {
        PoolFreeAction(memory);
        PoolFreeAction(channels);
        return false;
    }
    // The pool gives raw memory, so the set and its channels are constructed in place.
    auto* set = new (memory) ChannelSet{};
    set->type = kChannelSetPresent;
    set->kind = kChannelKindSkeletal;
    set->defaults = SkeletalDefaults;
    set->name = old->name;
    set->channels = new (channels) Channel[kSkeletalChannelCount];
    set->channelCount = kSkeletalChannelCount;
    *holder = set;
    const auto takeOver = [&](int to, int from) {
        set->channels[to] = old->channels[from];
        // The channel was copied with its pointer, so both sets lead to the same keys for a
        // moment. Clearing the old pointer leaves one owner; otherwise the keys would be freed
        // twice.
        old->channels[from].firstKey = nullptr;
    };
    for (int c = 0; c < 6; ++c)
        takeOver(c, c);
    takeOver(kRoll, kOldRoll);
    // Only the flags are carried over. Channels 6 and 8 keep their keys in the old set, because
    // the loop below still evaluates them there.
    for (int c = 6; c <= 8; ++c)
        set->channels[c].flags = old->channels[c].flags;

    // The latitude keys decide the frames: each gives one key in all three direction channels,
    // with the longitude evaluated at the same frame.
    for (const ControlPoint* key = old->channels[kOldLatitude].firstKey; key != nullptr;
         key = key->next) {
        // Key positions count from 0 and frames from 1, so a key at x = 4 stands for frame 5.
        const float frame = key->position->x + 1.0f;
        const double latitude = ChannelValueAt(old, kOldLatitude, frame) * kRadians;
        // A longitude without keys counts as 0 degrees and is not evaluated.
        const double longitude = (old->channels[kOldLongitude].firstKey != nullptr
                                      ? ChannelValueAt(old, kOldLongitude, frame)
                                      : 0.0f) *
                                 kRadians;
        // The vector has length 1. Latitude 0 gives (0, -1, 0), straight down whatever the
        // longitude; latitude 90 gives (0, 0, 1) at longitude 0 and (-1, 0, 0) at longitude 90.
        const float direction[3] = {static_cast<float>(-std::sin(longitude) * std::sin(latitude)),
                                    static_cast<float>(-std::cos(latitude)),
                                    static_cast<float>(std::sin(latitude) * std::cos(longitude))};
        // When a key cannot be set, the unfinished set is already in the holder, and freeing it is
        // the caller's part.
        for (int c = 0; c < 3; ++c)
            if (!SetChannelKeyWithAllocator(set, 6 + c, frame, direction[c], PoolAllocAction,
                                            PoolFreeAction))
                return false;
    }
    return true;
}
