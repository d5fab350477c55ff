/*
 * Manages a figure's memory and the parts it owns, passes ray and box searches on to the render
 * code, and links segments and figures to their owners and lists.
 */
#include "figure/Figure.h"

#include "choreography/Dynamics.h"
#include "figure/FigureEditState.h"
#include "figure/InverseKinematics.h"
#include "geometry/Segment.h"
#include "render/ContactSearch.h"
#include "render/RenderTree.h"

namespace {

void OwnTree(Figure* figure, Segment* first) {
    for (Segment* s = first; s != nullptr; s = s->nextSibling) {
        s->figure = figure;
        OwnTree(figure, s->firstChild);
    }
}

} // namespace

// Figure's operator new is noexcept, so a null from here makes the new expression yield null
// without running the constructor.
void* AllocFigure(std::size_t size) {
    return PoolAllocScene(size);
}

void FreeFigure(void* figure) {
    PoolFreeScene(figure);
}

Figure::Figure(Segment* root, const String& fileName) : fileName(fileName), root(root) {
    editState = new FigureEditState;
    if (editState != nullptr)
        editState->selected = root;
}

Figure::~Figure() {
    FreeFigureIkWork(this);
    delete editState;
    delete dynamics;
}

void Figure::Intersect(TraceContext& context, const Vector3& origin, const Vector3& direction) {
    WalkFigures(context, this, origin, direction);
}

void Figure::CollectInBox(ContactQuery& query) {
    CollectFigureInBox(query, *this);
}

void SetSegmentOwners(Figure* figure) {
    OwnTree(figure, figure->root);
}

void AppendFigure(Figure** list, Figure* figure) {
    // Following the address of each link lets an empty list work without a special case. The
    // figure's own nextFigure is not cleared, so any followers come along.
    while (*list != nullptr)
        list = &(*list)->nextFigure;
    *list = figure;
}
