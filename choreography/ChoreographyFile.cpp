/*
 * Reads and writes a scene as lines of text in a fixed order: header, settings, paths, camera and
 * target, lights, figure tree, pins, windows and snapshots. The order matters, because channel
 * sets are read against the paths and pins are placed on points of those paths. The header's
 * version decides which lines the reader expects, while the writer produces the current layout
 * alone, so a change to one side needs its match on the other. A failed read returns false at once
 * and leaves in the record what was linked so far. Names are resolved with the header's path mode,
 * after the load entry point has set the base directory.
 */
#include "choreography/ChoreographyFile.h"

#include "action/ActionFile.h"
#include "action/ChannelKinds.h"
#include "action/ChannelSet.h"
#include "action/ChannelSetFile.h"
#include "base/CLocale.h"
#include "base/Files.h"
#include "base/HostPath.h"
#include "base/Projects.h"
#include "base/TextFile.h"
#include "base/UserInteraction.h"
#include "choreography/ActionScript.h"
#include "choreography/Choreography.h"
#include "choreography/Dynamics.h"
#include "choreography/FixedPoints.h"
#include "choreography/Light.h"
#include "choreography/Path.h"
#include "choreography/WindowBlocks.h"
#include "choreography/WindowState.h"
#include "figure/Figure.h"
#include "figure/FigureFile.h"
#include "figure/SegmentTree.h"
#include "geometry/DocumentLines.h"
#include "geometry/Segment.h"
#include "render/RenderSettings.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* kNoRotoscope = "norotoscope";
// Deeper figure trees are taken for damage: no figure holds itself.
constexpr int kMaxTreeDepth = 256;

// Spells out the promotion to double that a float gets anyway when it is passed to a variadic
// function.
double D(float value) {
    return static_cast<double>(value);
}

// ---- reading ------------------------------------------------------------------------

// The file's lines as the program's line reader gives them, and what the header told.
class Lines {
public:
    // The position in the text is the stream's, not this object's, so the public readers can make
    // a fresh Lines on the same file in the middle of a read. The stream is not closed here.
    explicit Lines(std::FILE* file) : file(file) {}
    // The text returned lies in the one buffer and is overwritten by the next call, so a line has
    // to be scanned or copied before another is asked for.
    const char* Next() {
        return ReadTextLine(buffer, kTextLineSize, file) != nullptr ? buffer : nullptr;
    }
    bool Short(std::int16_t* value) {
        const char* line = Next();
        return line != nullptr && CLocaleScan(line, "%hd", value) == 1;
    }
    bool Int(int* value) {
        const char* line = Next();
        return line != nullptr && CLocaleScan(line, "%d", value) == 1;
    }
    // A count that a record can hold; false for a missing line or a negative count.
    bool Count(std::int16_t* value) { return Short(value) && *value >= 0; }

    std::FILE* file;
    char buffer[kTextLineSize];
};

// What the nested readers need from further up the file. paths stays null until the path list has
// been read, and the figures' sets and dynamics then take it from here.
struct ReadState {
    std::int16_t version = 0;
    std::int16_t pathMode = kPathsOfThisProgram;
    Path* paths = nullptr;
};

// The name of a whole line resolved against the base folder; false when it cannot be.
bool ResolveLine(const char* line, std::int16_t pathMode, String* name) {
    *name = String(line);
    // An empty line may give a String without text, but a line with text that ends up null means
    // the copy could not be made.
    if (line[0] != '\0' && name->CStr() == nullptr)
        return false;
    return ResolvePath(pathMode, name) != 0;
}

// A name in project form ("Anim:walk.avi") stays as it is, resolved only when it is used.
bool IsProjectForm(const String& name) {
    // At least two characters must stand before the colon, which keeps drive letters out:
    // "Anim:walk.avi" has its colon at 4, and 4 + 1 >= 3 holds, while "C:\walk.avi" has it at 1,
    // and 1 + 1 is too few.
    const char* text = name.CStr();
    const char* colon = text != nullptr ? std::strchr(text, ':') : nullptr;
    return colon != nullptr && colon - text + 1 >= 3;
}

// The set gets its defaults and its type even when the read failed, as long as one was left in the
// holder. The defaults are a pointer to a table that must outlive the set; null is passed for the
// rigid set of the dynamics.
bool ReadSet(std::FILE* file, ChannelSet** holder, Path* paths, const float* defaults) {
    const bool read = ReadChannelSet(file, holder, paths, PoolAllocScene, PoolFreeScene);
    if (*holder != nullptr) {
        (*holder)->defaults = defaults;
        (*holder)->type = kChannelSetPresent;
    }
    return read;
}

// Older cameras had fewer channels; the new ones start empty.
bool GrowChannels(ChannelSet* set, std::uint8_t count) {
    if (set->channelCount >= count)
        return true;
    // Nothing of the set is touched before the memory is there, so a failure leaves it with its
    // old channels. A set of 6 channels grown to 9 keeps channels 0 to 5 and gets 6 to 8 with just
    // the shown flag set.
    void* memory = PoolAllocScene(sizeof(Channel) * count);
    if (memory == nullptr)
        return false;
    auto* channels = new (memory) Channel[count];
    for (int i = 0; i < count; ++i)
        channels[i].flags = kChannelShown;
    for (int i = 0; i < set->channelCount; ++i)
        channels[i] = set->channels[i];
    // The old block goes back to the pool after the copy, without destructors being run on its
    // channels.
    PoolFreeScene(set->channels);
    set->channels = channels;
    set->channelCount = count;
    return true;
}

// The point at the index along the path, each point once; null past its end.
ControlPoint* PointAtIndex(Path* path, long index) {
    if (path == nullptr || index < 0)
        return nullptr;
    // A closed spline is left at its closing point, after that point has been counted. With points
    // A, B and C, where C closes, index 2 gives C and index 3 gives null.
    for (ControlPoint* p = path->firstKey; p != nullptr; p = p->next) {
        if (index-- == 0)
            return p;
        if (p->ClosesSpline())
            break;
    }
    return nullptr;
}

long IndexOfPoint(const Path* path, const ControlPoint* point) {
    if (path == nullptr)
        return -1;
    // The inverse of PointAtIndex, so both must count and stop by the same rule, or saved pins
    // would come back on other points. A point that is not on the path gives -1.
    long index = 0;
    for (const ControlPoint* p = path->firstKey; p != nullptr; p = p->next, ++index) {
        if (p == point)
            return index;
        if (p->ClosesSpline())
            break;
    }
    return -1;
}

