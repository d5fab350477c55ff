/*
 * Runs the modal dialog that edits a segment's surface values, material layers, projection maps
 * and render options. RunSegmentAttributesDialog sets the shared run, InitSegmentAttributes picks
 * the figure and segment, and ShowSegmentAttributes refreshes the controls from them. Command and
 * the scroll handler write straight into the segment, so closing the dialog has nothing to commit
 * or undo, and ChangedAttributes marks the figure. The current map and current layer point into
 * the segment's own lists, so code that replaces a list has to reset them before they are used
 * again.
 */
#include "figure/ui/SegmentAttributesDialog.h"

#include "app/BusyCursor.h"
#include "app/ColorChooser.h"
#include "app/Controls.h"
#include "app/DialogLibrary.h"
#include "app/DrawingOperations.h"
#include "app/FileDialogs.h"
#include "app/Help.h"
#include "app/ModalWindows.h"
#include "app/Notifications.h"
#include "app/ProgramHandles.h"
#include "base/StringTable.h"
#include "figure/Figure.h"
#include "figure/FigureEditState.h"
#include "figure/ProjectionMapEdit.h"
#include "figure/SurfaceAttributes.h"
#include "figure/SurfacePasteBuffer.h"
#include "figure/ui/CharacterPanels.h"
#include "figure/ui/CharacterWindow.h"
#include "geometry/Segment.h"
#include "geometry/SegmentWalk.h"
#include "material/ImageCache.h"
#include "material/MaterialLayer.h"
#include "material/MaterialNode.h"
#include "material/MaterialRegistry.h"
#include "material/ui/MaterialWindow.h"
#include "render/ProjectionMaps.h"

#include "platform/Controls.h"
#include "platform/Dialog.h"
#include "platform/Gdi.h"
#include "platform/Message.h"
#include "platform/Window.h"

#include <iterator>

