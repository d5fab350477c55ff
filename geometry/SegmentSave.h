#pragma once
// Saving a segment's model with its side files, and asking before its changes are lost.

class Segment;

// Writes each file whose change bit is set, in this order: the model, its decals (.sur),
// its colour groups (.col) and its groups (.grp); each writer clears its own bit. A file
// that cannot be written is reported and keeps its bit. True when every file was written.
bool SaveSegment(Segment* segment);
// The side files beside the model: the model's name with its extension replaced. The
// model's directory stays the base directory. False, with the old file kept, when the file
// cannot be written.
bool WriteSurfaceFile(Segment* segment);
bool WriteColorFile(Segment* segment);

// When the model has changes to save, asks "Segment: [name] Has Changed ..." (Yes, No,
// Cancel): Yes saves, No forgets the changes. False on Cancel and when the save failed.
bool AskSaveSegmentChanges(Segment* segment);
