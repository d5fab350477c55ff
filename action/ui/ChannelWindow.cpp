/*
 * Shows one channel set as an editable graph and turns mouse, keyboard, menu and field input into
 * edits of its keys. Open registers the object, ties it to the set, makes the window and lays it
 * out. Input then reaches RunCommand or the mouse handlers, which branch on ToolMode. Commands and
 * drags that change keys end in KeysChanged, which refreshes the fields, redraws and, when asked,
 * tells the owning view. ToolMode and ChannelFlags are shared by the open editors, so a change
 * made in one is shown in the others. The owner can close first, so FindOwner looks it up at each
 * use.
 */
#include "action/ui/ChannelWindow.h"

#include "action/ChannelKinds.h"
#include "action/ChannelPasteBuffer.h"
#include "action/ChannelSet.h"
#include "action/ChannelSettings.h"
#include "action/ChannelTypeDescriptor.h"
#include "app/Controls.h"
#include "app/DrawButton.h"
#include "app/Help.h"
#include "app/MdiManagement.h"
#include "app/MessageBoxes.h"
#include "app/Notifications.h"
#include "app/ProgramHandles.h"
#include "app/WindowCanvas.h"
#include "base/StringTable.h"
#include "choreography/ActionEntry.h"
#include "geometry/ControlPoint.h"

#include "platform/Gdi.h"
#include "platform/Keyboard.h"
#include "platform/Menu.h"
#include "platform/Message.h"
#include "platform/Window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::int16_t kResultWindowNotCreated = 106;
constexpr std::int16_t kResultOutOfMemory = 107;

constexpr std::uint16_t kUndoCommand = 1710;
constexpr std::uint16_t kRedoCommand = 1711;
constexpr std::uint16_t kCutCommand = 1712;
constexpr std::uint16_t kCopyCommand = 1714;
constexpr std::uint16_t kPasteCommand = 1716;
constexpr std::uint16_t kDeleteCommand = 1718;
constexpr std::uint16_t kRemoveCommand = 1719;
constexpr std::uint16_t kComplementPoint = 1720;
constexpr std::uint16_t kComplementSpline = 1722;
constexpr std::uint16_t kGroupConnected = 1724;
constexpr std::uint16_t kComplementAll = 1726;
constexpr std::uint16_t kDeselectAll = 1728;
constexpr std::uint16_t kSelectAll = 1730;
constexpr std::uint16_t kHideOthers = 1731;
// Posted to itself when the set shown was freed: it chooses again once the freeing is over.
constexpr std::uint16_t kChooseAgainCommand = 15099;
constexpr std::uint16_t kTypeLabel = 15040;
constexpr std::uint16_t kItemLabel = 15041;

constexpr std::uint16_t kTypeText = 240;
constexpr std::uint16_t kItemText = 241;
constexpr std::uint16_t kVisibleText = 242;
constexpr std::uint16_t kEditableText = 243;
constexpr std::uint16_t kNoAxisText = 259;

constexpr std::int16_t kModeAdd = 1;
// Acts on the mouse as kModeAdd does, but OnButtonUp leaves it in place, so several keys can be
// added one after the other.
constexpr std::int16_t kModeAddLock = 2;
constexpr std::int16_t kModeAlpha = 3;
constexpr std::int16_t kModeGroup = 6;
constexpr std::int16_t kModeMagnitude = 10;
constexpr std::int16_t kModeEdit = 11;
constexpr std::int16_t kModeMove = 14;

constexpr int kMinimumWidth = 400;
constexpr int kMinimumHeight = 274;
constexpr int kNeverShownWidth = 400;
constexpr int kColumnWidth = 98;
constexpr int kListRoom = 156;
constexpr int kMinimumList = 40;
// Controls that are not wanted are moved here instead of being hidden or destroyed, so they still
// exist and can be filled and placed again later.
constexpr int kOutOfSight = -2000;
constexpr win::COLORREF kBackground = 0xC0C0C0;
// WS_CLIPCHILDREN keeps the window's own drawing from painting over the controls.
constexpr win::DWORD kWindowStyle = win::WS_OVERLAPPED | win::WS_CAPTION | win::WS_SYSMENU |
                                    win::WS_THICKFRAME | win::WS_CLIPCHILDREN;

enum class Kind { kDrawButton, kEdit, kCombo, kList, kCheck, kStatic };

// A nonzero textId is looked up in the string table and wins over text. There is no position,
// because PlaceControls works it out at each change of size.
struct ControlRow {
    std::uint16_t id;
    Kind kind;
    std::uint16_t face;
    std::int16_t width;
    std::int16_t height;
    const char* text;
    std::uint16_t textId;
    std::uint32_t style;
};

// Draw-button styles: momentary, toggle, a sticky mode button of a radio group, its first.
constexpr std::uint32_t kPush = 0x1;
constexpr std::uint32_t kToggle = 0x2;
constexpr std::uint32_t kMode = 0xc;
constexpr std::uint32_t kFirstMode = 0x2000c;

constexpr ControlRow kRows[kChannelControlCount] = {
    {kTypeLabel, Kind::kStatic, 0, 34, 16, "", kTypeText, win::SS_LEFT},
    {kChannelTypeBox, Kind::kCombo, 0, 120, 200, "", 0, win::CBS_DROPDOWNLIST | win::WS_VSCROLL},
    {kItemLabel, Kind::kStatic, 0, 30, 16, "", kItemText, win::SS_LEFT},
    {kChannelItemBox, Kind::kCombo, 0, 120, 200, "", 0, win::CBS_DROPDOWNLIST | win::WS_VSCROLL},
    {kChannelList, Kind::kList, 0, kColumnWidth, 60, "", 0,
     win::LBS_NOTIFY | win::WS_VSCROLL | win::WS_BORDER},
    {kChannelVisibleBox, Kind::kCheck, 0, kColumnWidth, 16, "", kVisibleText, win::BS_AUTOCHECKBOX},
    {kChannelEditableBox, Kind::kCheck, 0, kColumnWidth, 16, "", kEditableText,
     win::BS_AUTOCHECKBOX},
    {kChannelFrameAxis, Kind::kDrawButton, 20142, 32, 22, "1", 0, kToggle},
    {kChannelValueAxis, Kind::kDrawButton, 20142, 32, 22, "2", 0, kToggle},
    {kChannelFrameField, Kind::kEdit, 0, kColumnWidth, 20, "", 0, win::WS_BORDER | win::WS_TABSTOP},
    {kChannelValueField, Kind::kEdit, 0, kColumnWidth, 20, "", 0, win::WS_BORDER | win::WS_TABSTOP},
    {kChannelAlphaTool, Kind::kDrawButton, 20215, 50, 22, "", 0, kFirstMode},
    {kChannelAlphaField, Kind::kEdit, 0, 46, 20, "", 0, win::WS_BORDER | win::WS_TABSTOP},
    {kChannelMagnitudeTool, Kind::kDrawButton, 20217, 50, 22, "", 0, kMode},
    {kChannelMagnitudeField, Kind::kEdit, 0, 46, 20, "", 0, win::WS_BORDER | win::WS_TABSTOP},
    {kChannelEditTool, Kind::kDrawButton, 20111, 32, 31, "", 0, kFirstMode},
    {kChannelAddTool, Kind::kDrawButton, 20100, 32, 31, "", 0, kMode},
    {kChannelPeakTool, Kind::kDrawButton, 20123, 32, 31, "", 0, kPush},
    {kChannelSmoothTool, Kind::kDrawButton, 20127, 32, 31, "", 0, kPush},
    {kChannelGroupTool, Kind::kDrawButton, 20118, 32, 31, "", 0, kMode},
    {kChannelScaleTool, Kind::kDrawButton, 20137, 32, 31, "", 0, kMode},
    {kChannelZoomTool, Kind::kDrawButton, 20166, 32, 31, "", 0, kMode},
    {kChannelMoveTool, Kind::kDrawButton, 20167, 32, 31, "", 0, kMode},
};