namespace {

// Controls.
constexpr std::uint16_t kSegmentCombo = 13525;
constexpr std::uint16_t kMapList = 13526;
constexpr std::uint16_t kAddMap = 13527;
constexpr std::uint16_t kRemoveMap = 13528;
// The ids from here to kPlayPingPong, and from kWait to kInterfaceName, are tested as ranges by
// IsMapControl, so a control given an id inside them is treated as belonging to a map.
constexpr std::uint16_t kMapType = 13530;
constexpr std::uint16_t kTechnique = 13531;
constexpr std::uint16_t kMapValue = 13532;
constexpr std::uint16_t kEnvironment = 13533;
constexpr std::uint16_t kRepeatX = 13534;
constexpr std::uint16_t kRepeatY = 13535;
constexpr std::uint16_t kPlayStop = 13536;
constexpr std::uint16_t kPlayHoldLast = 13537;
constexpr std::uint16_t kPlayRepeat = 13538;
constexpr std::uint16_t kPlayPingPong = 13539;
constexpr std::uint16_t kDialogDiffuseSet = 13540;
// The five ids from kWait to kHold index kSequenceFields: 13543 less 13541 is 2, the sequence's
// end. Renumbering them means changing that table too.
constexpr std::uint16_t kWait = 13541;
constexpr std::uint16_t kHold = 13545;
constexpr std::uint16_t kInterfaceSequence = 13546;
constexpr std::uint16_t kInterfaceNone = 13547;
constexpr std::uint16_t kInterfaceTemporary = 13548;
constexpr std::uint16_t kBrowseInterface = 13549;
constexpr std::uint16_t kInterfaceName = 13550;
constexpr std::uint16_t kAddMaterial = 13553;
constexpr std::uint16_t kEditMaterial = 13554;
constexpr std::uint16_t kDialogDiffuseSwatch = 13556;
constexpr std::uint16_t kDialogSpecularSwatch = 13558;
constexpr std::uint16_t kMaterialPreview = 13559;
constexpr std::uint16_t kRefractionLabel = 13575;
constexpr std::uint16_t kRefractionEdit = 13576;
constexpr std::uint16_t kRefractionScroll = 13577;
constexpr std::uint16_t kAdditive = 13578;
constexpr std::uint16_t kTextureScale = 13579;
constexpr std::uint16_t kVisible = 13580;
constexpr std::uint16_t kCastShadow = 13581;
constexpr std::uint16_t kReceiveShadow = 13582;
constexpr std::uint16_t kBoolean = 13583;
constexpr std::uint16_t kPreviewCombo = 13585;
constexpr std::uint16_t kRemoveMaterial = 13586;
constexpr std::uint16_t kDialogSpecularSet = 13589;
constexpr std::uint16_t kCopy = 13590;
constexpr std::uint16_t kPaste = 13591;
constexpr std::uint16_t kMaterialList = 13260;
constexpr std::uint16_t kHelpButton = 1038;
constexpr std::uint16_t kHelpContext = 12001;

// Strings.
constexpr std::uint16_t kOpenText = 10;
constexpr std::uint16_t kOpenImageMap = 94;
constexpr std::uint16_t kOpenMaterial = 180;
constexpr std::uint16_t kFirstPreviewName = 320;
constexpr std::uint16_t kFirstMapTypeName = 330;
constexpr std::uint16_t kFirstTechniqueName = 350;
constexpr std::uint16_t kImageFilter = 367;
constexpr std::uint16_t kMaterialFilter = 368;

constexpr int kMapListTabStop = 80;
constexpr std::uint16_t kImageFrame = 0;
constexpr std::uint16_t kImageOptions = kLoadHeaderOnly | kLoadKeyColour;
constexpr float kPercent = 100.0f;
constexpr float kLayerFrame = 1.0f;
constexpr win::COLORREF kGrey = 0x808080;
constexpr char kValueFormat[] = "%.2f";
constexpr char kWholeFormat[] = "%hd";

// An edit box and a scroll bar that show the same quantity of the surface.
struct ScrollValue {
    std::uint16_t edit;
    std::uint16_t scroll;
    SurfaceQuantity quantity;
};

// The refraction row has named ids because EnableRefraction needs them as well.
constexpr ScrollValue kScrollValues[] = {
    {13561, 13562, SurfaceQuantity::kAmbiance},
    {13567, 13568, SurfaceQuantity::kRoughness},
    {13570, 13571, SurfaceQuantity::kSpecularity},
    {13573, 13574, SurfaceQuantity::kReflectivity},
    {13564, 13565, SurfaceQuantity::kTransparency},
    {kRefractionEdit, kRefractionScroll, SurfaceQuantity::kRefraction},
};

struct OptionBox {
    std::uint16_t id;
    RenderOption option;
    // True where the box says the opposite of the option: Visible is checked while kInvisible is
    // clear.
    bool checkedWhenClear;
};

constexpr OptionBox kOptionBoxes[] = {
    {kVisible, RenderOption::kInvisible, true},
    {kCastShadow, RenderOption::kCastsNoShadow, true},
    {kReceiveShadow, RenderOption::kReceivesNoShadow, true},
    {kBoolean, RenderOption::kBoolean, false},
};

// The sequence fields, Wait to Hold, and the numbers they show.
constexpr std::int16_t ImageSequenceSettings::*kSequenceFields[] = {
    &ImageSequenceSettings::wait, &ImageSequenceSettings::start, &ImageSequenceSettings::end,
    &ImageSequenceSettings::step, &ImageSequenceSettings::hold};

// A radio button and the number stored in the map when it is clicked.
struct Choice {
    std::uint16_t id;
    std::int16_t value;
};
constexpr Choice kPlayModes[] = {
    {kPlayHoldLast, 0}, {kPlayPingPong, 1}, {kPlayRepeat, 2}, {kPlayStop, 3}};
constexpr Choice kInterfaceChoices[] = {
    {kInterfaceNone, 0}, {kInterfaceSequence, 1}, {kInterfaceTemporary, 2}};

// The controls of a map, disabled while there is none.
bool IsMapControl(std::uint16_t id) {
    // The gap at 13540 is the diffuse colour button, which works without a map. kAddMap and
    // kMapList lie below the first range, so the first map can be added while the other map
    // controls are disabled.
    return (id >= kRemoveMap && id <= kPlayPingPong) || (id >= kWait && id <= kInterfaceName);
}

// One run of the dialog.
struct DialogRun {
    CharacterWindow* window = nullptr;
    // The top figure when the window's figure has one, so that the combo box covers the whole
    // tree.
    Figure* figure = nullptr;
    // Null when the combo box has no selection; handlers that reach the segment run only after
    // Command has checked it.
    Segment* segment = nullptr;
    // A node of the segment's projectionMaps list, or null when there is none; it must be reset
    // whenever the segment or that list changes.
    ProjectionMap* currentMap = nullptr;
};

// Points at a local of RunSegmentAttributesDialog and is null outside a run.
DialogRun* run = nullptr;

// What Copy remembered besides the buffer's layers and maps.
std::uint8_t copiedRenderFlags = 0;
// Kept at file level so that a copy made in one run can be pasted in a later one, or into another
// figure.
float copiedScale = 1.0f;

// Fetched afresh by its callers, since adding, removing or pasting layers can change which surface
// comes first. The answer may be null and has to be checked.
SurfaceValues* Surface() {
    return run->segment != nullptr ? FirstLayerSurface(*run->segment) : nullptr;
}

void ChangedAttributes() {
    run->figure->changeBits |= kFigureAttributesChanged;
}

// Null also tells Command that the id is not one of the value fields.
const ScrollValue* ValueOfEdit(std::uint16_t id) {
    for (const ScrollValue& v : kScrollValues)
        if (v.edit == id)
            return &v;
    return nullptr;
}

// The scroll handler uses a null answer to ignore scroll bars outside the table.
const ScrollValue* ValueOfScroll(std::uint16_t id) {
    for (const ScrollValue& v : kScrollValues)
        if (v.scroll == id)
            return &v;
    return nullptr;
}

// The value is in slider units. Refraction is shown as an index, so 33 appears as 1.33 while the
// scroll bar still stands at 33; other quantities are shown as they are.
void ShowValue(win::HWND dialog, const ScrollValue& v, float value) {
    const float shown = v.quantity == SurfaceQuantity::kRefraction ? value * 0.01f + 1.0f : value;
    SetEditBoxValueFloat(dialog, v.edit, kValueFormat, shown);
    SetScrollBarPos(dialog, v.scroll, SliderPosition(value), true);
}

// Refraction can be set only for a surface that lets light through. Transparency of either sign
// counts, as the sign holds the method rather than the amount.
void EnableRefraction(win::HWND dialog, const SurfaceValues& surface) {
    const bool enable = surface.transparency[0] != 0.0f;
    for (const std::uint16_t id : {kRefractionLabel, kRefractionEdit, kRefractionScroll})
        EnableControl(dialog, id, enable);
}

// Sets or clears each button of the group itself, so a value found in no entry leaves the whole
// group unchecked.
template <std::size_t N>
void CheckOne(win::HWND dialog, const Choice (&choices)[N], std::int16_t value) {
    for (const Choice& c : choices)
        SetButtonCheck(dialog, c.id, c.value == value ? 1 : 0);
}

template <std::size_t N> const Choice* ChoiceOf(const Choice (&choices)[N], std::uint16_t id) {
    for (const Choice& c : choices)
        if (c.id == id)
            return &c;
    return nullptr;
}

// Draws an owner-drawn control now, through the drawing its WM_DRAWITEM does.
template <class Draw> void DrawInto(win::HWND dialog, std::uint16_t id, Draw draw) {
    // A dialog without this control is left alone, which lets the refresh code call the drawing
    // helpers unconditionally.
    const win::HWND control = GetControl(dialog, id);
    if (control == nullptr)
        return;
    win::RECT rect{};
    win::GetClientRect(control, &rect);
    const win::HDC dc = win::GetDC(control);
    if (dc == nullptr)
        return;
    draw(dc, rect);
    // A context taken with GetDC has to be given back for the same window; nothing after the null
    // test returns before this.
    win::ReleaseDC(control, dc);
}

// The swatch turns grey when there is no segment or its first layer has no surface.
void DrawColourSwatch(win::HDC dc, const win::RECT& rect, bool specular) {
    const SurfaceValues* v = Surface();
    DrawSwatch(dc, rect,
               v == nullptr ? kGrey : SurfaceColourRgb(specular ? v->specularColor : v->color));
}

// Evaluates the current layer's material once for each pixel inside the outline, one unit to a
// pixel, on the plane z = 0 with the origin at the centre. In a box 100 wide the pixel at x = 10
// is sampled at -40. A missing layer, a constant material or one that is no surface kind leaves
// the plain grey box.
void DrawPreviewInto(win::HDC dc, const win::RECT& rect) {
    // The grey outline, as the swatches have it.
    DrawSwatch(dc, rect, kGrey);
    const MaterialLayer* current = run->segment != nullptr ? run->segment->currentLayer : nullptr;
    MaterialNode* material = current != nullptr ? current->material : nullptr;
    if (material == nullptr || material->Kind() == kConstantMaterialKind ||
        !IsSurfaceMaterialKind(material->Kind()))
        return;
    // The early returns come before this call, so it is matched by WakeUpCursor after the loops.
    SnoozeCursor();
    const int cx = (rect.left + rect.right) / 2;
    const int cy = (rect.top + rect.bottom) / 2;
    // Starting one pixel in keeps the outline on the top and left edges.
    for (int y = rect.top + 1; y < rect.bottom; ++y) {
        for (int x = rect.left + 1; x < rect.right; ++x) {
            SurfaceValues out;
            // Reset for each pixel so that what a material leaves unset does not carry over from
            // the pixel before.
            InitSurfaceValues(out);
            material->Evaluate(
                Vector3{static_cast<float>(x - cx), static_cast<float>(y - cy), 0.0f}, out, 1.0f);
            win::SetPixel(dc, x, y, SurfaceColourRgb(out.color));
        }
    }
    WakeUpCursor();
}

// The old value comes in as the parameter and is the answer when the edit box call writes nothing
// to it.
std::int16_t ReadShort(win::HWND dialog, std::uint16_t id, std::int16_t value) {
    GetEditBoxValueShort(dialog, id, &value);
    return value;
}

// ---- the handlers -------------------------------------------------------------------

void ChooseColour(win::HWND dialog, bool specular) {
    SurfaceValues* v = Surface();
    if (v == nullptr)
        return;
    // A reference to the surface's own three components, so setting it below changes the material
    // directly.
    float(&colour)[3] = specular ? v->specularColor : v->color;
    win::COLORREF chosen = SurfaceColourRgb(colour);
    // A cancelled chooser leaves both the surface and the figure's change bits untouched.
    if (ChooseColorDialog(&chosen) == 0)
        return;
    SetSurfaceColourRgb(colour, chosen);
    ChangedAttributes();
    specular ? DrawSpecularSwatch(dialog) : DrawSegmentColorSwatch(dialog);
}

void AddMaterial(win::HWND dialog) {
    Segment* s = run->segment;
    String name = run->figure->fileName.DirectoryPart();
    AppendPathPart(&name, "*.mat");
    char extension[kFileExtensionBufferSize] = "mat";
    if (RunFileDialog(dialog, kOpenMaterial, kOpenText, kMaterialFilter, &name, extension, false) ==
        0)
        return;
    MaterialLayer* layer = FindOrLoadMaterial(name, nullptr, kLayerFrame);
    if (layer == nullptr)
        return;
    // The new layer takes the first layer's scale, in line with TakeTextureScale, which gives all
    // layers the same one.
    layer->scale = s->layers != nullptr ? s->layers->scale : 1.0f;
    layer->flag &= static_cast<std::int16_t>(~kLayerUntransformed);
    // Inserted before it becomes current, because the place is found from the layer that is
    // current until now. The refresh comes after both, so the list shows the new layer selected.
    InsertLayerAfterCurrent(*s, layer);
    s->currentLayer = layer;
    ShowSegmentAttributes(dialog);
    ChangedAttributes();
}

void RemoveMaterial(win::HWND dialog) {
    Segment* s = run->segment;
    // False means no layer was taken out, so there is nothing to refresh or mark.
    if (!RemoveCurrentLayer(*s))
        return;
    // The old current layer is gone from the list. The second layer takes its place, or null when
    // one layer or none is left.
    s->currentLayer = s->layers != nullptr ? s->layers->next : nullptr;
    ShowSegmentAttributes(dialog);
    ChangedAttributes();
}

// The box holds a percentage, so 50 gives every layer of the segment a scale of 0.5. Text that
// reads as no number changes nothing.
void TakeTextureScale(win::HWND dialog) {
    float typed = 0.0f;
    if (GetEditBoxValueFloat(dialog, kTextureScale, &typed) == 0)
        return;
    for (MaterialLayer* l = run->segment->layers; l != nullptr; l = l->next)
        l->scale = typed * 0.01f;
    ChangedAttributes();
}

// Serves two buttons: the image either starts a new projection map or becomes the interface image
// of the current one. A cancelled file dialog or a failed load changes nothing.
void ChooseImage(win::HWND dialog, bool forInterface) {
    String name = run->figure->fileName.DirectoryPart();
    AppendPathPart(&name, "*.*");
    if (RunFileDialog(dialog, kOpenImageMap, kOpenText, kImageFilter, &name, nullptr, false) == 0)
        return;
    ImageRecord* image = FindOrLoadImage(name, kImageFrame, kImageOptions);
    if (image == nullptr)
        return;
    if (!forInterface) {
        // AddProjectionMap refreshes the list and marks the figure itself, hence the return.
        AddProjectionMap(dialog, image);
        return;
    }
    ProjectionMap* map = run->currentMap;
    if (map == nullptr)
        return;
    map->interfaceImage = image;
    // The same 2 that kInterfaceChoices gives the temporary button, so the refresh below checks
    // it; the image set above also enables it.
    map->imageForInterface = 2;
    ShowProjectionMap(dialog);
    ChangedAttributes();
}

// MapCommand calls this when a field loses the focus, and only for the map value, the two repeats
// and the ids from kWait to kHold. The last branch relies on that, since it indexes the table
// without a check.
void TakeMapField(win::HWND dialog, std::uint16_t id) {
    ProjectionMap* map = run->currentMap;
    if (map == nullptr)
        return;
    if (id == kMapValue) {
        float typed = 0.0f;
        if (GetEditBoxValueFloat(dialog, id, &typed) == 0)
            return;
        // TypeMapValue's answer is written back, so the field shows the value as a whole number
        // whatever fraction was typed.
        SetEditBoxValueShort(dialog, id, kWholeFormat, TypeMapValue(*map, typed));
    } else if (id == kRepeatX) {
        map->repeatX = ReadShort(dialog, id, map->repeatX);
    } else if (id == kRepeatY) {
        map->repeatY = ReadShort(dialog, id, map->repeatY);
    } else {
        std::int16_t& field = map->sequence.*kSequenceFields[id - kWait];
        field = ReadShort(dialog, id, field);
    }
    ChangedAttributes();
}

void CopySurface(win::HWND dialog) {
    const Segment* s = run->segment;
    CopySurfaceToPasteBuffer(s->layers, s->projectionMaps);
    copiedRenderFlags = s->renderFlags;
    copiedScale = s->layers != nullptr ? s->layers->scale : 1.0f;
    // Follows the buffer's state rather than assuming that the copy filled it.
    EnableControl(dialog, kPaste, IsSurfacePasteBufferFull());
}

void PasteSurfaceHere(win::HWND dialog) {
    Segment* s = run->segment;
    if (!IsSurfacePasteBufferFull())
        return;
    // Points into the layers about to be replaced, so it is cleared before the paste. The current
    // map is in the same position and is reset by ShowSegmentAttributes below.
    s->currentLayer = nullptr;
    PasteSurface(&s->layers, &s->projectionMaps);
    s->renderFlags = copiedRenderFlags;
    if (s->layers != nullptr)
        s->layers->scale = copiedScale;
    ShowSegmentAttributes(dialog);
    ChangedAttributes();
}

void ChooseSegment(win::HWND dialog) {
    const int index = ComboGetSelection(dialog, kSegmentCombo);
    // The combo box lists the segments in tree order, so its line number is the segment's index.
    // Without a selection the segment becomes null and the refresh greys the swatches.
    run->segment =
        index >= 0 ? SegmentAtIndex(run->figure, static_cast<std::int16_t>(index)) : nullptr;
    ShowSegmentAttributes(dialog);
}

// The commands that need a map.
bool MapCommand(win::HWND dialog, std::uint16_t id, const WinMessage& message) {
    // True means the id was dealt with, even when nothing was done, and Command stops there; false
    // lets it go on. Branches that do not return reach ChangedAttributes at the end.
    ProjectionMap* map = run->currentMap;
    if (id == kMapList) {
        if (message.IsSelChange())
            SelectProjectionMap(dialog, ListGetSelection(dialog, kMapList));
        return true;
    }
    if (!IsMapControl(id))
        return false;
    // A map control's message without a map is swallowed, so the code below can use the map
    // unchecked.
    if (map == nullptr)
        return true;
    if (id == kRemoveMap) {
        if (message.IsClicked())
            RemoveProjectionMap(dialog);
        return true;
    } else if (id == kMapType) {
        if (!message.IsSelChange())
            return true;
        map->mapType = MapTypeOfEntry(ComboGetSelection(dialog, kMapType));
        // The number shown depends on the map as well as its type, so the field is rewritten and
        // the list filled again with the new line.
        SetEditBoxValueShort(dialog, kMapValue, kWholeFormat, ShownMapValue(*map));
        FillMapList(dialog);
    } else if (id == kTechnique) {
        if (message.IsSelChange())
            map->projection = WithTechnique(map->projection, ComboGetSelection(dialog, kTechnique));
    } else if (id == kEnvironment) {
        if (!message.IsClicked())
            return true;
        // Flips the stored bit instead of reading the box, which ShowProjectionMap sets from that
        // same bit.
        map->projection ^= kProjectEnvironment;
    } else if (id == kMapValue || id == kRepeatX || id == kRepeatY ||
               (id >= kWait && id <= kHold)) {
        if (message.IsKillFocus())
            TakeMapField(dialog, id);
        // Returns past the marking below because TakeMapField marks the figure itself, and not
        // when the text gives no map value.
        return true;
    } else if (!message.IsClicked()) {
        // The controls that remain are buttons, for which nothing but a click counts.
        return true;
    } else if (const Choice* mode = ChoiceOf(kPlayModes, id)) {
        map->sequence.playMode = mode->value;
    } else if (const Choice* choice = ChoiceOf(kInterfaceChoices, id)) {
        map->imageForInterface = static_cast<std::uint8_t>(choice->value);
    } else if (id == kBrowseInterface) {
        ChooseImage(dialog, true);
        // Choosing an image may be cancelled, so ChooseImage decides whether the figure has
        // changed.
        return true;
    } else {
        // Ids in the ranges that have no action, such as the interface image's name, end here
        // without marking the figure.
        return true;
    }
    ChangedAttributes();
    return true;
}

// Works in stages: commands that need no segment, the null test, the value fields, the map
// controls, the option boxes, then the rest. Code after the null test may use the segment freely.
win::LONG_PTR Command(win::HWND dialog, const WinMessage& message) {
    const auto id =
        static_cast<std::uint16_t>(win::LOWORD(static_cast<std::uintptr_t>(message.wParam)));
    switch (id) {
    case win::IDOK:
    case win::IDCANCEL:
        // OK and Cancel end alike, since edits are already in the segment.
        win::EndDialog(dialog, 1);
        return 1;
    case kHelpButton:
        ShowDialogHelp(kHelpContext);
        return 1;
    case kSegmentCombo:
        if (message.IsSelChange())
            ChooseSegment(dialog);
        return 1;
    default:
        break;
    }
    Segment* s = run->segment;
    if (s == nullptr)
        return 1;
    if (const ScrollValue* v = ValueOfEdit(id)) {
        float typed = 0.0f;
        // Taken when the field loses the focus, not at each key. Refraction is turned back into
        // slider units, the reverse of ShowValue: 1.5 becomes 50.
        if (message.IsKillFocus() && GetEditBoxValueFloat(dialog, id, &typed) != 0)
            SetSurfaceFromScroll(
                dialog, v->scroll,
                v->quantity == SurfaceQuantity::kRefraction ? (typed - 1.0f) * kPercent : typed);
        return 1;
    }
    if (MapCommand(dialog, id, message))
        return 1;
    for (const OptionBox& box : kOptionBoxes) {
        if (box.id == id) {
            if (!message.IsClicked())
                return 1;
            // A click flips the option whichever way the box reads, so checkedWhenClear matters
            // only when the box is shown.
            ToggleRenderOption(*s, box.option);
            ChangedAttributes();
            return 1;
        }
    }
    switch (id) {
    case kAdditive:
        if (SurfaceValues* v = Surface(); v != nullptr && message.IsClicked()) {
            // The sign of the transparency holds the method and its size the amount: 0.3 becomes
            // -0.3 with the same strength. The components change sign together because other code
            // looks at the first one alone.
            for (float& t : v->transparency)
                t = -t;
            ChangedAttributes();
        }
        return 1;
    case kDialogDiffuseSet:
        ChooseColour(dialog, false);
        return 1;
    case kDialogSpecularSet:
        ChooseColour(dialog, true);
        return 1;
    case kAddMaterial:
        AddMaterial(dialog);
        return 1;
    case kRemoveMaterial:
        RemoveMaterial(dialog);
        return 1;
    case kMaterialList:
        if (message.IsSelChange()) {
            // A line number is not a position among the layers, since layers that fail
            // IsListedLayer have no line. The same LayerNames choice must be used here and where
            // the list is filled.
            s->currentLayer = CurrentLayerOfLine(*s, ListGetSelection(dialog, kMaterialList),
                                                 LayerNames::kFileName);
            DrawMaterialPreview(dialog);
        }
        return 1;
    case kEditMaterial:
        if (s->layers != nullptr)
            OpenMaterialWindow(s->layers->material);
        // Ends the dialog even without a layer; its WM_DESTROY then enables the windows that were
        // disabled while it was open.
        win::EndDialog(dialog, 1);
        return 1;
    case kTextureScale:
        if (message.IsKillFocus())
            TakeTextureScale(dialog);
        return 1;
    case kAddMap:
        // Handled here and not in MapCommand, which swallows map controls while there is no map.
        ChooseImage(dialog, false);
        return 1;
    case kCopy:
        CopySurface(dialog);
        return 1;
    case kPaste:
        PasteSurfaceHere(dialog);
        return 1;
    default:
        return 0;
    }
}

// Paints with the context the system supplies. The same drawing functions are used through
// DrawInto when a value changes, so both ways give the same picture.
void OnDrawItem(const win::DRAWITEMSTRUCT* item) {
    switch (item->CtlID) {
    case kDialogDiffuseSwatch:
        DrawColourSwatch(item->hDC, item->rcItem, false);
        return;
    case kDialogSpecularSwatch:
        DrawColourSwatch(item->hDC, item->rcItem, true);
        return;
    case kMaterialPreview:
        DrawPreviewInto(item->hDC, item->rcItem);
        return;
    default:
        return;
    }
}

} // namespace

