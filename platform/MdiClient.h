#pragma once
// The MDI client's side of the layer: its QMdiArea and its children.
// Private to the layer.

#include "platform/WindowRecord.h"

class QMdiArea;

namespace win::detail {

bool IsMdiClient(HWND window);
QMdiArea* MdiAreaOf(HWND client);
// A press in a window inside an MDI child that is not the active one activates that child.
void ActivateMdiChildOnPress(HWND window);
// Before an MDI child is destroyed: the next child becomes active (or none, with
// WM_MDIACTIVATE to the child going) and the window menu forgets it.
void ForgetMdiChild(HWND child);
// Takes a child's QMdiSubWindow out of the area without Qt choosing another active child.
void RemoveMdiSubWindow(HWND client, QWidget* subWindow);

// While the layer shows, hides or moves an MDI child, whatever Qt does to the activation is
// not the user's doing; afterwards the active child is Qt's active subwindow again.
class MdiChangeScope {
public:
    explicit MdiChangeScope(HWND client);
    ~MdiChangeScope();
    MdiChangeScope(const MdiChangeScope&) = delete;
    MdiChangeScope& operator=(const MdiChangeScope&) = delete;

private:
    HWND client_;
};

} // namespace win::detail
