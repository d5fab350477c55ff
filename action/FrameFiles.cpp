/*
 * Stores the skeletal, muscle or spine values of a segment at one frame as a small text file, and
 * sets keys from such a file at a chosen frame. A save command asks the name, then runs a writer
 * that opens a replacement file, writes a tagged header and the records, and commits last. A
 * reader checks the header before it keys anything, then keys record by record, so a failure
 * midway leaves the earlier keys in place. Records find their segment by model name and
 * occurrence, their control point by id, or their spine point by place in the chain. Writer and
 * reader must agree line for line, since nothing in a file marks where a record begins.
 */
#include "action/FrameFiles.h"

#include "action/ChannelKinds.h"
#include "action/ChannelSet.h"
#include "action/ChannelSetFile.h"
#include "action/MotionFiles.h"
#include "action/Muscles.h"
#include "action/Spine.h"
#include "base/CLocale.h"
#include "base/Files.h"
#include "base/Projects.h"
#include "base/StringTable.h"
#include "base/UserInteraction.h"
#include "figure/Figure.h"
#include "figure/Posing.h"
#include "geometry/DocumentLines.h"
#include "geometry/Segment.h"
#include "sculpt/SplineList.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr const char* kSkeletalTag = "SKEF";
constexpr const char* kMuscleTag = "MUSF";
constexpr const char* kSpineTag = "SPIF";
constexpr std::uint16_t kCaption = 301;
constexpr std::uint16_t kFileExists = 27;
// The type line of a skeletal or spine record: 2 says that a line of values follows; the readers
// take any other number as a record without one.
constexpr std::int16_t kSetPresent = 2;
constexpr int kSkeletalValues = kSkeletalChannelCount;
constexpr int kSpineValues = kSpineChannelCount;
// The first number of a muscle line. In version 2 a bias line goes on with the point id and six
// values, a translate line with the id and three.
constexpr std::int16_t kBiasRecord = 2;
constexpr std::int16_t kTranslateRecord = 3;
// Muscle magnitudes are fractions in the file and percents in the channels, so 0.75 is keyed as
// 75. It is also the rest value of skeletal channels 3 to 5.
constexpr float kPercent = 100.0f;
constexpr float kDegreesToRadians = 0.0174532924f;

// The length a frame is stored at: the diagonal of the model's bounds, at least 1.
float ReferenceLength(const Segment* segment) {
    const float dx = segment->boundsMax.x - segment->boundsMin.x;
    const float dy = segment->boundsMax.y - segment->boundsMin.y;
    const float dz = segment->boundsMax.z - segment->boundsMin.z;
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    // A tiny model, or one whose bounds are a single point, counts as 1, so the length written is
    // one that ReadLengthLine accepts. Bounds of 3 by 4 by 0 give 5.
    return length >= 1.0f ? length : 1.0f;
}

String FolderOfFile(const String& name) {
    String folder = ResolvedName(name);
    folder.TruncateToDirectory();
    return folder;
}

String FigureFolderOf(const Segment* segment) {
    return segment->figure != nullptr ? FolderOfFile(segment->figure->fileName) : String();
}

// The tagged first line: the version when the tag is the kind's and seven values scan.
bool ReadTagLine(DocumentReader& lines, const char* tag, std::int16_t* version,
                 std::int16_t* pathForm) {
    const char* line = lines.NextLine();
    if (line == nullptr)
        return false;
    // The scan below may store 255 characters and a terminator, so this buffer must never be
    // shorter than 256.
    char word[kTextLineSize] = {};
    std::int16_t n[6] = {};
    // Seven conversions are the word and six numbers. The first number is the version and the
    // third the path form; the others must be there but are not used. "SPIF 1 0 1 0 0 0" gives
    // version 1 and path form 1.
    if (CLocaleScan(line, "%255s %hd %hd %hd %hd %hd %hd", word, &n[0], &n[1], &n[2], &n[3],
                    &n[4], &n[5]) != 7 ||
        std::strcmp(word, tag) != 0)
        return false;
    *version = n[0];
    *pathForm = n[2];
    return true;
}

// True means refused, and the user has been told. Callers test it after ReadTagLine, which fills
// in the version.
bool RefuseNewer(std::int16_t version, std::int16_t newest) {
    if (version <= newest)
        return false;
    GetUserInteraction().MessageById(kCaption, kRequiresNewerSoftware, kBoxInformation);
    return true;
}