win::LONG_PTR RunSegmentAttributesDialog(CharacterWindow& window) {
    DialogRun thisRun;
    thisRun.window = &window;
    // Saved and put back so that a run started inside another one returns to the outer dialog's
    // state.
    DialogRun* outer = run;
    run = &thisRun;
    const win::LONG_PTR result =
        RunDialog(FrameWindow(), SegmentAttributesDialogProc, "DlgSegmentAttributes");
    run = outer;
    return result;
}

void InitSegmentAttributes(win::HWND dialog) {
    CharacterWindow& window = *run->window;
    // Must come before ChangedAttributes and the combo box, which both work on run->figure.
    run->figure = window.figure->topFigure != nullptr ? window.figure->topFigure : window.figure;
    // Falls back to the root of the window's own figure when nothing is selected there.
    run->segment =
        window.editState->selected != nullptr ? window.editState->selected : window.figure->root;
    ChangedAttributes();
    const int stops[] = {kMapListTabStop};
    ListSetTabStops(dialog, kMapList, 1, stops);
    // The range of 0 to 100 is the slider unit that ShowValue and SetSurfaceFromScroll work in.
    for (const ScrollValue& v : kScrollValues)
        SetScrollBarRange(dialog, v.scroll, 0, 100, false);
    // Lines follow the entry order, but each name is found by the map type the entry stands for.
    // MapTypeOfEntry and MapTypeEntry convert between the two when the combo box is read and set.
    for (int entry = 0; entry < kMapTypeEntries; ++entry)
        ComboAddString(
            dialog, kMapType,
            ResString(static_cast<std::uint16_t>(kFirstMapTypeName + MapTypeOfEntry(entry))));
    for (std::uint16_t i = 0; i < 3; ++i)
        ComboAddString(dialog, kTechnique,
                       ResString(static_cast<std::uint16_t>(kFirstTechniqueName + i)));
    for (std::uint16_t i = 0; i < 4; ++i)
        ComboAddString(dialog, kPreviewCombo,
                       ResString(static_cast<std::uint16_t>(kFirstPreviewName + i)));
    ComboSetSelection(dialog, kPreviewCombo, 0);
    EnableControl(dialog, kPreviewCombo, false);
    EnableControl(dialog, kPaste, IsSurfacePasteBufferFull());
    FillSegmentCombo(dialog, kSegmentCombo, run->figure, run->segment);
    ShowSegmentAttributes(dialog);
}

