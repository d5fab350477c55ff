// The character window's panels: the control tables of its button bar, Tools panel and Info
// panel, what the window shows in them, and the values typed into the Info panel.

#include "figure/ui/CharacterPanels.h"

#include "app/ButtonBar.h"
#include "app/Controls.h"
#include "app/DrawButton.h"
#include "app/Panels.h"
#include "base/StringTable.h"
#include "figure/CharacterTools.h"
#include "figure/Figure.h"
#include "figure/FigureDrawing.h"
#include "figure/FigureEditState.h"
#include "figure/JointLimitAdjust.h"
#include "figure/ui/CharacterWindow.h"
#include "figure/ui/PanelTables.h"
#include "figure/ui/ConstraintsWindow.h"
#include "geometry/Segment.h"
#include "geometry/SegmentWalk.h"

#include "platform/Window.h"

#include <iterator>

namespace {

// Describes the panels as constant rows and moves values between their controls and the selected
// segment. The rows are turned into control tables kept in static storage, which the windows
// share. The Show and Fill routines copy from the segment, the tool mode and CharacterFlags to the
// controls; the Take routines read a typed value, store it, show it again as stored and ask for a
// redraw. The position, scale and rotation fields live in the Info panel, while the joint limits
// and centre of gravity angles go through the constraints window.
constexpr std::uint16_t kNoCommand = 65535;
// The name of a view is the string 308 plus its view number.
constexpr std::uint16_t kFirstViewName = 308;
// Scale is stored as a factor and shown in percent: 1.5 is shown as 150, and a typed 150 times
// 0.01 gives 1.5 again.
constexpr float kPercent = 100.0f;
constexpr float kFromPercent = 0.01f;

using Row = PanelRow;
constexpr std::uint32_t kPush = kPanelPush;
constexpr std::uint32_t kToggle = kPanelToggle;
constexpr std::uint32_t kRadio = kPanelRadio;
constexpr std::uint32_t kRadioFirst = kPanelRadioFirst;
constexpr std::uint32_t kMode = kPanelMode;
constexpr std::uint32_t kModeFirst = kPanelModeFirst;
constexpr std::uint32_t kDivider = kPanelDivider;
constexpr std::uint32_t kViewListStyle = kPanelViewList;
constexpr std::uint32_t kSegmentListStyle = kPanelSegmentList;
constexpr std::uint32_t kFieldStyle = kPanelField;
constexpr std::uint32_t kLabelStyle = kPanelLabel;
constexpr std::uint32_t kFrameStyle = kPanelFrame;

// A row holds the window class, command id, picture number, x, y, width, height, caption and
// style. Buttons of a group stand 23 apart but are 24 wide, so neighbours share a border. The
// list's height of 180 includes its dropped-down part, which is why it is so much taller than the
// bar's buttons.
constexpr Row kButtonBarRows[] = {
    {nullptr, kNewChoreographyTool, 20006, 4, 3, 24, 22, "", kPush},
    {nullptr, kOpenChoreographyTool, 20009, 27, 3, 24, 22, "", kPush},
    {nullptr, kSaveChoreographyTool, 20013, 50, 3, 24, 22, "", kPush},
    {nullptr, kZoomTool, 20018, 81, 3, 24, 22, "", kModeFirst},
    {nullptr, kMoveTool, 20004, 104, 3, 24, 22, "", kMode},
    {nullptr, kTurnTool, 20017, 127, 3, 24, 22, "", kMode},
    {"COMBOBOX", kViewList, 0, 153, 4, 84, 180, "", kViewListStyle},
    {nullptr, kPreviewTool, 20125, 244, 3, 24, 22, "", kMode},
};

// Two columns of buttons at x -1 and 30. Each is 32 wide and 31 high while the steps are 31 and
// 30, so borders overlap by one, and the outermost left and top borders fall outside the panel. A
// new row has to keep these steps.
constexpr Row kToolsRows[] = {
    {nullptr, kEditTool, 20111, -1, -1, 32, 31, "", kModeFirst},
    {nullptr, kAddSegmentTool, 20101, 30, -1, 32, 31, "", kPush},
    {nullptr, kTranslateTool, 20140, -1, 29, 32, 31, "", kMode},
    {nullptr, kGhostTool, 20117, 30, 29, 32, 31, "", kPush},
    {nullptr, kScaleTool, 20137, -1, 59, 32, 31, "", kMode},
    {nullptr, kRotateTool, 20136, 30, 59, 32, 31, "", kMode},
    {nullptr, kFindSkinTool, 20129, -1, 89, 32, 31, "", kPush},
    {nullptr, kCogTool, 20157, 30, 89, 32, 31, "", kMode},
    {nullptr, kNoCommand, 20099, -1, 119, 63, 6, "", kDivider},
    {nullptr, kEditSegmentTool, 20113, -1, 124, 32, 31, "", kPush},
    {nullptr, kProjectionMapsTool, 20130, 30, 124, 32, 31, "", kPush},
};

constexpr auto kInfoRows = SegmentInfoRows("Segment/Figure:", kCharacterInfoIds);

// The frames adjoin: the first begins at 1 and is 63 high, the next begins at 64, the third at
// 127. The four limit buttons form one mode group although they stand in two frames, since only
// the first carries kModeFirst. The centre of gravity fields run latitude, roll, longitude, which
// is x, z, y in the segment.
constexpr Row kConstraintsRows[] = {
    {"BUTTON", kNoCommand, 0, 3, 1, 100, 63, "Latitude", kFrameStyle},
    {nullptr, kMinLatitudeTool, 20221, 7, 15, 40, 22, "", kModeFirst},
    {"EDIT", kLatitudeMinField, 0, 50, 16, 49, 20, "", kFieldStyle},
    {nullptr, kMaxLatitudeTool, 20222, 7, 36, 40, 22, "", kMode},
    {"EDIT", kLatitudeMaxField, 0, 50, 37, 49, 20, "", kFieldStyle},
    {"BUTTON", kNoCommand, 0, 3, 64, 100, 63, "Longitude", kFrameStyle},
    {nullptr, kMinLongitudeTool, 20221, 7, 78, 40, 22, "", kMode},
    {"EDIT", kLongitudeMinField, 0, 50, 79, 49, 20, "", kFieldStyle},
    {nullptr, kMaxLongitudeTool, 20222, 7, 99, 40, 22, "", kMode},
    {"EDIT", kLongitudeMaxField, 0, 50, 100, 49, 20, "", kFieldStyle},
    {"BUTTON", kNoCommand, 0, 3, 127, 100, 84, "COG Angle", kFrameStyle},
    {nullptr, kCogLimitLatitude, 20218, 7, 141, 19, 22, "", kToggle},
    {"EDIT", kCogLatitudeField, 0, 29, 142, 70, 20, "", kFieldStyle},
    {nullptr, kCogLimitRoll, 20219, 7, 162, 19, 22, "", kToggle},
    {"EDIT", kCogRollField, 0, 29, 163, 70, 20, "", kFieldStyle},
    {nullptr, kCogLimitLongitude, 20220, 7, 183, 19, 22, "", kToggle},
    {"EDIT", kCogLongitudeField, 0, 29, 184, 70, 20, "", kFieldStyle},
};

// Styles for the plain controls of the attributes table, which the shared panel styles above do
// not cover.
constexpr std::uint32_t kSliderStyle = 0x10000;
constexpr std::uint32_t kListStyle = 0xa00001;
constexpr std::uint32_t kPushStyle = 0x10000;
constexpr std::uint32_t kSwatchStyle = 0x0;
constexpr std::uint32_t kDividerStyle = 0x5;

// The specular block repeats the diffuse block 92 further right: the red field at x 8 becomes 100
// and its slider at 37 becomes 129. Move both together to keep them aligned. Each number field is
// paired with the slider that follows it, except the texture scale, which has no slider. The two
// method buttons form a radio group, while the four at the bottom are independent toggles.
constexpr Row kAttributesRows[] = {
    {"BUTTON", 11050, 0, 3, 0, 88, 103, "Diffuse Color", kFrameStyle},
    {nullptr, kDiffuseSwatch, 0, 8, 16, 46, 22, "", kSwatchStyle},
    {"BUTTON", kDiffuseSet, 0, 56, 16, 31, 22, "Set", kPushStyle},
    {"EDIT", kDiffuseRedEdit, 0, 8, 41, 26, 18, "", kFieldStyle},
    {"SCROLLBAR", kDiffuseRedSlider, 0, 37, 42, 49, 16, "", kSliderStyle},
    {"EDIT", kDiffuseGreenEdit, 0, 8, 60, 26, 18, "", kFieldStyle},
    {"SCROLLBAR", kDiffuseGreenSlider, 0, 37, 61, 49, 16, "", kSliderStyle},
    {"EDIT", kDiffuseBlueEdit, 0, 8, 79, 26, 18, "", kFieldStyle},
    {"SCROLLBAR", kDiffuseBlueSlider, 0, 37, 80, 49, 16, "", kSliderStyle},
    {"BUTTON", 11059, 0, 95, 0, 88, 103, "Specular Color", kFrameStyle},
    {nullptr, kSpecularSwatch, 0, 100, 16, 46, 22, "", kSwatchStyle},
    {"BUTTON", kSpecularSet, 0, 148, 16, 31, 22, "Set", kPushStyle},
    {"EDIT", kSpecularRedEdit, 0, 100, 41, 26, 18, "", kFieldStyle},
    {"SCROLLBAR", kSpecularRedSlider, 0, 129, 42, 49, 16, "", kSliderStyle},
    {"EDIT", kSpecularGreenEdit, 0, 100, 60, 26, 18, "", kFieldStyle},
    {"SCROLLBAR", kSpecularGreenSlider, 0, 129, 61, 49, 16, "", kSliderStyle},
    {"EDIT", kSpecularBlueEdit, 0, 100, 79, 26, 18, "", kFieldStyle},
    {"SCROLLBAR", kSpecularBlueSlider, 0, 129, 80, 49, 16, "", kSliderStyle},
    {"STATIC", 11071, 0, 4, 105, 100, 14, "Ambiance:", kLabelStyle},
    {"EDIT", kAmbianceEdit, 0, 4, 120, 40, 20, "", kFieldStyle},
    {"SCROLLBAR", kAmbianceSlider, 0, 48, 122, 134, 16, "", kSliderStyle},
    {"STATIC", 11077, 0, 4, 142, 90, 14, "Roughness:", kLabelStyle},
    {"EDIT", kRoughnessEdit, 0, 4, 157, 40, 20, "", kFieldStyle},
    {"SCROLLBAR", kRoughnessSlider, 0, 48, 159, 90, 16, "", kSliderStyle},
    {"STATIC", 11094, 0, 143, 142, 40, 14, "Scale:", kLabelStyle},
    {"EDIT", kTextureScaleEdit, 0, 143, 157, 40, 20, "", kFieldStyle},
    {"STATIC", 11080, 0, 4, 179, 100, 14, "Specularity:", kLabelStyle},
    {"EDIT", kSpecularityEdit, 0, 4, 194, 40, 20, "", kFieldStyle},
    {"SCROLLBAR", kSpecularitySlider, 0, 48, 196, 134, 16, "", kSliderStyle},
    {"STATIC", 11083, 0, 4, 216, 100, 14, "Reflectivity:", kLabelStyle},
    {"EDIT", kReflectivityEdit, 0, 4, 231, 40, 20, "", kFieldStyle},
    {"SCROLLBAR", kReflectivitySlider, 0, 48, 233, 134, 16, "", kSliderStyle},
    {"STATIC", kTransparencyLabel, 0, 4, 253, 100, 14, "Transparency:", kLabelStyle},
    {"EDIT", kTransparencyEdit, 0, 4, 268, 40, 20, "", kFieldStyle},
    {"SCROLLBAR", kTransparencySlider, 0, 48, 270, 90, 16, "", kSliderStyle},
    {"STATIC", 11103, 0, 141, 253, 44, 14, "Method", kLabelStyle},
    {nullptr, kAdditiveMethodButton, 20310, 141, 267, 21, 23, "", kRadioFirst},
    {nullptr, kFilterMethodButton, 20311, 163, 267, 21, 23, "", kRadio},
    {"STATIC", kRefractionLabel, 0, 4, 290, 100, 14, "Refraction:", kLabelStyle},
    {"EDIT", kRefractionEdit, 0, 4, 305, 40, 20, "", kFieldStyle},
    {"SCROLLBAR", kRefractionSlider, 0, 48, 307, 134, 16, "", kSliderStyle},
    {"STATIC", kNoCommand, 0, 3, 328, 182, 2, "", kDividerStyle},
    {"STATIC", 11089, 0, 4, 333, 120, 14, "Materials:", kLabelStyle},
    {"LISTBOX", kMaterialsList, 0, 4, 347, 120, 70, "", kListStyle},
    {"BUTTON", kAddMaterialButton, 0, 128, 336, 56, 21, "Add", kPushStyle},
    {"BUTTON", kRemoveMaterialButton, 0, 128, 356, 56, 21, "Remove", kPushStyle},
    {"BUTTON", kAttribButton, 0, 128, 376, 56, 21, "Attrib", kPushStyle},
    {"BUTTON", kEditMaterialButton, 0, 128, 396, 56, 21, "Edit", kPushStyle},
    {"STATIC", kNoCommand, 0, 3, 421, 182, 2, "", kDividerStyle},
    {nullptr, kInvisibleButton, 20306, 3, 425, 42, 26, "", kToggle},
    {nullptr, kCastsShadowButton, 20307, 49, 425, 42, 26, "", kToggle},
    {nullptr, kReceivesShadowButton, 20308, 95, 425, 42, 26, "", kToggle},
    {nullptr, kBooleanButton, 20309, 141, 425, 42, 26, "", kToggle},
};

// The Tools panel's mode buttons and their modes.
struct ModeButton {
    std::uint16_t id;
    std::int16_t mode;
};
// FillToolsPanel presses the button whose mode is current. A mode missing here, such as zoom,
// leaves all of these buttons up.
constexpr ModeButton kModeButtons[] = {{kEditTool, kModeCharacterEdit},
                                       {kTranslateTool, kModeTranslate},
                                       {kScaleTool, kModeScale},
                                       {kRotateTool, kModeRotate},
                                       {kCogTool, kModeRotateCog}};

// The Info panel's limit buttons, in CharacterFlags bit order.
constexpr std::uint16_t kLimitButtons[] = {10530, 10531, 10532, 10540, 10541,
                                           10542, 10550, 10551, 10552};

bool HasControl(win::HWND panel, std::uint16_t id) {
    return PanelHasControl(panel, id);
}

void SetButton(win::HWND panel, std::uint16_t id, bool pressed) {
    SetPanelButton(panel, id, pressed);
}

void ShowField(win::HWND panel, std::uint16_t id, float value) {
    ShowPanelField(panel, id, value);
}

float ReadField(win::HWND panel, std::uint16_t id) {
    return ReadPanelField(panel, id);
}

// Null both when the window has no edit state and when nothing is selected, so the panel code
// needs a single test for the two cases.
Segment* Selected(const CharacterWindow& window) {
    return window.editState != nullptr ? window.editState->selected : nullptr;
}

} // namespace

