/*
 * Keeps snapshots of the window layout in memory and turns them into text lines and back. A
 * snapshot owns a list of window records; WriteSnapshots and ReadSnapshots handle the list and
 * call WriteWindowStateRecord and ReadWindowStateRecord for each record. Writer and reader must
 * agree on line order and on the order of values in a line, since the text carries no field names.
 * The placement functions also work on their own, for text that holds just a placement or has
 * indexes before it.
 */
#include "choreography/WindowState.h"

#include "base/CLocale.h"
#include "base/EditStateMemory.h"
#include "base/TextFile.h"
#include "geometry/DocumentLines.h"

#include <cstring>

Vector3 CameraPosition;
Snapshot* SnapshotList = nullptr;

namespace {

// Keeps a line from being blank when there is no name. A name spelled exactly like this reads back
// as empty.
constexpr const char* kNullName = "(null)";

bool ReadLine(std::FILE* file, char* line) {
    return ReadTextLine(line, kTextLineSize, file) != nullptr;
}

void WriteName(std::FILE* file, const String& name) {
    WriteLine(file, "%s", name.Length() > 0 ? name.CStr() : kNullName);
}

// A name is its whole line; "(null)" stands for none.
String NameOfLine(const char* line) {
    if (std::strcmp(line, kNullName) == 0 || line[0] == '\0')
        return String();
    return String(line);
}

// Keeps only the file-name part, even if the line holds a whole path.
bool ReadFileName(std::FILE* file, String* name) {
    char line[kTextLineSize];
    if (!ReadLine(file, line))
        return false;
    *name = NameOfLine(line).FileNamePart();
    return true;
}

void FreeRecords(WindowStateRecord** list) {
    while (*list != nullptr) {
        WindowStateRecord* record = *list;
        *list = record->next;
        delete record;
    }
}

double D(float value) {
    return static_cast<double>(value);
}

} // namespace

// Because this is noexcept, a null result makes the new expression yield null without running the
// constructor, which is why AppendWindowRecord tests for it.
void* WindowStateRecord::operator new(std::size_t size) noexcept {
    return AllocWindowStateRecord(size);
}

void WindowStateRecord::operator delete(void* record) noexcept {
    FreeWindowStateRecord(record);
}

// The length is not written; ScanPlacementValues sets it again.
void WritePlacementValues(std::FILE* file, const WindowPlacementValues& p) {
    WriteLine(file, "%u %u %d %d %d %d %d %d %d %d", p.flags, p.showCommand, p.minimizedX,
              p.minimizedY, p.maximizedX, p.maximizedY, p.normalLeft, p.normalTop, p.normalRight,
              p.normalBottom);
}

// On failure the length, flags and show command are untouched, but some positions may already have
// been overwritten, as they are scanned straight into the record.
bool ScanPlacementValues(const char* text, WindowPlacementValues* p) {
    std::int32_t flags = 0;
    std::int32_t show = 0;
    if (CLocaleScan(text, "%d %d %d %d %d %d %d %d %d %d", &flags, &show, &p->minimizedX,
                    &p->minimizedY, &p->maximizedX, &p->maximizedY, &p->normalLeft, &p->normalTop,
                    &p->normalRight, &p->normalBottom) != 10)
        return false;
    p->length = kWindowPlacementLength;
    p->flags = static_cast<std::uint32_t>(flags);
    p->showCommand = static_cast<std::uint32_t>(show);
    return true;
}

bool ScanIndexedPlacement(const char* text, int count, std::int16_t* indexes,
                          WindowPlacementValues* p) {
    for (int i = 0; i < count; ++i) {
        int used = 0;
        // The %n stores how many characters were used and does not add to the result, so one index
        // counts as 1. With count 2 and a text starting "4 7 0 1", the first pass uses 1 character
        // and the second 2, leaving " 0 1" and the rest for the placement.
        if (CLocaleScan(text, "%hd%n", &indexes[i], &used) != 1)
            return false;
        text += used;
    }
    return ScanPlacementValues(text, p);
}