// Brings the controls in line with run->segment; called at the start, after a change of segment
// and after layers are added, removed or pasted.
void ShowSegmentAttributes(win::HWND dialog) {
    Segment* s = run->segment;
    // Back to the first map each time, because the old pointer may belong to another segment's
    // list or to one that a paste replaced. It has to happen before FillMapList, which selects
    // this map.
    run->currentMap = s != nullptr ? s->projectionMaps : nullptr;
    FillMapList(dialog);
    ListReset(dialog, kMaterialList);
    // Drawn before the null test so that the swatches turn grey when no segment is chosen.
    DrawSegmentColorSwatch(dialog);
    DrawSpecularSwatch(dialog);
    if (s == nullptr) {
        DrawMaterialPreview(dialog);
        return;
    }
    ShowSurfaceValues(dialog);
    if (s->layers != nullptr)
        SetEditBoxValueFloat(dialog, kTextureScale, kValueFormat, s->layers->scale * kPercent);
    for (const MaterialLayer* l = s->layers; l != nullptr; l = l->next)
        if (IsListedLayer(*l, LayerNames::kFileName))
            ListAddString(dialog, kMaterialList, ListedLayerName(*l, LayerNames::kFileName));
    // The line is looked up from the layer with the same naming as the loop above, as unlisted
    // layers shift the numbers.
    ListSetSelection(dialog, kMaterialList,
                     ListLineOfLayer(s->layers, s->currentLayer, LayerNames::kFileName));
    DrawMaterialPreview(dialog);
    // For Visible with kInvisible clear, false != true gives a checked box; for kBoolean with its
    // option clear, false != false leaves it unchecked.
    for (const OptionBox& box : kOptionBoxes)
        SetButtonCheck(dialog, box.id, HasRenderOption(*s, box.option) != box.checkedWhenClear);
}