// The number is checked and dropped. The call matters because it uses up the line between the tag
// line and what comes next: the length in a skeletal frame, the first record in a muscle frame.
bool ReadLongLine(DocumentReader& lines) {
    const char* line = lines.NextLine();
    long value = 0;
    return line != nullptr && ScanNumbers(line, &value) == 1;
}

// A positive, finite length: what the values are scaled by.
bool ReadLengthLine(DocumentReader& lines, float* length) {
    const char* line = lines.NextLine();
    // The length becomes a divisor, so zero, a negative number, an infinity and a NaN all fail
    // here, before any key is set.
    return line != nullptr && ScanNumbers(line, length) == 1 && std::isfinite(*length) &&
           *length > 0.0f;
}

// All N values must stand on one line. A short line fails, but it has been used up by then, so the
// reader cannot go back to it.
template <int N> bool ReadFloats(DocumentReader& lines, float (&values)[N]) {
    const char* line = lines.NextLine();
    if (line == nullptr)
        return false;
    for (float& v : values)
        if (ScanNumber(line, &v) != 1)
            return false;
    return true;
}

// A line of values, each "%g " with its blank.
std::string ValuesLine(const ChannelSet* set, int count, float frame) {
    std::string text;
    char number[32];
    for (int i = 0; i < count; ++i) {
        // The C locale keeps the decimal point a point whatever the user's locale is. "%g" keeps
        // six significant digits: 12.345678 is stored as 12.3457, so a value read back can differ
        // slightly from the channel's.
        CLocaleFormat(number, sizeof number, "%g ",
                      static_cast<double>(ChannelValueAt(set, i, frame)));
        text += number;
    }
    return text;
}

// The writer's order: the branch below a segment, the segment, then (for every segment but
// the first) its next siblings.
template <class Visit> void VisitFrameOrder(Segment* first, bool onlyFirst, Visit& visit) {
    // The flag acts on the top level alone, as the recursion passes false: the writer stops after
    // its own segment, while FrameTargets goes on to the siblings. For A with children B and C,
    // and D below B, the order is D, B, C, A.
    for (Segment* s = first; s != nullptr; s = onlyFirst ? nullptr : s->nextSibling) {
        VisitFrameOrder(SegmentBelow(s), false, visit);
        visit(s);
    }
}

// The segments a skeletal frame is read onto, in the writer's order: the segment's branch and
// its next siblings' branches.
std::vector<Segment*> FrameTargets(Segment* segment) {
    std::vector<Segment*> targets;
    auto add = [&targets](Segment* s) { targets.push_back(s); };
    // The siblings' branches come after the segment's own, so taking them in does not change the
    // occurrence numbers of models inside the branch.
    VisitFrameOrder(segment, false, add);
    return targets;
}

// Counts from 0 and compares file names without their folders. The count drops on a matching name
// alone, because && evaluates n-- last: among leg, arm, leg, asking for leg with n = 1 gives the
// third segment. Null when there are fewer matches.
Segment* NthTarget(const std::vector<Segment*>& targets, const char* fileName, int n) {
    for (Segment* s : targets)
        if (SameFileName(s->fileName.FindFileName(), fileName) && n-- == 0)
            return s;
    return nullptr;
}

bool KeySkeletalRecord(Segment* s, const float (&v)[kSkeletalValues], float scale, float frame,
                       ActionEntry* entry) {
    const double latitude = s->rotation.x * kDegreesToRadians;
    const double longitude = s->rotation.y * kDegreesToRadians;
    // One rest value per channel, in channel order: no translation, 100 percent, then a unit
    // direction made from the segment's latitude and longitude, then its third angle. With both
    // angles 0 the direction is (0, -1, 0); with latitude 90 and longitude 0 it is (0, 0, 1). The
    // order must match the channel numbers, as the loop below indexes both arrays alike.
    const float rest[kSkeletalValues] = {
        0.0f,     0.0f,
        0.0f,     kPercent,
        kPercent, kPercent,
        static_cast<float>(-std::sin(latitude) * std::sin(longitude)),
        static_cast<float>(-std::cos(latitude)),
        static_cast<float>(std::sin(latitude) * std::cos(longitude)),
        s->rotation.z};
    for (int i = 0; i < kSkeletalValues; ++i) {
        // Channels 0 to 2 are the translations, the ones that depend on the model's size; percents
        // and directions are keyed as read.
        const float value = i < 3 ? scale * v[i] : v[i];
        // A failure stops here with the lower channels of this segment already keyed.
        if (!SetSkeletalKey(i, s->skeletalSlot, frame, value, s, rest[i], entry))
            return false;
    }
    return true;
}

