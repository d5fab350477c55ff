#include "action/ui/ChannelWindow.h"

#include "action/ChannelSet.h"
#include "app/MdiManagement.h"

namespace {

constexpr std::int16_t kResultWindowNotCreated = 106;

struct OwnerSearch {
    std::uint16_t kind;
    ActionEditState* state;
    View* found;
};

int MatchOwner(Window* object, void* argument) {
    auto* search = static_cast<OwnerSearch*>(argument);
    auto* view = static_cast<View*>(object);
    if (view->ActionState() != search->state)
        return 1;
    search->found = view;
    return 0;
}

int RedrawOne(Window* object, void*) {
    object->Draw(0);
    return 1;
}

} // namespace

ChannelWindow::ChannelWindow() {
    kind = kKindChannel;
}

View* ChannelWindow::FindOwner() const {
    OwnerSearch search{editor.ownerKind, editor.ownerState, nullptr};
    ForEachDocumentWindow(editor.ownerKind, this, &search, MatchOwner);
    return search.found;
}

void ChannelWindow::ResetSelection() {
    editor.currentKey = nullptr;
    ClearPointSelection(&editor.selection);
    Draw(0);
}

// TODO: the window itself.
std::int16_t OpenChannelWindow(ChannelSet*, const char*, const ChannelTypeDescriptor*,
                               std::uint16_t, View*) {
    return kResultWindowNotCreated;
}

std::int16_t OpenChannelWindow(ChannelSet* set, const char* title,
                               const char* const* channelNames, View* owner) {
    (void)channelNames;
    return OpenChannelWindow(set, title, nullptr, 0, owner);
}

void RedrawChannelWindows() {
    ForEachWindow(kKindChannel, nullptr, nullptr, RedrawOne);
}

// TODO: the dialog.
void RunChannelPreferences(win::HWND) {}

win::LONG_PTR ChannelPreferencesDialogProc(win::HWND, win::UINT, win::WPARAM, win::LPARAM) {
    return 0;
}