void ShowSurfaceValues(win::HWND dialog) {
    const SurfaceValues* surface = Surface();
    // Without a surface the fields and scroll bars keep what they last showed.
    if (surface == nullptr)
        return;
    for (const ScrollValue& v : kScrollValues)
        ShowValue(dialog, v, SurfaceSliderValue(*surface, v.quantity));
    // Zero counts as additive here, matching the test for a negative value in
    // SetSurfaceFromScroll.
    SetButtonCheck(dialog, kAdditive, surface->transparency[0] >= 0.0f ? 1 : 0);
    EnableRefraction(dialog, *surface);
}

// The common way in for a scroll bar and for a typed number, with the value in slider units. Ids
// outside the table and a segment without a surface are ignored.
void SetSurfaceFromScroll(win::HWND dialog, std::uint16_t scrollId, float value) {
    const ScrollValue* v = ValueOfScroll(scrollId);
    SurfaceValues* surface = Surface();
    if (v == nullptr || surface == nullptr)
        return;
    // The method stays as the check box shows it.
    value = SetSurfaceFromSlider(*surface, v->quantity, value, surface->transparency[0] < 0.0f);
    // Shows the value SetSurfaceFromSlider answered rather than the one passed in, so the edit box
    // and scroll bar agree with it.
    ShowValue(dialog, *v, value);
    // Transparency may just have reached or left zero, which is what decides whether refraction
    // can be edited.
    if (v->quantity == SurfaceQuantity::kTransparency)
        EnableRefraction(dialog, *surface);
    ChangedAttributes();
}