Path* PathOf(const ChannelSet* set) {
    return set != nullptr ? set->path : nullptr;
}

// A figure's target hangs on its own channel set, unlike a light's, which has a separate field. No
// target record of its own is therefore read or written for a figure.
ChannelSet* TargetSetOf(const Figure* figure) {
    return figure->channels != nullptr ? figure->channels->chained : nullptr;
}

bool ReadRotoscopes(Lines& in, ChoreographyRecord& record, TemplateSettings* templates,
                    TemplateSettings* cameraTemplate, const ReadState& state, int mode) {
    // All records are read even when the caller wants none of them; a null entry makes
    // ReadRotoscope consume the lines and drop the values.
    for (int i = 0; i < kDirectionRotoscopes; ++i)
        if (!ReadRotoscope(in.file, templates != nullptr ? &templates[i] : nullptr, state.pathMode))
            return false;
    // Read into a local record because its two users differ: the scene's name is overwritten even
    // by an empty one, while the caller's template is left as it was when the file names no
    // rotoscope.
    TemplateSettings camera;
    if (!ReadRotoscope(in.file, &camera, state.pathMode))
        return false;
    if ((mode & kReadSettings) != 0)
        record.CameraTemplateName = camera.fileName;
    if (cameraTemplate != nullptr && camera.fileName.Length() > 0)
        *cameraTemplate = camera;
    return true;
}

// Line 2 and the settings after it.
bool ReadSettingsLines(Lines& in, ChoreographyRecord& record, TemplateSettings* templates,
                       TemplateSettings* cameraTemplate, std::uint32_t* displayFlags,
                       const ReadState& state, int mode) {
    const char* line = in.Next();
    if (line == nullptr)
        return false;
    const bool settings = (mode & kReadSettings) != 0;
    std::int16_t length = 0;
    float start = 0.0f;
    float end = 0.0f;
    float step = 0.0f;
    // Without kReadSettings just the length is scanned, and it is stored in both modes. The later
    // lines are still read in that mode, to keep the stream in step, but their values are not
    // scanned.
    const int values = settings ? CLocaleScan(line, "%hd %f %f %f", &length, &start, &end, &step)
                                : CLocaleScan(line, "%hd", &length);
    if (values < 1)
        return false;
    record.Length = length;
    if (settings) {
        // The range is taken whole or not at all. "30 1 10" gives three values, so the scene gets
        // start 1, end 30 and step 1, and the 10 is ignored.
        const bool full = values >= 4;
        record.RenderStart = full ? start : 1.0f;
        record.RenderEnd = full ? end : static_cast<float>(length);
        record.RenderStep = full ? step : 1.0f;
    }
    const std::int16_t v = state.version;
    std::int16_t sizeValues[3] = {};
    float aspect = 0.0f;
    if (v >= 3 && v <= 5) {
        char word[kTextLineSize];
        line = in.Next();
        return line != nullptr &&
               (!settings || CLocaleScan(line, "%hd %hd %hd %f %255s", &sizeValues[0],
                                         &sizeValues[1], &sizeValues[2], &aspect, word) >= 4);
    }
    if (v < 6)
        return true;
    if (!ReadRotoscopes(in, record, templates, cameraTemplate, state, mode))
        return false;
    // The size is the render settings' own: the file's is not taken over.
    line = in.Next();
    if (line == nullptr || (settings && CLocaleScan(line, "%hd %hd %hd %f", &sizeValues[0],
                                                    &sizeValues[1], &sizeValues[2], &aspect) < 4))
        return false;
    // Versions 6 and 7 stop here; the output name and the display flags follow from version 8 on.
    if (v < 8)
        return true;
    line = in.Next();
    if (line == nullptr)
        return false;
    // The line is copied before the next one replaces the buffer. A name in project form is kept
    // unresolved, and WriteChoreography writes such a name back unchanged.
    String output(line);
    if (settings && !IsProjectForm(output) && !ResolveLine(line, state.pathMode, &output))
        return false;
    line = in.Next();
    long flags = 0;
    if (line == nullptr || (settings && CLocaleScan(line, "%ld", &flags) != 1))
        return false;
    // Both are stored after both lines have been accepted, so a bad flags line leaves the former
    // output name in place. The length, the range and the rotoscopes have been taken over by then.
    if (settings) {
        record.OutputName = output;
        if (displayFlags != nullptr)
            *displayFlags = static_cast<std::uint32_t>(flags);
    }
    return true;
}

bool ReadPaths(Lines& in, ChoreographyRecord& record, const ReadState& state) {
    std::int16_t count = 0;
    if (!in.Count(&count))
        return false;
    for (std::int16_t i = 0; i < count; ++i) {
        auto* path = new Path;
        if (path == nullptr)
            return false;
        // Linked before it is read, so a path that fails half way belongs to the record and is not
        // lost. Appending keeps the paths in file order.
        AppendList(&record.Paths, path);
        if (!ReadPath(in.file, path, state.pathMode, PoolAllocScene, PoolFreeScene))
            return false;
    }
    return true;
}

// Reads what WriteSetWithType writes. Any type but kChannelSetPresent means that no set follows:
// the holder is left as it is and the result is true, so a scene without a camera set is no error.
bool ReadSceneSet(Lines& in, ChannelSet** holder, Path* paths, const float* defaults) {
    std::int16_t type = 0;
    if (!in.Short(&type))
        return false;
    return type != kChannelSetPresent || ReadSet(in.file, holder, paths, defaults);
}

bool ReadLights(Lines& in, ChoreographyRecord& record, const ReadState& state) {
    std::int16_t count = 0;
    if (!in.Count(&count))
        return false;
    for (std::int16_t i = 0; i < count; ++i) {
        auto* light = new LightRecord;
        if (light == nullptr)
            return false;
        AppendList(&record.Lights, light);
        if (!ReadSceneSet(in, &light->channels, record.Paths, LightDefaults))
            return false;
        // Before version 2 a light had no target line, so the next line already belongs to the
        // next light.
        if (state.version < 2)
            continue;
        std::int16_t target = 0;
        if (!in.Short(&target))
            return false;
        // The writer writes a target's record after every "1", so it is read after every one.
        if (target != 0 && !ReadSet(in.file, &light->targetChannels, record.Paths, TargetDefaults))
            return false;
    }
    return true;
}

