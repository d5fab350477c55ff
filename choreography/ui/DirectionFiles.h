#pragma once
// The direction window's side of the choreography file: the file dialogs of New, Open and
// Save As, the windows of the file's window block, writing the scene with the templates and
// display flags of the direction views, and importing another choreography into the scene
// and exporting the scene at the current frame.

#include <cstdint>

class DirectionWindow;
class String;

inline constexpr std::uint16_t kOpenChoreographyTitle = 191;
inline constexpr std::uint16_t kSaveChoreographyTitle = 194;
inline constexpr std::uint16_t kNewChoreographyTitle = 195;
inline constexpr std::uint16_t kSaveText = 196;
inline constexpr std::uint16_t kChoreographyFilter = 363;
inline constexpr std::uint16_t kImportChoreographyTitle = 1640;
inline constexpr std::uint16_t kImportChoreographyFilter = 1641;
inline constexpr std::uint16_t kExportChoreographyTitle = 1642;
inline constexpr std::uint16_t kExportChoreographyFilter = 1643;

// Reads the scene's FileName into the scene with the direction templates, the display flags
// and the windows of its window block, then takes the render output format from the output
// name's extension. False (after the reader's message) when it cannot be read.
bool OpenChoreographyIntoWindow(DirectionWindow* window);
// Writes the scene under the name, its windows and snapshots with it; false when it cannot be
// written, the old file kept.
bool WriteChoreographyFile(const String& name);
// Asks for a name ("Save Choreography"), saves the changed figures first, and writes the
// scene there; false when cancelled or not written. The scene takes the new name only when
// it was written.
bool SaveChoreographyAsFile();
// Asks for the new scene's name ("New Choreography", proposing "untitled" in the folder of
// the last choreography) and names the render output after it; false when cancelled.
bool NameNewChoreography();
// A skeletal, muscle or spine window saves the action it edits first.
void SaveActiveActionWindow();

// Import's results.
inline constexpr std::int16_t kImportFailed = 0;
inline constexpr std::int16_t kImported = 1;
inline constexpr std::int16_t kImportCancelled = 111;
// Reads a chosen choreography without its windows into a record of its own and merges its
// figures, paths and lights into the scene (see MergeImportedScene); the display flags become
// the file's. A file that cannot be read leaves the scene and the flags as they were.
std::int16_t ImportChoreography(DirectionWindow* window);
// Writes the scene as the window draws it at the current frame into the chosen DXF, RIB, OBJ
// or QTM file, or the camera's path as text into a .kup file; false when nothing was
// written (after the writer's message) or the dialog was cancelled.
bool ExportChoreography(DirectionWindow* window);