// Callers set run->currentMap first; this selects its line and goes on to ShowProjectionMap, so
// they need not refresh the map controls themselves.
void FillMapList(win::HWND dialog) {
    ListReset(dialog, kMapList);
    const Segment* s = run->segment;
    if (s != nullptr)
        for (const ProjectionMap* m = s->projectionMaps; m != nullptr; m = m->next)
            ListAddString(dialog, kMapList, MapListLine(*m));
    if (s != nullptr && run->currentMap != nullptr)
        ListSetSelection(dialog, kMapList, MapIndex(s->projectionMaps, run->currentMap));
    ShowProjectionMap(dialog);
}

void EnableMapControls(win::HWND dialog, bool enable) {
    // Walks all ids between the two ends and lets IsMapControl skip the diffuse colour button in
    // the middle.
    for (std::uint16_t id = kRemoveMap; id <= kInterfaceName; ++id)
        if (IsMapControl(id))
            EnableControl(dialog, id, enable);
}

void ShowProjectionMap(win::HWND dialog) {
    ProjectionMap* map = run->currentMap;
    // Enables or disables the whole group first; the temporary button gets its own state further
    // down, which this call would otherwise overwrite.
    EnableMapControls(dialog, map != nullptr);
    if (map == nullptr)
        return;
    ComboSetSelection(dialog, kMapType, MapTypeEntry(map->mapType));
    ComboSetSelection(dialog, kTechnique, TechniqueEntry(map->projection));
    SetButtonCheck(dialog, kEnvironment, (map->projection & kProjectEnvironment) != 0 ? 1 : 0);
    SetEditBoxValueShort(dialog, kMapValue, kWholeFormat, ShownMapValue(*map));
    SetEditBoxValueShort(dialog, kRepeatX, kWholeFormat, map->repeatX);
    SetEditBoxValueShort(dialog, kRepeatY, kWholeFormat, map->repeatY);
    // Pairs id and field by position: i = 4 writes the hold value to 13545, the reverse of the
    // lookup in TakeMapField.
    for (std::size_t i = 0; i < std::size(kSequenceFields); ++i)
        SetEditBoxValueShort(dialog, static_cast<std::uint16_t>(kWait + i), kWholeFormat,
                             map->sequence.*kSequenceFields[i]);
    CheckOne(dialog, kInterfaceChoices, map->imageForInterface);
    CheckOne(dialog, kPlayModes, map->sequence.playMode);
    // A temporary image for the interface needs an image of its own.
    EnableControl(dialog, kInterfaceTemporary, map->interfaceImage != nullptr);
    SetControlText(
        dialog, kInterfaceName,
        map->interfaceImage != nullptr ? map->interfaceImage->fileName.FileNamePart().CStr() : "");
}