// The table and its flag are static, so every character window uses the same storage and the
// pointer stays good after the return. The table's size follows the rows, so adding a row needs no
// change here. The four functions below work the same way.
ControlSpec* CharacterButtonBarTable() {
    static ControlSpec table[std::size(kButtonBarRows)];
    static bool built = false;
    return SharedPanelTable(kButtonBarRows, table, built);
}

ControlSpec* CharacterToolsTable() {
    static ControlSpec table[std::size(kToolsRows)];
    static bool built = false;
    return SharedPanelTable(kToolsRows, table, built);
}

ControlSpec* CharacterInfoTable() {
    static ControlSpec table[std::size(kInfoRows)];
    static bool built = false;
    return SharedPanelTable(kInfoRows, table, built);
}

ControlSpec* ConstraintsTable() {
    static ControlSpec table[std::size(kConstraintsRows)];
    static bool built = false;
    return SharedPanelTable(kConstraintsRows, table, built);
}

ControlSpec* CharacterAttributesTable() {
    static ControlSpec table[std::size(kAttributesRows)];
    static bool built = false;
    return SharedPanelTable(kAttributesRows, table, built);
}

// ---- filling the panels -------------------------------------------------------------

void CharacterWindow::FillButtonBar() {
    const win::HWND bar = ButtonBarWindow();
    // The bar may lack a view list, in which case there is nothing to fill.
    if (!HasControl(bar, kViewList))
        return;
    // Emptied first, or each refill would add the names once more.
    ComboReset(bar, kViewList);
    for (std::uint16_t view = kViewFront; view <= kViewBirdsEye; ++view)
        ComboAddString(bar, kViewList, ResString(static_cast<std::uint16_t>(kFirstViewName + view)));
    // The view number doubles as the list index, so the names must be added in view order. A
    // number beyond the last named view has no entry, and -1 leaves the list without a selection.
    ComboSetSelection(bar, kViewList, viewNumber <= kViewBirdsEye ? viewNumber : -1);
}

