#include "app/DocumentView.h"

// The render settings dialogs are the renderer's (render/ui); the snapshot dialog comes with
// snapshots. Until then its every message goes to the dialog manager's default handling.

win::LONG_PTR DocumentView::SnapshotDialog(WinMessage*) {
    return 0;
}