// Asks a frame's name; the file of its base name with the extension, and its path, after
// asking whether to overwrite one that exists. False when cancelled.
bool AskFrameName(std::uint16_t prompt, const char* extension,
                  const std::function<String(const String&)>& pathOf, String* file,
                  String* path) {
    UserInteraction& user = GetUserInteraction();
    String answer;
    // An empty name counts as a cancel, which the save commands report as success.
    if (!user.RequestString(ResString(prompt), &answer) || answer.Length() == 0)
        return false;
    *file = answer.BaseName();
    file->Append(extension);
    *path = pathOf(*file);
    // A null path skips the question and goes on to the writer. OpenFrameWriter fails on it, so
    // the command reports a failure rather than a cancel.
    if (path->CStr() != nullptr && FileExists(path->CStr()) &&
        user.MessageById(kCaption, kFileExists, kBoxOkCancel) != kAnswerYes)
        return false;
    return true;
}

// The safe writer of a frame file, its folders made first; not open on failure.
SafeFileWriter OpenFrameWriter(const String& path) {
    if (path.CStr() == nullptr || !MakePathDirectories(path.CStr()))
        return SafeFileWriter();
    return OpenProjectWriter(path.CStr());
}

using MotionFrameWriter = bool (*)(const String& name, Segment* segment, float frame);

// The save command of the muscle and spine frames: true when cancelled or written.
bool SaveMotionFrame(Segment* segment, float frame, std::uint16_t prompt, const char* extension,
                     const char* folder, MotionFrameWriter write) {
    String file;
    String path;
    if (!AskFrameName(
            prompt, extension,
            [&](const String& f) { return MotionFramePath(segment, folder, f); }, &file, &path))
        return true;
    // The writer gets the bare file name and builds the path again itself. The folder given here
    // must therefore be the one the writer uses, or the overwrite question would be about a
    // different file from the one written.
    return write(file, segment, frame);
}

// The writers do not check their single WriteLine calls. A stream error stays set until it is
// cleared, so this one test covers them all, and a file with an error is never committed.
bool CommitWriter(SafeFileWriter& writer) {
    return std::ferror(writer.Stream()) == 0 && writer.Commit();
}

// ---- muscles ------------------------------------------------------------------------

ControlPoint* DisplayPoint(const Segment* segment, std::int32_t id) {
    return FindControlPoint(segment->displaySplines, id);
}

// Version 1 lines find their point here, in the base splines; version 2 lines use DisplayPoint,
// whose points carry the selection that is tested.
ControlPoint* BasePoint(const Segment* segment, std::int32_t id) {
    return segment->baseSplines != nullptr ? FindControlPoint(*segment->baseSplines, id) : nullptr;
}

// A point that was not found counts as not selected, so callers can pass the result of a lookup
// straight in.
bool Selected(const ControlPoint* point) {
    return point != nullptr && (point->flags & kSelected) != 0;
}

// Null covers a segment without a binding, a binding without a record and an empty list alike; the
// writer then goes by the selection alone.
const MuscleRecord* MuscleRecords(const Segment* segment) {
    const MuscleBinding* binding = segment->muscles;
    return binding != nullptr && binding->record != nullptr ? binding->record->records : nullptr;
}

bool HasKeys(const ChannelSet* set, int channel) {
    return set != nullptr && set->type == kChannelSetPresent && set->channels != nullptr &&
           channel < set->channelCount && set->channels[channel].firstKey != nullptr;
}

bool PresentSet(const ChannelSet* set) {
    return set != nullptr && set->type == kChannelSetPresent;
}

// Has the five numbers ReadMuscleLine expects of a translate line; point 17 gives "3 17 0 0 0".
void WriteZeroLine(std::FILE* file, std::int32_t id) {
    WriteLine(file, "%d %ld 0 0 0", kTranslateRecord, static_cast<long>(id));
}