void CharacterWindow::FillToolsPanel() {
    const win::HWND panel = ToolsPanelWindow();
    SetButton(panel, kAddSegmentTool, false);
    for (const ModeButton& button : kModeButtons)
        SetButton(panel, button.id, ToolMode == button.mode);
}

void CharacterWindow::FillSegmentList() {
    win::HWND panel = InfoPanelWindow();
    if (!HasControl(panel, kSegmentList))
        return;
    FillSegmentCombo(panel, kSegmentList, figure, Selected(*this));
}

// With no selection the fields show a default vector instead of keeping the values of the segment
// selected before.
void CharacterWindow::ShowPositionFields() {
    const Segment* s = Selected(*this);
    const Vector3 p = s != nullptr ? s->position : Vector3{};
    ShowField(InfoPanelWindow(), 10533, p.x);
    ShowField(InfoPanelWindow(), 10534, p.y);
    ShowField(InfoPanelWindow(), 10535, p.z);
}

void CharacterWindow::ShowScaleFields() {
    const Segment* s = Selected(*this);
    const Vector3 v = s != nullptr ? s->scale : Vector3{};
    ShowField(InfoPanelWindow(), 10543, v.x * kPercent);
    ShowField(InfoPanelWindow(), 10544, v.y * kPercent);
    ShowField(InfoPanelWindow(), 10545, v.z * kPercent);
}

