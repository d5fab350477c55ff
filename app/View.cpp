#include "app/View.h"

#include "app/MdiManagement.h"

View::View() = default;

int View::Undo() {
    return 0;
}

int View::RecordUndo(int) {
    return 0;
}

void View::PeakSelection() {}
void View::SmoothSelection() {}

float* View::CurrentFramePtr() {
    return nullptr;
}

void View::InvalidateModel() {}

int View::PrepareFrame(int, int) {
    return 0;
}

void View::SetModified(bool) {}

namespace {

// ForEachWindow visits every kind for kind 0, so the kind is compared here as well.
bool ShowsSameDocument(View* view, Window* other) {
    return other->kind == view->kind && view->ShowsSameData(other);
}

int DrawIfSameDocument(Window* object, void* view) {
    if (ShowsSameDocument(static_cast<View*>(view), object)) {
        object->Draw(0);
    }
    return 1;
}

struct DocumentSearch {
    View* view;
    bool found = false;
};

int StopAtSameDocument(Window* object, void* argument) {
    auto* search = static_cast<DocumentSearch*>(argument);
    search->found = ShowsSameDocument(search->view, object);
    return search->found ? 0 : 1;
}

} // namespace

void View::RefreshSiblingViews(int hint) {
    Draw(hint);
    ForEachWindow(kind, this, this, DrawIfSameDocument);
    SetCurrentMatrix(viewMatrix);
}

void View::RedrawForSpaceKey() {
    if (ShiftHeld()) {
        ForEachDocumentWindow(0, nullptr, nullptr, [](Window* object, void*) {
            object->Draw(0);
            return 1;
        });
    } else if (CtrlHeld()) {
        Draw(0);
    } else {
        RefreshSiblingViews(0);
    }
}

ActionEntry* View::CurrentAction() {
    return nullptr;
}

void View::ChannelChanged() {}

ActionEditState* View::ActionState() {
    return nullptr;
}

bool View::ShowsSameData(Window*) {
    return false;
}

void View::CopyState(View* other) {
    window = other->window;
    CopyViewFrom(*other);
}

void View::PutPixel(std::int16_t, std::int16_t, const std::uint8_t*) {}

bool View::DepthTest(std::int16_t, std::int16_t, float, std::uint16_t) {
    return true;
}

bool View::WantsModeHelp() {
    return true;
}

void View::SwapViewPanScale(std::uint16_t number) {
    ViewState::SwapViewPanScale(number, ToolMode);
}

bool IsLastWindowOfDocument(View* view) {
    DocumentSearch search{view};
    ForEachWindow(view->kind, view, &search, StopAtSameDocument);
    return !search.found;
}