bool WriteMuscleRecords(std::FILE* file, const Segment* segment, float frame) {
    const MuscleRecord* records = MuscleRecords(segment);
    if (records == nullptr) {
        // Without records there are no channels to evaluate, so the selected points are found by
        // walking the display splines.
        for (const Spline* s = segment->displaySplines; s != nullptr; s = s->next)
            for (const ControlPoint* p = s->first; p != nullptr; p = p->NextInWalk())
                if (Selected(p))
                    WriteZeroLine(file, p->id);
        return true;
    }
    for (const MuscleRecord* r = records; r != nullptr; r = r->next) {
        ControlPoint* point = DisplayPoint(segment, r->pointId);
        if (!Selected(point)) {
            WriteZeroLine(file, r->pointId);
            continue;
        }
        // The translate line carries the id of StackTop(point) and the bias line below the point's
        // own, so the two lines of one record may name different points. That is harmless to the
        // reader, which looks up the id of every line anew.
        if (r->kind == kMuscleBiasAndTranslate && PresentSet(r->translate))
            WriteLine(file, "%d %ld %g %g %g", kTranslateRecord,
                      static_cast<long>(StackTop(point)->id),
                      static_cast<double>(ChannelValueAt(r->translate, 0, frame)),
                      static_cast<double>(ChannelValueAt(r->translate, 1, frame)),
                      static_cast<double>(ChannelValueAt(r->translate, 2, frame)));
        // These six come from the display point as it stands, not from the channels at the frame.
        // Their order is channels 0 to 5, which puts the magnitudes at 2 and 5, where both line
        // readers multiply by 100.
        if (PresentSet(r->bias))
            WriteLine(file, "%d %ld %g %g %g %g %g %g", kBiasRecord,
                      static_cast<long>(point->id), static_cast<double>(point->alphaIn),
                      static_cast<double>(point->gammaIn), static_cast<double>(point->magnitudeIn),
                      static_cast<double>(point->alphaOut), static_cast<double>(point->gammaOut),
                      static_cast<double>(point->magnitudeOut));
    }
    return true;
}

// A version 1 line: kind, channel, point id, value.
bool ReadOldMuscleLine(const char* line, Segment* segment, float frame, ActionEntry* entry) {
    std::int16_t kind = 0;
    std::int16_t channel = 0;
    long id = 0;
    float value = 0.0f;
    if (ScanNumbers(line, &kind, &channel, &id, &value) != 4)
        return false;
    const ControlPoint* point = BasePoint(segment, static_cast<std::int32_t>(id));
    // An unknown point fails the whole read here, whereas a version 2 line for an unknown point is
    // passed over.
    if (point == nullptr)
        return false;
    if (kind == kBiasRecord) {
        // Magnitudes rest at 100 and the angles at 0, so the rest value passed on changes with the
        // channel as well as the scale.
        const bool magnitude = channel == 2 || channel == 5;
        return SetMuscleBiasKey(segment, channel, point, magnitude ? value * kPercent : value,
                                frame, magnitude ? kPercent : 0.0f, entry);
    }
    if (kind == kTranslateRecord)
        return SetMuscleTranslateKey(segment, channel, point, value, frame, 0.0f, entry);
    // A line of another kind is accepted and ignored, provided its four numbers scan and its point
    // exists.
    return true;
}

bool ReadMuscleLine(const char* line, Segment* segment, float frame, ActionEntry* entry) {
    std::int16_t kind = 0;
    long id = 0;
    // Scans just the start of the line, since the kind decides how many numbers follow; the
    // branches below scan the line again from its beginning.
    if (ScanNumbers(line, &kind, &id) != 2)
        return false;
    ControlPoint* point = DisplayPoint(segment, static_cast<std::int32_t>(id));
    // A point that is missing or not selected is no error: answering true lets the caller go on to
    // the next line.
    if (!Selected(point))
        return true;
    const MuscleRecord* first = MuscleRecords(segment);
    if (kind == kBiasRecord) {
        float v[6] = {};
        if (ScanNumbers(line, &kind, &id, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) != 8)
            return false;
        for (int c = 0; c < 6; ++c) {
            const bool magnitude = c == 2 || c == 5;
            const float value = magnitude ? v[c] * kPercent : v[c];
            // Exact comparison works here because a neutral magnitude is written as "1" and 1 *
            // 100 is exactly 100; a neutral angle is plain 0.
            const bool neutral = magnitude ? value == kPercent : value == 0.0f;
            if (neutral && !(first != nullptr && HasKeys(first->bias, c)))
                continue;
            if (!SetMuscleBiasKey(segment, c, point, value, frame, magnitude ? kPercent : 0.0f,
                                  entry))
                return false;
        }
        return true;
    }
    // A muscle frame holds no reference length, so these offsets are keyed as they stand, without
    // the scaling that skeletal and spine translations get.
    if (kind == kTranslateRecord) {
        float v[3] = {};
        if (ScanNumbers(line, &kind, &id, &v[0], &v[1], &v[2]) != 5)
            return false;
        for (int c = 0; c < 3; ++c) {
            if (v[c] == 0.0f && !(first != nullptr && HasKeys(first->translate, c)))
                continue;
            if (!SetMuscleTranslateKey(segment, c, point, v[c], frame, 0.0f, entry))
                return false;
        }
    }
    return true;
}