void CharacterWindow::ShowRotationFields() {
    const Segment* s = Selected(*this);
    const Vector3 r = s != nullptr ? s->rotation : Vector3{};
    // The fields are latitude, roll, longitude, but the vector holds them as x, z, y, hence the
    // crossed order.
    ShowField(InfoPanelWindow(), kLatitudeField, r.x);
    ShowField(InfoPanelWindow(), kRollField, r.z);
    ShowField(InfoPanelWindow(), kLongitudeField, r.y);
}

void CharacterWindow::ShowCogFields() {
    const Segment* s = Selected(*this);
    const Vector3 r = s != nullptr ? s->cogRotation : Vector3{};
    // These fields belong to the constraints window, so they are filled through its own routine
    // and not through the Info panel's handle.
    ShowConstraintsField(kCogLatitudeField, r.x);
    ShowConstraintsField(kCogRollField, r.z);
    ShowConstraintsField(kCogLongitudeField, r.y);
}

void CharacterWindow::FillInfoPanel() {
    const win::HWND panel = InfoPanelWindow();
    if (panel == nullptr)
        return;
    FillSegmentList();
    ShowPositionFields();
    ShowRotationFields();
    ShowScaleFields();
    if (const Segment* s = Selected(*this); s != nullptr) {
        // The hidden flag shares the byte with the display mode. It is masked off so that a hidden
        // segment still shows its mode, and is shown by a button of its own.
        const std::uint8_t mode = s->displayMode & static_cast<std::uint8_t>(~kDisplayHidden);
        // Indexed by the display mode itself. Entry 0 is only a filler; the range test below keeps
        // any mode outside vector to curved from being looked up.
        const std::uint16_t modeButtons[] = {0, kVectorButton, kBoundButton, kCurvedButton};
        if (mode >= kDisplayVector && mode <= kDisplayCurved && HasControl(panel, kCurvedButton))
            CheckRadioGroup(panel, kCurvedButton, kBoundButton, modeButtons[mode]);
        SetButton(panel, kHiddenButton, (s->displayMode & kDisplayHidden) != 0);
    }
    // Button and flag bit go by position: bit 3, value 8, is the fourth button, 10540, and bit 8,
    // value 256, is the last, 10552. Reordering the array would attach the buttons to other flags.
    // The flags do not belong to a segment, so this runs without a selection too.
    for (std::size_t bit = 0; bit < std::size(kLimitButtons); ++bit)
        SetButton(panel, kLimitButtons[bit], (CharacterFlags & (1u << bit)) != 0);
    ShowCogFields();
}