// The tool buttons along the bottom, with the modes they choose.
struct ToolRow {
    std::uint16_t id;
    std::int16_t mode;
    char key;
};
constexpr ToolRow kTools[] = {
    {kChannelEditTool, kModeEdit, 0},  {kChannelAddTool, kModeAdd, 'A'},
    {kChannelPeakTool, 0, 'K'},        {kChannelSmoothTool, 0, 'O'},
    {kChannelGroupTool, kModeGroup, 'G'}, {kChannelScaleTool, kModeScale, 'S'},
    {kChannelZoomTool, kModeZoom, 'Z'},   {kChannelMoveTool, kModeMove, 'M'},
};

const char* ClassOf(Kind kind) {
    switch (kind) {
    case Kind::kDrawButton:
        return DrawButtonClassName();
    case Kind::kEdit:
        return "EDIT";
    case Kind::kCombo:
        return "COMBOBOX";
    case Kind::kList:
        return "LISTBOX";
    case Kind::kCheck:
        return "BUTTON";
    case Kind::kStatic:
        break;
    }
    return "STATIC";
}

// ---- the editors as a whole ---------------------------------------------------------

int CountOne(Window*, void* count) {
    ++*static_cast<int*>(count);
    return 1;
}

// Counts registered objects without asking for a live window, so Open can count the editor it has
// just registered before that editor's window exists.
int OpenEditors() {
    int count = 0;
    ForEachWindow(kKindChannel, nullptr, &count, CountOne);
    return count;
}

// A lambda without captures is needed to get a plain callback, so the visitor's address travels in
// the argument. The cast holds because only objects of kind kKindChannel are walked, and returning
// 1 keeps the walk going.
template <class Visit> void ForEachEditor(Visit visit) {
    ForEachWindow(kKindChannel, nullptr, &visit, [](Window* object, void* argument) {
        if (win::IsWindow(object->window))
            (*static_cast<Visit*>(argument))(static_cast<ChannelWindow*>(object));
        return 1;
    });
}

// A key changed elsewhere: the editors showing its set draw again when they next paint.
void RedrawEditorsOf(const ChannelSet* set) {
    ForEachEditor([set](ChannelWindow* editor) {
        if (editor->Set() == set)
            win::InvalidateRect(editor->window, nullptr, win::FALSE);
    });
}

// A set is about to be freed: no editor may keep it, its keys or its history. The editors
// choose again once the freeing is over, when the owner's items are whole again.
void ForgetSetInEditors(const ChannelSet* set) {
    // Only editors that held the set are sent the command. It is posted and not sent, because a
    // sent one would run at once, in the middle of the freeing.
    ForEachEditor([set](ChannelWindow* editor) {
        if (ForgetFreedChannelSet(editor->editor, set))
            win::PostMessage(editor->window, win::WM_COMMAND, kChooseAgainCommand, 0);
    });
}

// The hooks are set again at each opening, always to the same two functions, so repeating it
// changes nothing.
void InstallHooks() {
    SetChannelEditorRedraw(RedrawEditorsOf);
    SetChannelSetFreedHook(ForgetSetInEditors);
}

// Falls back to the whole name when the base name has no string.
String BaseNameOf(const ChannelSet* set) {
    String name = set->name.BaseName();
    return name.CStr() != nullptr ? name : String(set->name);
}

void SetField(win::HWND window, std::uint16_t id, const char* format, float value) {
    SetEditBoxValueFloat(window, id, format, value);
}

} // namespace

// ---- the window -----------------------------------------------------------------------

ChannelWindow::ChannelWindow() {
    kind = kKindChannel;
    std::snprintf(menuName, sizeof menuName, "%s", "MenuChannel");
    for (int i = 0; i < kChannelControlCount; ++i) {
        const ControlRow& row = kRows[i];
        ControlSpec& spec = controls[i];
        spec.next = i + 1 < kChannelControlCount ? &controls[i + 1] : nullptr;
        spec.className = ClassOf(row.kind);
        spec.id = row.id;
        spec.bitmapOrValue = row.face;
        spec.x = kOutOfSight;
        spec.y = kOutOfSight;
        spec.width = row.width;
        spec.height = row.height;
        const String text = row.textId != 0 ? ResString(row.textId) : String(row.text);
        // A text that is not found may come back without a string, and %s must not be given a null
        // pointer.
        std::snprintf(spec.text, sizeof spec.text, "%s", text.CStr() != nullptr ? text.CStr() : "");
        spec.style = row.style;
    }
    controlTable = &controls[0];
}

// The serial is kept with the pointer because a later window could be registered at the address of
// a closed one; FindOwner accepts the opener only when both match. An owner that is null or not in
// the list leaves opener null.
void ChannelWindow::RememberOpener(View* owner) {
    opener = nullptr;
    for (WindowNode* node = WindowListHead(); node != nullptr; node = node->next) {
        if (owner != nullptr && node->object == owner) {
            opener = owner;
            openerSerial = node->serial;
        }
    }
}

// Tries the view that opened the editor first. If that is gone, another document window of the
// same kind that works on the same action state stands in for it. Null when neither is found,
// which callers have to expect.
View* ChannelWindow::FindOwner() const {
    for (WindowNode* node = WindowListHead(); node != nullptr; node = node->next)
        if (opener != nullptr && node->object == opener && node->serial == openerSerial &&
            win::IsWindow(opener->window))
            return static_cast<View*>(node->object);
    struct Search {
        ActionEditState* state;
        View* found;
    } search{editor.ownerState, nullptr};
    ForEachDocumentWindow(editor.ownerKind, this, &search, [](Window* object, void* argument) {
        auto* s = static_cast<Search*>(argument);
        auto* view = static_cast<View*>(object);
        if (!win::IsWindow(object->window) || view->ActionState() != s->state)
            return 1;
        // Returning 0 ends the walk at the first match.
        s->found = view;
        return 0;
    });
    return search.found;
}

void ChannelWindow::ResetSelection() {
    editor.currentKey = nullptr;
    DeselectAllChannelKeys(editor);
    RefreshFields();
    Draw(0);
}

// ---- lists and fields -----------------------------------------------------------------

void ChannelWindow::FillLists() {
    ComboReset(window, kChannelTypeBox);
    ComboReset(window, kChannelItemBox);
    for (int r = 0; r < editor.rowCount; ++r)
        ComboAddString(window, kChannelTypeBox, String(editor.rows[r].typeName));
    if (editor.rowCount > 0)
        ComboSetSelection(window, kChannelTypeBox, editor.typeIndex);
    for (const ChannelEditorState::Item& item : editor.items)
        ComboAddString(window, kChannelItemBox, BaseNameOf(item.set));
    if (editor.set != nullptr && !editor.items.empty())
        ComboSetSelection(window, kChannelItemBox, editor.itemIndex);
    ListReset(window, kChannelList);
    // Names given by the opener or the type win over the set's own. Such a table is read up to
    // channelCount, so it needs an entry for each of the set's channels.
    const char* const* names = ChannelEditorNames(editor);
    if (editor.set != nullptr) {
        for (int c = 0; c < editor.set->channelCount; ++c)
            ListAddString(window, kChannelList,
                          String(names != nullptr ? names[c] : ChannelName(editor.set, c)));
    }
    RefreshFields();
}