// ---- spines -------------------------------------------------------------------------

const ChannelSet* SpineSetOf(const SpinePoint* point) {
    // A point without a slot, an empty slot and a set of another type all answer null, which
    // WriteSpineFrame stores as a "0" record.
    return point->slot != nullptr && PresentSet(*point->slot) ? *point->slot : nullptr;
}

// Keys one channel of a spine point's set, made when the point has none.
bool KeySpinePoint(SpinePoint* point, int channel, float frame, float value) {
    if (point->slot == nullptr)
        return false;
    if (!PresentSet(*point->slot)) {
        // The new set is made before the old one is freed, so when memory runs out the slot still
        // holds what it had.
        ChannelSet* set = CreateChannelSet("spine", kSpineChannelCount, kChannelKindSpine,
                                           SpineDefaults);
        if (set == nullptr)
            return false;
        FreeChannelSet(point->slot, PoolFreeAction);
        *point->slot = set;
    }
    return SetChannelKey(*point->slot, channel, frame, value);
}

} // namespace

// ---- skeletal frames ----------------------------------------------------------------

bool WriteSkeletalFrame(const String& path, Segment* segment, float frame) {
    if (segment == nullptr)
        return false;
    SafeFileWriter writer = OpenFrameWriter(path);
    if (!writer.IsOpen())
        return false;
    const BaseDirectoryScope scope;
    // ReadSkeletalFrame sets the same folder before it resolves the names, so both directions work
    // from the figure's folder.
    SetBaseDirectory(FigureFolderOf(segment));
    std::FILE* file = writer.Stream();
    if (!WriteDocumentHeader(file, kSkeletalTag, kSkeletalFrameVersion))
        return false;
    WriteLine(file, "%g", static_cast<double>(ReferenceLength(segment)));
    // Three lines for a segment: its model's name, the type and ten values. A segment without a
    // skeletal set writes nothing at all.
    auto record = [file, frame](Segment* s) {
        const ChannelSet* set = SkeletalSetOf(s);
        if (set == nullptr)
            return;
        const String stored = StoredName(s->fileName);
        // A null string must not reach "%s", so a segment without a stored name gets an empty one.
        WriteLine(file, "%s", stored.CStr() != nullptr ? stored.CStr() : "");
        WriteLine(file, "%d", kSetPresent);
        WriteLine(file, "%s", ValuesLine(set, kSkeletalValues, frame).c_str());
    };
    // True keeps the segment's siblings out of the file: a frame holds one branch.
    VisitFrameOrder(segment, true, record);
    return CommitWriter(writer);
}

bool WriteSkeletalFrame(const char* path, Segment* segment, float frame) {
    return WriteSkeletalFrame(String(path), segment, frame);
}

