#pragma once
// Choreography files (.cho, tag CHOR): the whole scene in one line-oriented text file.
//
// In order: the header, the length and render range, the seven rotoscope records of the
// direction views (Front to Bottom, then the camera view), the render output size, the output
// name, the display flags, the paths, the camera and its target, the lights, the figure tree
// with each figure's action script and dynamics, the fixed control points, the window block
// and the snapshots. The writer writes version 9; the reader takes every version up to 9.
//
// Stored names are relative to the file's folder, or in project form. Fixed control points
// are stored by their index along their path, because path points get new ids when a file is
// read.

#include "base/String.h"
#include "base/TemplateSettings.h"

#include <cstdint>
#include <cstdio>

class ChoreographyWindows;
class Figure;
struct ChoreographyRecord;
struct DynamicsRecord;
struct FixedControlPoint;
struct Path;

inline constexpr std::int16_t kChoreographyVersion = 9;
inline constexpr const char* kChoreographyTag = "CHOR";
inline constexpr std::uint16_t kTroubleOpeningChoreography = 192;
// The direction views with a rotoscope image of their own, and the camera view's after them.
inline constexpr int kDirectionRotoscopes = 6;
inline constexpr int kRotoscopeRecords = kDirectionRotoscopes + 1;

// ReadChoreography's mode bits: the settings (range, rotoscopes, output size and name,
// display flags) and the scene (paths, camera, target, lights, figures).
inline constexpr int kReadSettings = 0x1;
inline constexpr int kReadScene = 0x2;

// The display flag the file never keeps: the current path point's mark.
inline constexpr std::uint32_t kUnsavedDisplayFlags = 0x100;

// What the writer takes besides the scene record.
struct ChoreographySettings {
    // The six direction views', then the camera view's.
    const TemplateSettings* rotoscopes = nullptr;
    std::uint32_t displayFlags = 0;
    // Null writes an empty window block (and the kept blocks).
    ChoreographyWindows* windows = nullptr;
};

// Writes the file from the header to the snapshots; false after a failed write.
bool WriteChoreography(std::FILE* file, const ChoreographyRecord& record,
                       const ChoreographySettings& settings);
void WriteRotoscope(std::FILE* file, const TemplateSettings* rotoscope);
void WriteFigureTree(std::FILE* file, const Figure* first);
void WriteDynamics(std::FILE* file, const DynamicsRecord* dynamics);
void WriteFixedPointLists(std::FILE* file, const ChoreographyRecord& record);

// Reads the file into the record, which the caller has emptied. Six direction templates and
// the camera template take the rotoscope records (none skips them), displayFlags the display
// flags; with windows the fixed control points, the window block and the snapshots are read
// too and the windows reopened. False for a file that is not a choreography, of a newer
// version (after message 204), or damaged anywhere; what was read so far stays in the record.
bool ReadChoreography(std::FILE* file, ChoreographyRecord& record, TemplateSettings* templates,
                      TemplateSettings* cameraTemplate, ChoreographyWindows* windows,
                      std::uint32_t* displayFlags, int mode);
// The figures of a sibling list with their subtrees into *head, the sets bound to the paths.
bool ReadFigureTree(std::FILE* file, Figure** head, Path* paths, std::int16_t version,
                    std::int16_t pathMode);
// A figure's dynamics block; false on a malformed line, the figure then keeping none.
bool ReadDynamics(Figure* figure, std::FILE* file, Path* paths);
// A rotoscope record into the template, or past it without one.
bool ReadRotoscope(std::FILE* file, TemplateSettings* rotoscope, std::int16_t pathMode);
// One list, each line's point found by its index along the path; entries past the path, and
// every entry without a path, are dropped.
bool ReadFixedPointList(std::FILE* file, FixedControlPoint** list, Path* path);
// Every list of the scene: the camera's and its target's, the lights' by their path names
// and the top-level figures' by their files, each name's n-th entry for its n-th item.
bool ReadFixedPointLists(std::FILE* file, ChoreographyRecord& record, std::int16_t pathMode);

// The file's folder becomes the base folder, the busy cursor and "Loading [name]" show while
// it is read, and message 192 tells of a file that cannot be opened or read.
bool LoadChoreographyFile(const String& fileName, ChoreographyRecord& record,
                          TemplateSettings* templates, TemplateSettings* cameraTemplate,
                          ChoreographyWindows* windows, std::uint32_t* displayFlags, int mode);
// Writes the file under the name, its folder the base folder, replacing an old one only once
// the new one is complete. False when it cannot be written; the old file stays then.
bool SaveChoreographyFile(const String& fileName, const ChoreographyRecord& record,
                          const ChoreographySettings& settings);