void ChannelWindow::RefreshFields() {
    if (!win::IsWindow(window))
        return;
    const int current = CurrentChannelIndex(editor);
    ListSetSelection(window, kChannelList, current);
    // Without a current channel the flags count as 0, and both boxes show unticked.
    const std::uint16_t flags =
        current >= 0 ? editor.set->channels[current].flags : static_cast<std::uint16_t>(0);
    SetButtonCheck(window, kChannelVisibleBox, (flags & kChannelShown) != 0 ? 1 : 0);
    SetButtonCheck(window, kChannelEditableBox, (flags & kChannelEditable) != 0 ? 1 : 0);
    SetButtonCheck(window, kChannelFrameAxis, (ChannelFlags & kChannelMoveFrames) != 0 ? 1 : 0);
    SetButtonCheck(window, kChannelValueAxis, (ChannelFlags & kChannelMoveValues) != 0 ? 1 : 0);
    const ControlPoint* key = editor.currentKey;
    if (key == nullptr) {
        // With no current key the fields are emptied, so they do not go on showing the last key's
        // numbers.
        for (std::uint16_t id :
             {kChannelFrameField, kChannelValueField, kChannelAlphaField, kChannelMagnitudeField})
            SetEditBoxText(window, id, String());
        return;
    }
    // Keys count frames from 0 and the field counts from 1: a key at x 11 is shown as 12.
    SetField(window, kChannelFrameField, "%.0f", key->position->x + 1.0f);
    SetField(window, kChannelValueField, "%.2f", key->position->y);
    SetField(window, kChannelAlphaField, "%.2f", CurrentKeyAlpha(editor));
    // Stored as a factor and shown as percent: 0.5 reads 50.00, and ApplyField turns it back.
    SetField(window, kChannelMagnitudeField, "%.2f", CurrentKeyMagnitude(editor) * 100.0f);
}

// KeysChanged does not call this, so code that changes the undo history has to do it, as
// RecordUndo and Undo do. Items with nothing to undo or redo are disabled.
void ChannelWindow::UpdateUndoMenu() {
    const String undo = UndoMenuText(editor.undo);
    const String redo = RedoMenuText(editor.undo);
    SetMenuItemText(window, kUndoCommand, undo.CStr());
    SetMenuItemText(window, kRedoCommand, redo.CStr());
    if (editor.undo.TopUndo() != nullptr)
        EnableMenuCommand(window, kUndoCommand);
    else
        DisableMenuCommand(window, kUndoCommand);
    if (editor.undo.TopRedo() != nullptr)
        EnableMenuCommand(window, kRedoCommand);
    else
        DisableMenuCommand(window, kRedoCommand);
}

// ---- layout ---------------------------------------------------------------------------

void ChannelWindow::PlaceControls() {
    const ChannelGraph& g = editor.graph;
    const bool rows = editor.rowCount > 0;
    const bool tools = (ChannelFlags & kChannelShowTools) != 0;
    // An id without a control is passed over, so the layout also runs before the controls are
    // made.
    const auto place = [this](std::uint16_t id, int x, int y, int width, int height) {
        win::HWND control = GetControl(window, id);
        if (control == nullptr)
            return;
        // A combo box's height is its list's when it is made; moved, it keeps what it got.
        if (id == kChannelTypeBox || id == kChannelItemBox) {
            win::RECT rect{};
            win::GetWindowRect(control, &rect);
            height = rect.bottom - rect.top;
        }
        MoveWindowTo(control, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                     static_cast<std::int16_t>(width), static_cast<std::int16_t>(height));
    };
    // The Type and Item boxes along the top.
    const int top = rows ? 3 : kOutOfSight;
    place(kTypeLabel, 4, rows ? 6 : kOutOfSight, 34, 16);
    place(kChannelTypeBox, 40, top, 120, 200);
    place(kItemLabel, 166, rows ? 6 : kOutOfSight, 30, 16);
    // Reaches to the graph's right edge but is never narrower than 60: a right edge at 500 gives
    // 302, one at 240 gives 60 instead of 42.
    place(kChannelItemBox, 198, top, std::max(60, g.right - 198), 200);
    // The attribute column at the right of the graph.
    const int x = g.right + 8;
    // The list takes what the controls below it leave. A graph 300 high gives 300 - 156 = 144; one
    // 180 high would give 24, so the minimum of 40 applies.
    const int listHeight = std::max(kMinimumList, g.bottom - g.top - kListRoom);
    place(kChannelList, x, g.top, kColumnWidth, listHeight);
    // The rest of the column hangs from the list's lower edge. A control added here also needs
    // more room in kListRoom, or the column runs past the graph.
    int y = g.top + listHeight + 4;
    place(kChannelVisibleBox, x, y, kColumnWidth, 16);
    place(kChannelEditableBox, x, y + 18, kColumnWidth, 16);
    place(kChannelFrameAxis, x, y + 38, 32, 22);
    place(kChannelValueAxis, x + 34, y + 38, 32, 22);
    place(kChannelFrameField, x, y + 62, kColumnWidth, 20);
    place(kChannelValueField, x, y + 84, kColumnWidth, 20);
    place(kChannelAlphaTool, x, y + 108, 50, 22);
    place(kChannelAlphaField, x + 52, y + 109, 46, 20);
    place(kChannelMagnitudeTool, x, y + 132, 50, 22);
    place(kChannelMagnitudeField, x + 52, y + 133, 46, 20);
    // The tool bar along the bottom.
    int toolX = 4;
    // A client height of 300 puts the 31 high buttons at 267, which leaves 2 pixels under them.
    const int toolY = tools ? clientHeight - 33 : kOutOfSight;
    for (const ToolRow& tool : kTools) {
        place(tool.id, toolX, toolY, 32, 31);
        toolX += 33;
    }
}

// Writes left, top, width and height into the set, in the order Open reads them back. A minimized
// window is left out, because its rectangle is not a size to open with again.
void ChannelWindow::StorePlacement() {
    if (editor.set == nullptr || (sizeFlags & kSizeMinimized) != 0)
        return;
    win::RECT rect{};
    if (!win::GetWindowRect(window, &rect))
        return;
    std::int16_t* placement = editor.set->editorPlacement;
    placement[0] = static_cast<std::int16_t>(rect.left);
    placement[1] = static_cast<std::int16_t>(rect.top);
    placement[2] = static_cast<std::int16_t>(rect.right - rect.left);
    placement[3] = static_cast<std::int16_t>(rect.bottom - rect.top);
}

// The order matters: the layout needs the new client size, and PlaceControls reads the graph
// rectangle that the layout has just set.
void ChannelWindow::OnSize() {
    win::RECT client{};
    win::GetClientRect(window, &client);
    clientWidth = static_cast<std::int16_t>(client.right);
    clientHeight = static_cast<std::int16_t>(client.bottom);
    LayoutChannelGraph(editor, clientWidth, clientHeight, ChannelFlags);
    PlaceControls();
    StorePlacement();
    win::InvalidateRect(window, nullptr, win::FALSE);
}

void ChannelWindow::OnMove() {
    View::OnMove();
    StorePlacement();
}