bool ReadSkeletalFrame(const String& path, Segment* segment, float frame, ActionEntry* entry,
                       const Segment* sizedAs) {
    if (path.CStr() == nullptr || segment == nullptr)
        return false;
    const BaseDirectoryScope scope;
    SetBaseDirectory(FigureFolderOf(segment));
    const ScopedStream file(OpenProjectStream(path.CStr(), "r"));
    if (file == nullptr)
        return false;
    DocumentReader lines(file.get());
    std::int16_t version = 0;
    std::int16_t pathForm = 0;
    float length = 0.0f;
    // The order of these calls is the order of the lines in the file, and || stops at the first
    // failure. The version is tested before anything past the tag line is read, as a newer file
    // may go on differently.
    if (!ReadTagLine(lines, kSkeletalTag, &version, &pathForm) ||
        RefuseNewer(version, kSkeletalFrameVersion) || !ReadLongLine(lines) ||
        !ReadLengthLine(lines, &length))
        return false;
    // A frame stored at length 50 and read onto a model of length 100 gives a scale of 2, so a
    // translation of 3 is keyed as 6.
    const float scale = ReferenceLength(sizedAs != nullptr ? sizedAs : segment) / length;
    const std::vector<Segment*> targets = FrameTargets(segment);
    ModelOccurrences occurrences;
    // From here on each way out answers true: the header was good, and the records before a bad
    // one stay keyed.
    for (;;) {
        const char* line = lines.NextLine();
        if (line == nullptr)
            return true;
        String name(line);
        ResolvePath(pathForm, &name);
        // The occurrence is counted before the type is known, so a record without values, or one
        // that finds no target, still uses up its number and later records of that model keep
        // theirs.
        Segment* target = NthTarget(targets, name.FindFileName(),
                                    occurrences.Next(name.FindFileName()));
        std::int16_t type = 0;
        if (!lines.ReadShort(&type))
            return true;
        // No values line follows such a record, so the next line is already the next name.
        if (type != kSetPresent)
            continue;
        float values[kSkeletalValues] = {};
        if (!ReadFloats(lines, values))
            return true;
        // The values were read even if no segment matched; otherwise they would be taken for the
        // next record's name.
        if (target != nullptr && !KeySkeletalRecord(target, values, scale, frame, entry))
            return true;
    }
}

bool ReadSkeletalFrame(const char* path, Segment* segment, float frame, ActionEntry* entry) {
    return ReadSkeletalFrame(String(path), segment, frame, entry);
}

String SkeletalFrameFolder(const Figure* figure) {
    String folder = figure != nullptr ? FolderOfFile(figure->fileName) : String();
    AppendPathPart(&folder, "action");
    return folder;
}

String SkeletalFramePath(const Segment* segment, const String& name) {
    String path = SkeletalFrameFolder(segment->figure);
    AppendPathString(&path, name);
    return path;
}

bool SaveSkeletalFrame(Segment* segment, float frame) {
    String file;
    String path;
    if (!AskFrameName(
            kSkeletalFrameNamePrompt, ".skf",
            [segment](const String& f) { return SkeletalFramePath(segment, f); }, &file, &path))
        return true;
    UserInteraction& user = GetUserInteraction();
    // Set after the questions have been answered, and taken back whether or not the write
    // succeeded.
    user.SetBusyCursor(true);
    const bool written = WriteSkeletalFrame(path, segment, frame);
    user.SetBusyCursor(false);
    return written;
}

String SkeletalPasteBuffer() {
    String path = GetCurrentProjectPath();
    AppendPathPart(&path, "paste");
    return path;
}

// ---- muscle frames ------------------------------------------------------------------

String MotionFrameFolder(const Segment* segment, const char* folder) {
    // The folder hangs on the model file, not the figure, so segments that share a model file
    // share its muscle and spine frames.
    String path = FolderOfFile(segment->fileName);
    AppendPathPart(&path, folder);
    return path;
}

String MotionFramePath(const Segment* segment, const char* folder, const String& name) {
    String path = MotionFrameFolder(segment, folder);
    AppendPathString(&path, name);
    return path;
}

bool WriteMuscleFrame(const String& name, Segment* segment, float frame) {
    SafeFileWriter writer = OpenFrameWriter(MotionFramePath(segment, "muscle", name));
    if (!writer.IsOpen())
        return false;
    std::FILE* file = writer.Stream();
    if (!WriteDocumentHeader(file, kMuscleTag, kMuscleFrameVersion) ||
        !WriteMuscleRecords(file, segment, frame))
        return false;
    return CommitWriter(writer);
}

bool WriteMuscleFrame(const char* name, Segment* segment, float frame) {
    return WriteMuscleFrame(String(name), segment, frame);
}

bool ReadMuscleFrame(const String& name, Segment* segment, float frame, ActionEntry* entry) {
    UserInteraction& user = GetUserInteraction();
    const String path = MotionFramePath(segment, "muscle", name);
    if (path.CStr() == nullptr)
        return false;
    const ScopedStream file(OpenProjectStream(path.CStr(), "r"));
    if (file == nullptr)
        return false;
    // Past this point the function has a single exit, so the cursor is always restored. That is
    // why failures below go through `read` instead of returning.
    user.SetBusyCursor(true);
    DocumentReader lines(file.get());
    std::int16_t version = 0;
    std::int16_t pathForm = 0;
    bool read = ReadTagLine(lines, kMuscleTag, &version, &pathForm) &&
                !RefuseNewer(version, kMuscleFrameVersion) && ReadLongLine(lines);
    // The first line that fails ends the loop and makes the result false, but keys set by the
    // lines before it remain.
    while (read) {
        const char* line = lines.NextLine();
        if (line == nullptr)
            break;
        read = version < kMuscleFrameVersion ? ReadOldMuscleLine(line, segment, frame, entry)
                                             : ReadMuscleLine(line, segment, frame, entry);
    }
    user.SetBusyCursor(false);
    return read;
}