// ---- the figure tree ----------------------------------------------------------------

std::uint8_t TrackingOfCombined(int combined) {
    // Exactly one of the three bits must be set to count; none or several together give mode 1.
    // The combined value 34 is 32 + 2, so the tracking mode is 3 and the 2 is left to
    // DrawModeOfCombined.
    switch (combined & 0x70) {
    case 16:
        return 2;
    case 32:
        return 3;
    case 64:
        return 4;
    default:
        return 1;
    }
}

std::uint8_t DrawModeOfCombined(int combined) {
    std::uint8_t mode = 0;
    // The low four bits name one draw mode, and no bit or a mixture gives 0. For the combined
    // value 34 they are 2, which is kDisplayBound.
    switch (combined & 0x0F) {
    case 1:
        mode = kDisplayVector;
        break;
    case 2:
        mode = kDisplayBound;
        break;
    case 4:
        mode = kDisplayCurved;
        break;
    case 8:
        mode = kDisplayHidden;
        break;
    default:
        break;
    }
    // The hidden bit of the combined value is kept beside the mode found above, so a figure can be
    // hidden and still remember how it is drawn.
    return static_cast<std::uint8_t>(mode | (combined & kDisplayHidden));
}

// The count of numbers on the line tells the layout, not the file's version: three are type, draw
// mode and tracking mode, two are the type and one value that combines both modes.
bool ReadModeLine(Lines& in, Figure* figure, std::int16_t* setType) {
    const char* line = in.Next();
    std::int16_t values[3] = {};
    const int n =
        line != nullptr ? CLocaleScan(line, "%hd %hd %hd", &values[0], &values[1], &values[2]) : 0;
    if (n < 2)
        return false;
    *setType = values[0];
    if (n == 3) {
        // Older files marked a hidden figure with 4.
        figure->displayMode =
            values[1] == 4 ? kDisplayHidden : static_cast<std::uint8_t>(values[1]);
        figure->trackingMode = static_cast<std::uint8_t>(values[2]);
    } else {
        figure->displayMode = DrawModeOfCombined(values[1]);
        figure->trackingMode = TrackingOfCombined(values[1]);
    }
    return true;
}

// An action file that cannot be read is no error for the scene: the entry keeps the values it had
// and loading goes on.
void TakeActionHeader(ActionEntry* entry) {
    ActionHeader header;
    if (!ReadActionFileHeader(entry->actionFile, &header))
        return;
    entry->actionFrames = header.frames;
    entry->strideLength = header.strideLength;
    std::copy(std::begin(header.strideMarks), std::end(header.strideMarks), entry->strideMarks);
    std::copy(std::begin(header.strideValues), std::end(header.strideValues), entry->strideValues);
}

// The name is accepted with or without its first character; TakeEntryFile then stores the full
// form, so the next save writes that.
bool IsTweenName(const char* name) {
    return std::strcmp(name, kTweenName) == 0 || std::strcmp(name, kTweenName + 1) == 0;
}

// The entry's file: a tween names none; any other name is resolved and its header read.
bool TakeEntryFile(ActionEntry* entry, const char* name, const ReadState& state) {
    if (IsTweenName(name)) {
        entry->actionFile = String(kTweenName);
        entry->flags |= kActionTween;
        return entry->actionFile.CStr() != nullptr;
    }
    if (!ResolveLine(name, state.pathMode, &entry->actionFile))
        return false;
    TakeActionHeader(entry);
    return true;
}

// Files of before version 5 kept an entry on one line: file, Hold, Length and overlap.
bool ReadOldEntry(const char* line, ActionEntry* entry, const ReadState& state) {
    char name[kTextLineSize];
    std::int16_t overlap = 0;
    if (line == nullptr ||
        CLocaleScan(line, "%255s %hd %hd %hd", name, &entry->hold, &entry->length, &overlap) != 4)
        return false;
    // The one-line form has no frame range, so it is derived from the length. Numbers of 0 20 1
    // after the name give hold 0, length 20, start 1, end 20 and the overlap flag.
    entry->wait = 0;
    entry->start = 1;
    entry->end = entry->length;
    if (overlap != 0)
        entry->flags |= kActionOverlap;
    return TakeEntryFile(entry, name, state);
}

bool ReadEntry(Lines& in, ActionEntry* entry, const ReadState& state) {
    if (state.version < 5)
        return ReadOldEntry(in.Next(), entry, state);
    const char* line = in.Next();
    if (line == nullptr || !TakeEntryFile(entry, line, state))
        return false;
    std::int16_t overlap = 0;
    std::int16_t stride = 0;
    line = in.Next();
    if (line == nullptr ||
        CLocaleScan(line, "%hd %hd %hd %hd %hd %hd %hd", &entry->hold, &entry->length, &overlap,
                    &entry->start, &entry->end, &entry->wait, &stride) != 7)
        return false;
    // The file's 0 and 1 become bits that are added to the flags, not assigned, because
    // TakeEntryFile may already have set kActionTween.
    if (overlap != 0)
        entry->flags |= kActionOverlap;
    if (stride != 0)
        entry->flags |= kActionUseStride;
    return true;
}

// `count` entries linked from *link; the row's entries stay linked when one fails.
bool ReadRow(Lines& in, ActionEntry** link, std::int16_t count, const ReadState& state) {
    for (std::int16_t i = 0; i < count; ++i) {
        auto* entry = new ActionEntry;
        if (entry == nullptr)
            return false;
        *link = entry;
        link = &entry->next;
        if (!ReadEntry(in, entry, state))
            return false;
    }
    return true;
}

bool ReadScript(Lines& in, Figure* figure, const ReadState& state) {
    const char* line = in.Next();
    std::int16_t firstCount = 0;
    std::int16_t rows = 0;
    // The first line holds the first row's count and the number of rows; each later row has its
    // count on a line of its own. With "2 3", two entries follow at once, and then two more rows,
    // each after its count.
    const int n = line != nullptr ? CLocaleScan(line, "%hd %hd", &firstCount, &rows) : 0;
    if (n < 1 || firstCount < 0)
        return false;
    // A line with a single number comes from a script of one row at most, so the number of rows
    // follows from whether that row has entries.
    if (n == 1)
        rows = firstCount > 0 ? 1 : 0;
    ActionEntry** rowLink = &figure->actionScript;
    for (std::int16_t r = 0; r < rows; ++r) {
        std::int16_t count = firstCount;
        if (r > 0 && !in.Count(&count))
            return false;
        // An empty row leaves no trace: rowLink stays where it is and the next row with entries
        // takes the place.
        if (count == 0)
            continue;
        if (!ReadRow(in, rowLink, count, state))
            return false;
        // The link to the next row sits in the first entry of a row, so it can be taken once that
        // row has an entry.
        rowLink = &(*rowLink)->nextRow;
    }
    return true;
}