void ChannelWindow::OnGetMinMaxInfo(WinMessage* message) {
    auto* info = reinterpret_cast<win::MINMAXINFO*>(message->lParam);
    info->ptMinTrackSize.x = kMinimumWidth;
    info->ptMinTrackSize.y = kMinimumHeight;
}

// ---- drawing --------------------------------------------------------------------------

void ChannelWindow::OnPaint() {
    // The background is filled here and not in Draw, so the many redraws during an edit do not
    // clear the whole window first.
    RealizePalette();
    FillClient(kBackground);
    Draw(0);
}

// Draws at once instead of waiting for a paint message; the argument is not used. An owner with a
// frame of its own decides the frame shown, and CurrentFrame serves otherwise. The owner prepares
// that frame before its pointer is read.
int ChannelWindow::Draw(int) {
    if (!win::IsWindow(window))
        return 0;
    View* owner = FindOwner();
    float frame = CurrentFrame;
    if (owner != nullptr) {
        owner->PrepareFrame(static_cast<int>(CurrentFrame), 0);
        if (const float* ownFrame = owner->CurrentFramePtr())
            frame = *ownFrame;
    }
    WindowCanvas canvas(*this);
    DrawChannelEditor(editor, canvas, frame, ChannelFlags);
    return 1;
}

// ---- the owner --------------------------------------------------------------------------

void ChannelWindow::TellOwner() {
    View* owner = FindOwner();
    if (owner == nullptr)
        return;
    // The owner hears of the change and is marked modified in either case; its model is redrawn
    // only with the Interface switch on.
    owner->ChannelChanged();
    if ((ChannelFlags & kChannelInterface) != 0) {
        owner->InvalidateModel();
        owner->RefreshSiblingViews(0);
    }
    owner->SetModified(true);
}

// tell is false when only the selection or what is shown changed. During a drag it follows the
// Interface switch, and OnButtonUp then tells the owner once at the end.
void ChannelWindow::KeysChanged(bool tell) {
    RefreshFields();
    Draw(0);
    if (tell)
        TellOwner();
}

void ChannelWindow::StepOwnerFrame(int direction, bool toKey) {
    View* owner = FindOwner();
    float* frame = owner != nullptr ? owner->CurrentFramePtr() : nullptr;
    if (frame == nullptr)
        return;
    const Channel* current =
        editor.set != nullptr ? editor.set->currentChannel : nullptr;
    // Without a current channel a step to the next key becomes a step of one frame. Single steps
    // stop at frame 1, so going back from there stays at 1.
    if (toKey && current != nullptr)
        *frame = direction > 0 ? NextChannelKeyFrame(current, *frame)
                               : PrevChannelKeyFrame(current, *frame);
    else
        *frame = std::max(1.0f, *frame + static_cast<float>(direction));
    // Draw takes the owner's frame or this one, so both are kept equal.
    CurrentFrame = *frame;
    owner->ChannelChanged();
    owner->InvalidateModel();
    owner->RefreshSiblingViews(0);
    owner->SetModified(true);
    Draw(0);
}

int ChannelWindow::PrepareFrame(int frame, int force) {
    View* owner = FindOwner();
    if (owner == nullptr)
        return 0;
    const int result = owner->PrepareFrame(frame, force);
    ActionEntry* entry = owner->CurrentAction();
    if (entry != nullptr && (entry->flags & kActionLoaded) != 0) {
        // The mark is cleared so that a loaded action is taken over only once, and not at each
        // frame prepared afterwards.
        entry->flags = static_cast<std::uint16_t>(entry->flags & ~kActionLoaded);
        // The selection and the current key point at keys of the set shown so far, so both are
        // dropped before ChooseType looks for the set again.
        DeselectAllChannelKeys(editor);
        editor.currentKey = nullptr;
        if (editor.rowCount > 0)
            ChooseType(editor.typeIndex);
    }
    return result;
}

bool ChannelWindow::ShowsSameData(Window* other) {
    return other != nullptr && other->kind == kKindChannel &&
           static_cast<ChannelWindow*>(other)->Set() == editor.set;
}

// ---- type, item and channel -----------------------------------------------------------

void ChannelWindow::ShowSet(ChannelSet* set) {
    // True means the set has no view stored from before, as Open's neverShown says, so it is laid
    // out and fitted. A set seen earlier keeps its own view.
    if (ShowChannelSet(editor, set)) {
        LayoutChannelGraph(editor, clientWidth, clientHeight, ChannelFlags);
        ZoomChannelToFit(editor);
    }
    // ChooseAgain passes null to empty the graph, and then there is no set to store a view in.
    if (editor.set != nullptr)
        StoreChannelView(editor, *editor.set);
    FillLists();
    UpdateUndoMenu();
    Draw(0);
}

void ChannelWindow::ChooseType(std::int16_t type) {
    View* owner = FindOwner();
    if (owner == nullptr || !ChooseChannelType(editor, owner, type)) {
        // The box already shows the user's pick, so a refused type has to be set back to the one
        // still in use.
        ComboSetSelection(window, kChannelTypeBox, editor.typeIndex);
        return;
    }
    ChooseItem(editor.itemIndex);
}

void ChannelWindow::ChooseItem(std::int16_t index) {
    // The index is used below without another check, so a false result has to end here; refilling
    // puts the boxes back to what is shown.
    if (!ChooseChannelItem(editor, index)) {
        FillLists();
        return;
    }
    ShowSet(editor.items[static_cast<std::size_t>(index)].set);
}

// Runs from a posted command, so the window, the owner or the set may have changed since. Without
// type rows or an owner no other set can be looked up, and an editor left without a set closes
// itself.
void ChannelWindow::ChooseAgain() {
    if (!win::IsWindow(window))
        return;
    View* owner = FindOwner();
    if (editor.rowCount == 0 || owner == nullptr) {
        if (editor.set == nullptr)
            OnClose();
        else
            FillLists();
        return;
    }
    if (editor.set == nullptr) {
        // An item that still has a set is shown; with none the graph stays empty.
        if (ChooseChannelType(editor, owner, editor.typeIndex)) {
            ChooseItem(editor.itemIndex);
            return;
        }
        // Collected anew, so the item box lists what the owner has now even though the graph stays
        // empty.
        CollectChannelItems(editor, owner);
        ShowSet(nullptr);
        return;
    }
    FillLists();
}

// ---- tools ----------------------------------------------------------------------------

void ChannelWindow::ChooseTool(std::uint16_t id, std::int16_t mode) {
    ToolMode = mode;
    UncheckToolButtons(id);
    // The mode is shared by all editors, so each of them has to show the same button down.
    ForEachEditor([id](ChannelWindow* other) { CheckButton(other->window, id); });
}

void ChannelWindow::OnFocus(int gained) {
    if (gained != 0) {
        PrepareFrame(static_cast<int>(CurrentFrame), 0);
        // Coming back to an editor starts with the edit tool, except in Add-lock, which is meant
        // to last.
        if (ToolMode != kModeAddLock)
            ChooseTool(kChannelEditTool, kModeEdit);
        return;
    }
    // With the button held a drag is still running and needs its mode until the release; help mode
    // also outlasts a change of window.
    if (!buttonHeld && ToolMode != kToolModeHelp)
        ToolMode = kModeEdit;
}

