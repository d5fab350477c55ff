#pragma once
// Adding to a figure what the Add Segment dialog asks for: a new model in a folder of its own
// beside the figure file, an existing model file, or a whole figure file hung below the
// selected segment as a sub-figure.

#include "base/String.h"

class Figure;
class Segment;

// Where a new model named by the user goes: the figure file's folder, a folder named after
// the name without its extension, and the name; ".seg" is added when the name's file part
// has no extension. "arm" for c:\figs\robot.fig gives c:\figs\arm\arm.seg.
String NewSegmentModelPath(const String& figureFile, const String& typed);
// Whether the name's file part has the extension fig, letter case aside.
bool IsFigureFile(const String& name);
// Whether the figure file is that of the figure holding the segment or of a figure holding
// that one, up to the top figure: such a figure would hold itself and could not be read.
bool FigureHoldsFile(Figure* top, const Segment* segment, const String& fileName);

// Adds a segment for the file below the figure's selected segment and answers whether it was
// added and its model or figure read. A model file that does not exist adds nothing and says
// nothing. A figure file that does not exist is told ("Figure Does Not Exist."), one that
// would hold itself refused ("This Segment Is Already Used."), and one that cannot be read
// or finished is told as "Low Memory" with the figure as it was but for the added segment.
// A figure that is read becomes a sub-figure of the figure that holds the selected segment,
// with its own sub-figures; the added segment is hidden and stands for its root, which
// becomes the selection, and the whole figure's models are loaded and posed at the frame.
bool AddSegmentOrFigure(Figure* figure, const String& fileName, float frame);
