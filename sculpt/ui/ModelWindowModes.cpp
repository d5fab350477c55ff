// The mouse modes the model windows share (zoom, turn, pan, the group rectangle and the
// free-form outline), zoom to fit, the switch to another segment of the figure, and the
// tools' bodies that work on the shared edit state.

#include "app/Polls.h"
#include "base/ViewNavigation.h"
#include "figure/Figure.h"
#include "geometry/SegFile.h"
#include "geometry/Segment.h"
#include "geometry/SegmentWalk.h"
#include "sculpt/EditState.h"
#include "sculpt/ModelCommands.h"
#include "sculpt/ModelView.h"
#include "sculpt/PasteBuffer.h"
#include "sculpt/PointSelection.h"
#include "sculpt/SculptPrefs.h"
#include "sculpt/Undo.h"
#include "sculpt/ui/ModelWindow.h"
#include "sculpt/ui/SculptWindow.h"

#include "platform/Gdi.h"

#include <cstdlib>
#include <vector>

namespace {

constexpr win::COLORREF kGroupPen = 0x0000FF;
// A vertex this close to the first one in both directions closes the outline.
constexpr int kOutlineClosingDistance = 4;

// The group rectangle's corners, and what it found of the DC.
struct GroupBox {
    std::int16_t x0 = 0;
    std::int16_t y0 = 0;
    std::int16_t x1 = 0;
    std::int16_t y1 = 0;
    int savedRop = 0;
    win::COLORREF savedPen = 0;
} Box;

// The free-form outline: its vertices, and the rubber line from the last one to the mouse.
struct Outline {
    std::vector<OutlineVertex> vertices;
    std::int16_t anchorX = 0;
    std::int16_t anchorY = 0;
    std::int16_t endX = 0;
    std::int16_t endY = 0;
} Lasso;

// A line in exclusive-or red, the DC's raster operation and pen as they were afterwards.
void XorRedLine(ModelWindow& window, std::int16_t x0, std::int16_t y0, std::int16_t x1,
                std::int16_t y1) {
    const int rop = window.GetRop2();
    const win::COLORREF pen = window.penColor;
    window.SetRop2(win::R2_XORPEN);
    window.SelectPenColor(kGroupPen);
    window.MoveTo(x0, y0);
    window.LineTo(x1, y1);
    window.SelectPenColor(pen);
    window.SetRop2(rop);
}

} // namespace

// ---- the tools' bodies --------------------------------------------------------------

void ModelWindow::SnapSelectionToGrid() {
    EditContext context = Context();
    ::SnapSelectionToGrid(context);
}

bool ModelWindow::DeleteSelection() {
    EditContext context = Context();
    return ::DeleteSelection(context);
}

void ModelWindow::DeleteSelectedPoints() {
    EditContext context = Context();
    ::DeleteSelectedPoints(context);
}

void ModelWindow::ToggleGrid() {
    SculptFlags ^= kGridVisible;
    RefreshSiblingViews(0);
}

bool ModelWindow::CopySelection() {
    EditContext context = Context();
    return ::CopySelection(context);
}

void ModelWindow::ExtrudeStep() {
    EditContext context = Context();
    ::ExtrudeStep(context);
}

void ModelWindow::ExtrudeAlongPickedSpline() {
    EditContext context = Context();
    ::ExtrudeAlongPickedSpline(context);
}

// ---- zoom to fit and the segment shown ----------------------------------------------

void ModelWindow::ZoomToFit() {
    ::ZoomToFit(*this, *segment);
    SetPickBufferValid(false);
}

void ModelWindow::ZoomAllToFit() {
    ForEachWindow(kind, nullptr, this, [](Window* object, void* argument) {
        auto* caller = static_cast<ModelWindow*>(argument);
        if (caller->ShowsSameData(object))
            static_cast<ModelWindow*>(object)->ZoomToFit();
        return 1;
    });
}

void ModelWindow::SwitchSegment(std::int16_t index) {
    if (editState->topFigure == nullptr)
        return;
    Segment* next = SegmentAtIndex(editState->topFigure, index);
    if (next == nullptr || next == segment)
        return;
    if (next->baseSplines == nullptr && !LoadSegment(next))
        return;
    bool made = false;
    SculptEditState* state = ShareEditState(*next, &made);
    if (state == nullptr)
        return;
    struct Switch {
        Segment* from;
        Segment* to;
        SculptEditState* state;
    } change{segment, next, state};
    ForEachWindow(kKindSculpt, nullptr, &change, [](Window* object, void* argument) {
        const auto* c = static_cast<Switch*>(argument);
        auto* window = static_cast<ModelWindow*>(object);
        if (window->segment != c->from)
            return 1;
        window->segment = c->to;
        window->editState = c->state;
        SetSculptTitle(*window);
        window->ZoomToFit();
        return 1;
    });
    if (made)
        InitEditDefaults();
    InvalidateModel();
    RefreshPanels();
    RefreshSiblingViews(0);
}

