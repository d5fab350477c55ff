#pragma once
// What the core's segment drawing needs of a view window for one drawing: the window's DC
// as its canvas, the render output of the view for a running render, and the busy, abort
// and render state of the program.

#include "app/View.h"
#include "app/WindowCanvas.h"
#include "geometry/Rasterizer.h"
#include "geometry/SegmentDrawing.h"

class ViewDrawScope {
public:
    explicit ViewDrawScope(View& view);
    ViewDrawScope(const ViewDrawScope&) = delete;
    ViewDrawScope& operator=(const ViewDrawScope&) = delete;

    SegmentDrawContext& Context() { return context; }

private:
    WindowCanvas canvas;
    RasterOutput patches;
    SegmentDrawContext context;
};
