#pragma once
// The channel editor's window: a top-level window beside the frame, opened by a document
// window (its owner) on one of the owner's channel sets. It shows the set's channels as
// curves, edits their keys in place and tells the owner, so that the owner's views follow.
//
// The editor's rules live in action/ChannelEditor.h; this window feeds them its size, mouse,
// keys and drawing surface and turns their results into redraws and messages.

#include "action/ChannelEditor.h"
#include "app/View.h"
#include "platform/WinTypes.h"

#include <cstdint>

struct ActionEditState;
struct ChannelSet;
struct ChannelTypeDescriptor;

class ChannelWindow : public View {
public:
    ChannelWindow();

    // The set shown; null while the editor shows none.
    ChannelSet* Set() const { return editor.set; }
    // The window kind of the owner, and the owner's action edit state (null for an owner
    // without one): a document window owns the editors whose pair matches its own.
    std::uint16_t OwnerKind() const { return editor.ownerKind; }
    ActionEditState* OwnerState() const { return editor.ownerState; }
    // The owner: the window of the owner's kind whose action edit state is the editor's
    // owner state (any of the kind for owners without one); null when it is gone.
    View* FindOwner() const;
    // Forgets the current key and the selection and redraws: for owners that replaced the
    // channels of the set shown.
    void ResetSelection();

    ChannelEditorState editor;
};

// Opens a channel editor on the set: with the owner's set types (`rows`, `rowCount` rows,
// among which the user may switch), or with the plain channel names of the one set. The
// owner is the document window opening it. 0 when open, 106 when the window could not be
// made, 107 out of memory.
std::int16_t OpenChannelWindow(ChannelSet* set, const char* title,
                               const ChannelTypeDescriptor* rows, std::uint16_t rowCount,
                               View* owner);
std::int16_t OpenChannelWindow(ChannelSet* set, const char* title,
                               const char* const* channelNames, View* owner);

// Redraws every open channel editor, after an owner changed keys itself.
void RedrawChannelWindows();

// The owners' Preferences > Channel command: the "DlgChannelPreferences" dialog.
void RunChannelPreferences(win::HWND owner);
win::LONG_PTR ChannelPreferencesDialogProc(win::HWND dialog, win::UINT message,
                                           win::WPARAM wParam, win::LPARAM lParam);