// ---- zoom, turn and pan ------------------------------------------------------------

void ModelWindow::ZoomByMouse(NavigationDrag& drag) {
    ModelZoomByDrag(drag, *this, mouseX);
}

void ModelWindow::ZoomIntoBox(NavigationDrag& drag) {
    ModelZoomToBox(drag, *this);
}

void ModelWindow::ZoomButtonUp() {
    DocumentView::ZoomButtonUp();
    SetPickBufferValid(false);
}

float ModelWindow::MeanVisibleSegmentDepth(int) {
    return ModelTurningDepth(*this, segment->displaySplines);
}

void ModelWindow::TurnButtonDown() {
    SetGridView(false);
    DocumentView::TurnButtonDown();
}

void ModelWindow::TurnButtonUp() {
    DocumentView::TurnButtonUp();
    SetPickBufferValid(false);
}

void ModelWindow::PanButtonUp() {
    DocumentView::PanButtonUp();
    SetPickBufferValid(false);
}

// ---- the group rectangle ------------------------------------------------------------

void ModelWindow::GroupButtonDown() {
    Box.x0 = Box.x1 = mouseX;
    Box.y0 = Box.y1 = mouseY;
    Box.savedRop = GetRop2();
    Box.savedPen = penColor;
    SetRop2(win::R2_XORPEN);
    SelectPenColor(kGroupPen);
    Rectangle(Box.x0, Box.y0, Box.x1, Box.y1);
    EditContext context = Context();
    DropAutoSelection(context);
}

void ModelWindow::GroupMouseMove() {
    Rectangle(Box.x0, Box.y0, Box.x1, Box.y1);
    Box.x1 = mouseX;
    Box.y1 = mouseY;
    Rectangle(Box.x0, Box.y0, Box.x1, Box.y1);
}

void ModelWindow::GroupButtonUp() {
    Rectangle(Box.x0, Box.y0, Box.x1, Box.y1);
    SetRop2(win::R2_COPYPEN);
    EditContext context = Context();
    SelectPointsInRect(context, Box.x0, Box.y0, Box.x1, Box.y1);
    RecordUndo(kUndoNothing);
    SetRop2(Box.savedRop);
    SelectPenColor(Box.savedPen);
}

// ---- the free-form outline ----------------------------------------------------------

bool ModelWindow::OutlineButtonDown() {
    EditContext context = Context();
    DropAutoSelection(context);
    std::vector<OutlineVertex>& v = Lasso.vertices;
    // The first click of a new use forgets the outline of the last one.
    if ((flags & kViewWaitingForPress) != 0)
        v.clear();
    // The rubber line ends where the click is, so that the edges on screen are the outline's.
    if (!v.empty()) {
        XorRedLine(*this, Lasso.anchorX, Lasso.anchorY, Lasso.endX, Lasso.endY);
        XorRedLine(*this, Lasso.anchorX, Lasso.anchorY, mouseX, mouseY);
    }
    Lasso.anchorX = Lasso.endX = mouseX;
    Lasso.anchorY = Lasso.endY = mouseY;
    v.push_back({mouseX, mouseY});
    const OutlineVertex first = v.front();
    const bool closes = v.size() > 2 && std::abs(mouseX - first.x) < kOutlineClosingDistance &&
                        std::abs(mouseY - first.y) < kOutlineClosingDistance;
    if (!closes) {
        flags &= ~kViewWaitingForPress;
        return false;
    }
    for (std::size_t i = 1; i < v.size(); ++i)
        XorRedLine(*this, v[i - 1].x, v[i - 1].y, v[i].x, v[i].y);
    v.back() = first;
    SelectPointsInOutline(context, v.data(), v.size());
    return true;
}

void ModelWindow::OutlineMouseMove() {
    XorRedLine(*this, Lasso.anchorX, Lasso.anchorY, Lasso.endX, Lasso.endY);
    XorRedLine(*this, Lasso.anchorX, Lasso.anchorY, mouseX, mouseY);
    Lasso.endX = mouseX;
    Lasso.endY = mouseY;
}
