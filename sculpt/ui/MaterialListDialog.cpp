/*
 * Edits the colour groups of a segment through a list, two radio buttons, a name field and
 * swatches. The list, the controls and the swatches are all drawn from the segment's linked list
 * of groups, and MaterialDialog remembers which group and line are chosen. Handlers that change a
 * group's kind, its file or the list itself refill the list, which ends in LineChosen and so
 * brings the chosen group, the controls and the edit state back into step. Edits go straight into
 * the groups and mark the segment changed, so closing the dialog has nothing to apply or undo.
 */
#include "sculpt/ui/MaterialListDialog.h"

#include "app/ColorChooser.h"
#include "app/Controls.h"
#include "app/DialogLibrary.h"
#include "app/FileDialogs.h"
#include "app/Help.h"
#include "app/MdiManagement.h"
#include "app/ModalWindows.h"
#include "app/Window.h"
#include "base/RecordList.h"
#include "base/StringTable.h"
#include "geometry/Segment.h"
#include "sculpt/ColorList.h"
#include "sculpt/EditState.h"
#include "sculpt/ui/ModelDialog.h"
#include "sculpt/ui/ModelWindow.h"
#include "sculpt/ui/Swatches.h"

#include "platform/Controls.h"
#include "platform/Dialog.h"
#include "platform/Message.h"
#include "platform/Window.h"

#include <algorithm>
#include <cmath>
#include <iterator>

// The group pointer refers to a record owned by the segment's list, so it must be replaced or
// cleared whenever that record is deleted.
MaterialListState MaterialDialog;

