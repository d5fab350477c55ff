// The Sculpt window's decal and colour tools: Glue Decal and Size Decal with their mouse
// modes and keys, gluing at the overlay, the decal and material lists of the button bar, and
// the Color tool.

#include "app/ButtonBar.h"
#include "app/Controls.h"
#include "app/DialogLibrary.h"
#include "app/MdiManagement.h"
#include "app/MessageBoxes.h"
#include "app/Panels.h"
#include "app/Polls.h"
#include "app/ProgramHandles.h"
#include "choreography/ui/RenderDriver.h"
#include "geometry/PatchFinder.h"
#include "geometry/Segment.h"
#include "render/RenderSettings.h"
#include "sculpt/ColorList.h"
#include "sculpt/Decal.h"
#include "sculpt/DecalProjection.h"
#include "sculpt/DecalSizing.h"
#include "sculpt/DisplaySplines.h"
#include "sculpt/EditState.h"
#include "sculpt/ui/DecalListDialog.h"
#include "sculpt/ui/DecalOverlay.h"
#include "sculpt/ui/SculptControls.h"
#include "sculpt/ui/SculptWindow.h"

#include "platform/Keyboard.h"
#include "platform/Window.h"

namespace {

constexpr std::uint16_t kMsgNoDecalSelected = 84;
constexpr std::uint16_t kMsgTroubleCreatingMask = 85;
constexpr std::uint16_t kMsgNoMaterialSelected = 96;
constexpr std::uint16_t kMsgLowMemory = 3;
// The quick-render word of the preview that fills the pick buffer: z-buffer, decals shown.
constexpr std::uint16_t kPickPreviewOptions = 0x40c;

// A size drag that ends in glue mode keeps the mode past its release.
bool GlueContinues = false;

const Decal* CurrentDecal(const SculptWindow& window) {
    return window.editState->currentDecal;
}

// Shows the tool as pressed on the panels that exist and have its button. It does not set the
// mode; callers do that themselves.
void PressOnly(std::uint16_t tool) {
    UncheckToolButtons(tool);
    for (const win::HWND panel : {ToolsPanelWindow(), ButtonBarWindow(), InfoPanelWindow()}) {
        if (panel != nullptr && GetControl(panel, tool) != nullptr)
            CheckButton(panel, tool);
    }
}

} // namespace

// ---- gluing -------------------------------------------------------------------------

bool ModelWindow::GlueDecalAtMouse() {
    Decal* decal = editState->currentDecal;
    // With nothing to glue the result is still true, because callers take false to mean low memory
    // and show that message.
    if (!IsOverlayWindow(*this) || decal == nullptr || !DecalMaskExists())
        return true;
    if ((editState->editFlags & FLATTEN_MODE) != 0)
        FlattenDisplay();
    UpdateSplines(segment->displaySplines);
    BuildPatches(segment);
    // Ends at the null link after the last map, or at decal->maps itself when the list is empty,
    // so gluing again adds to the earlier maps.
    DecalPatchMap** link = &decal->maps;
    while (*link != nullptr)
        link = &(*link)->next;
    // The left edge for a centre, with whole-number halving: mouse 200, offset 0 and width 101
    // give 200 - 50 = 150.
    const float x = static_cast<float>(mouseX + glueOffsetX - decal->width / 2);
    const float y = static_cast<float>(mouseY + glueOffsetY - decal->height / 2);
    const bool glued = ProjectDecal(*this, pickBuffer, link, x, y, segment->patches, DecalMask,
                                    segment->patchCount, 1.0f / decal->scale);
    // The record is reset without erasing the screen, and both this and the dirty mark happen even
    // when the projection failed.
    editState->decalOverlay = DecalOverlayPlace{};
    segment->dirty |= kDirtyDecals;
    SetCursorByName("WakeUp");
    return glued;
}

// The tool mode and render options are lent to the preview and put back whether or not it was
// drawn; otherwise the window would be left in preview mode. A picture that is still valid is not
// drawn again.
bool SculptWindow::FillPickBuffer() {
    if (IsPickBufferValid())
        return true;
    const std::int16_t mode = ToolMode;
    const std::uint16_t options = QuickRenderOptions;
    ToolMode = kModePreview;
    QuickRenderOptions = kPickPreviewOptions;
    const bool drawn = PreviewInWindow(this);
    ToolMode = mode;
    QuickRenderOptions = options;
    return drawn;
}

// What gluing needs: the mask at the decal's size and the pick ids of the picture. False,
// back in the edit mode when the mask cannot be made, when either cannot be had.
bool SculptWindow::PrepareGluing() {
    if (!BuildDecalMask(*this, *editState)) {
        MessageBoxById(kProductCaption, kMsgTroubleCreatingMask, kBoxInformation);
        EnterEditMode();
        return false;
    }
    // A failed preview leaves the mode as it was, so the tool stays active, unlike after a failed
    // mask.
    return FillPickBuffer();
}

