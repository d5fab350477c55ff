// The direction windows' Attributes panel: its controls, which page of them shows, and what
// its lists, boxes, scroll bars and buttons do. The values come from the attribute pages and
// the item the panel keeps; this file only moves them into and out of the controls.

#include "choreography/ui/DirectionAttributes.h"

#include "action/ChannelTypeDescriptor.h"
#include "app/ColorChooser.h"
#include "app/Controls.h"
#include "app/MdiManagement.h"
#include "app/MessageBoxes.h"
#include "app/Notifications.h"
#include "app/Panels.h"
#include "base/String.h"
#include "base/ViewState.h"
#include "choreography/AttributeItems.h"
#include "choreography/AttributePages.h"
#include "choreography/Choreography.h"
#include "choreography/DirectionItemTypes.h"
#include "choreography/Light.h"
#include "choreography/ui/DirectionControls.h"
#include "choreography/ui/DirectionPointFields.h"
#include "choreography/ui/DirectionWindow.h"
#include "figure/ui/CharacterAttributes.h"
#include "figure/ui/CharacterPanels.h"
#include "figure/ui/CharacterWindow.h"

#include "platform/Controls.h"
#include "platform/Window.h"

#include <iterator>

namespace {

using K = ControlKind;

// Panel also uses this list to recognise its own controls, so another panel must not have a
// control with this number.
constexpr std::uint16_t kTypeList = 10820;
constexpr std::uint16_t kItemList = 10821;
constexpr std::uint16_t kDrawModeLabel = 10894;
constexpr std::uint16_t kNoFigureSelected = 245;
// The material window's swatches, which draw nothing while there is no material window.
constexpr std::uint16_t kMaterialColourSwatch = 10966;
constexpr std::uint16_t kMaterialSpecularSwatch = 10975;

// Styles: a drop-down list; a number right-aligned with a tab stop; a name with one; the
// system's radio buttons (automatic, the first of a group), check box, push button and
// owner-drawn button; a drawn radio button (the first of a group).
constexpr std::uint32_t kList = 0x200003;
constexpr std::uint32_t kNumber = 0x10002;
constexpr std::uint32_t kName = 0x10000;
constexpr std::uint32_t kLabel = 0x0;
constexpr std::uint32_t kHorizontalBar = 0x0;
constexpr std::uint32_t kAutoRadio = 0x9;
constexpr std::uint32_t kAutoRadioFirst = 0x20009;
constexpr std::uint32_t kCheckBox = 0x20003;
constexpr std::uint32_t kPushButton = 0x10000;
constexpr std::uint32_t kOwnerDrawn = 0xb;
constexpr std::uint32_t kDrawnRadio = 0x4;
constexpr std::uint32_t kDrawnRadioFirst = 0x20004;

// The pages start under the two lists, which fit the collapsed panel. The window's frame
// takes 6 pixels of each page's height and of the panel's width.
constexpr std::int16_t kPageTop = 44;

// The item lists, then the camera's 29 controls, the lights' 27, the figures' 30 and the
// targets' 3.
constexpr std::size_t kRowCount = 2 + 29 + 27 + 30 + 3;

// Filled once by MakeRows and then left alone, because DirectionAttributesPanelRows hands out a
// view of it and not a copy.
ControlRow rows[kRowCount];
// The number of rows filled so far. A value other than 0 also tells MakeRows that its work is
// done.
std::size_t rowsMade = 0;
ControlSpec specs[kRowCount];
// Every page is hidden and the panel no higher than its lists.
bool collapsed = false;

constexpr AttributePage kPages[] = {AttributePage::kCamera, AttributePage::kTarget,
                                    AttributePage::kLight, AttributePage::kFigure};

// A row beyond kRowCount is dropped without a word, so the counts in kRowCount have to grow along
// with any control added to MakeRows.
void Add(const ControlRow& row) {
    if (rowsMade < kRowCount)
        rows[rowsMade++] = row;
}

// Where a bar's label, box and scroll bar stand in a row of its page: a label over the box
// with the bar beside it, or the three in a line.
struct BarRowLayout {
    std::int16_t height;
    std::int16_t labelY, labelWidth;
    std::int16_t boxX, boxY, boxWidth;
    std::int16_t barX, barY, barWidth;
};
// The label takes the full width, with the box 14 below the row's top. The box is 20 high and so
// ends at 34, within the row's 36.
constexpr BarRowLayout kTwoLines{36, 0, 174, 4, 14, 50, 58, 16, 122};
// The three follow each other across the panel: the label from 4 to 78, the box from 78 to 122 and
// the bar from 124 to 180.
constexpr BarRowLayout kOneLine{24, 3, 74, 78, 0, 44, 124, 2, 56};

// Adds three controls for each bar of the page and moves down one row height after each: with
// kPageTop and kTwoLines the first row starts at 44 and the second at 80.
void AddBars(AttributePage page, std::int16_t top, const BarRowLayout& row) {
    const char* const* names = PageChannelNames(page);
    std::int16_t y = top;
    // Takes y by reference, so the same helper gives the places of the next row once y has moved
    // on.
    const auto at = [&y](std::int16_t offset) { return static_cast<std::int16_t>(y + offset); };
    for (const AttributeBar& bar : PageBars(page)) {
        // A label has no number of its own in the bar table. It takes the one just below its box,
        // so that number must stay free.
        const auto label = static_cast<std::uint16_t>(bar.box - 1);
        // The name is looked up by the bar's channel and not by its place in the loop, so the bars
        // may stand in another order than the channels.
        Add({label, K::kStatic, 0, 4, at(row.labelY), row.labelWidth, 14, names[bar.channel],
             kLabel});
        Add({bar.box, K::kEdit, 0, row.boxX, at(row.boxY), row.boxWidth, 20, "", kNumber});
        Add({bar.bar, K::kScrollBar, 0, row.barX, at(row.barY), row.barWidth, 16, "",
             kHorizontalBar});
        y = at(row.height);
    }
}

// Builds the table of all the controls on the first call and returns at once on later ones.
// Positions are relative to the panel, and the pages overlap because only one shows at a time.
void MakeRows() {
    if (rowsMade != 0)
        return;
    // For a drop-down list the height of 180 includes the opened list. Closed, the two lists stand
    // one above the other, at 0 and 20, over the pages.
    Add({kTypeList, K::kDropDown, 0, 2, 0, 178, 180, "", kList});
    Add({kItemList, K::kDropDown, 0, 2, 20, 178, 180, "", kList});

    AddBars(AttributePage::kCamera, kPageTop, kTwoLines);
    // The place is fixed by hand to follow the bars: of the camera's 29 controls 27 belong to
    // bars, which makes nine rows, and 44 + 9 * 36 = 368. Another bar would run into this button.
    Add({kBackgroundButton, K::kSystemButton, 0, 4, 372, 92, 24, "Background...", kPushButton});
    Add({kBackgroundSwatch, K::kSystemButton, 0, 100, 373, 80, 22, "", kOwnerDrawn});

    Add({kLightNameLabel, K::kStatic, 0, 4, 47, 40, 14, "Name:", kLabel});
    Add({kLightNameBox, K::kEdit, 0, 44, 44, 136, 20, "", kName});
    Add({kSunButton, K::kSystemButton, 0, 4, 68, 86, 18, "Sun", kAutoRadioFirst});
    Add({kBulbButton, K::kSystemButton, 0, 92, 68, 86, 18, "Bulb", kAutoRadio});
    Add({kSpotButton, K::kSystemButton, 0, 4, 86, 86, 18, "Spot", kAutoRadio});
    Add({kKliegButton, K::kSystemButton, 0, 92, 86, 86, 18, "Klieg", kAutoRadio});
    Add({kShadowBox, K::kSystemButton, 0, 4, 109, 76, 18, "Shadows", kCheckBox});
    Add({kLightColourButton, K::kSystemButton, 0, 82, 106, 54, 24, "Color...", kPushButton});
    Add({kLightSwatch, K::kSystemButton, 0, 138, 107, 42, 22, "", kOwnerDrawn});
    // The nine controls above end at 130, the foot of the colour button, so the light's bars start
    // just below them.
    AddBars(AttributePage::kLight, 134, kOneLine);

    AddBars(AttributePage::kFigure, kPageTop, kOneLine);
    // This row too depends on the number of bars: the figure page's 30 controls less these nine
    // leave seven rows, and 44 + 7 * 24 = 212, just above the buttons at 216.
    Add({kDrawModeLabel, K::kStatic, 0, 4, 220, 40, 14, "Draw:", kLabel});
    Add({kFigureHideButton, K::kButton, 20203, 48, 216, 20, 22, "", kDrawnRadioFirst});
    Add({kFigureBoundButton, K::kButton, 20201, 70, 216, 20, 22, "", kDrawnRadio});
    Add({kFigureVectorButton, K::kButton, 20208, 92, 216, 20, 22, "", kDrawnRadio});
    Add({kFigureCurvedButton, K::kButton, 20202, 114, 216, 20, 22, "", kDrawnRadio});
    Add({kFigureNormalButton, K::kSystemButton, 0, 4, 242, 176, 18, "Normal", kAutoRadioFirst});
    Add({kFigureBendButton, K::kSystemButton, 0, 4, 260, 176, 18, "Bend-Along-Path", kAutoRadio});
    Add({kFigureTrackTargetButton, K::kSystemButton, 0, 4, 278, 176, 18, "Track-A-Target",
         kAutoRadio});
    Add({kFigureNoTrackingButton, K::kSystemButton, 0, 4, 296, 176, 18, "No-Tracking", kAutoRadio});

    AddBars(AttributePage::kTarget, kPageTop, kTwoLines);
}

// The Attributes panel while it holds these controls: another window kind's panel, open
// while a scene command comes from that window, is left alone.
win::HWND Panel() {
    const win::HWND panel = AttributesPanelWindow();
    return panel != nullptr && GetControl(panel, kTypeList) != nullptr ? panel : nullptr;
}

// False also when the panel is closed or belongs to another kind of window, so callers can use it
// as their only test before touching a control.
bool HasControl(std::uint16_t id) {
    return Panel() != nullptr && GetControl(Panel(), id) != nullptr;
}

// The page a control of the panel belongs to; the item lists belong to none.
bool OnPage(std::uint16_t id, AttributePage page) {
    switch (page) {
    case AttributePage::kCamera:
        return id >= 10860 && id <= 10889;
    case AttributePage::kLight:
        return id >= kLightNameLabel && id <= kLightSwatch;
    case AttributePage::kFigure:
        return id >= kFigureHideButton && id <= 10920;
    case AttributePage::kTarget:
        return id >= 10930 && id <= 10932;
    }
    return false;
}

AttributePage CurrentPage() {
    return PageOfItemType(CurrentAttributeType());
}

// Keeps the panel's place and width and changes only its height, which is the wanted client height
// plus the caption.
void ResizePanel(std::int16_t clientHeight) {
    const win::HWND panel = Panel();
    if (panel == nullptr)
        return;
    win::RECT frame{};
    win::GetWindowRect(panel, &frame);
    MoveWindowTo(panel, static_cast<std::int16_t>(frame.left), static_cast<std::int16_t>(frame.top),
                 static_cast<std::int16_t>(frame.right - frame.left),
                 static_cast<std::int16_t>(clientHeight + GetCaptionHeight()));
}

// Shows or hides the controls of one page. Showing also fits the panel to the page, sets the
// ranges of its bars and ends the collapsed state. Other pages are not touched, so the caller has
// to hide them.
void ShowPage(AttributePage page, bool show) {
    const win::HWND panel = Panel();
    if (panel == nullptr)
        return;
    for (std::size_t i = 0; i < rowsMade; ++i)
        if (OnPage(rows[i].id, page))
            ShowControlIf(panel, rows[i].id, show);
    if (!show)
        return;
    ResizePanel(PageHeight(page));
    // The ranges must be set before ShowValues moves the bars, since a scroll bar keeps its
    // position within its range.
    for (const AttributeBar& bar : PageBars(page))
        SetScrollBarRange(panel, bar.bar, bar.minimum, bar.maximum, true);
    collapsed = false;
}

void RedrawSwatch(std::uint16_t id) {
    if (!HasControl(id))
        return;
    InvalidateControl(Panel(), id, false);
    // Paints the swatch at once instead of waiting for the next paint message.
    win::UpdateWindow(GetControl(Panel(), id));
}

// Writes a filled page into the controls. The panel must be present: RefreshItemValues tests that
// before it calls, and the branches below use the panel without asking again.
void ShowValues(const AttributePageValues& values) {
    const win::HWND panel = Panel();
    // The fields are the number boxes with their bars; what differs from page to page is handled
    // in the switch.
    for (const AttributeFieldValue& field : values.fields) {
        if (HasControl(field.box))
            SetEditBoxText(panel, field.box, String(field.text.c_str()));
        if (HasControl(field.bar))
            SetScrollBarPos(panel, field.bar, field.position, true);
    }
    switch (values.page) {
    case AttributePage::kLight:
        CheckRadioGroup(panel, kSunButton, kKliegButton, values.lightTypeButton);
        SetButtonCheck(panel, kShadowBox, values.castsShadow ? 1 : 0);
        SetEditBoxText(panel, kLightNameBox, values.name);
        // Whether a name can be edited depends on the light, so this is set again for each item
        // shown.
        EnableControl(panel, kLightNameBox, values.nameEditable);
        RedrawSwatch(kLightSwatch);
        return;
    case AttributePage::kCamera:
        RedrawSwatch(kBackgroundSwatch);
        return;
    case AttributePage::kFigure:
        CheckRadioGroup(panel, kFigureHideButton, kFigureCurvedButton, values.drawModeButton);
        CheckRadioGroup(panel, kFigureNormalButton, kFigureNoTrackingButton, values.trackingButton);
        return;
    case AttributePage::kTarget:
        return;
    }
}

// Reads the values of the current item at the current frame, through the function for its page.
AttributePageValues FillCurrentPage() {
    const std::int16_t type = CurrentAttributeType();
    const float frame = CurrentFrame;
    switch (PageOfItemType(type)) {
    case AttributePage::kLight:
        return FillLightPage(CurrentAttributeSet(), frame);
    case AttributePage::kFigure:
        // The figure page is filled from the figure itself, while the other pages are filled from
        // the item's channel set.
        return FillFigurePage(static_cast<const Figure*>(CurrentAttributeItem()), frame);
    case AttributePage::kTarget:
        return FillTargetPage(CurrentAttributeSet(), frame);
    case AttributePage::kCamera:
        // The camera leaves the switch for the return below it, which also gives the function a
        // result on every path.
        break;
    }
    return FillCameraPage(CurrentAttributeSet(), frame);
}

// The scene changed: the views draw again; figures are placed anew.
void Changed(DirectionWindow* window, bool replaceFigures) {
    // The model is invalidated before the views are asked to draw, so that they do not draw the
    // figures in their old places.
    if (replaceFigures)
        window->InvalidateModel();
    window->SetModified(true);
    RedrawDirectionWindows();
}

// Takes over what was typed into a number box. The page's function does the work and reports two
// separate things: whether the views must draw again, and whether the panel must be filled again
// from the item.
void ApplyField(DirectionWindow* window, std::uint16_t box) {
    const AttributePage page = CurrentPage();
    ChannelSet* set = CurrentAttributeSet();
    // Holds no value when the box has no number in it; the page's function is called all the same
    // and decides what that means.
    const std::optional<float> typed = PanelNumber(Panel(), box);
    AttributeRefresh refresh;
    switch (page) {
    case AttributePage::kCamera:
        refresh = ApplyCameraField(set, box, typed, CurrentFrame);
        break;
    case AttributePage::kTarget:
        refresh = ApplyTargetField(set, box, typed, CurrentFrame);
        break;
    case AttributePage::kLight:
        refresh = ApplyLightField(set, box, typed, CurrentFrame);
        break;
    case AttributePage::kFigure:
        refresh = ApplyFigureField(set, box, typed, CurrentFrame);
        break;
    }
    // Only the figure page invalidates the model here, because its fields can move figures.
    if (refresh.redraw)
        Changed(window, page == AttributePage::kFigure);
    if (refresh.refill)
        RefreshItemValues(window);
}

// A kind button or the shadow box: the checked kind with the shadow box's state.
void ApplyLightTypeButtons(DirectionWindow* window) {
    if (CurrentPage() != AttributePage::kLight || Panel() == nullptr)
        return;
    // Stays 0 if none of the four buttons is checked, and ApplyLightType is given that 0.
    std::uint16_t kind = 0;
    for (const std::uint16_t id : {kSunButton, kBulbButton, kSpotButton, kKliegButton})
        if (GetButtonCheck(Panel(), id) != 0)
            kind = id;
    const bool shadow = GetButtonCheck(Panel(), kShadowBox) != 0;
    if (ApplyLightType(CurrentAttributeSet(), kind, shadow, CurrentFrame))
        Changed(window, false);
    // Done whether or not the light changed, so the buttons end up showing what the light really
    // holds.
    RefreshItemValues(window);
}

// Handles the draw mode and the tracking buttons. Tracking goes to the selected figure alone,
// while a draw mode can go to all figures.
void RunFigureModeButton(DirectionWindow* window, std::uint16_t command) {
    // The press may have checked the button already, so the mark is removed before the user is
    // told that no figure is selected.
    if (SelectedFigure == nullptr) {
        if (HasControl(command))
            UncheckButton(Panel(), command);
        MessageBoxById(kProductCaption, kNoFigureSelected, kBoxInformation);
        return;
    }
    // The tracking buttons are automatic radio buttons, whose group looks after its own check
    // marks. The drawn buttons of the draw modes get theirs from the code below.
    if (IsTrackingModeButton(command)) {
        SetSelectedFigureMode(window, command);
        return;
    }
    if (HasControl(command) && GetButtonCheck(Panel(), command) != 0)
        CheckRadioGroup(Panel(), kFigureHideButton, kFigureCurvedButton, command);
    // With the right button or Shift held, the draw mode goes to all the scene's figures.
    if (RightOrShiftHeld())
        SetAllFiguresMode(window, command);
    else
        SetSelectedFigureMode(window, command);
}

// Shared by the light's colour and the background. It starts the colour dialog from the colour at
// the current frame and keys the answer at that frame; a cancelled dialog changes nothing.
void ChooseColour(DirectionWindow* window, AttributePage page, std::uint8_t redChannel) {
    // The colour is keyed into the current item's set, so the button's page must be the current
    // one, or the colour would land in an item of another kind.
    if (CurrentPage() != page)
        return;
    ChannelSet* set = CurrentAttributeSet();
    if (set == nullptr)
        return;
    win::COLORREF colour = ChannelColour(set, redChannel, CurrentFrame);
    if (ChooseColorDialog(&colour) == 0)
        return;
    if (KeyChannelColour(set, redChannel, colour, CurrentFrame))
        Changed(window, false);
    RefreshItemValues(window);
}

// A list that still named items gone would lead to freed sets.
void ShowItemList(const std::vector<String>& names, std::int16_t index) {
    if (!HasControl(kItemList))
        return;
    ComboReset(Panel(), kItemList);
    for (const String& name : names)
        ComboAddString(Panel(), kItemList, name);
    if (!names.empty())
        ComboSetSelection(Panel(), kItemList, index);
}

} // namespace