void SelectProjectionMap(win::HWND dialog, int index) {
    if (run->segment == nullptr)
        return;
    // The list itself is unchanged, so the map controls alone are refreshed; if MapAt answers null
    // they are simply disabled.
    run->currentMap = MapAt(run->segment->projectionMaps, index);
    ShowProjectionMap(dialog);
}

void AddProjectionMap(win::HWND dialog, ImageRecord* image) {
    Segment* s = run->segment;
    if (s == nullptr || image == nullptr)
        return;
    ProjectionMap* map = AllocProjectionMap();
    if (map == nullptr)
        return;
    map->image = image;
    // Placed after the current map, and made current only then, since the old one marks the
    // position.
    InsertMapAfter(&s->projectionMaps, run->currentMap, map);
    run->currentMap = map;
    FillMapList(dialog);
    EnableControl(dialog, kInterfaceTemporary, false);
    ChangedAttributes();
}

void RemoveProjectionMap(win::HWND dialog) {
    Segment* s = run->segment;
    if (s == nullptr || run->currentMap == nullptr)
        return;
    // The removed map must not stay current, so RemoveMap's answer replaces it before the list is
    // filled again.
    run->currentMap = RemoveMap(&s->projectionMaps, run->currentMap);
    FillMapList(dialog);
    ChangedAttributes();
}