void SculptWindow::GlueHere() {
    // The window is tested first, so a click elsewhere builds no mask and starts no preview.
    if (!IsOverlayWindow(*this) || !PrepareGluing())
        return;
    if (!GlueDecalAtMouse())
        MessageBoxById(kProductCaption, kMsgLowMemory, kBoxInformation);
}

// ---- the tools ----------------------------------------------------------------------

// Without a decal the user may go and choose one.
void SculptWindow::AskForDecalList() {
    if (MessageBoxById(kProductCaption, kMsgNoDecalSelected, kBoxYesNo) == kAnswerYes) {
        RunDialog(FrameWindow(), DecalListDialogProc, "DlgDecalList");
        // The dialog can add and remove decals, so the button bar's list is filled again. Edit
        // mode follows either answer, and the tool has to be chosen anew afterwards.
        FillDecalList();
    }
    EnterEditMode();
}

// The decal's bitmaps when they are not current (the mask goes whenever they change), and
// the overlay in this window.
bool SculptWindow::PrepareOverlay() {
    // CreateDecal shows its own message on failure, so none is added here. It does not make the
    // mask; BuildDecalMask must still run before gluing.
    if (!DecalMaskExists() && !CreateDecal(*this, *segment, editState->currentDecal)) {
        EnterEditMode();
        return false;
    }
    // Needed even when the bitmaps are kept, as they may last have served another window.
    SetOverlayWindow(*this);
    return true;
}

void SculptWindow::GlueDecalTool() {
    // Choosing the tool again in glue mode does nothing, which is why DecalListChanged leaves that
    // mode before running the command.
    if (ToolMode == kModeGlueDecal)
        return;
    if (CurrentDecal(*this) == nullptr) {
        AskForDecalList();
        return;
    }
    if (!PrepareOverlay())
        return;
    // Offsets left by earlier arrow keys are dropped, so the overlay starts centred on the mouse.
    glueOffsetX = 0;
    glueOffsetY = 0;
    if (!BuildDecalMask(*this, *editState)) {
        MessageBoxById(kProductCaption, kMsgTroubleCreatingMask, kBoxInformation);
        EnterEditMode();
        return;
    }
    // The mode changes only after this has succeeded, so a preview that was not drawn leaves the
    // former mode in place.
    if (!FillPickBuffer())
        return;
    SetCursorByName("Glue");
    ToolMode = kModeGlueDecal;
    StartGlueOverlay(*this);
}

void SculptWindow::SizeDecalTool(bool right) {
    Decal* decal = editState->currentDecal;
    if (decal == nullptr) {
        AskForDecalList();
        return;
    }
    // The right button returns the decal to scale 1 both ways and goes on to gluing. The mask was
    // made for the old size, so it is freed before the glue tool runs.
    if (right) {
        SetDecalScale(*decal, 1.0f);
        decal->scaleY = 1.0f;
        FreeDecalMask();
        PressTool(kGlueDecalTool);
        return;
    }
    UncheckToolButtons(kSizeDecalTool);
    // No mask is built here because the size is about to change; the glue tool builds it when
    // sizing is over.
    if (!PrepareOverlay() || !FillPickBuffer())
        return;
    SetCursorByName("ScaleDecal");
    ToolMode = kModeSizeDecal;
    ShowSizeOverlay(*this);
}

// Unlike GlueDecalTool, this keeps the offsets and builds no mask; PrepareGluing makes the mask
// when the decal is glued.
void SculptWindow::SwitchToGlueMode() {
    SetCursorByName("Glue");
    ToolMode = kModeGlueDecal;
    PressOnly(kGlueDecalTool);
}

void SculptWindow::DecalListChanged() {
    // With the focus on the frame, further keys no longer go to the list.
    win::SetFocus(FrameWindow());
    SelectDecalByIndex(*segment, *editState, ComboGetSelection(ButtonBarWindow(), kDecalList));
    // The active tool is run again to prepare the overlay for the newly chosen decal. Edit mode
    // comes first because GlueDecalTool returns at once while glue mode is still set.
    if (ToolMode == kModeSizeDecal) {
        ToolMode = kModeEdit;
        RunCommand(kSizeDecalTool, 0);
    } else if (ToolMode == kModeGlueDecal) {
        ToolMode = kModeEdit;
        RunCommand(kGlueDecalTool, 0);
    }
}

void SculptWindow::MaterialListChanged() {
    win::SetFocus(FrameWindow());
    SelectColorGroupByIndex(*segment, *editState,
                            ComboGetSelection(ButtonBarWindow(), kMaterialList));
}