bool ReadMuscleFrame(const char* name, Segment* segment, float frame, ActionEntry* entry) {
    return ReadMuscleFrame(String(name), segment, frame, entry);
}

bool SaveMuscleFrame(Segment* segment, float frame) {
    // WriteMuscleFrame is overloaded; the MotionFrameWriter parameter picks the version that takes
    // a String.
    return SaveMotionFrame(segment, frame, kMuscleFrameNamePrompt, ".muf", "muscle",
                           WriteMuscleFrame);
}

// ---- spine frames -------------------------------------------------------------------

bool WriteSpineFrame(const String& name, Segment* segment, float frame) {
    SafeFileWriter writer = OpenFrameWriter(MotionFramePath(segment, "spine", name));
    if (!writer.IsOpen())
        return false;
    std::FILE* file = writer.Stream();
    // Written by hand, with no "0" line after it. ReadSpineFrame likewise goes from the tag line
    // straight to the length, so neither can change alone.
    WriteLine(file, "%s %d 0 1 0 0 0", kSpineTag, kSpineFrameVersion);
    WriteLine(file, "%g", static_cast<double>(ReferenceLength(segment)));
    for (const SpinePoint* p = segment->spineChain; p != nullptr; p = p->next) {
        const ChannelSet* set = SpineSetOf(p);
        if (set == nullptr) {
            // A point without a set still takes up a record, because the reader pairs records with
            // points by position. Three points with the middle one unset give 2, values, 0, 2,
            // values.
            WriteLine(file, "0");
            continue;
        }
        WriteLine(file, "%d", kSetPresent);
        WriteLine(file, "%s", ValuesLine(set, kSpineValues, frame).c_str());
    }
    return CommitWriter(writer);
}

bool WriteSpineFrame(const char* name, Segment* segment, float frame) {
    return WriteSpineFrame(String(name), segment, frame);
}

bool ReadSpineFrame(const String& name, Segment* segment, float frame, ActionEntry* entry) {
    const String path = MotionFramePath(segment, "spine", name);
    if (path.CStr() == nullptr)
        return false;
    const ScopedStream file(OpenProjectStream(path.CStr(), "r"));
    if (file == nullptr)
        return false;
    DocumentReader lines(file.get());
    std::int16_t version = 0;
    std::int16_t pathForm = 0;
    float length = 0.0f;
    if (!ReadTagLine(lines, kSpineTag, &version, &pathForm) ||
        RefuseNewer(version, kSpineFrameVersion) || !ReadLengthLine(lines, &length))
        return false;
    const float scale = ReferenceLength(segment) / length;
    // Must come before the loop, which keys through the points' slots. With a null entry the
    // points are used with the slots they already have.
    if (segment->spineChain != nullptr && entry != nullptr)
        BindSegmentSpine(segment, entry);
    // Stops at the shorter of the two: spare records are ignored, and points beyond the last
    // record keep their keys.
    for (SpinePoint* p = segment->spineChain; p != nullptr; p = p->next) {
        std::int16_t type = 0;
        if (!lines.ReadShort(&type))
            break;
        if (type != kSetPresent)
            continue;
        float values[kSpineValues] = {};
        if (!ReadFloats(lines, values))
            break;
        // The break leaves this inner loop alone. The point's remaining channels are skipped, but
        // its line was read whole, so the next point starts at its own record.
        for (int c = 0; c < kSpineValues; ++c)
            if (!KeySpinePoint(p, c, frame, c < 3 ? scale * values[c] : values[c]))
                break;
    }
    return true;
}

bool ReadSpineFrame(const char* name, Segment* segment, float frame, ActionEntry* entry) {
    return ReadSpineFrame(String(name), segment, frame, entry);
}

bool SaveSpineFrame(Segment* segment, float frame) {
    return SaveMotionFrame(segment, frame, kSpineFrameNamePrompt, ".spf", "spine",
                           WriteSpineFrame);
}
