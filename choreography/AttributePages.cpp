/*
 * Connects the controls of the Attributes panel with the channels of an item's set. A table for
 * each page ties an edit box and a scroll bar to a channel and its range; the Fill functions read
 * channel values at a frame through it, and the Apply and Key functions turn typed, scrolled or
 * chosen values into keys at a frame. Nothing is kept between calls, so the caller passes set and
 * frame each time and acts on the result. Light type and colour swatches have functions of their
 * own: the type packs kind and shadow into one number, and a colour spreads over three successive
 * channels.
 */
#include "choreography/AttributePages.h"

#include "action/ChannelKinds.h"
#include "action/ChannelSet.h"
#include "choreography/AttributeItems.h"
#include "choreography/FigurePlacement.h"
#include "choreography/Light.h"
#include "figure/Figure.h"
#include "figure/SurfaceAttributes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace {

constexpr char kOne[] = "%.1f";
constexpr char kTwo[] = "%.2f";
constexpr char kBoxFormat[] = "%.1f";

// A row holds the box id, the bar id, the channel, the minimum, the maximum and the text format
// used while scrolling. Rows do not follow channel order (the seventh is channel 11), so take the
// channel from the row, not from its place.
constexpr AttributeBar kCameraBars[] = {
    {10861, 10862, 0, 0, 100, kOne},     {10864, 10865, 1, 0, 200, kOne},
    {10867, 10868, 2, 2, 32, kOne},      {10870, 10871, 3, -360, 360, kOne},
    {10873, 10874, 4, -360, 360, kOne},  {10876, 10877, 5, -360, 360, kOne},
    {10879, 10880, 11, 0, 100, kOne},    {10885, 10886, 9, 0, 20000, kOne},
    {10888, 10889, 10, -100, 100, kOne},
};
constexpr AttributeBar kTargetBars[] = {
    {10931, 10932, 0, 0, 100, kOne},
};
constexpr AttributeBar kLightBars[] = {
    {10831, 10832, 1, 0, 255, kTwo}, {10834, 10835, 2, 0, 255, kTwo},
    {10837, 10838, 3, 0, 255, kTwo}, {10840, 10841, 6, 0, 10000, kOne},
    {10843, 10844, 5, 0, 50, kOne},  {10846, 10847, 8, 0, 400, kOne},
};
constexpr AttributeBar kFigureBars[] = {
    {10901, 10902, 0, 0, 100, kOne},    {10904, 10905, 1, 0, 1000, kOne},
    {10907, 10908, 2, 0, 1000, kOne},   {10910, 10911, 3, 0, 1000, kOne},
    {10913, 10914, 5, -360, 360, kOne}, {10916, 10917, 6, -360, 360, kOne},
    {10919, 10920, 7, -360, 360, kOne},
};

constexpr int kLightTypeChannel = 7;
// A button's place here is the light's kind number. LightKind's result indexes the array and
// ApplyLightType searches it, so reordering it changes the meaning of keyed values.
constexpr std::uint16_t kKindButtons[] = {kSunButton, kBulbButton, kSpotButton, kKliegButton};
constexpr float kNoShadow = 4.0f;
constexpr std::uint8_t kFigureHidden = 0x80;
constexpr std::uint8_t kDrawModeBits = 0x7f;

// The largest float needs 39 digits before the point; with sign, point, two decimals and the
// terminator that is 44 characters, which fits in 48.
std::string Formatted(const char* format, float value) {
    char text[48] = {};
    std::snprintf(text, sizeof text, format, static_cast<double>(value));
    return text;
}

// Drops the fraction toward zero and holds the result in the bar's range: on a -360 to 360 bar,
// -12.7 gives -12 and 400.5 gives 360.
int HeldPosition(const AttributeBar& bar, float value) {
    const float whole = std::trunc(value);
    // The negated comparison sends NaN to the minimum as well, so the cast to int below sees
    // in-range values only.
    if (!(whole >= bar.minimum))
        return bar.minimum;
    return whole > bar.maximum ? bar.maximum : static_cast<int>(whole);
}

AttributePageValues FillBars(AttributePage page, const ChannelSet* set, float frame) {
    AttributePageValues values;
    values.page = page;
    // Without a set the result keeps no fields and is not marked shown, which the light and figure
    // pages test before reading more.
    if (set == nullptr)
        return values;
    values.shown = true;
    for (const AttributeBar& bar : PageBars(page)) {
        // The text carries the channel's own value while the position is held in range: 450 on a 0
        // to 400 bar gives "450.0" and 400.
        const float value = ChannelValueAt(set, bar.channel, frame);
        values.fields.push_back(
            {bar.box, bar.bar, Formatted(kBoxFormat, value), HeldPosition(bar, value)});
    }
    return values;
}