void ChannelWindow::GetModeHelp(String* help) {
    std::uint16_t id = 0;
    switch (ToolMode) {
    case kModeAdd:
    case kModeAddLock:
        id = 401;
        break;
    case kModeAlpha:
    case kModeMagnitude:
        id = 403;
        break;
    case kModeGroup:
        id = 406;
        break;
    case kToolModeHelp:
        id = 409;
        break;
    case kModeEdit:
        id = 411;
        break;
    case kModeMove:
        id = 414;
        break;
    case kModeScale:
        id = 422;
        break;
    case kModeZoom:
        id = 426;
        break;
    default:
        help->Assign(String(" "));
        return;
    }
    help->Assign(ResString(id));
}

// ---- commands -------------------------------------------------------------------------

void ChannelWindow::OnCommand(WinMessage* message) {
    RunCommandMessage(message, [this](std::uint16_t command, std::uint16_t code) {
        RunCommand(command, code);
    });
}

void ChannelWindow::RunCommand(std::uint16_t command, std::uint16_t code) {
    // In help mode a command shows its help instead of running. The command the window posts to
    // itself must still run, or an editor whose set was freed would stay without one.
    if (ToolMode == kToolModeHelp && command != kChooseAgainCommand) {
        ShowCommandHelp(command);
        return;
    }
    switch (command) {
    case kChooseAgainCommand:
        ChooseAgain();
        return;
    case kUndoCommand:
        Undo();
        return;
    case kRedoCommand:
        if (RedoChannelEdit(editor)) {
            UpdateUndoMenu();
            KeysChanged(true);
        }
        return;
    case kCopyCommand:
        CopySelectedKeys(editor);
        Draw(0);
        return;
    case kCutCommand:
        if (CutSelectedKeys(editor)) {
            UpdateUndoMenu();
            KeysChanged(true);
        }
        return;
    case kPasteCommand:
        if (PasteChannelKeys(editor)) {
            UpdateUndoMenu();
            KeysChanged(true);
        }
        return;
    case kDeleteCommand:
        DeleteChannelSelection(editor);
        UpdateUndoMenu();
        KeysChanged(true);
        return;
    case kRemoveCommand:
        // Recorded before the keys are removed, while they can still be saved. RecordUndo
        // refreshes the menu itself, so no UpdateUndoMenu follows.
        RecordUndo(kChannelUndoDelete);
        RemoveSelectedKeys(editor);
        KeysChanged(true);
        return;
    case kComplementPoint:
    case kComplementSpline:
    case kGroupConnected:
    case kComplementAll:
    case kDeselectAll:
    case kSelectAll:
    case kHideOthers:
        // These change only which keys are selected or shown, so the owner is not told and not
        // marked modified.
        RunChannelSelectionCommand(editor, command);
        KeysChanged(false);
        return;
    case kChannelTypeBox:
        if (code == SelChangeCode)
            ChooseType(ComboGetSelection(window, kChannelTypeBox));
        return;
    case kChannelItemBox:
        if (code == SelChangeCode) {
            const std::int16_t index = ComboGetSelection(window, kChannelItemBox);
            // The box may have no selection, and an editor opened with a table of names has no
            // rows, so both are checked before the item is read.
            if (editor.rows != nullptr && index >= 0 &&
                static_cast<std::size_t>(index) < editor.items.size()) {
                const ChannelTypeDescriptor& row = editor.rows[editor.typeIndex];
                // The owner hears of the item chosen, as when it picks one itself.
                row.itemWalk(editor.items[static_cast<std::size_t>(index)].item,
                             kChannelItemSelect);
            }
            ChooseItem(index);
        }
        return;
    case kChannelList:
        if (code == SelChangeCode) {
            ChooseChannel(editor, ListGetSelection(window, kChannelList));
            KeysChanged(false);
        }
        return;
    case kChannelVisibleBox:
        SetCurrentChannelVisible(editor, GetButtonCheck(window, kChannelVisibleBox) != 0);
        KeysChanged(false);
        return;
    case kChannelEditableBox:
        SetCurrentChannelEditable(editor, GetButtonCheck(window, kChannelEditableBox) != 0);
        KeysChanged(false);
        return;
    case kChannelFrameAxis:
    case kChannelValueAxis: {
        const std::uint16_t bit = command == kChannelFrameAxis ? kChannelMoveFrames : kChannelMoveValues;
        ChannelFlags = static_cast<std::uint16_t>(GetButtonCheck(window, command) != 0
                                                      ? ChannelFlags | bit
                                                      : ChannelFlags & ~bit);
        // The axis switches are shared flags, and refreshing the fields sets the two axis buttons
        // in every open editor.
        ForEachEditor([](ChannelWindow* other) { other->RefreshFields(); });
        return;
    }
    case kChannelFrameField:
    case kChannelValueField:
    case kChannelAlphaField:
    case kChannelMagnitudeField:
        // Half-typed numbers are not applied; the field counts only when it is committed.
        if (code == EditCommitCode)
            ApplyField(command);
        return;
    case kChannelAlphaTool:
    case kChannelMagnitudeTool:
        // With the right button or Shift the click resets the selected keys instead of starting a
        // mode, so the button is let up again afterwards.
        if (RightOrShiftHeld()) {
            RecordUndo(kChannelUndoBias);
            if (command == kChannelAlphaTool)
                ResetSelectionAlpha(editor);
            else
                ResetSelectionMagnitude(editor);
            UncheckButton(window, command);
            KeysChanged(true);
            return;
        }
        ChooseTool(command, command == kChannelAlphaTool ? kModeAlpha : kModeMagnitude);
        return;
    case kChannelPeakTool:
        PeakSelection();
        return;
    case kChannelSmoothTool:
        SmoothSelection();
        return;
    case kChannelZoomTool:
        // A one-time fit to the window, which chooses no mode. The new view is stored in the set
        // so that it is there at the next opening.
        if (RightOrShiftHeld()) {
            ZoomChannelToFit(editor);
            if (editor.set != nullptr)
                StoreChannelView(editor, *editor.set);
            UncheckButton(window, command);
            Draw(0);
            return;
        }
        ChooseTool(command, kModeZoom);
        return;
    case kChannelAddTool:
        ChooseTool(command, RightOrShiftHeld() ? kModeAddLock : kModeAdd);
        return;
    default:
        // Edit, Group, Scale and Move end up here, the tools without a special case above.
        // Commands that are not in the table are ignored.
        for (const ToolRow& tool : kTools)
            if (tool.id == command && tool.mode != 0) {
                ChooseTool(command, tool.mode);
                return;
            }
        return;
    }
}

void ChannelWindow::ApplyField(std::uint16_t id) {
    if (editor.currentKey == nullptr)
        return;
    float value = 0.0f;
    GetEditBoxValueFloat(window, id, &value);
    switch (id) {
    case kChannelFrameField:
    case kChannelValueField:
        // In scale mode a number typed in the frame or value field is a percentage for the whole
        // selection; in other modes it is where the current key goes.
        if (ToolMode == kModeScale) {
            RecordUndo(kChannelUndoScale);
            ScaleSelectionByPercent(editor, value, id == kChannelFrameField);
        } else {
            RecordUndo(kChannelUndoMove);
            if (id == kChannelFrameField)
                MoveCurrentKeyToFrame(editor, value);
            else
                MoveCurrentKeyToValue(editor, value);
        }
        break;
    case kChannelAlphaField:
        RecordUndo(kChannelUndoBias);
        SetSelectionAlpha(editor, value);
        break;
    default:
        RecordUndo(kChannelUndoBias);
        // The field holds percent, so a typed 50 becomes a magnitude of 0.5.
        SetSelectionMagnitude(editor, value * 0.01f);
        break;
    }
    KeysChanged(true);
}