// Gives the address of the link that ends the row, not the last entry, so the caller can append by
// assigning to it, also when the row it passes is empty.
ActionEntry** RowEnd(ActionEntry** row) {
    while (*row != nullptr)
        row = &(*row)->next;
    return row;
}

// The list older files kept after the rows: what the first row already plays, in order, is
// dropped, the rest joins the end of the first row.
bool ReadTrailingList(Lines& in, Figure* figure, const ReadState& state) {
    std::int16_t count = 0;
    if (!in.Count(&count))
        return false;
    ActionEntry* list = nullptr;
    ActionEntry** tail = &list;
    bool read = true;
    for (std::int16_t i = 0; read && i < count; ++i) {
        auto* entry = new ActionEntry;
        if (entry == nullptr) {
            read = false;
            break;
        }
        *tail = entry;
        tail = &entry->next;
        read = ReadOldEntry(in.Next(), entry, state);
    }
    // Runs after a failed read too, so that each entry made is either deleted or owned by the
    // figure. For a first row of walk, run and a list of walk, run, jump, the first two are
    // dropped and jump is appended. Dropping stops at the first difference: walk, jump against
    // walk, run leaves jump to follow run.
    const ActionEntry* row = figure->actionScript;
    while (list != nullptr && row != nullptr && list->actionFile.Equals(row->actionFile)) {
        ActionEntry* dropped = list;
        list = list->next;
        delete dropped;
        row = row->next;
    }
    if (list != nullptr) {
        if (figure->actionScript == nullptr)
            figure->actionScript = list;
        else
            *RowEnd(&figure->actionScript->next) = list;
    }
    return read;
}

bool ReadFigures(Lines& in, Figure** head, Figure* top, const ReadState& state, int depth);

bool ReadOneFigure(Lines& in, Figure* figure, bool* hasNext, const ReadState& state, int depth) {
    // Marks the figure for posing, since nothing read below poses it.
    figure->changeBits = kFigureRepose;
    const char* line = in.Next();
    if (line == nullptr || !ResolveLine(line, state.pathMode, &figure->fileName))
        return false;
    std::int16_t setType = 0;
    if (!ReadModeLine(in, figure, &setType))
        return false;
    if (setType == kChannelSetPresent) {
        if (!ReadSet(in.file, &figure->channels, state.paths, FigureDefaults))
            return false;
        // ReadSet gave the figure's defaults to the outer set alone; the chained target needs a
        // table of its own.
        if (ChannelSet* target = TargetSetOf(figure); target != nullptr)
            target->defaults = TargetDefaults;
    }
    // Dynamics lines exist from version 9 on. In an older file the script's first line comes here,
    // and reading it as the dynamics flag would put all that follows out of step.
    if (state.version > 8 && !ReadDynamics(figure, in.file, state.paths))
        return false;
    if (!ReadScript(in, figure, state) || !ReadTrailingList(in, figure, state))
        return false;
    line = in.Next();
    std::int16_t next = 0;
    std::int16_t sub = 0;
    if (line == nullptr || CLocaleScan(line, "%hd %hd", &next, &sub) != 2)
        return false;
    *hasNext = next != 0;
    // The sub-figures stand in the file right after these flags and before the figure's next
    // sibling, so they must be read before returning to the loop in ReadFigures.
    return sub == 0 ||
           ReadFigures(in, &figure->firstSubFigure, figure->topFigure, state, depth + 1);
}

bool ReadFigures(Lines& in, Figure** head, Figure* top, const ReadState& state, int depth) {
    // The top level has depth 0. The limit bounds the recursion, so a damaged file ends in a
    // failed read and not in an exhausted stack.
    if (depth > kMaxTreeDepth)
        return false;
    Figure** link = head;
    for (;;) {
        auto* figure = new Figure;
        if (figure == nullptr)
            return false;
        // Each figure of the top level is its own top; the figures below it all get that one,
        // since ReadOneFigure passes its topFigure down. It must be set before the figure is read
        // for that reason.
        figure->topFigure = top != nullptr ? top : figure;
        *link = figure;
        link = &figure->nextFigure;
        bool hasNext = false;
        if (!ReadOneFigure(in, figure, &hasNext, state, depth))
            return false;
        if (!hasNext)
            return true;
    }
}

// The first segment of the tree that names the figure's file and stands for no figure yet.
Segment* SegmentNaming(Segment* first, const std::string& hostPath) {
    // Goes through a segment, then its children, then its next sibling. Both names are turned into
    // host paths first, so the comparison is between the files' places and not their stored
    // spelling.
    for (Segment* s = first; s != nullptr; s = s->nextSibling) {
        if (s->subFigureRoot == nullptr && ResolveHostPath(s->fileName.CStr()) == hostPath)
            return s;
        if (Segment* found = SegmentNaming(s->firstChild, hostPath); found != nullptr)
            return found;
    }
    return nullptr;
}

// Reads every figure's file; a sub-figure takes the place of the first free segment of its
// parent that names it, so that sub-figures sharing a file take one segment each.
void LoadFigureFiles(Figure* list, Figure* parent) {
    for (Figure* f = list; f != nullptr; f = f->nextFigure) {
        {
            const BaseDirectoryScope scope;
            // A figure file that cannot be loaded does not fail the scene: what was built of it is
            // freed, the figure stays in the tree and its sub-figures are still loaded.
            if (!LoadFigureFile(f->fileName, &f->root))
                FreeSegmentTree(&f->root);
            FinishFigureLoad(f);
        }
        if (parent != nullptr && f->root != nullptr) {
            if (Segment* s = SegmentNaming(parent->root, ResolveHostPath(f->fileName.CStr()));
                s != nullptr) {
                // Besides tying the two trees together, this marks the segment as taken, so a
                // second sub-figure with the same file goes on to the next segment that names it.
                s->subFigureRoot = f->root;
                s->displayMode |= kDisplayHidden;
            }
        }
        // Comes after the figure's own load, because its sub-figures look for their segments in
        // f->root.
        LoadFigureFiles(f->firstSubFigure, f);
    }
}