void WriteWindowStateRecord(std::FILE* file, const WindowStateRecord& r) {
    // The segment's name comes before the figure's, unlike the field order in the struct; the
    // reader follows the same sequence.
    WriteName(file, r.segmentFile);
    WriteName(file, r.figureFile);
    WriteName(file, r.actionFile);
    WriteLine(file, "%d %d %d %d %d", r.kind, r.viewNumber, r.figureIndex, r.segmentIndex,
              r.actionIndex);
    WritePlacementValues(file, r.placement);
    WriteLine(file, "%g %g %g %g %g %g %g", D(r.frame), D(r.zoom), D(r.panX), D(r.panY),
              D(r.eyeDistance), D(r.verticalScale), D(r.focalLength));
    // Allows 24 characters for each zoom plus the terminator. A float printed with "%g " needs at
    // most 13, as in "-1.17549e-38 ", so the line fits.
    char zooms[kViewCount * 24 + 1] = {};
    std::size_t used = 0;
    // Each zoom is written where the last one ended, over its terminator. The space left at the
    // end of the line does not disturb the scan.
    for (const float zoom : r.savedZooms)
        used += static_cast<std::size_t>(
            CLocaleFormat(zooms + used, sizeof zooms - used, "%g ", D(zoom)));
    WriteLine(file, "%s", zooms);
    // The Bird's Eye angles go out as z, y, x, while the other two vectors go out as x, y, z.
    WriteLine(file, "%g %g %g %g %g %g %g %g %g", D(r.angles.x), D(r.angles.y), D(r.angles.z),
              D(r.cameraPosition.x), D(r.cameraPosition.y), D(r.cameraPosition.z),
              D(r.birdsEyeAngles.z), D(r.birdsEyeAngles.y), D(r.birdsEyeAngles.x));
}

// Stops at the first bad line, leaving the fields already read in the record, so a caller should
// discard it on false.
bool ReadWindowStateRecord(std::FILE* file, WindowStateRecord* r) {
    if (!ReadFileName(file, &r->segmentFile) || !ReadFileName(file, &r->figureFile) ||
        !ReadFileName(file, &r->actionFile))
        return false;
    char line[kTextLineSize];
    if (!ReadLine(file, line) ||
        CLocaleScan(line, "%hd %hd %hd %hd %hd", &r->kind, &r->viewNumber, &r->figureIndex,
                    &r->segmentIndex, &r->actionIndex) != 5)
        return false;
    if (!ReadLine(file, line) || !ScanPlacementValues(line, &r->placement))
        return false;
    if (!ReadLine(file, line) ||
        CLocaleScan(line, "%f %f %f %f %f %f %f", &r->frame, &r->zoom, &r->panX, &r->panY,
                    &r->eyeDistance, &r->verticalScale, &r->focalLength) != 7)
        return false;
    // The nine conversions are spelled out, so a change of kViewCount needs this format, its
    // arguments and the saved text changed with it.
    float* z = r->savedZooms;
    if (!ReadLine(file, line) ||
        CLocaleScan(line, "%f %f %f %f %f %f %f %f %f", &z[0], &z[1], &z[2], &z[3], &z[4], &z[5],
                    &z[6], &z[7], &z[8]) != kViewCount)
        return false;
    // Scanned into a local and copied after all nine values are in, so a short line leaves the
    // record's Bird's Eye angles as they were.
    Vector3 birdsEye;
    if (!ReadLine(file, line) ||
        CLocaleScan(line, "%f %f %f %f %f %f %f %f %f", &r->angles.x, &r->angles.y, &r->angles.z,
                    &r->cameraPosition.x, &r->cameraPosition.y, &r->cameraPosition.z, &birdsEye.z,
                    &birdsEye.y, &birdsEye.x) != 9)
        return false;
    r->birdsEyeAngles = birdsEye;
    return true;
}