// ---- typed values -------------------------------------------------------------------

void CharacterWindow::TakePositionFields() {
    Segment* s = Selected(*this);
    if (s == nullptr)
        return;
    // The branch is erased while the segment still has its old position; the matching draw at the
    // end uses the new one.
    BroadcastUpdate(kHintOwnMode, 2, s);
    const win::HWND panel = InfoPanelWindow();
    // All three fields are read whichever one was edited, so each must hold a current value.
    s->position = {ReadField(panel, 10533), ReadField(panel, 10534), ReadField(panel, 10535)};
    ShowPositionFields();
    SetModified(true);
    BroadcastUpdate(kHintOwnMode, 1, s);
}

void CharacterWindow::TakeScaleField(std::uint16_t id) {
    Segment* s = Selected(*this);
    if (s == nullptr)
        return;
    // The id's distance from kScaleFieldX selects the axis, so the three ids must be consecutive
    // and no other id may be passed in. A typed 250 in the second field sets scale.y to 2.5.
    float* axes[] = {&s->scale.x, &s->scale.y, &s->scale.z};
    *axes[id - kScaleFieldX] = ReadField(InfoPanelWindow(), id) * kFromPercent;
    ShowScaleFields();
    SetModified(true);
    InvalidateView(*this);
}

void CharacterWindow::TakeRotationField(std::uint16_t id) {
    Segment* s = Selected(*this);
    if (s == nullptr)
        return;
    const float value = ReadField(InfoPanelWindow(), id);
    // TypeLatitude and TypeLongitude may widen a joint limit to make room for the typed angle and
    // report which one. Just that limit's field is then shown again. Roll is stored directly, with
    // no limit involved, so it leaves this at kNone.
    WidenedLimit widened = WidenedLimit::kNone;
    if (id == kLatitudeField)
        widened = TypeLatitude(*s, value);
    else if (id == kLongitudeField)
        widened = TypeLongitude(*s, value);
    else
        s->rotation.z = value;
    switch (widened) {
    case WidenedLimit::kLatitudeMin:
        ShowConstraintsField(kLatitudeMinField, s->latitudeMin);
        break;
    case WidenedLimit::kLatitudeMax:
        ShowConstraintsField(kLatitudeMaxField, s->latitudeMax);
        break;
    case WidenedLimit::kLongitudeMin:
        ShowConstraintsField(kLongitudeMinField, s->longitudeMin);
        break;
    case WidenedLimit::kLongitudeMax:
        ShowConstraintsField(kLongitudeMaxField, s->longitudeMax);
        break;
    case WidenedLimit::kNone:
        break;
    }
    ShowRotationFields();
    SetModified(true);
    InvalidateView(*this);
}