// Either this or DirectionAttributesPanelControls may be called first; both make the rows if they
// are not there yet.
std::span<const ControlRow> DirectionAttributesPanelRows() {
    MakeRows();
    return {rows, rowsMade};
}

ControlSpec* DirectionAttributesPanelControls() {
    MakeRows();
    return LinkControlRows(rows, specs);
}

void ShowCameraPage(bool show) {
    ShowPage(AttributePage::kCamera, show);
}

void ShowTargetPage(bool show) {
    ShowPage(AttributePage::kTarget, show);
}

void ShowLightPage(bool show) {
    ShowPage(AttributePage::kLight, show);
}

void ShowFigurePage(bool show) {
    ShowPage(AttributePage::kFigure, show);
}

// Hides all four pages and leaves only the two lists. The flag set at the end tells
// RefreshItemValues to open the page again once there is an item to show.
void CollapseAttributesPanel() {
    if (Panel() == nullptr)
        return;
    for (const AttributePage page : kPages)
        ShowPage(page, false);
    ResizePanel(kCollapsedPanelHeight);
    collapsed = true;
}

// Makes a type current and brings up its page. It neither chooses an item nor fills in values;
// SelectItem and RefreshItemValues do that and should follow in this order.
void SelectItemType(DirectionWindow*, std::int16_t type) {
    // A type outside the table falls back to the camera.
    if (type < 0 || type >= static_cast<std::int16_t>(kDirectionItemTypeCount))
        type = kItemCamera;
    // Stored before the panel is tested, so the choice holds while the panel is closed and
    // FillAttributesPanel can bring it back.
    AttributeItemType = type;
    if (Panel() == nullptr)
        return;
    const AttributePage own = PageOfItemType(type);
    for (const AttributePage page : kPages)
        if (page != own)
            ShowPage(page, false);
    ShowPage(own, true);
    // The type serves as the line number, which works because FillAttributesPanel adds the types
    // in the order of their table.
    ComboSetSelection(Panel(), kTypeList, type);
}