// The records belong to the snapshot, so deleting it is enough to free them all.
Snapshot::~Snapshot() {
    FreeRecords(&records);
}

Snapshot* AppendSnapshot(Snapshot** list, const String& name) {
    auto* snapshot = new Snapshot;
    if (snapshot == nullptr)
        return nullptr;
    snapshot->name = name;
    // A name that had text but whose copy has none means the copy failed. A source without text
    // passes, giving a nameless snapshot.
    if (name.CStr() != nullptr && snapshot->name.CStr() == nullptr) {
        delete snapshot;
        return nullptr;
    }
    AppendList(list, snapshot);
    return snapshot;
}

WindowStateRecord* AppendWindowRecord(Snapshot* snapshot) {
    auto* record = new WindowStateRecord;
    // Once linked, the record belongs to the snapshot, and the returned pointer is only for
    // filling it in.
    if (record != nullptr)
        AppendList(&snapshot->records, record);
    return record;
}

// A snapshot that is not in the list is left alone and not freed.
void RemoveSnapshot(Snapshot** list, Snapshot* snapshot) {
    for (Snapshot** link = list; *link != nullptr; link = &(*link)->next) {
        if (*link == snapshot) {
            *link = snapshot->next;
            delete snapshot;
            return;
        }
    }
}

void FreeSnapshotList(Snapshot** list) {
    while (*list != nullptr) {
        Snapshot* snapshot = *list;
        *list = snapshot->next;
        delete snapshot;
    }
}

// The index counts down along the list: for n = 1 the head sees 1 and the second snapshot sees 0
// and is returned.
Snapshot* NthSnapshot(Snapshot* list, int n) {
    if (n < 0)
        return nullptr;
    for (Snapshot* s = list; s != nullptr; s = s->next)
        if (n-- == 0)
            return s;
    return nullptr;
}

int SnapshotCount(const Snapshot* list) {
    int count = 0;
    for (const Snapshot* s = list; s != nullptr; s = s->next)
        ++count;
    return count;
}

void WriteSnapshots(std::FILE* file, const Snapshot* list) {
    WriteLine(file, "%d", SnapshotCount(list));
    for (const Snapshot* s = list; s != nullptr; s = s->next) {
        WriteName(file, s->name);
        // Counted ahead of the records because the reader needs the number before it starts on
        // them.
        int records = 0;
        for (const WindowStateRecord* r = s->records; r != nullptr; r = r->next)
            ++records;
        WriteLine(file, "%d", records);
        for (const WindowStateRecord* r = s->records; r != nullptr; r = r->next)
            WriteWindowStateRecord(file, *r);
    }
}

bool ReadSnapshots(std::FILE* file, Snapshot** list) {
    char line[kTextLineSize];
    std::int16_t count = 0;
    if (!ReadLine(file, line) || CLocaleScan(line, "%hd", &count) != 1)
        return false;
    // A count of zero or less reads nothing and still succeeds.
    for (std::int16_t i = 0; i < count; ++i) {
        auto* snapshot = new Snapshot;
        if (snapshot == nullptr)
            return false;
        std::int16_t records = 0;
        bool read = ReadLine(file, line);
        if (read) {
            // The name is kept as the whole line, not cut to a file-name part as the record's
            // names are.
            snapshot->name = NameOfLine(line);
            read = ReadLine(file, line) && CLocaleScan(line, "%hd", &records) == 1;
        }
        // Testing read in the condition ends the loop at the first record that fails.
        for (std::int16_t k = 0; read && k < records; ++k) {
            WindowStateRecord* record = AppendWindowRecord(snapshot);
            read = record != nullptr && ReadWindowStateRecord(file, record);
        }
        if (!read) {
            // The failing record is already linked to the snapshot, so this frees it along with
            // the earlier ones.
            delete snapshot;
            return false;
        }
        // Only a complete snapshot reaches the caller's list.
        AppendList(list, snapshot);
    }
    return true;
}
