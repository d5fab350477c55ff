// The Sculpt window's keys. Most run a command or press a tool as its button would; the
// table below holds those, and the keys whose action depends on the mode or on more than
// Ctrl are handled before it.

#include "app/Help.h"
#include "app/MdiManagement.h"
#include "app/View.h"
#include "app/ViewKeys.h"
#include "base/ViewState.h"
#include "choreography/ui/Snapshots.h"
#include "geometry/ControlPoint.h"
#include "geometry/Segment.h"
#include "sculpt/EditState.h"
#include "sculpt/ModelCommands.h"
#include "sculpt/PasteBuffer.h"
#include "sculpt/PointEditing.h"
#include "sculpt/PointSelection.h"
#include "sculpt/SculptPrefs.h"
#include "sculpt/Undo.h"
#include "sculpt/ui/SculptControls.h"
#include "sculpt/ui/SculptWindow.h"

#include "platform/Keyboard.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr std::uint16_t kQuadViewCommand = 1963;
constexpr std::uint16_t kTwinViewCommand = 1964;
constexpr std::uint16_t kDeselectAllCommand = 1134;

} // namespace

using KA = SculptWindow::KeyAction;

// clang-format off
const SculptWindow::KeyRow SculptWindow::kKeys[] = {
    // key                plain                              with Ctrl
    {win::VK_TAB,         KA::kRun, 1130,                    KA::kNothing, 0},
    {'1',                 KA::kToggle, 10273,                KA::kNothing, 0},
    {'2',                 KA::kToggle, 10274,                KA::kNothing, 0},
    {'3',                 KA::kToggle, 10275,                KA::kNothing, 0},
    {'4',                 KA::kToggle, 10288,                KA::kNothing, 0},
    {'5',                 KA::kToggle, 10289,                KA::kNothing, 0},
    {'6',                 KA::kToggle, 10290,                KA::kNothing, 0},
    {'7',                 KA::kToggle, 10295,                KA::kNothing, 0},
    {'8',                 KA::kToggle, 10296,                KA::kNothing, 0},
    {'9',                 KA::kToggle, 10297,                KA::kNothing, 0},
    {'A',                 KA::kPress, 10252,                 KA::kRun, 1136},
    {'C',                 KA::kPressRelease, 10263,          KA::kRun, 1114},
    {'D',                 KA::kRun, 1118,                    KA::kRun, 1156},
    {'E',                 KA::kPress, 10260,                 KA::kPress, 10260},
    {'F',                 KA::kPress, 10269,                 KA::kPress, 10269},
    {'G',                 KA::kPress, 10256,                 KA::kRun, 1968},
    {'H',                 KA::kToggle, 10257,                KA::kRun, 1965},
    {'I',                 KA::kNothing, 0,                   KA::kRun, 1976},
    {'K',                 KA::kPress, 10254,                 KA::kPress, 10254},
    {'L',                 KA::kPressRelease, 10262,          KA::kPressRelease, 10262},
    {'M',                 KA::kPress, 10212,                 KA::kRun, 1158},
    {'O',                 KA::kPress, 10255,                 KA::kNothing, 0},
    {'P',                 KA::kPress, 10258,                 KA::kRun, 1100},
    {'Q',                 KA::kPress, 10245,                 KA::kPress, 10245},
    {'R',                 KA::kPress, 10268,                 KA::kPress, 10268},
    {'S',                 KA::kPress, 10267,                 KA::kNothing, 0},
    {'T',                 KA::kPress, 10213,                 KA::kRun, 1978},
    {'U',                 KA::kRun, 1110,                    KA::kRun, 1110},
    {'V',                 KA::kPress, 10264,                 KA::kRun, 1116},
    {'W',                 KA::kPress, 10265,                 KA::kPress, 10265},
    {'X',                 KA::kPressRelease, 10253,          KA::kRun, 1112},
    {'Y',                 KA::kRun, 10266,                   KA::kRun, 10266},
    {'Z',                 KA::kPress, 10211,                 KA::kRun, 1110},
    {win::VK_OEM_1,       KA::kRun, 1126,                    KA::kNothing, 0},  // ;
    {win::VK_OEM_COMMA,   KA::kRun, 1128,                    KA::kNothing, 0},
    {win::VK_OEM_PERIOD,  KA::kRun, 1132,                    KA::kNothing, 0},
    {win::VK_OEM_4,       KA::kPressRelease, 10270,          KA::kNothing, 0},  // [
    {win::VK_OEM_6,       KA::kPressRelease, 10272,          KA::kNothing, 0},  // ]
    {win::VK_OEM_7,       KA::kRun, 1125,                    KA::kNothing, 0},  // '
    {win::VK_BACK,        KA::kRun, 1118,                    KA::kNothing, 0},
    {win::VK_DELETE,      KA::kRun, 1118,                    KA::kNothing, 0},
};
// clang-format on