bool ReadWindowSection(Lines& in, ChoreographyRecord& record, const ReadState& state,
                       ChoreographyWindows& windows) {
    // The pins come first in the file. They need the sets and figures read before, as they are
    // matched to them by path name and file name.
    if (!ReadFixedPointLists(in.file, record, state.pathMode))
        return false;
    RestoringWindows |= 0x1;
    const bool restored = RestoreWindowsFromFile(in.file, windows);
    // Cleared before the result is looked at, so a failed restore does not leave the flag set, and
    // before the panels are shown, which happens in both cases.
    RestoringWindows &= static_cast<std::uint8_t>(~0x1);
    windows.ShowActivePanels();
    if (!restored)
        return false;
    // Snapshots follow the window blocks from version 7 on.
    return state.version <= 6 || ReadSnapshots(in.file, &SnapshotList);
}

// ---- writing ------------------------------------------------------------------------

void WriteName(std::FILE* file, const String& name) {
    // A name without text still gets its line, since the readers count on one line for each name.
    WriteLine(file, "%s", name.CStr() != nullptr ? name.CStr() : "");
}

void WriteStoredName(std::FILE* file, const String& name) {
    WriteName(file, name.Length() > 0 ? StoredName(name) : name);
}

// A missing set and a set of another type both leave just the type line, which ReadSceneSet takes
// as the whole record.
void WriteSetWithType(std::FILE* file, const ChannelSet* set) {
    const std::int16_t type = set != nullptr ? set->type : 0;
    WriteLine(file, "%hd", type);
    if (type == kChannelSetPresent)
        WriteChannelSet(file, set);
}

int CountFigures(const Figure* first) {
    int count = 0;
    for (const Figure* f = first; f != nullptr; f = f->nextFigure)
        count += 1 + CountFigures(f->firstSubFigure);
    return count;
}

int CountRow(const ActionEntry* row) {
    int count = 0;
    for (const ActionEntry* e = row; e != nullptr; e = e->next)
        ++count;
    return count;
}

void WriteScript(std::FILE* file, const ActionEntry* script) {
    int rows = 0;
    for (const ActionEntry* row = script; row != nullptr; row = row->nextRow)
        ++rows;
    // Rows of two and three entries give "2 2", the two entries, "3", the three entries and a last
    // "0". An empty script gives "0 0" and "0".
    WriteLine(file, "%d %d", CountRow(script), rows);
    for (const ActionEntry* row = script; row != nullptr; row = row->nextRow) {
        if (row != script)
            WriteLine(file, "%d", CountRow(row));
        for (const ActionEntry* e = row; e != nullptr; e = e->next) {
            // A tween has no file, so its name is written as it is and not turned into a stored
            // path.
            if (e->IsTween())
                WriteLine(file, "%s", kTweenName);
            else
                WriteStoredName(file, e->actionFile);
            WriteLine(file, "%d %d %d %d %d %d %d", e->hold, e->length,
                      (e->flags & kActionOverlap) != 0 ? 1 : 0, e->start, e->end, e->wait,
                      (e->flags & kActionUseStride) != 0 ? 1 : 0);
        }
    }
    // The trailing list of older files is written empty, because ReadTrailingList expects its
    // count in every version.
    WriteLine(file, "0");
}

void WriteFixedList(std::FILE* file, const FixedControlPoint* list, const Path* path) {
    // The count must leave out the same pins as the loop below, or the reader would take too many
    // or too few lines. Three pins, one of them off the path, give "2" and two lines.
    int count = 0;
    for (const FixedControlPoint* e = list; e != nullptr; e = e->next)
        count += IndexOfPoint(path, e->point) >= 0 ? 1 : 0;
    WriteLine(file, "%hd", static_cast<std::int16_t>(count));
    for (const FixedControlPoint* e = list; e != nullptr; e = e->next)
        if (const long index = IndexOfPoint(path, e->point); index >= 0)
            WriteLine(file, "%ld %g", index, D(e->frame));
}

// Pins of points no longer on the item's path are not written: the reader could not place
// them.
bool HasWritablePins(const FixedControlPoint* list, const Path* path) {
    for (const FixedControlPoint* e = list; e != nullptr; e = e->next)
        if (IndexOfPoint(path, e->point) >= 0)
            return true;
    return false;
}

bool LightHasPins(const LightRecord* light) {
    return HasWritablePins(light->fixedPoints, PathOf(light->channels)) ||
           HasWritablePins(light->targetFixedPoints, PathOf(light->targetChannels));
}

const String* LightPathName(const LightRecord* light) {
    const Path* path = PathOf(light->channels);
    return path != nullptr ? &path->name : nullptr;
}

// Every light of a path name some light of which has pins: each name's lights are then
// listed in order, so that the reader gives the n-th entry to the n-th light of the name.
bool ListsLight(const LightRecord* lights, const LightRecord* light) {
    const String* name = LightPathName(light);
    // The path name is the key under which a light is found again, so a light without a path
    // cannot be listed.
    if (name == nullptr)
        return false;
    for (const LightRecord* l = lights; l != nullptr; l = l->next) {
        const String* other = LightPathName(l);
        if (other != nullptr && String::Compare(*other, *name) == 0 && LightHasPins(l))
            return true;
    }
    return false;
}

bool FigureHasPins(const Figure* figure) {
    return HasWritablePins(figure->fixedPoints, PathOf(figure->channels)) ||
           HasWritablePins(figure->targetFixedPoints, PathOf(TargetSetOf(figure)));
}

bool ListsFigure(const Figure* figures, const Figure* figure) {
    // Works as for the lights, with the file name as the key. If two figures share a file and just
    // the second has pins, both are listed, the first with empty lists, so the second entry
    // reaches the second figure. Sub-figures are not looked at, here or in the reader.
    for (const Figure* f = figures; f != nullptr; f = f->nextFigure)
        if (String::Compare(f->fileName, figure->fileName) == 0 && FigureHasPins(f))
            return true;
    return false;
}

} // namespace

// ---- reading, the public steps --------------------------------------------------------

