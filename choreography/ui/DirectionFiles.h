#pragma once
// The direction window's side of the choreography file: the file dialogs of New, Open and
// Save As, the windows of the file's window block, and writing the scene with the templates
// and display flags of the direction views.

#include <cstdint>

class DirectionWindow;
class String;

inline constexpr std::uint16_t kOpenChoreographyTitle = 191;
inline constexpr std::uint16_t kSaveChoreographyTitle = 194;
inline constexpr std::uint16_t kNewChoreographyTitle = 195;
inline constexpr std::uint16_t kSaveText = 196;
inline constexpr std::uint16_t kChoreographyFilter = 363;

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