int ChannelWindow::Undo() {
    if (!UndoChannelEdit(editor))
        return 0;
    UpdateUndoMenu();
    KeysChanged(true);
    return 1;
}

// The menu is refreshed even when nothing was recorded, so callers need not do it themselves.
int ChannelWindow::RecordUndo(int kind) {
    const bool recorded = RecordChannelUndo(editor, kind, ChannelUndoLevels);
    UpdateUndoMenu();
    return recorded ? 1 : 0;
}

void ChannelWindow::PeakSelection() {
    RecordUndo(kChannelUndoBias);
    PeakSelectedKeys(editor);
    KeysChanged(true);
}

void ChannelWindow::SmoothSelection() {
    RecordUndo(kChannelUndoBias);
    SmoothSelectedKeys(editor);
    KeysChanged(true);
}

// ---- keys -----------------------------------------------------------------------------

void ChannelWindow::OnKeyDown(std::uint16_t virtualKey) {
    // A Ctrl key not listed here goes on to the code below. The tool letters refuse Ctrl, so
    // Ctrl+S does not choose the scale tool and ends up at the frame window, while Ctrl+Delete
    // still deletes.
    if (CtrlHeld()) {
        switch (virtualKey) {
        case 'Z':
            SendCommand(kUndoCommand);
            return;
        case 'Y':
            SendCommand(kRedoCommand);
            return;
        case 'X':
            SendCommand(kCutCommand);
            return;
        case 'C':
            SendCommand(kCopyCommand);
            return;
        case 'V':
            SendCommand(kPasteCommand);
            return;
        case 'A':
            SendCommand(kSelectAll);
            return;
        case 'H':
            SendCommand(kHideOthers);
            return;
        case win::VK_SPACE:
            Draw(0);
            return;
        default:
            break;
        }
    }
    for (const ToolRow& tool : kTools) {
        if (tool.key != 0 && virtualKey == static_cast<std::uint16_t>(tool.key) && !CtrlHeld()) {
            // The command does not push the button as a click would, so it is checked here.
            // Buttons without a mode act at once and stay up.
            if (tool.mode != 0)
                CheckButton(window, tool.id);
            SendCommand(tool.id);
            return;
        }
    }
    switch (virtualKey) {
    case win::VK_ESCAPE:
        // Escape leaves help mode and does no more; only a press outside help mode goes back to
        // the edit tool.
        if (ToolMode == kToolModeHelp) {
            LeaveHelpMode();
            return;
        }
        CheckButton(window, kChannelEditTool);
        SendCommand(kChannelEditTool);
        return;
    case 'U':
        SendCommand(kUndoCommand);
        return;
    case win::VK_DELETE:
        SendCommand(kDeleteCommand);
        return;
    case win::VK_BACK:
    case 'D':
        SendCommand(kRemoveCommand);
        return;
    case win::VK_OEM_1:
        SendCommand(kComplementPoint);
        return;
    case win::VK_OEM_COMMA:
        SendCommand(kComplementSpline);
        return;
    case win::VK_TAB:
        SendCommand(kGroupConnected);
        return;
    case win::VK_OEM_PERIOD:
        SendCommand(kComplementAll);
        return;
    case win::VK_RETURN:
        SendCommand(kDeselectAll);
        return;
    case 'F':
        RecordUndo(kChannelUndoBias);
        ResetSelectionBias(editor);
        KeysChanged(true);
        return;
    case '1':
    case '2': {
        const std::uint16_t id = virtualKey == '1' ? kChannelFrameAxis : kChannelValueAxis;
        // RunCommand sets the flag from the button's state, so the button has to be toggled before
        // the command is sent.
        ToggleButton(window, id);
        SendCommand(id);
        return;
    }
    case win::VK_LEFT:
    case win::VK_RIGHT:
    case win::VK_UP:
    case win::VK_DOWN: {
        // Checked before recording, so an arrow key with nothing selected adds no entry to the
        // undo history.
        if (editor.selection.Empty())
            return;
        RecordUndo(kChannelUndoMove);
        const float frames = virtualKey == win::VK_LEFT ? -1.0f : virtualKey == win::VK_RIGHT ? 1.0f : 0.0f;
        // Up and down move by one screen pixel, whatever the zoom: at 4 pixels to a value unit one
        // press changes the value by 0.25.
        const float values = virtualKey == win::VK_UP     ? 1.0f / PixelsPerValue(editor)
                             : virtualKey == win::VK_DOWN ? -1.0f / PixelsPerValue(editor)
                                                          : 0.0f;
        MoveSelectedKeys(editor, frames, values);
        KeysChanged(true);
        return;
    }
    case win::VK_OEM_PLUS:
    case win::VK_ADD:
        // With Shift the step goes to the channel's next key instead of the next frame.
        StepOwnerFrame(1, ShiftHeld());
        return;
    case win::VK_OEM_MINUS:
    case win::VK_SUBTRACT:
        StepOwnerFrame(-1, ShiftHeld());
        return;
    case win::VK_SPACE:
        if (View* owner = FindOwner())
            owner->RefreshSiblingViews(0);
        return;
    default:
        // Keys the editor leaves go to the frame, and so to the active document window.
        win::SendMessage(FrameWindow(), win::WM_KEYDOWN, virtualKey, 0);
        return;
    }
}

// ---- the mouse ------------------------------------------------------------------------

void ChannelWindow::OnButtonDown() {
    buttonHeld = true;
    // Stays false until a drag changes something; OnButtonUp uses it to decide whether the owner
    // has to hear of the press.
    dragging = false;
    // With the mouse captured, moves and the release arrive here even when the pointer leaves the
    // window, so a drag does not stay open.
    win::SetCapture(window);
    startX = mouseX;
    startY = mouseY;
    switch (ToolMode) {
    case kModeAdd:
    case kModeAddLock:
        AddDown();
        break;
    case kModeEdit:
        EditDown();
        break;
    case kModeAlpha:
    case kModeMagnitude:
        BiasDown();
        break;
    case kModeGroup:
        BandDown();
        break;
    case kModeScale:
        ScaleDown();
        break;
    case kModeMove:
        viewDrag = BeginChannelViewDrag(editor, mouseX, mouseY);
        break;
    case kModeZoom:
        viewDrag = BeginChannelViewDrag(editor, mouseX, mouseY);
        // The right button or Shift at the press turns the zoom into a rubber band; otherwise the
        // drag itself zooms.
        if (RightOrShiftHeld())
            BandDown();
        break;
    default:
        break;
    }
}

void ChannelWindow::OnMouseMove() {
    if (!buttonHeld)
        return;
    switch (ToolMode) {
    case kModeAdd:
    case kModeAddLock:
    case kModeEdit:
        EditDrag();
        break;
    case kModeAlpha:
    case kModeMagnitude:
        BiasDrag();
        break;
    case kModeGroup:
        BandDrag();
        break;
    case kModeScale:
        ScaleDrag();
        break;
    case kModeMove:
        PanChannelView(editor, viewDrag, mouseX, mouseY);
        Draw(0);
        break;
    case kModeZoom:
        // Decided at the press and not by the keys held now, so letting go of Shift halfway does
        // not change the kind of zoom.
        if (zoomBand) {
            BandDrag();
        } else {
            ZoomChannelByDrag(editor, viewDrag, mouseX, mouseY);
            Draw(0);
        }
        break;
    default:
        break;
    }
}

