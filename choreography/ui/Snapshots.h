#pragma once
// Snapshots of the document windows: taken from every open window of kinds 3 to 8, and
// recalled by closing the windows and making those of the snapshot's records again.

#include "base/String.h"

struct Snapshot;

inline constexpr std::uint16_t kTroubleRecallingSnapshot = 512;
inline constexpr std::uint16_t kSnapshotNamePrompt = 514;
inline constexpr std::uint16_t kTroubleAddingSnapshot = 515;

// A new snapshot of the name at the end of the list with a record of every document window
// of kinds 3 to 8, in the registry's order; false when memory ran out (the records made stay).
bool AddSnapshot(Snapshot** list, const String& name);
// Every document window but the last direction window closes, the snapshot's windows are
// made, the last of them that was maximized is maximized again, and the direction window kept
// closes too when another one is open by then. A record that makes no window shows message
// 512 and ends the recall; the windows made stay.
void RestoreSnapshotWindows(const Snapshot* snapshot);
// The n-th snapshot from 0, the scene marked changed; false past the end.
bool RecallSnapshot(int n);
// The scene has changed (a snapshot added, removed or recalled).
void MarkChoreographyChanged();
