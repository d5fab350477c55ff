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

// The editor's controls.
inline constexpr std::uint16_t kChannelTypeBox = 15000;
inline constexpr std::uint16_t kChannelItemBox = 15001;
inline constexpr std::uint16_t kChannelList = 15002;
inline constexpr std::uint16_t kChannelVisibleBox = 15003;
inline constexpr std::uint16_t kChannelEditableBox = 15004;
inline constexpr std::uint16_t kChannelFrameAxis = 15011;
inline constexpr std::uint16_t kChannelValueAxis = 15012;
inline constexpr std::uint16_t kChannelFrameField = 15013;
inline constexpr std::uint16_t kChannelValueField = 15014;
inline constexpr std::uint16_t kChannelAlphaTool = 15015;
inline constexpr std::uint16_t kChannelMagnitudeTool = 15016;
inline constexpr std::uint16_t kChannelAlphaField = 15017;
inline constexpr std::uint16_t kChannelMagnitudeField = 15018;
inline constexpr std::uint16_t kChannelEditTool = 15024;
inline constexpr std::uint16_t kChannelAddTool = 15025;
inline constexpr std::uint16_t kChannelPeakTool = 15026;
inline constexpr std::uint16_t kChannelSmoothTool = 15027;
inline constexpr std::uint16_t kChannelGroupTool = 15028;
inline constexpr std::uint16_t kChannelScaleTool = 15029;
inline constexpr std::uint16_t kChannelZoomTool = 15030;
inline constexpr std::uint16_t kChannelMoveTool = 15031;
inline constexpr int kChannelControlCount = 23;

// The Preferences > Channel command of the owners.
inline constexpr std::uint16_t kChannelPreferencesCommand = 1700;

class ChannelWindow : public View {
public:
    ChannelWindow();

    void OnButtonDown() override;
    void OnButtonUp() override;
    void OnMouseMove() override;
    // The editor's keys; the others go to the frame window.
    void OnKeyDown(std::uint16_t virtualKey) override;
    void OnCommand(WinMessage* message) override;
    void OnPaint() override;
    // The layout: the graph, the controls, and the placement kept in the set.
    void OnSize() override;
    void OnMove() override;
    void OnGetMinMaxInfo(WinMessage* message) override;
    // Gaining the focus looks at the owner's action again and picks the Edit tool; losing it
    // returns to Edit mode.
    void OnFocus(int gained) override;
    void GetModeHelp(String* help) override;
    // Keeps the view in the set and lets go of it before the window goes.
    void OnClose() override;
    int Draw(int hint) override;
    int Undo() override;
    int RecordUndo(int kind) override;
    void PeakSelection() override;
    void SmoothSelection() override;
    // Asks the owner to prepare the frame; an action the owner reloaded makes the editor
    // choose its type and item again.
    int PrepareFrame(int frame, int force) override;
    bool ShowsSameData(Window* other) override;

    // The set shown; null while the editor shows none.
    ChannelSet* Set() const { return editor.set; }
    // The window kind of the owner, and the owner's action edit state (null for an owner
    // without one): a document window owns the editors whose pair matches its own.
    std::uint16_t OwnerKind() const { return editor.ownerKind; }
    ActionEditState* OwnerState() const { return editor.ownerState; }
    // The owner: the window that opened the editor while it is there, else the window of
    // the owner's kind whose action edit state is the editor's owner state (any of the kind
    // for owners without one); null when none is.
    View* FindOwner() const;
    // The window that opened the editor, as the registry knew it then.
    void RememberOpener(View* owner);
    // Forgets the current key and the selection and redraws: for owners that replaced the
    // channels of the set shown.
    void ResetSelection();

    // The Type, Item and Attribute lists, the check boxes and the key fields from the state.
    void FillLists();
    void RefreshFields();
    // "Undo " and "Redo " with the steps' names, grayed when there is none.
    void UpdateUndoMenu();
    // The set the editor showed was freed: choose the item again, or close without rows.
    void ChooseAgain();
    // The preferences dialog's method, run on a temporary editor.
    win::LONG_PTR ChannelPrefsDialog(WinMessage* message);

    ChannelEditorState editor;

private:
    void RunCommand(std::uint16_t command, std::uint16_t code);
    void ChooseTool(std::uint16_t id, std::int16_t mode);
    void ChooseType(std::int16_t type);
    void ChooseItem(std::int16_t index);
    void ShowSet(ChannelSet* set);
    void PlaceControls();
    void StorePlacement();
    // After moves, scales, bias and frame changes: the owner's views follow.
    void TellOwner();
    void StepOwnerFrame(int direction, bool toKey);
    void ApplyField(std::uint16_t id);
    // Keys changed: the fields follow, the graph is drawn again and the owner is told.
    void KeysChanged(bool tell);

    void EditDown();
    void EditDrag();
    void AddDown();
    void BiasDown();
    void BiasDrag();
    void ScaleDown();
    void ScaleDrag();
    void BandDown();
    void BandDrag();
    void BandUp();
    void XorBand();

    ControlSpec controls[kChannelControlCount] = {};
    // Compared with the registry's entries, never followed on its own: windows of one kind
    // may show different documents.
    const Window* opener = nullptr;
    std::uint64_t openerSerial = 0;
    bool buttonHeld = false;
    bool dragging = false;
    // What a drag started from.
    std::int16_t startX = 0;
    std::int16_t startY = 0;
    float appliedFrames = 0.0f;
    float appliedValue = 0.0f;
    float startBias = 0.0f;
    float pivot = 0.0f;
    float startFrame = 0.0f;
    float startValue = 0.0f;
    float frameFactor = 1.0f;
    float valueFactor = 1.0f;
    ChannelViewDrag viewDrag;
    bool bandShown = false;
    bool zoomBand = false;
    std::int16_t bandX = 0;
    std::int16_t bandY = 0;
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