void ChannelWindow::OnButtonUp() {
    win::ReleaseCapture();
    // ScaleDown clears buttonHeld when it refuses a drag, and the release that follows then has
    // nothing to finish.
    if (!buttonHeld)
        return;
    buttonHeld = false;
    // Taken once, so the end of this function judges the mode the press was handled in even if a
    // call in between changes ToolMode.
    const std::int16_t mode = ToolMode;
    switch (mode) {
    case kModeAdd:
    case kModeAddLock:
        // A press in Add mode can change the set without any movement, so having a current key is
        // enough to tell the owner.
        if (dragging || editor.currentKey != nullptr)
            TellOwner();
        break;
    case kModeEdit:
    case kModeAlpha:
    case kModeMagnitude:
    case kModeScale:
        // A press without movement changed no key value, so the owner is not told.
        if (dragging)
            TellOwner();
        break;
    case kModeGroup:
        BandUp();
        break;
    case kModeMove:
        if (editor.set != nullptr)
            StoreChannelView(editor, *editor.set);
        break;
    case kModeZoom:
        if (zoomBand)
            BandUp();
        if (editor.set != nullptr)
            StoreChannelView(editor, *editor.set);
        Draw(0);
        break;
    default:
        break;
    }
    dragging = false;
    // Every mode but Add-lock lasts one press.
    if (mode != kModeAddLock && mode != kModeEdit && mode != kToolModeHelp && win::IsWindow(window)) {
        CheckButton(window, kChannelEditTool);
        ChooseTool(kChannelEditTool, kModeEdit);
    }
}

void ChannelWindow::EditDown() {
    const ChannelPick pick = PickChannelKey(editor, mouseX, mouseY);
    // A press that hits no key leaves the selection and the current key as they were.
    if (pick.key == nullptr)
        return;
    editor.currentKey = pick.key;
    ChannelFlags = static_cast<std::uint16_t>(ChannelFlags | kChannelHighlight);
    if (RightOrShiftHeld())
        ToggleChannelKey(editor, pick.key);
    else
        SelectChannelKey(editor, pick.key);
    ChannelFlags = static_cast<std::uint16_t>(pick.inSide ? ChannelFlags | kChannelBiasIn
                                                          : ChannelFlags & ~kChannelBiasIn);
    appliedFrames = 0.0f;
    appliedValue = 0.0f;
    // Recorded once at the press, before any key moves. EditDrag records nothing, so the whole
    // drag is undone in one step.
    RecordUndo(kChannelUndoMove);
    RefreshFields();
    Draw(0);
}

void ChannelWindow::AddDown() {
    bool added = false;
    if (AddChannelKey(editor, mouseX, mouseY, &added) == nullptr)
        return;
    appliedFrames = 0.0f;
    appliedValue = 0.0f;
    // Recorded after the call, because only then is it known whether a key was added; when none
    // was, nothing is recorded.
    if (added)
        RecordUndo(kChannelUndoAdd);
    else
        UpdateUndoMenu();
    RefreshFields();
    Draw(0);
}

void ChannelWindow::EditDrag() {
    if (editor.selection.Empty() || editor.currentKey == nullptr)
        return;
    // Whole frames from where the press was; values as the mouse goes.
    const float totalFrames = std::trunc((mouseX - startX) / editor.scale);
    // Screen rows grow downwards and values upwards, hence the minus sign.
    const float totalValue = -(mouseY - startY) / PixelsPerValue(editor);
    // Only what is not yet applied is moved. At 8 pixels a frame, 20 pixels to the right make 2
    // whole frames; with 1 already applied, the keys move 1 more. An axis that is switched off
    // gives 0, and its applied amount stays.
    const float dx = (ChannelFlags & kChannelMoveFrames) != 0 ? totalFrames - appliedFrames : 0.0f;
    const float dy = (ChannelFlags & kChannelMoveValues) != 0 ? totalValue - appliedValue : 0.0f;
    if (dx == 0.0f && dy == 0.0f)
        return;
    appliedFrames += dx;
    appliedValue += dy;
    dragging = true;
    MoveSelectedKeys(editor, dx, dy);
    KeysChanged((ChannelFlags & kChannelInterface) != 0);
}

void ChannelWindow::BiasDown() {
    // The drag sets the bias from this start value and not from the last step, so going back to
    // the start column gives the first value again.
    startBias = ToolMode == kModeAlpha ? CurrentKeyAlpha(editor) : CurrentKeyMagnitude(editor);
    RecordUndo(kChannelUndoBias);
}

void ChannelWindow::BiasDrag() {
    if (editor.selection.Empty())
        return;
    const float dx = static_cast<float>(mouseX - startX);
    dragging = true;
    // A pixel adds 1 to alpha and 0.01 to magnitude. 30 pixels therefore add 30 to alpha or 0.3 to
    // magnitude, and since the magnitude field shows percent, both fields rise by 30.
    if (ToolMode == kModeAlpha)
        SetSelectionAlpha(editor, startBias + dx);
    else
        SetSelectionMagnitude(editor, startBias + 0.01f * dx);
    KeysChanged((ChannelFlags & kChannelInterface) != 0);
}

void ChannelWindow::ScaleDown() {
    if (editor.selection.Empty())
        return;
    if ((ChannelFlags & (kChannelMoveFrames | kChannelMoveValues)) == 0) {
        // The drag is ended before the message appears: the capture is given back so the box can
        // use the mouse, and the later release is ignored.
        buttonHeld = false;
        win::ReleaseCapture();
        MessageBoxById(kProductCaption, kNoAxisText, kBoxInformation);
        return;
    }
    RecordUndo(kChannelUndoScale);
    // Frames are scaled about this frame, values about 0. The two start positions give the
    // distances that count as a factor of 1.
    pivot = SelectionPivot(editor);
    startFrame = ChannelXAtPixel(editor, mouseX);
    startValue = ChannelValueAtPixel(editor, mouseY);
    frameFactor = 1.0f;
    valueFactor = 1.0f;
}

void ChannelWindow::ScaleDrag() {
    if (editor.selection.Empty())
        return;
    // With the pivot at 10 and the start at 20, a mouse at 30 gives (30 - 10) / (20 - 10) = 2. The
    // floor of 0.01 keeps the keys from folding onto the pivot or crossing it.
    float f = frameFactor;
    float g = valueFactor;
    // A start on the pivot's frame or at value 0 cannot scale that axis.
    if ((ChannelFlags & kChannelMoveFrames) != 0 && startFrame != pivot)
        f = std::max(0.01f, (ChannelXAtPixel(editor, mouseX) - pivot) / (startFrame - pivot));
    if ((ChannelFlags & kChannelMoveValues) != 0 && startValue != 0.0f) {
        g = ChannelValueAtPixel(editor, mouseY) / startValue;
        // A value factor may turn negative and mirror the keys, but it is kept at least 0.01 away
        // from 0, because the next step divides by it.
        if (std::fabs(g) < 0.01f)
            g = std::copysign(0.01f, g);
    }
    if (!std::isfinite(f) || !std::isfinite(g))
        return;
    // The keys already carry the factors applied so far, so only the ratio is passed on: going
    // from 2 to 3 scales them by 1.5.
    ScaleSelectedKeys(editor, pivot, f / frameFactor, g / valueFactor);
    frameFactor = f;
    valueFactor = g;
    dragging = true;
    KeysChanged((ChannelFlags & kChannelInterface) != 0);
}

// ---- rubber bands ---------------------------------------------------------------------