// Chooses an item of the current type and lists the type's items again. The index shown is the one
// SelectAttributeItem gives back, not the one asked for. The values on the page are left to
// RefreshItemValues.
void SelectItem(DirectionWindow*, std::int16_t index) {
    const AttributeItemChoice choice = SelectAttributeItem(index);
    ShowItemList(choice.names, choice.index);
}

void NextItem(DirectionWindow* window) {
    SelectItem(window, NextAttributeIndex());
    RefreshItemValues(window);
}

void PreviousItem(DirectionWindow* window) {
    const auto count = static_cast<int>(AttributeItemsOf(CurrentAttributeType()).size());
    SelectItem(window, PreviousAttributeIndex(count));
    RefreshItemValues(window);
}

// Brings the page in line with the current item. Without a panel it does nothing, and without an
// item it empties the item list and collapses the panel, so no control is left to edit something
// that is not there.
void RefreshItemValues(DirectionWindow*) {
    if (Panel() == nullptr)
        return;
    if (CurrentAttributeSet() == nullptr) {
        ShowItemList({}, 0);
        CollapseAttributesPanel();
        return;
    }
    // The page is opened before it is filled, so its bars have their ranges when the positions
    // arrive.
    if (collapsed)
        ShowPage(CurrentPage(), true);
    ShowValues(FillCurrentPage());
}