namespace {

constexpr std::uint16_t kList = 13260;
constexpr std::uint16_t kAdd = 13262;
constexpr std::uint16_t kRemove = 13263;
constexpr std::uint16_t kMaterialRadio = 13265;
constexpr std::uint16_t kColorRadio = 13266;
constexpr std::uint16_t kMaterialLabel = 13270;
constexpr std::uint16_t kMaterialName = 13271;
constexpr std::uint16_t kEditMaterial = 13272;
constexpr std::uint16_t kBrowse = 13273;
constexpr std::uint16_t kColorLabel = 13275;
constexpr std::uint16_t kColorName = 13276;
constexpr std::uint16_t kPatchColorLabel = 13277;
constexpr std::uint16_t kSet = 13279;
constexpr std::uint16_t kHelpButton = 1038;

constexpr std::uint16_t kHelpFile = 5;
constexpr std::uint16_t kHelpContext = 12014;
constexpr std::uint16_t kColorWord = 354;
constexpr std::uint16_t kMaterialWord = 355;
constexpr std::uint16_t kOpenMaterial = 180;
constexpr std::uint16_t kMaterialFilter = 368;
constexpr int kListTabStop = 90;
// One step of a byte colour, 1/255, so that byte 255 becomes 1.0 and byte 51 becomes 0.2.
constexpr float kFromByte = 0.003921569f;
constexpr char kUntitled[] = "Untitled";
constexpr char kDefaultMaterial[] = "default.mat";
// Change bits of the segment: its colours to save, its patches to find again.
constexpr std::uint32_t kColoursChanged = kDirtyColors;
constexpr std::uint32_t kPatchesStale = kDirtyPatches;

Segment& SegmentOf(ModelWindow& window) {
    return *window.segment;
}

// Adds bits and clears none, so changes that are already pending stay pending.
void MarkChanged(ModelWindow& window, std::uint32_t bits = kColoursChanged) {
    window.segment->dirty |= bits;
}

void RedrawSwatches(win::HWND dialog) {
    DrawGroupColorSwatch(dialog, MaterialDialog.group);
    DrawMaterialSwatch(dialog, MaterialDialog.group);
}

// Enables the controls that suit the kind of the chosen group. With no group the colour radio is
// checked, both sets of controls are disabled and the texts stay as they are.
void UpdateControls(win::HWND dialog) {
    const ColorGroup* group = MaterialDialog.group;
    const bool material = group != nullptr && group->IsMaterialGroup();
    win::CheckDlgButton(dialog, kMaterialRadio, material ? 1 : 0);
    win::CheckDlgButton(dialog, kColorRadio, material ? 0 : 1);
    for (const std::uint16_t id : {kMaterialLabel, kMaterialName, kEditMaterial})
        EnableControl(dialog, id, material);
    for (const std::uint16_t id :
         {kColorLabel, kColorName, kPatchColorLabel, kGroupColorSwatch, kSet})
        EnableControl(dialog, id, group != nullptr && !material);
    if (group == nullptr)
        return;
    // Setting the name field makes it report a change, which comes back through Command to
    // NameTyped. The chosen group must therefore be set before this runs, or the text would be
    // given to the group chosen before.
    if (material)
        SetWindowTextString(win::GetDlgItem(dialog, kMaterialName), group->materialFile);
    else
        SetWindowTextString(win::GetDlgItem(dialog, kColorName), group->name);
}

// Makes the selected line the current group, in the dialog's state and in the window's edit state
// alike. When no line is selected the first record is taken. The group is stored before the
// controls and swatches are updated, because both read it from MaterialDialog.
void LineChosen(win::HWND dialog, ModelWindow& window) {
    const std::int16_t line = ListGetSelection(dialog, kList);
    MaterialDialog.index = static_cast<std::uint16_t>(line > 0 ? line : 0);
    MaterialDialog.group = RecordAt(SegmentOf(window).colorGroups, line >= 0 ? line : 0);
    window.editState->currentColorGroup = MaterialDialog.group;
    UpdateControls(dialog);
    RedrawSwatches(dialog);
}

// One line a group: its name or its material file, and what kind it is.
void FillList(win::HWND dialog, ModelWindow& window) {
    // The list is rebuilt from scratch in the order of the linked list, so a line number is also
    // the position of its group. LineChosen relies on that when it looks the group up by line.
    ListReset(dialog, kList);
    int count = 0;
    for (const ColorGroup* g = SegmentOf(window).colorGroups; g != nullptr; g = g->next, ++count) {
        String line = g->IsMaterialGroup() ? g->materialFile.FileNamePart() : g->name;
        line.Append("\t");
        line.Append(ResString(g->IsMaterialGroup() ? kMaterialWord : kColorWord));
        ListAddString(dialog, kList, line);
    }
    // A list shorter than when the line was chosen selects its last line.
    if (MaterialDialog.index >= count)
        MaterialDialog.index = static_cast<std::uint16_t>(count > 0 ? count - 1 : 0);
    // With groups present the kept line is selected, and with none the selection is cleared by -1.
    // For example, index 4 with two groups left has become 1 by now.
    ListSetSelection(dialog, kList, count > 0 ? MaterialDialog.index : -1);
    LineChosen(dialog, window);
}

// Selects a group by its place in the list, refilling the list on the way. A group that is not
// found gives a negative index, which is raised to 0, so the first line is chosen.
void ShowGroup(win::HWND dialog, ModelWindow& window, const ColorGroup* group) {
    MaterialDialog.index = static_cast<std::uint16_t>(
        std::max(0, RecordIndex<ColorGroup>(SegmentOf(window).colorGroups, group)));
    FillList(dialog, window);
}

void AddGroup(win::HWND dialog, ModelWindow& window) {
    auto* group = new ColorGroup;
    if (group == nullptr)
        return;
    std::copy(std::begin(kNewGroupColour), std::end(kNewGroupColour), group->color);
    group->name = String(kUntitled);
    // Walks the links rather than the records, so an empty list needs no case of its own: the link
    // filled is then the segment's head pointer. The new group goes last and the segment's list
    // owns it from there on.
    ColorGroup** link = &SegmentOf(window).colorGroups;
    while (*link != nullptr)
        link = &(*link)->next;
    *link = group;
    ShowGroup(dialog, window, group);
    MarkChanged(window);
}

void RemoveGroup(win::HWND dialog, ModelWindow& window) {
    ColorGroup* group = MaterialDialog.group;
    Segment& segment = SegmentOf(window);
    // Only a group that was really unlinked from this segment's list goes on to be deleted.
    if (group == nullptr || !UnlinkRecord(&segment.colorGroups, group))
        return;
    // Both pointers to the group, here and in MaterialDialog, are cleared around the delete,
    // before ShowGroup redraws anything. Otherwise the controls and swatches could read a freed
    // record.
    if (window.editState->currentColorGroup == group)
        window.editState->currentColorGroup = nullptr;
    delete group;
    MaterialDialog.group = nullptr;
    window.SetModified(true);
    ShowGroup(dialog, window, segment.colorGroups);
    MarkChanged(window);
}

// Turns a colour group into a material group. The kind is carried by the colour itself: a first
// component of -1 marks a material, so the old colour is lost. The name is kept, and a file chosen
// earlier is used again; default.mat is taken only when there is none. Command has already checked
// that a group is chosen.
void MaterialChosen(win::HWND dialog, ModelWindow& window) {
    ColorGroup& group = *MaterialDialog.group;
    if (!group.IsMaterialGroup()) {
        group.color[0] = -1.0f;
        if (group.materialFile.Length() == 0)
            group.materialFile = String(kDefaultMaterial);
        FillList(dialog, window);
    }
    MarkChanged(window);
}

// The way back from a material group. The -1 has to be replaced by a real colour, so the group
// starts with kNewGroupColour, but its old name returns if it had one. A group that is already a
// colour keeps its colour.
void ColourChosen(win::HWND dialog, ModelWindow& window) {
    ColorGroup& group = *MaterialDialog.group;
    if (group.IsMaterialGroup()) {
        std::copy(std::begin(kNewGroupColour), std::end(kNewGroupColour), group.color);
        if (group.name.Length() == 0)
            group.name = String(kUntitled);
        FillList(dialog, window);
    }
    MarkChanged(window);
}

void BrowseMaterial(win::HWND dialog, ModelWindow& window) {
    // Disabled while the file prompt is up, so that no click here can change or remove the group
    // that the prompt is for.
    win::EnableWindow(dialog, win::FALSE);
    String name;
    if (PromptOpenFileName(dialog, kOpenMaterial, kMaterialFilter, &name, "mat", "MAT") != 0) {
        ColorGroup& group = *MaterialDialog.group;
        // Picking a file also makes the group a material group, whatever it was before.
        group.color[0] = -1.0f;
        group.materialFile = name;
        FillList(dialog, window);
    }
    win::EnableWindow(dialog, win::TRUE);
    win::SetFocus(dialog);
    MarkChanged(window);
}

void NameTyped(win::HWND dialog, ModelWindow& window) {
    ColorGroup& group = *MaterialDialog.group;
    String typed;
    GetEditBoxString(dialog, kColorName, &typed);
    // Filling the field from UpdateControls arrives here as well. The text then equals the group's
    // name, and returning early keeps a mere change of selection from marking the segment as
    // changed.
    if (typed.CStr() == nullptr || (group.name.CStr() != nullptr && typed.Equals(group.name)))
        return;
    group.name = typed;
    MarkChanged(window);
}

void SetColour(win::HWND dialog, ModelWindow& window) {
    ColorGroup& group = *MaterialDialog.group;
    win::EnableWindow(dialog, win::FALSE);
    // Truncates and clamps, so components outside 0 to 1 still give a valid byte. The starting
    // colour 1.0, 0.2, 0.3 becomes 255, 51, 76, since 76.5 loses its fraction.
    const auto byte = [](float c) {
        return static_cast<win::BYTE>(std::clamp(std::trunc(c * 255.0f), 0.0f, 255.0f));
    };
    win::COLORREF colour = win::RGB(byte(group.color[0]), byte(group.color[1]), byte(group.color[2]));
    // The group is written only when the chooser reports a choice, so cancelling leaves its exact
    // float values and not ones rounded to bytes.
    if (ChooseColorDialog(&colour) != 0) {
        group.color[0] = static_cast<float>(win::GetRValue(colour)) * kFromByte;
        group.color[1] = static_cast<float>(win::GetGValue(colour)) * kFromByte;
        group.color[2] = static_cast<float>(win::GetBValue(colour)) * kFromByte;
    }
    win::EnableWindow(dialog, win::TRUE);
    win::SetFocus(dialog);
    DrawGroupColorSwatch(dialog, MaterialDialog.group);
    // A new colour also makes the patches stale, unlike a new name.
    MarkChanged(window, kColoursChanged | kPatchesStale);
}

// Sorts commands by what they need. List and name notifications come first, because they are not
// clicks and would fail the click test. Then come the buttons that work without a group, and after
// the null check those that change the chosen group. The handlers below that check use the group
// without testing it, so a new one of that sort belongs there too.
bool Command(win::HWND dialog, ModelWindow& window, const WinMessage& message) {
    const auto id = static_cast<std::uint16_t>(win::LOWORD(static_cast<std::uintptr_t>(message.wParam)));
    if (id == kList) {
        if (message.IsSelChange())
            LineChosen(dialog, window);
        return true;
    }
    if (id == kColorName) {
        // Each change of the text names the group, so that nothing typed is lost.
        if (MaterialDialog.group != nullptr && (message.IsEditChange() || message.IsKillFocus()))
            NameTyped(dialog, window);
        return true;
    }
    if (!message.IsClicked())
        return false;
    switch (id) {
    case kAdd:
        AddGroup(dialog, window);
        return true;
    case win::IDOK:
    case win::IDCANCEL:
        win::EndDialog(dialog, 1);
        return true;
    case kHelpButton:
        win::EnableWindow(dialog, win::FALSE);
        if (!ShowHelpTopic(kHelpFile, kHelpContext))
            ShowHelpFailure();
        win::EnableWindow(dialog, win::TRUE);
        return true;
    case kEditMaterial:
    case kMaterialSwatch:
    case kGroupColorSwatch:
        return true;
    default:
        break;
    }
    if (MaterialDialog.group == nullptr)
        return false;
    switch (id) {
    case kRemove:
        RemoveGroup(dialog, window);
        return true;
    case kMaterialRadio:
        MaterialChosen(dialog, window);
        return true;
    case kColorRadio:
        ColourChosen(dialog, window);
        return true;
    case kBrowse:
        BrowseMaterial(dialog, window);
        return true;
    case kSet:
        SetColour(dialog, window);
        return true;
    default:
        return false;
    }
}

} // namespace

