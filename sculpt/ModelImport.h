#pragma once
// Reading a model file into the segment being edited: Segment > Import adds a model file's
// splines to the model (or replaces them by a DXF file's), Segment > Revert reads the
// model's own file again.
//
// Both read into a list of their own first, so that a file that cannot be read leaves the
// model and its display copy as they were.

class String;
struct EditContext;

// A model file (tag SCUL) is appended with ids above the model's largest; any other file is
// read as DXF and replaces the splines. The new points move by the pivot. False, with
// message 43 and the model as it was, when the file cannot be read whole or holds no spline.
bool ImportModelFile(EditContext& context, const String& name);
// The model's splines, pivot and bounds as its file holds them; decals, colours and groups
// stay as they are in memory. False, with message 43 and the model as it was, when the file
// cannot be read.
bool RevertModel(EditContext& context);
