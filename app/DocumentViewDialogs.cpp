#include "app/DocumentView.h"

// The render settings dialogs come with the render settings they edit, the snapshot dialog
// with snapshots. Until then every message goes to the dialog manager's default handling.

win::LONG_PTR DocumentView::RenderSettingsDialog(WinMessage*) {
    return 0;
}

win::LONG_PTR DocumentView::QuickRenderSettingsDialog(WinMessage*) {
    return 0;
}

win::LONG_PTR DocumentView::SnapshotDialog(WinMessage*) {
    return 0;
}
