#include "app/DocumentView.h"

// The settings dialogs' own handling comes with the settings they edit (the render settings,
// the global preferences, snapshots, templates and views). Until then every message goes to
// the dialog manager's default handling.

win::LONG_PTR DocumentView::RenderSettingsDialog(WinMessage*) {
    return 0;
}

win::LONG_PTR DocumentView::QuickRenderSettingsDialog(WinMessage*) {
    return 0;
}

win::LONG_PTR DocumentView::GlobalSettingsDialog(WinMessage*) {
    return 0;
}

win::LONG_PTR DocumentView::SnapshotDialog(WinMessage*) {
    return 0;
}

win::LONG_PTR DocumentView::TemplateSettingsDialog(WinMessage*) {
    return 0;
}

win::LONG_PTR DocumentView::ViewSettingsDialog(WinMessage*) {
    return 0;
}