// Lists the current type's items again without choosing another one, for when the items or their
// names have changed.
void RefreshItemList(DirectionWindow* window) {
    ShowItemList(AttributeItemNames(CurrentAttributeType()), CurrentAttributeIndex());
    RefreshItemValues(window);
}

void FollowSelectedPath(DirectionWindow* window) {
    const std::optional<AttributeItemPlace> place = ItemOnSelectedPath(*GetChoreography());
    if (!place.has_value())
        return;
    // The order matters: the index counts within the type, so the type has to be current before
    // the item is chosen.
    SelectItemType(window, place->type);
    SelectItem(window, place->index);
    RefreshItemValues(window);
}

// Gives the selected light the name in the box. Nothing happens for another type of item, for a
// light that IsModelLight reports, or when RenameLightItem refuses the name.
void RenameSelectedLight(DirectionWindow* window) {
    if (CurrentAttributeType() != kItemLight || !HasControl(kLightNameBox))
        return;
    auto* light = static_cast<LightRecord*>(CurrentAttributeItem());
    if (light == nullptr || IsModelLight(light))
        return;
    String name;
    GetEditBoxString(Panel(), kLightNameBox, &name);
    if (name.CStr() == nullptr || !RenameLightItem(light, name))
        return;
    // Chooses the same item again, which lists the names anew with the changed one among them.
    SelectItem(window, AttributeItemIndex);
    window->SetModified(true);
}