AttributeRefresh ApplyPageField(AttributePage page, ChannelSet* set, std::uint16_t box,
                                std::optional<float> typed, float frame) {
    AttributeRefresh refresh;
    const AttributeBar* bar = PageBarOf(page, box);
    // PageBarOf matches a box or a bar id, so the box is compared again to refuse a bar's id.
    if (set == nullptr || bar == nullptr || bar->box != box)
        return refresh;
    // Set before the typed value is judged, so an entry that gives no finite number still asks for
    // a refill.
    refresh.refill = true;
    if (!typed.has_value() || !std::isfinite(*typed))
        return refresh;
    // The number is keyed as typed, without the clamp KeyItemChannel applies to scrolled values.
    refresh.keyed = SetChannelKey(set, bar->channel, frame, *typed);
    refresh.redraw = refresh.keyed;
    return refresh;
}

// The kind a "Type" value shows: Sun below 1, Klieg from 7 up, else the kind of the value
// with or without shadows.
int LightKind(int type) {
    // Negative types end here too, which keeps the remainder below, used as an index into
    // kKindButtons, from going negative.
    if (type < kLightBulb)
        return kLightSun;
    if (type >= kLightNoShadow + kLightKlieg)
        return kLightKlieg;
    return type % kLightNoShadow;
}

// 254.9 gives 254, 300 gives 255 and -3 gives 0.
std::uint32_t ColourByte(float value) {
    return static_cast<std::uint32_t>(std::clamp(std::trunc(value), 0.0f, 255.0f));
}

// The hidden bit outranks the draw mode, so 0x82 gives the Hide button; 0 means no button is lit.
// The case numbers must stay equal to the draw modes ApplyFigureMode stores from
// AttributeItems.cpp.
std::uint16_t DrawModeButton(std::uint8_t displayMode) {
    if ((displayMode & kFigureHidden) != 0)
        return kFigureHideButton;
    switch (displayMode & kDrawModeBits) {
    case 1:
        return kFigureVectorButton;
    case 2:
        return kFigureBoundButton;
    case 3:
        return kFigureCurvedButton;
    default:
        return 0;
    }
}

std::uint16_t TrackingButton(std::uint8_t trackingMode) {
    switch (trackingMode) {
    case kTrackNormal:
        return kFigureNormalButton;
    case kTrackBendAlongPath:
        return kFigureBendButton;
    case kTrackTarget:
        return kFigureTrackTargetButton;
    case kTrackNone:
        return kFigureNoTrackingButton;
    default:
        return 0;
    }
}

} // namespace

// An unknown type gets the camera page, in step with CurrentAttributeType's fallback.
AttributePage PageOfItemType(std::int16_t type) {
    switch (type) {
    case kItemLight:
        return AttributePage::kLight;
    case kItemFigure:
        return AttributePage::kFigure;
    case kItemCameraTarget:
    case kItemLightTarget:
    case kItemFigureTarget:
        return AttributePage::kTarget;
    default:
        return AttributePage::kCamera;
    }
}

std::int16_t PageHeight(AttributePage page) {
    switch (page) {
    case AttributePage::kFigure:
        return 329;
    case AttributePage::kLight:
        return 290;
    case AttributePage::kTarget:
        return 88;
    case AttributePage::kCamera:
        break;
    }
    return 427;
}

std::span<const AttributeBar> PageBars(AttributePage page) {
    switch (page) {
    case AttributePage::kFigure:
        return kFigureBars;
    case AttributePage::kLight:
        return kLightBars;
    case AttributePage::kTarget:
        return kTargetBars;
    case AttributePage::kCamera:
        break;
    }
    return kCameraBars;
}

// The result points into a constant table, so it stays valid and is not the caller's to free.
const AttributeBar* PageBarOf(AttributePage page, std::uint16_t id) {
    for (const AttributeBar& bar : PageBars(page))
        if (bar.box == id || bar.bar == id)
            return &bar;
    return nullptr;
}

const char* const* PageChannelNames(AttributePage page) {
    switch (page) {
    case AttributePage::kFigure:
        return FigureChannelNames();
    case AttributePage::kLight:
        return LightChannelNames();
    case AttributePage::kTarget:
        return TargetChannelNames();
    case AttributePage::kCamera:
        break;
    }
    return CameraChannelNames();
}

// ---- what a page shows ----------------------------------------------------------------

AttributePageValues FillCameraPage(const ChannelSet* camera, float frame) {
    AttributePageValues values = FillBars(AttributePage::kCamera, camera, frame);
    if (values.shown)
        values.swatch = ChannelColour(camera, kBackgroundRedChannel, frame);
    return values;
}

AttributePageValues FillTargetPage(const ChannelSet* target, float frame) {
    return FillBars(AttributePage::kTarget, target, frame);
}

