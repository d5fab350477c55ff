#pragma once
// The saved state of one document window in a snapshot, the snapshots of the open scene,
// and the camera position the windows save beside their views.
//
// Each window kind fills the fields it has and reads them back; the record knows nothing of
// windows, so its placement is a plain copy of the system's placement record. A record's text
// is eight lines: the segment, figure and action file names, the kind and indexes, the
// placement, the view values, the nine saved zooms on one line, and the angles with the
// camera position and the Bird's Eye angles (third first). An empty name is written
// "(null)", which reads back empty.

#include "base/Memory.h"
#include "base/String.h"
#include "base/Vector3.h"
#include "base/ViewState.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Where the camera stands when it follows no path; zero at start.
extern Vector3 CameraPosition;

// The system's window placement: flags, show command, minimized and maximized positions
// and the normal rectangle.
inline constexpr std::uint32_t kWindowPlacementLength = 44;
struct WindowPlacementValues {
    std::uint32_t length = kWindowPlacementLength;
    std::uint32_t flags = 0;
    std::uint32_t showCommand = 0;
    std::int32_t minimizedX = 0;
    std::int32_t minimizedY = 0;
    std::int32_t maximizedX = 0;
    std::int32_t maximizedY = 0;
    std::int32_t normalLeft = 0;
    std::int32_t normalTop = 0;
    std::int32_t normalRight = 0;
    std::int32_t normalBottom = 0;
};

// The show command of a maximized window.
inline constexpr std::uint32_t kShowMaximizedCommand = 3;

// The placement as one line: flags, show command, then eight positions ("%u %u %d ...").
void WritePlacementValues(std::FILE* file, const WindowPlacementValues& p);
// The ten values from the text; false when fewer scan. The length becomes 44.
bool ScanPlacementValues(const char* text, WindowPlacementValues* p);
// A window block's first line: `count` indexes naming what the window shows, then the ten
// placement values; false when fewer scan.
bool ScanIndexedPlacement(const char* text, int count, std::int16_t* indexes,
                          WindowPlacementValues* p);

struct WindowStateRecord {
    // From the main pool, zero-filled; null when it cannot be had.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* record) noexcept;

    WindowStateRecord* next = nullptr;
    std::int16_t kind = 0;
    std::int16_t viewNumber = 0;
    // The figure's depth-first index in the scene's figure tree, the segment's index in its
    // figure and the action entry's in the figure's script.
    std::int16_t figureIndex = 0;
    std::int16_t segmentIndex = 0;
    std::int16_t actionIndex = 0;
    // The file-name parts of the figure's, the segment's and the action's files.
    String figureFile;
    String segmentFile;
    String actionFile;
    WindowPlacementValues placement;
    float frame = 0.0f;
    float zoom = 0.0f;
    float panX = 0.0f;
    float panY = 0.0f;
    float eyeDistance = 0.0f;
    float verticalScale = 0.0f;
    float focalLength = 0.0f;
    float savedZooms[kViewCount] = {};
    Vector3 angles;
    Vector3 birdsEyeAngles;
    Vector3 cameraPosition;
};

// Writes the record's eight lines.
void WriteWindowStateRecord(std::FILE* file, const WindowStateRecord& record);
// Reads them into the record; false when a line is missing or short of values (the zoom
// line needs at least nine). The record may be partly filled then.
bool ReadWindowStateRecord(std::FILE* file, WindowStateRecord* record);

// A named set of window records, taken on request and recalled later.
struct Snapshot : PoolRecord {
    ~Snapshot();

    Snapshot* next = nullptr;
    WindowStateRecord* records = nullptr; // owned
    String name;
};

// The snapshots of the open scene, in the order they were added.
extern Snapshot* SnapshotList;

// A new empty snapshot of the name at the end of the list; null when out of memory.
Snapshot* AppendSnapshot(Snapshot** list, const String& name);
// A new record at the end of the snapshot's records, every field zero; null when out of
// memory.
WindowStateRecord* AppendWindowRecord(Snapshot* snapshot);
// Unlinks the snapshot from the list and frees it with its records.
void RemoveSnapshot(Snapshot** list, Snapshot* snapshot);
void FreeSnapshotList(Snapshot** list);
// The n-th snapshot from 0; null past the end.
Snapshot* NthSnapshot(Snapshot* list, int n);
int SnapshotCount(const Snapshot* list);

// The snapshot section: the count, then per snapshot its name, its record count and its
// records.
void WriteSnapshots(std::FILE* file, const Snapshot* list);
// Appends the section's snapshots to the list. False at the first that cannot be read or
// made; that one is dropped, those before it stay.
bool ReadSnapshots(std::FILE* file, Snapshot** list);