void CharacterWindow::TakeCogField(std::uint16_t id) {
    Segment* s = Selected(*this);
    if (s == nullptr)
        return;
    // A copy, taken before the angle changes, because RederiveChildAngles needs the base matrix
    // that the children's present angles belong to. The mouse drag keeps cogStartBase for the same
    // purpose.
    const Matrix4x3 oldBase = s->baseMatrix;
    const float value = ReadConstraintsField(id);
    if (id == kCogLatitudeField)
        s->cogRotation.x = value;
    else if (id == kCogRollField)
        s->cogRotation.z = value;
    else
        s->cogRotation.y = value;
    ShowCogFields();
    RederiveChildAngles(*s, oldBase);
    InvalidateView(*this);
    SetModified(true);
    // Posing comes last, so that it works with both the new centre of gravity angle and the
    // rederived angles of the children.
    UpdateFigurePose(figure, CurrentFrame, false);
}

void CharacterWindow::TakeJointLimitField(std::uint16_t id) {
    Segment* s = Selected(*this);
    if (s == nullptr)
        return;
    BroadcastUpdate(kHintOwnMode, 2, s);
    JointLimitField field = JointLimitField::kLatitudeMin;
    // Field and pointer start out at the latitude minimum, which the default case leaves in place;
    // the other cases must set both together, or the wrong limit would be shown.
    float* limit = &s->latitudeMin;
    switch (id) {
    case kLongitudeMinField:
        field = JointLimitField::kLongitudeMin;
        limit = &s->longitudeMin;
        break;
    case kLongitudeMaxField:
        field = JointLimitField::kLongitudeMax;
        limit = &s->longitudeMax;
        break;
    case kLatitudeMaxField:
        field = JointLimitField::kLatitudeMax;
        limit = &s->latitudeMax;
        break;
    default:
        break;
    }
    // A new limit can affect the segment's rotation as well; a true result means the rotation
    // fields have to be shown again.
    if (TypeJointLimit(*s, field, ReadConstraintsField(id)))
        ShowRotationFields();
    // Read through the pointer after TypeJointLimit has run, so the field shows the limit the
    // segment now holds, even where that differs from the typed number.
    ShowConstraintsField(id, *limit);
    InvalidateModel();
    BroadcastUpdate(kHintOwnMode, 1, s);
    SetModified(true);
}