// Turns a scroll message into a new value for the bar's channel. The bar's number is in the low
// word of wParam.
void OnItemScroll(DirectionWindow* window, const WinMessage* message) {
    const auto bar = static_cast<std::uint16_t>(message->wParam & 0xFFFF);
    const AttributeBar* row = PageBarOf(CurrentPage(), bar);
    // PageBarOf also finds a row by the number of its box, so the match has to be on the bar
    // itself.
    if (row == nullptr || row->bar != bar || Panel() == nullptr)
        return;
    const auto halves = static_cast<std::uintptr_t>(message->lParam);
    // lParam carries the scroll code in its high half and the thumb position in its low half,
    // which is signed: 0x0005FFF6 gives code 5 and position -10.
    const auto code = static_cast<std::uint16_t>(win::HIWORD(halves));
    const auto thumb = static_cast<std::int16_t>(win::LOWORD(halves));
    const int value =
        ItemScrollValue(code, thumb, GetScrollBarPos(Panel(), bar), row->minimum, row->maximum);
    if (code == kScrollEnd) {
        RedrawDirectionWindows();
        RefreshItemValues(window);
    }
    KeyItemChannel(window, bar, static_cast<float>(value));
}

// Keys a value at the current frame and shows it in the box and on the bar. Both get what came
// back from keying, not the value passed in, so they agree with the channel. Nothing is marked as
// modified when no key was made.
void KeyItemChannel(DirectionWindow* window, std::uint16_t bar, float value) {
    const AttributePage page = CurrentPage();
    const KeyedBar keyed = KeyItemChannel(page, CurrentAttributeSet(), bar, value, CurrentFrame);
    if (!keyed.keyed)
        return;
    if (HasControl(keyed.box))
        SetEditBoxText(Panel(), keyed.box, String(keyed.text.c_str()));
    if (HasControl(bar))
        SetScrollBarPos(Panel(), bar, keyed.position, true);
    // Figure channels can move a figure, so the model has to be built anew; the other pages leave
    // it alone.
    if (page == AttributePage::kFigure)
        window->InvalidateModel();
    window->SetModified(true);
}