// The pen starts at the bottom left, runs up and then to the right, so the outline covers the left
// and top edges. The fill starts one pixel in to leave it visible.
void DrawSwatch(win::HDC dc, const win::RECT& rect, win::COLORREF fill) {
    MoveToPoint(dc, rect.left, rect.bottom - 1);
    LineToColor(dc, rect.left, rect.top, kGrey);
    LineToColor(dc, rect.right, rect.top, kGrey);
    FillDcRect(rect.left + 1, rect.top + 1, rect.right, rect.bottom, fill, dc);
}

// Repaints at once after a change, without waiting for a WM_DRAWITEM.
void DrawSegmentColorSwatch(win::HWND dialog) {
    DrawInto(dialog, kDialogDiffuseSwatch,
             [](win::HDC dc, const win::RECT& rect) { DrawColourSwatch(dc, rect, false); });
}

void DrawSpecularSwatch(win::HWND dialog) {
    DrawInto(dialog, kDialogSpecularSwatch,
             [](win::HDC dc, const win::RECT& rect) { DrawColourSwatch(dc, rect, true); });
}

void DrawMaterialPreview(win::HWND dialog) {
    DrawInto(dialog, kMaterialPreview, DrawPreviewInto);
}

win::LONG_PTR SegmentAttributesDialogProc(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                                          win::LPARAM lParam) {
    // Messages that arrive while no run is set are left to the default handling, as every handler
    // below follows the pointer.
    if (run == nullptr)
        return 0;
    const WinMessage packed{dialog, message, wParam, lParam};
    switch (message) {
    case win::WM_INITDIALOG:
        // Matched by EnableAllWindows under WM_DESTROY, which is reached whichever way the dialog
        // ends.
        DisableAllWindows();
        CenterDialog(dialog);
        InitSegmentAttributes(dialog);
        return 1;
    case win::WM_COMMAND:
        return Command(dialog, packed);
    case win::WM_HSCROLL: {
        // Repacked like a command: the scroll bar's id in the low word of wParam, with the scroll
        // code and thumb position in the high and low halves of lParam.
        const WinMessage command = WinMessage::FromScroll(packed);
        const auto id = static_cast<std::uint16_t>(command.wParam & 0xFFFF);
        if (run->segment == nullptr || ValueOfScroll(id) == nullptr)
            return 1;
        const auto halves = static_cast<std::uintptr_t>(command.lParam);
        int minimum = 0;
        int maximum = 0;
        GetScrollBarRange(dialog, id, &minimum, &maximum);
        // Works out the new position from the code, the thumb, the present position and the range.
        // The bar is moved later by ShowValue, once the surface has taken the value.
        const int position =
            ScrolledPosition(win::HIWORD(halves), static_cast<std::int16_t>(win::LOWORD(halves)),
                             GetScrollBarPos(dialog, id), minimum, maximum);
        SetSurfaceFromScroll(dialog, id, static_cast<float>(position));
        return 1;
    }
    case win::WM_DRAWITEM:
        OnDrawItem(reinterpret_cast<const win::DRAWITEMSTRUCT*>(lParam));
        return 1;
    case win::WM_CLOSE:
        win::EndDialog(dialog, 1);
        return 1;
    case win::WM_DESTROY:
        EnableAllWindows();
        return 0;
    default:
        return 0;
    }
}