void ChannelWindow::XorBand() {
    const int previous = GetRop2();
    const win::COLORREF pen = penColor;
    SetRop2(win::R2_XORPEN);
    SelectPenColor(win::RGB(255, 255, 255));
    // The lower right edges are not part of a drawn rectangle, so 1 is added to make the band
    // reach the mouse.
    Rectangle(std::min(startX, bandX), std::min(startY, bandY),
              static_cast<std::int16_t>(std::max(startX, bandX) + 1),
              static_cast<std::int16_t>(std::max(startY, bandY) + 1));
    SelectPenColor(pen);
    SetRop2(previous);
}

void ChannelWindow::BandDown() {
    // A plain band starts a new selection. With the right button, Ctrl or Shift the selection
    // stays, to be added to or, with Ctrl, taken from.
    if (ToolMode == kModeGroup && (MouseKeyState & (kMouseRight | kMouseCtrl | kMouseShift)) == 0)
        DeselectAllChannelKeys(editor);
    zoomBand = ToolMode == kModeZoom;
    bandX = mouseX;
    bandY = mouseY;
    // The graph has to be up to date before the band goes on it: a redraw afterwards would wipe
    // the band, and the next XOR would leave a trace instead of erasing it.
    Draw(0);
    bandShown = true;
    XorBand();
}

void ChannelWindow::BandDrag() {
    if (!bandShown)
        return;
    // Erases at the old corner, moves the corner, and draws at the new one.
    XorBand();
    bandX = mouseX;
    bandY = mouseY;
    XorBand();
}

void ChannelWindow::BandUp() {
    if (!bandShown)
        return;
    // Erased first, while the corners are still those it was drawn with.
    XorBand();
    bandShown = false;
    // The band may be dragged in any direction, so its corners are put in order before they are
    // compared.
    const std::int16_t left = std::min(startX, bandX);
    const std::int16_t right = std::max(startX, bandX);
    const std::int16_t top = std::min(startY, bandY);
    const std::int16_t bottom = std::max(startY, bandY);
    if (zoomBand) {
        zoomBand = false;
        ZoomChannelToBand(editor, left, top, right, bottom);
        return;
    }
    ChannelSet* set = editor.set;
    if (set == nullptr || set->channels == nullptr)
        return;
    const bool deselect = CtrlHeld();
    for (int c = 0; c < set->channelCount; ++c) {
        // Keys of channels that are not editable are left alone, even inside the band.
        if ((set->channels[c].flags & kChannelEditable) == 0)
            continue;
        for (ControlPoint* key = set->channels[c].firstKey; key != nullptr; key = key->next) {
            const std::int16_t x = ChannelScreenX(editor, key->position->x);
            const std::int16_t y = ChannelScreenY(editor, key->position->y);
            if (x < left || x > right || y < top || y > bottom)
                continue;
            // Tested for both directions, so no key is added to the selection twice or taken out
            // when it is not in it.
            if (deselect && IsPointSelected(key))
                DeselectPoint(&editor.selection, key);
            else if (!deselect && !IsPointSelected(key))
                SelectChannelKey(editor, key);
        }
    }
    KeysChanged(false);
}

// ---- closing --------------------------------------------------------------------------

void ChannelWindow::OnClose() {
    if (editor.set != nullptr) {
        // Needs both the set to write to and the window to measure, so it comes before either is
        // given up.
        StorePlacement();
        ReleaseChannelSet(editor);
    }
    win::DestroyWindow(window);
}

// ---- opening --------------------------------------------------------------------------

namespace {

std::int16_t Open(ChannelSet* set, const char* title, const ChannelTypeDescriptor* rows,
                  std::uint16_t rowCount, const char* const* names, View* owner) {
    InstallHooks();
    auto* object = RegisterWindowObject<ChannelWindow>();
    if (object == nullptr)
        return kResultOutOfMemory;
    ChannelEditorState& editor = object->editor;
    // Either half of the table missing means no table: after these two lines the rows and their
    // count are both there or both empty.
    editor.rows = rowCount > 0 ? rows : nullptr;
    editor.rowCount = rows != nullptr ? rowCount : 0;
    editor.channelNames = names;
    editor.ownerKind = owner != nullptr ? owner->kind : 0;
    editor.ownerState = owner != nullptr ? owner->ActionState() : nullptr;
    object->RememberOpener(owner);
    // This editor is registered already, so a count of 1 means no other is open, and both move
    // axes are switched on to begin with. Further editors keep the axes as they are.
    if (OpenEditors() == 1)
        ChannelFlags = static_cast<std::uint16_t>(ChannelFlags | kChannelMoveFrames | kChannelMoveValues);
    if (editor.rowCount > 0)
        LocateChannelSet(editor, owner, set);
    const bool neverShown = ShowChannelSet(editor, set);

    int x = set->editorPlacement[0];
    int y = set->editorPlacement[1];
    int width = set->editorPlacement[2];
    int height = set->editorPlacement[3];
    // A set that was never shown, or whose stored size is below the minimum, gets the standard
    // size in the middle of the screen: on a screen 1920 wide, x is (1920 - 400) / 2 = 760.
    if (neverShown || width < kMinimumWidth || height < kMinimumHeight) {
        std::int16_t screenWidth = 0;
        std::int16_t screenHeight = 0;
        GetScreenSize(&screenWidth, &screenHeight);
        width = kNeverShownWidth;
        height = kMinimumHeight + GetCaptionHeight();
        x = (screenWidth - width) / 2;
        y = (screenHeight - height) / 2;
    }
    const win::HMENU menu = win::LoadMenu(AppInstance(), "MenuChannel");
    const win::HWND window = win::CreateWindow(WndClassName(), title != nullptr ? title : "",
                                               kWindowStyle, x, y, width, height, FrameWindow(),
                                               menu, AppInstance(), nullptr);
    if (window == nullptr) {
        // The set and the registration were taken before the window existed, so both have to be
        // given back when it cannot be made.
        ReleaseChannelSet(editor);
        UnregisterWindow(object);
        return kResultWindowNotCreated;
    }
    object->window = window;
    if (ProgramFont() != nullptr)
        win::SelectObject(object->dc, ProgramFont());
    object->SelectPenColor(win::RGB(255, 255, 255));
    // The controls have to exist before OnSize, which moves them from out of sight to their
    // places.
    object->CreateControls();
    object->OnSize();
    if (neverShown) {
        // Fitting depends on the size of the graph, which OnSize has only now worked out, so it
        // could not be done when the set was first shown above.
        ZoomChannelToFit(editor);
        StoreChannelView(editor, *editor.set);
    }
    object->FillLists();
    object->UpdateUndoMenu();
    win::ShowWindow(window, win::SW_SHOW);
    win::UpdateWindow(window);
    return 0;
}

} // namespace

std::int16_t OpenChannelWindow(ChannelSet* set, const char* title,
                               const ChannelTypeDescriptor* rows, std::uint16_t rowCount,
                               View* owner) {
    if (set == nullptr)
        return kResultWindowNotCreated;
    return Open(set, title, rows, rowCount, nullptr, owner);
}

std::int16_t OpenChannelWindow(ChannelSet* set, const char* title,
                               const char* const* channelNames, View* owner) {
    if (set == nullptr)
        return kResultWindowNotCreated;
    // Without type rows the Type and Item boxes stay out of sight, and the editor keeps to this
    // one set.
    return Open(set, title, nullptr, 0, channelNames, owner);
}

void RedrawChannelWindows() {
    // Draws at once, where RedrawEditorsOf only marks the windows for their next paint.
    ForEachEditor([](ChannelWindow* editor) { editor->Draw(0); });
}