std::span<const SculptWindow::KeyRow> SculptWindow::KeyTable() {
    return kKeys;
}

void SculptWindow::OnKeyDown(std::uint16_t virtualKey) {
    if (SpecialKey(virtualKey))
        return;
    const auto row = std::find_if(std::begin(kKeys), std::end(kKeys),
                                  [virtualKey](const KeyRow& r) { return r.key == virtualKey; });
    if (row == std::end(kKeys))
        return;
    if (CtrlHeld())
        RunKey(row->ctrl, row->ctrlId);
    else
        RunKey(row->plain, row->plainId);
}

// The keys the table cannot hold: those of the mode, the views, the drawing, and the digits
// with Shift or Ctrl. True when the key was one of them.
bool SculptWindow::SpecialKey(std::uint16_t virtualKey) {
    if (const int view = KeypadView(virtualKey); view >= 0) {
        SetView(static_cast<std::uint16_t>(view));
        return true;
    }
    switch (virtualKey) {
    case win::VK_RETURN:
        ReturnKey();
        return true;
    case win::VK_ESCAPE:
        if (ToolMode == kToolModeHelp)
            LeaveHelpMode();
        else
            EnterEditMode();
        return true;
    case win::VK_SPACE:
        RedrawForSpaceKey();
        return true;
    case win::VK_LEFT:
    case win::VK_RIGHT:
    case win::VK_UP:
    case win::VK_DOWN:
        ArrowKey(virtualKey);
        return true;
    case win::VK_OEM_3: {
        RecordUndo(kUndoStructure);
        EditContext context = Context();
        AttachCurrentPoint(context);
        return true;
    }
    case win::VK_OEM_5:
        SculptFlags ^= kSnapToGrid;
        return true;
    case win::VK_ADD:
    case win::VK_OEM_PLUS:
        DecalStepKey(+1);
        return true;
    case win::VK_SUBTRACT:
    case win::VK_OEM_MINUS:
        DecalStepKey(-1);
        return true;
    default:
        break;
    }
    if (virtualKey < '1' || virtualKey > '9')
        return false;
    if (CtrlHeld() && ShiftHeld() && (virtualKey == '2' || virtualKey == '4')) {
        SendCommand(virtualKey == '2' ? kTwinViewCommand : kQuadViewCommand);
        return true;
    }
    if (!CtrlHeld() && ShiftHeld() && virtualKey == '3') {
        ToggleGrid();
        return true;
    }
    if (!CtrlHeld())
        return false;
    RecallSnapshot(virtualKey - '1');
    return true;
}

void SculptWindow::ReturnKey() {
    EditContext context = Context();
    switch (ToolMode) {
    case kModePreview:
        EndRubberBand();
        EnterEditMode();
        return;
    case kModePaste:
        SetModified(true);
        HideCurrentSpan();
        DeselectAll(context);
        RecordUndo(kUndoStructure);
        PasteFromBuffer(context, false, mouseX, mouseY);
        EnterEditMode();
        RefreshSiblingViews(0);
        return;
    case kModeGlueDecal:
    case kModeSizeDecal:
        GlueReturnKey();
        return;
    case kModeExtrude:
        ExtrudeOnce();
        EnterEditMode();
        return;
    default:
        break;
    }
    if ((MouseKeyState & kMouseLeft) != 0) {
        RecordUndo(kUndoStructure);
        AttachCurrentPoint(context);
        return;
    }
    SendCommand(kDeselectAllCommand);
}

void SculptWindow::ArrowKey(std::uint16_t virtualKey) {
    if (ToolMode == kModeGlueDecal || ToolMode == kModeSizeDecal) {
        GlueArrowKey(virtualKey);
        return;
    }
    int x = 0;
    int y = 0;
    switch (virtualKey) {
    case win::VK_RIGHT:
        x = 1;
        break;
    case win::VK_LEFT:
        x = -1;
        break;
    case win::VK_UP:
        y = 1;
        break;
    default:
        y = -1;
        break;
    }
    EditContext context = Context();
    ArrowMoveSelection(context, x, y);
}