win::LONG_PTR MaterialListDialog(ModelWindow& window, WinMessage* message) {
    const win::HWND dialog = message->window;
    switch (message->message) {
    case win::WM_INITDIALOG: {
        DisableAllWindows();
        CenterDialog(dialog);
        // The pointer kept from the last opening may belong to another segment, so it is reset to
        // this segment's list before anything uses it. The line is kept: FillList goes back to it,
        // or to the last line when the list is now shorter.
        MaterialDialog.group = SegmentOf(window).colorGroups;
        const int stops[] = {kListTabStop};
        ListSetTabStops(dialog, kList, 1, stops);
        FillList(dialog, window);
        return 1;
    }
    case win::WM_DRAWITEM:
        return DrawMaterialListItem(dialog,
                                    reinterpret_cast<const win::DRAWITEMSTRUCT*>(message->lParam),
                                    MaterialDialog.group)
                   ? 1
                   : 0;
    case win::WM_COMMAND:
        return Command(dialog, window, *message) ? 1 : 0;
    case win::WM_CLOSE:
        win::EndDialog(dialog, 1);
        return 1;
    case win::WM_DESTROY:
        // Undoes the DisableAllWindows of WM_INITDIALOG, whichever way the dialog was closed.
        EnableAllWindows();
        return 0;
    default:
        return 0;
    }
}

win::LONG_PTR MaterialListDialogProc(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                                  win::LPARAM lParam) {
    return ForwardToModelWindow(MaterialListDialog, dialog, message, wParam, lParam);
}