bool ReadRotoscope(std::FILE* file, TemplateSettings* rotoscope, std::int16_t pathMode) {
    Lines in(file);
    const char* line = in.Next();
    if (line == nullptr)
        return false;
    // The one line is the whole record then, and the caller's settings keep what they held.
    if (std::strcmp(line, kNoRotoscope) == 0)
        return true;
    TemplateSettings read;
    // With no destination the name is not resolved, so a name that cannot be resolved does not
    // fail a read whose values are dropped.
    if (rotoscope != nullptr && !ResolveLine(line, pathMode, &read.fileName))
        return false;
    line = in.Next();
    if (line == nullptr ||
        CLocaleScan(line, "%d %d %f", &read.offsetX, &read.offsetY, &read.scale) != 3)
        return false;
    line = in.Next();
    if (line == nullptr || CLocaleScan(line, "%hd %hd %hd %hd %hd %hu", &read.wait, &read.start,
                                       &read.end, &read.step, &read.hold, &read.playMode) != 6)
        return false;
    // Copied at the end, so a record that breaks off leaves the caller's settings unchanged.
    if (rotoscope != nullptr)
        *rotoscope = read;
    return true;
}

bool ReadDynamics(Figure* figure, std::FILE* file, Path* paths) {
    Lines in(file);
    int flag = 0;
    if (!in.Int(&flag))
        return false;
    // The old record goes before the flag is tested, so a "0" in the file also takes dynamics away
    // from a figure that had them.
    delete figure->dynamics;
    figure->dynamics = nullptr;
    if (flag == 0)
        return true;
    auto* dynamics = new DynamicsRecord;
    if (dynamics == nullptr)
        return false;
    dynamics->figure = figure;
    // The figure gets the record in the last step, so until then each failure has to delete it
    // here, and the figure is left without dynamics.
    const auto fail = [&] {
        delete dynamics;
        return false;
    };
    const char* line = in.Next();
    float mass = 0.0f;
    float bounce = 0.0f;
    if (line == nullptr || CLocaleScan(line, "%f %f", &mass, &bounce) != 2)
        return fail();
    SetMass(*dynamics, mass);
    // The file holds a percentage: 50 becomes 0.5 here, and WriteDynamics turns it back into 50.
    dynamics->bounce = bounce * 0.01f;
    int ranges = 0;
    if (!in.Int(&ranges) || ranges < 0)
        return fail();
    DynamicsRange** tail = &dynamics->ranges;
    for (int i = 0; i < ranges; ++i) {
        auto* range = new DynamicsRange;
        if (range == nullptr)
            return fail();
        *tail = range;
        tail = &range->next;
        line = in.Next();
        if (line == nullptr || CLocaleScan(line, "%f %f", &range->first, &range->last) != 2)
            return fail();
    }
    // Without ranges the record ends at the count; there is no line that tells of a rigid set.
    // WriteDynamics returns at the same place.
    if (ranges > 0) {
        std::int16_t hasSet = 0;
        if (!in.Short(&hasSet))
            return fail();
        if (hasSet != 0 && !ReadSet(file, &dynamics->rigidSet, paths, nullptr))
            return fail();
    }
    figure->dynamics = dynamics;
    return true;
}

bool ReadFigureTree(std::FILE* file, Figure** head, Path* paths, std::int16_t version,
                    std::int16_t pathMode) {
    Lines in(file);
    ReadState state;
    state.version = version;
    state.pathMode = pathMode;
    state.paths = paths;
    // Reads the records alone. The figures' own files are not loaded and no segments are tied to
    // sub-figures; ReadChoreography does that in a later step.
    return ReadFigures(in, head, nullptr, state, 0);
}

bool ReadFixedPointList(std::FILE* file, FixedControlPoint** list, Path* path) {
    Lines in(file);
    std::int16_t count = 0;
    if (!in.Count(&count))
        return false;
    for (std::int16_t i = 0; i < count; ++i) {
        const char* line = in.Next();
        long index = 0;
        float frame = 0.0f;
        if (line == nullptr || CLocaleScan(line, "%ld %f", &index, &frame) != 2)
            return false;
        // An index past the end of the path drops the pin without an error, while a pin that
        // cannot be added fails the read. With a null path no pin is placed, yet all lines are
        // consumed.
        ControlPoint* point = PointAtIndex(path, index);
        if (point != nullptr && AddFixedPoint(list, point, frame) == nullptr)
            return false;
    }
    return true;
}

bool ReadFixedPointLists(std::FILE* file, ChoreographyRecord& record, std::int16_t pathMode) {
    if (!ReadFixedPointList(file, &CameraFixedPoints, PathOf(record.Camera)) ||
        !ReadFixedPointList(file, &CameraTargetFixedPoints, PathOf(record.CameraTarget)))
        return false;
    Lines in(file);
    std::int16_t lights = 0;
    if (!in.Count(&lights))
        return false;
    // Lights may share a path name, so each can be claimed once: the second entry of a name passes
    // over the first light and goes to the second.
    std::vector<const LightRecord*> claimed;
    for (std::int16_t i = 0; i < lights; ++i) {
        const char* line = in.Next();
        if (line == nullptr)
            return false;
        const String name(line);
        LightRecord* light = record.Lights;
        for (; light != nullptr; light = light->next) {
            const String* pathName = LightPathName(light);
            if (pathName != nullptr && String::Compare(*pathName, name) == 0 &&
                std::find(claimed.begin(), claimed.end(), light) == claimed.end())
                break;
        }
        // Stays null, since a list read with a null path adds nothing. It lets an entry whose
        // light is no longer found be read past, so that the next name is taken from the right
        // line.
        FixedControlPoint* dropped = nullptr;
        bool read = false;
        if (light != nullptr) {
            claimed.push_back(light);
            read =
                ReadFixedPointList(file, &light->fixedPoints, PathOf(light->channels)) &&
                ReadFixedPointList(file, &light->targetFixedPoints, PathOf(light->targetChannels));
        } else {
            read = ReadFixedPointList(file, &dropped, nullptr) &&
                   ReadFixedPointList(file, &dropped, nullptr);
        }
        if (!read)
            return false;
    }
    std::int16_t figures = 0;
    if (!in.Count(&figures))
        return false;
    std::vector<const Figure*> taken;
    for (std::int16_t i = 0; i < figures; ++i) {
        const char* line = in.Next();
        String name;
        // Figure names are resolved before the comparison because fileName was resolved when the
        // tree was read. The lights' path names are compared as they stand in the file.
        if (line == nullptr || !ResolveLine(line, pathMode, &name))
            return false;
        Figure* figure = record.Figures;
        for (; figure != nullptr; figure = figure->nextFigure)
            if (String::Compare(figure->fileName, name) == 0 &&
                std::find(taken.begin(), taken.end(), figure) == taken.end())
                break;
        FixedControlPoint* dropped = nullptr;
        bool read = false;
        if (figure != nullptr) {
            taken.push_back(figure);
            read =
                ReadFixedPointList(file, &figure->fixedPoints, PathOf(figure->channels)) &&
                ReadFixedPointList(file, &figure->targetFixedPoints, PathOf(TargetSetOf(figure)));
        } else {
            read = ReadFixedPointList(file, &dropped, nullptr) &&
                   ReadFixedPointList(file, &dropped, nullptr);
        }
        if (!read)
            return false;
    }
    return true;
}