void SculptWindow::ColorTool(bool right) {
    EditContext context = Context();
    // Removing colour needs no current material, so this branch comes before that test. In both
    // branches the document counts as modified even when memory ran out.
    if (right) {
        const bool done = RemoveColorFromSelection(context);
        SetModified(true);
        if (!done)
            MessageBoxById(kProductCaption, kMsgLowMemory, kBoxInformation);
        return;
    }
    if (editState->currentColorGroup == nullptr) {
        MessageBoxById(kProductCaption, kMsgNoMaterialSelected, kBoxInformation);
        return;
    }
    const bool done = ApplyColorToSelection(context);
    SetModified(true);
    if (!done)
        MessageBoxById(kProductCaption, kMsgLowMemory, kBoxInformation);
}

// ---- the mouse modes --------------------------------------------------------------------

void SculptWindow::GlueButtonDown() {
    GlueHere();
}

void SculptWindow::GlueMouseMove() {
    // A move over another window only takes the overlay away.
    if (!IsOverlayWindow(*this)) {
        EraseDecalOverlay(*this);
        return;
    }
    ShowGluePlacement(*this);
    // While the dragging flag is set the status display follows the mouse, but the overlay is not
    // redrawn.
    if ((MouseKeyState & kMouseDragging) != 0)
        return;
    const DecalRect r =
        CentredDecalRect(*editState->currentDecal, mouseX + glueOffsetX, mouseY + glueOffsetY);
    DrawDecalOverlay(*this, r.x, r.y, r.width, r.height);
}

void SculptWindow::SizeOverlayMove() {
    if (IsOverlayWindow(*this))
        ShowSizeOverlay(*this);
    else
        EraseDecalOverlay(*this);
}

void SculptWindow::SizeButtonDown() {
    StartDecalSizeDrag(*this);
}

void SculptWindow::SizeDragMove() {
    // A move over another window is ignored and the overlay left standing, whereas SizeOverlayMove
    // erases it.
    if (IsOverlayWindow(*this))
        DragDecalSize(*this);
}

void SculptWindow::SizeButtonUp() {
    EndDecalSizeDrag(*this);
    // With the right button or Shift the window stays in size mode; otherwise the release leads
    // straight to gluing.
    if ((MouseKeyState & (kMouseRight | kMouseShift)) != 0)
        return;
    PressOnly(kGlueDecalTool);
    GlueDecalTool();
    // GlueMouseMove draws no overlay while this flag is set, so it must be cleared for the decal
    // to follow the mouse.
    MouseKeyState &= static_cast<std::uint16_t>(~kMouseDragging);
    GlueContinues = true;
}

// Reading the flag clears it, so one size drag holds glue mode for one release only.
bool SculptWindow::TakeGlueContinues() {
    const bool continues = GlueContinues;
    GlueContinues = false;
    return continues;
}

// ---- the keys -----------------------------------------------------------------------

void SculptWindow::DecalStepKey(int delta) {
    // Switching first lets the step below work from size mode too. The step frees the mask, so the
    // next gluing builds it at the new size.
    if (ToolMode == kModeSizeDecal)
        SwitchToGlueMode();
    if (ToolMode == kModeGlueDecal && CurrentDecal(*this) != nullptr)
        ResizeDecalByStep(*this, delta);
}

void SculptWindow::GlueReturnKey() {
    if (!PrepareGluing())
        return;
    // Away from the overlay's window this glues nothing and gives true, so no message appears.
    // Edit mode follows success and failure alike.
    if (!GlueDecalAtMouse())
        MessageBoxById(kProductCaption, kMsgLowMemory, kBoxInformation);
    EnterEditMode();
}

void SculptWindow::GlueArrowKey(std::uint16_t virtualKey) {
    if (ToolMode == kModeSizeDecal)
        SwitchToGlueMode();
    // Each key press moves the decal one pixel. Window y grows downwards, so Up subtracts, and any
    // key not listed counts as Down.
    switch (virtualKey) {
    case win::VK_RIGHT:
        ++glueOffsetX;
        break;
    case win::VK_LEFT:
        --glueOffsetX;
        break;
    case win::VK_UP:
        --glueOffsetY;
        break;
    default:
        ++glueOffsetY;
        break;
    }
    const Decal* decal = CurrentDecal(*this);
    if (decal == nullptr)
        return;
    // This is the same centre GlueDecalAtMouse uses, so the decal is glued where it is shown: with
    // the mouse at 200, three presses of Right centre it at 203.
    const DecalRect r = CentredDecalRect(*decal, mouseX + glueOffsetX, mouseY + glueOffsetY);
    DrawDecalOverlay(*this, r.x, r.y, r.width, r.height);
    ShowGluePlacement(*this);
}