AttributePageValues FillLightPage(const ChannelSet* light, float frame) {
    AttributePageValues values = FillBars(AttributePage::kLight, light, frame);
    if (!values.shown)
        return values;
    // The cast drops the fraction, so a value of 2.9 counts as type 2 for both the kind and the
    // shadow test.
    const int type = static_cast<int>(ChannelValueAt(light, kLightTypeChannel, frame));
    values.lightTypeButton = kKindButtons[LightKind(type)];
    values.castsShadow = type <= kLightKlieg;
    values.name = light->name;
    values.nameEditable = !IsModelLightName(light->name);
    values.swatch = ChannelColour(light, kLightRedChannel, frame);
    return values;
}

AttributePageValues FillFigurePage(const Figure* figure, float frame) {
    AttributePageValues values =
        FillBars(AttributePage::kFigure, figure != nullptr ? figure->channels : nullptr, frame);
    // A null figure went in as a null set, so past this test the figure can be dereferenced.
    if (!values.shown)
        return values;
    values.drawModeButton = DrawModeButton(figure->displayMode);
    values.trackingButton = TrackingButton(figure->trackingMode);
    return values;
}

// ---- what the user changes ------------------------------------------------------------

AttributeRefresh ApplyCameraField(ChannelSet* camera, std::uint16_t box, std::optional<float> typed,
                                  float frame) {
    return ApplyPageField(AttributePage::kCamera, camera, box, typed, frame);
}

AttributeRefresh ApplyTargetField(ChannelSet* target, std::uint16_t box, std::optional<float> typed,
                                  float frame) {
    return ApplyPageField(AttributePage::kTarget, target, box, typed, frame);
}

AttributeRefresh ApplyLightField(ChannelSet* light, std::uint16_t box, std::optional<float> typed,
                                 float frame) {
    return ApplyPageField(AttributePage::kLight, light, box, typed, frame);
}

AttributeRefresh ApplyFigureField(ChannelSet* figure, std::uint16_t box, std::optional<float> typed,
                                  float frame) {
    return ApplyPageField(AttributePage::kFigure, figure, box, typed, frame);
}

int ItemScrollValue(std::uint16_t code, int thumb, int position, int minimum, int maximum) {
    return ScrolledPosition(code, thumb, position, minimum, maximum);
}

KeyedBar KeyItemChannel(AttributePage page, ChannelSet* set, std::uint16_t bar, float value,
                        float frame) {
    KeyedBar keyed;
    const AttributeBar* row = PageBarOf(page, bar);
    if (set == nullptr || row == nullptr || row->bar != bar)
        return keyed;
    // Clamped first, so that the key, the text and the position all come from the same value.
    value = std::clamp(value, static_cast<float>(row->minimum), static_cast<float>(row->maximum));
    keyed.keyed = SetChannelKey(set, row->channel, frame, value);
    // The box, text and position are filled in even if no key was made; the keyed flag tells the
    // two outcomes apart.
    keyed.box = row->box;
    keyed.text = Formatted(row->scrollFormat, value);
    // Rounds to the nearest whole, where HeldPosition truncates: 12.6 gives 13 here and 12 on a
    // refill.
    keyed.position = static_cast<int>(std::lround(value));
    return keyed;
}

bool ApplyLightType(ChannelSet* light, std::uint16_t kindButton, bool castsShadow, float frame) {
    const auto at = std::find(std::begin(kKindButtons), std::end(kKindButtons), kindButton);
    if (light == nullptr || at == std::end(kKindButtons))
        return false;
    const float kind = static_cast<float>(at - std::begin(kKindButtons));
    // Spot is third in kKindButtons, so its kind is 2: it is keyed as 2 with shadows and as 6
    // without.
    return SetChannelKey(light, kLightTypeChannel, frame, castsShadow ? kind : kind + kNoShadow);
}

// Red goes in the low byte, then green, then blue: 255, 128 and 0 give 0x0080FF. The three
// channels must be adjacent, starting at redChannel.
PackedColour ChannelColour(const ChannelSet* set, std::uint8_t redChannel, float frame) {
    if (set == nullptr)
        return 0;
    return ColourByte(ChannelValueAt(set, redChannel, frame)) |
           ColourByte(ChannelValueAt(set, redChannel + 1, frame)) << 8 |
           ColourByte(ChannelValueAt(set, redChannel + 2, frame)) << 16;
}

// The reverse of ChannelColour: 0x0080FF keys 255, 128 and 0 on three successive channels. It
// stops at the first key that fails, and the channels keyed before it keep their new keys.
bool KeyChannelColour(ChannelSet* set, std::uint8_t redChannel, PackedColour colour, float frame) {
    if (set == nullptr)
        return false;
    for (int i = 0; i < 3; ++i)
        if (!SetChannelKey(set, redChannel + i, frame,
                           static_cast<float>((colour >> (8 * i)) & 0xFFu)))
            return false;
    return true;
}