bool ReadChoreography(std::FILE* file, ChoreographyRecord& record, TemplateSettings* templates,
                      TemplateSettings* cameraTemplate, ChoreographyWindows* windows,
                      std::uint32_t* displayFlags, int mode) {
    Lines in(file);
    const char* line = in.Next();
    char tag[kTextLineSize];
    std::int16_t version = 0;
    std::int16_t numbers[5] = {};
    // All seven fields must be there, so a file of another kind fails here before anything in the
    // record has changed.
    if (line == nullptr ||
        CLocaleScan(line, "%255s %hd %hd %hd %hd %hd %hd", tag, &version, &numbers[0], &numbers[1],
                    &numbers[2], &numbers[3], &numbers[4]) != 7 ||
        std::strcmp(tag, kChoreographyTag) != 0)
        return false;
    if (version > kChoreographyVersion) {
        GetUserInteraction().MessageById(kMessageCaption, kRequiresNewerSoftware, kBoxInformation);
        return false;
    }
    ReadState state;
    state.version = version;
    // The second number after the version says how names in this file are to be resolved.
    // WriteChoreography puts 1 there.
    state.pathMode = numbers[1];
    if (!ReadSettingsLines(in, record, templates, cameraTemplate, displayFlags, state, mode))
        return false;
    // A read of the settings alone ends here and leaves paths, sets, lights and figures untouched.
    if ((mode & kReadScene) == 0)
        return true;
    if (!ReadPaths(in, record, state))
        return false;
    state.paths = record.Paths;
    // A camera with fewer channels than this program uses is enlarged at once, so later code can
    // index up to kCameraChannelCount. An absent camera stays null.
    if (!ReadSceneSet(in, &record.Camera, record.Paths, CameraDefaults) ||
        (record.Camera != nullptr && !GrowChannels(record.Camera, kCameraChannelCount)))
        return false;
    if (!ReadSceneSet(in, &record.CameraTarget, record.Paths, TargetDefaults) ||
        !ReadLights(in, record, state))
        return false;
    std::int16_t figures = 0;
    if (!in.Count(&figures))
        return false;
    // The count is tested for 0 and no more; the end of the list comes from each figure's own next
    // flag. With 0 no figure line follows at all.
    if (figures != 0 && !ReadFigures(in, &record.Figures, nullptr, state, 0))
        return false;
    // Waits until the whole tree has been read, since sub-figures are tied to segments of their
    // parents, and comes before the windows are restored.
    LoadFigureFiles(record.Figures, nullptr);
    // Without windows the pins are skipped as well, because they stand in the part of the file
    // that is read with the window blocks.
    if (windows == nullptr || version < 6)
        return true;
    return ReadWindowSection(in, record, state, *windows);
}

// The scene is expected to be empty: paths and lights are appended to what the record holds, and
// the head of the figure list is overwritten. Nothing is cleared here, neither before the read nor
// after a failed one.
bool LoadChoreographyFile(const String& fileName, ChoreographyRecord& record,
                          TemplateSettings* templates, TemplateSettings* cameraTemplate,
                          ChoreographyWindows* windows, std::uint32_t* displayFlags, int mode) {
    UserInteraction& user = GetUserInteraction();
    const ScopedStream file(OpenProjectStream(fileName.CStr(), "r"));
    if (file == nullptr) {
        user.MessageById(kMessageCaption, kTroubleOpeningChoreography, kBoxInformation);
        return false;
    }
    // Must come before the read, which resolves names against this folder. It stays set
    // afterwards, also when the read fails.
    SetBaseDirectory(fileName.DirectoryPart());
    user.SetBusyCursor(true);
    String status("Loading [");
    status.Append(fileName.BaseName());
    status.Append("]");
    user.SetStatusText(status);
    const bool read = ReadChoreography(file.get(), record, templates, cameraTemplate, windows,
                                       displayFlags, mode);
    // The status text and the cursor are put back before the result is looked at, so the failure
    // message appears with both restored.
    user.SetStatusText(String());
    user.SetBusyCursor(false);
    if (!read)
        user.MessageById(kMessageCaption, kTroubleOpeningChoreography, kBoxInformation);
    return read;
}

// ---- writing, the public steps --------------------------------------------------------

void WriteRotoscope(std::FILE* file, const TemplateSettings* r) {
    // One line stands for the whole record here, where a real one takes three; ReadRotoscope
    // compares that line to decide how many to read.
    if (r == nullptr || r->fileName.Length() == 0) {
        WriteLine(file, "%s", kNoRotoscope);
        return;
    }
    WriteStoredName(file, r->fileName);
    WriteLine(file, "%d %d %g", r->offsetX, r->offsetY, D(r->scale));
    WriteLine(file, "%d %d %d %d %d %hd", r->wait, r->start, r->end, r->step, r->hold,
              static_cast<std::int16_t>(r->playMode));
}

void WriteDynamics(std::FILE* file, const DynamicsRecord* dynamics) {
    if (dynamics == nullptr) {
        WriteLine(file, "0");
        return;
    }
    WriteLine(file, "1");
    WriteLine(file, "%g %g", D(dynamics->mass), D(dynamics->bounce) * 100.0);
    const int ranges = FrameRangeCount(*dynamics);
    WriteLine(file, "%d", ranges);
    // Ends the record early, and ReadDynamics likewise asks for no further line when the count is
    // 0.
    if (ranges == 0)
        return;
    for (const DynamicsRange* r = dynamics->ranges; r != nullptr; r = r->next)
        WriteLine(file, "%g %g", D(r->first), D(r->last));
    if (dynamics->rigidSet == nullptr) {
        WriteLine(file, "0");
        return;
    }
    WriteLine(file, "1");
    WriteChannelSet(file, dynamics->rigidSet);
}