void SetSelectedFigureMode(DirectionWindow* window, std::uint16_t command) {
    // When nothing was applied, the scene is not marked as modified.
    if (!ApplyModeToSelectedFigure(command))
        return;
    Changed(window, false);
    RefreshItemValues(window);
}

void SetAllFiguresMode(DirectionWindow* window, std::uint16_t command) {
    ApplyModeToAllFigures(*GetChoreography(), command);
    Changed(window, false);
    RefreshItemValues(window);
}

void ChooseLightColour(DirectionWindow* window) {
    ChooseColour(window, AttributePage::kLight, kLightRedChannel);
}

void ChooseBackgroundColour(DirectionWindow* window) {
    ChooseColour(window, AttributePage::kCamera, kBackgroundRedChannel);
}

// The colour for an owner-drawn swatch at the current frame. It returns false, with the colour
// left unset, for any other control and when there is no selected light or no camera.
bool DirectionSwatchColour(std::uint16_t id, std::uint32_t* colour) {
    switch (id) {
    case kLightSwatch:
        if (SelectedLight == nullptr)
            return false;
        *colour = ChannelColour(SelectedLight->channels, kLightRedChannel, CurrentFrame);
        return true;
    case kBackgroundSwatch:
        if (GetChoreography()->Camera == nullptr)
            return false;
        *colour = ChannelColour(GetChoreography()->Camera, kBackgroundRedChannel, CurrentFrame);
        return true;
    default:
        return false;
    }
}