void WriteFigureTree(std::FILE* file, const Figure* first) {
    for (const Figure* f = first; f != nullptr; f = f->nextFigure) {
        WriteStoredName(file, f->fileName);
        const std::int16_t type = f->channels != nullptr ? f->channels->type : 0;
        WriteLine(file, "%hd %hd %hd", type, static_cast<std::int16_t>(f->displayMode),
                  static_cast<std::int16_t>(f->trackingMode));
        if (type == kChannelSetPresent)
            WriteChannelSet(file, f->channels);
        WriteDynamics(file, f->dynamics);
        WriteScript(file, f->actionScript);
        // The two flags are all the reader has to find its way through the tree. A figure A with a
        // sub-figure B and a next figure C gives A "1 1", then B "0 0", then C "0 0".
        WriteLine(file, "%d %d", f->nextFigure != nullptr ? 1 : 0,
                  f->firstSubFigure != nullptr ? 1 : 0);
        WriteFigureTree(file, f->firstSubFigure);
    }
}

// The order is camera, camera target, lights, figures, each light and figure with its own list
// before its target's. ReadFixedPointLists relies on it.
void WriteFixedPointLists(std::FILE* file, const ChoreographyRecord& record) {
    WriteFixedList(file, CameraFixedPoints, PathOf(record.Camera));
    WriteFixedList(file, CameraTargetFixedPoints, PathOf(record.CameraTarget));
    int lights = 0;
    for (const LightRecord* l = record.Lights; l != nullptr; l = l->next)
        lights += ListsLight(record.Lights, l) ? 1 : 0;
    WriteLine(file, "%hd", static_cast<std::int16_t>(lights));
    for (const LightRecord* l = record.Lights; l != nullptr; l = l->next) {
        if (!ListsLight(record.Lights, l))
            continue;
        // The name cannot be null here: ListsLight has just accepted the light, and it refuses
        // those without a path.
        WriteName(file, *LightPathName(l));
        WriteFixedList(file, l->fixedPoints, PathOf(l->channels));
        WriteFixedList(file, l->targetFixedPoints, PathOf(l->targetChannels));
    }
    int figures = 0;
    for (const Figure* f = record.Figures; f != nullptr; f = f->nextFigure)
        figures += ListsFigure(record.Figures, f) ? 1 : 0;
    WriteLine(file, "%hd", static_cast<std::int16_t>(figures));
    for (const Figure* f = record.Figures; f != nullptr; f = f->nextFigure) {
        if (!ListsFigure(record.Figures, f))
            continue;
        WriteStoredName(file, f->fileName);
        WriteFixedList(file, f->fixedPoints, PathOf(f->channels));
        WriteFixedList(file, f->targetFixedPoints, PathOf(TargetSetOf(f)));
    }
}

bool WriteChoreography(std::FILE* file, const ChoreographyRecord& record,
                       const ChoreographySettings& settings) {
    // The 1 is the path mode the reader takes for every name in the file, so it has to agree with
    // the form that StoredName gives.
    WriteLine(file, "%s %hd %hd %hd %hd %hd %hd", kChoreographyTag, kChoreographyVersion,
              std::int16_t{0}, std::int16_t{1}, std::int16_t{0}, std::int16_t{0}, std::int16_t{0});
    WriteLine(file, "%hd %g %g %g", record.Length, D(record.RenderStart), D(record.RenderEnd),
              D(record.RenderStep));
    for (int i = 0; i < kRotoscopeRecords; ++i)
        WriteRotoscope(file, settings.rotoscopes != nullptr ? &settings.rotoscopes[i] : nullptr);
    // Comes from the render settings, not from the record. The reader checks that the line is well
    // formed but does not take its values over.
    WriteLine(file, "%hd %hd %hd %g", static_cast<std::int16_t>(OutputSizeMode), RenderWidth,
              RenderHeight, D(PixelAspect));
    if (IsProjectForm(record.OutputName))
        WriteName(file, record.OutputName);
    else
        WriteStoredName(file, record.OutputName);
    // Flags that are not to outlast the session are masked out, so they come back as 0 after
    // loading.
    WriteLine(file, "%ld", static_cast<long>(settings.displayFlags & ~kUnsavedDisplayFlags));
    int paths = 0;
    for (const Path* p = record.Paths; p != nullptr; p = p->next)
        ++paths;
    WriteLine(file, "%hd", static_cast<std::int16_t>(paths));
    for (const Path* p = record.Paths; p != nullptr; p = p->next)
        WritePath(file, p);
    WriteSetWithType(file, record.Camera);
    WriteSetWithType(file, record.CameraTarget);
    int lights = 0;
    for (const LightRecord* l = record.Lights; l != nullptr; l = l->next)
        ++lights;
    WriteLine(file, "%hd", static_cast<std::int16_t>(lights));
    for (const LightRecord* l = record.Lights; l != nullptr; l = l->next) {
        WriteSetWithType(file, l->channels);
        const ChannelSet* target = l->targetChannels;
        // A target that exists but is not marked present is written as "0" without a record, since
        // ReadLights expects a set after every other number.
        if (target != nullptr && target->type == kChannelSetPresent) {
            WriteLine(file, "1");
            WriteChannelSet(file, target);
        } else {
            WriteLine(file, "0");
        }
    }
    WriteLine(file, "%hd", static_cast<std::int16_t>(CountFigures(record.Figures)));
    WriteFigureTree(file, record.Figures);
    // Pins, window blocks and snapshots must stay in this order at the end, as ReadWindowSection
    // reads them one after another.
    WriteFixedPointLists(file, record);
    WriteWindowBlocks(file, settings.windows);
    WriteSnapshots(file, SnapshotList);
    // A stream keeps its error state until it is cleared, so this one test covers the lines
    // written before it.
    return std::ferror(file) == 0;
}

bool SaveChoreographyFile(const String& fileName, const ChoreographyRecord& record,
                          const ChoreographySettings& settings) {
    SafeFileWriter writer = OpenDocumentWriter(fileName);
    if (!writer.IsOpen())
        return false;
    SetBaseDirectory(fileName.DirectoryPart());
    // The writer is committed just when the whole text went out without a stream error; otherwise
    // it is abandoned and the caller gets false.
    if (!WriteChoreography(writer.Stream(), record, settings)) {
        writer.Abandon();
        return false;
    }
    return writer.Commit();
}