// Returns true for every number in the panel's range, even if nothing was done, and false tells
// the caller to look elsewhere for the command.
bool RunAttributesCommand(DirectionWindow* window, const WinMessage* message) {
    const auto command = static_cast<std::uint16_t>(message->wParam & 0xFFFF);
    const auto code = static_cast<std::uint16_t>((message->wParam >> 16) & 0xFFFF);
    if (command < kFirstAttributeControl || command > kLastAttributeControl)
        return false;
    const AttributePage page = CurrentPage();
    // Only the current page's bars and boxes are found here; anything else goes on to the switch.
    if (const AttributeBar* row = PageBarOf(page, command)) {
        if (row->bar == command)
            OnItemScroll(window, message);
        else if (code == EditCommitCode)
            ApplyField(window, command);
        return true;
    }
    switch (command) {
    case kTypeList:
        if (code == SelChangeCode && HasControl(kTypeList)) {
            const std::int16_t type = ComboGetSelection(Panel(), kTypeList);
            // A list without a selection gives a negative index, which is ignored.
            if (type >= 0) {
                // A new type starts with its first item; the type comes first because SelectItem
                // works on the current type.
                SelectItemType(window, type);
                SelectItem(window, 0);
                RefreshItemValues(window);
            }
        }
        return true;
    case kItemList:
        if (code == SelChangeCode && HasControl(kItemList)) {
            const std::int16_t index = ComboGetSelection(Panel(), kItemList);
            if (index >= 0) {
                SelectItem(window, index);
                RefreshItemValues(window);
            }
        }
        return true;
    case kLightNameBox:
        // The name is taken when the edit is committed, not at each key typed.
        if (code == EditCommitCode)
            RenameSelectedLight(window);
        return true;
    case kSunButton:
    case kBulbButton:
    case kSpotButton:
    case kKliegButton:
    case kShadowBox:
        ApplyLightTypeButtons(window);
        return true;
    case kLightColourButton:
        ChooseLightColour(window);
        return true;
    case kBackgroundButton:
        ChooseBackgroundColour(window);
        return true;
    default:
        if (IsFigureModeButton(command) || IsTrackingModeButton(command))
            RunFigureModeButton(window, command);
        // The labels and the swatches do nothing.
        return true;
    }
}

// Fills a newly made panel: first the list of types, then the type, item and values that were
// current before, so closing and opening the panel keeps the selection.
void DirectionWindow::FillAttributesPanel() {
    if (!HasControl(kTypeList))
        return;
    ComboReset(Panel(), kTypeList);
    const ChannelTypeDescriptor* types = DirectionItemTypes();
    for (std::uint16_t type = 0; type < kDirectionItemTypeCount; ++type)
        ComboAddString(Panel(), kTypeList, String(types[type].typeName));
    SelectItemType(this, CurrentAttributeType());
    SelectItem(this, AttributeItemIndex);
    RefreshItemValues(this);
}
