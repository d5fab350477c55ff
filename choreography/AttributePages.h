#pragma once
// The pages of the direction windows' Attributes panel without the panel: which channel each
// value box and scroll bar stands for with the bar's range, what a page shows of its item at
// a frame, and what typing, scrolling, the light's type buttons and the colour chooser key.
//
// A fill reads the item's sets at the frame into a plain page value; an apply keys the sets
// (matched by whole frame, as every keying is) and says what is to be shown again. The
// window only moves these values into and out of its controls.

#include "base/String.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

class Figure;
struct ChannelSet;

enum class AttributePage : std::uint8_t { kCamera, kTarget, kLight, kFigure };

// A value box with the scroll bar after it, and the channel of the item's set they show.
struct AttributeBar {
    std::uint16_t box;
    std::uint16_t bar;
    std::uint8_t channel;
    std::int16_t minimum;
    std::int16_t maximum;
    // The box's text after the bar keyed the channel.
    const char* scrollFormat;
};

// The page that shows the items of the type: the camera, the lights, the figures, or a
// target for the three target types.
AttributePage PageOfItemType(std::int16_t type);
// The page's client height in the panel, the item lists above it included; the panel with
// the lists alone is kCollapsedPanelHeight high.
std::int16_t PageHeight(AttributePage page);
inline constexpr std::int16_t kCollapsedPanelHeight = 48;
std::span<const AttributeBar> PageBars(AttributePage page);
// The bar's or box's row of the page; null when the page has no such control.
const AttributeBar* PageBarOf(AttributePage page, std::uint16_t id);
// The channel names of the page's sets, which label its boxes.
const char* const* PageChannelNames(AttributePage page);

// The light page's other controls.
inline constexpr std::uint16_t kLightNameLabel = 10822;
inline constexpr std::uint16_t kLightNameBox = 10823;
inline constexpr std::uint16_t kSunButton = 10824;
inline constexpr std::uint16_t kBulbButton = 10825;
inline constexpr std::uint16_t kSpotButton = 10826;
inline constexpr std::uint16_t kKliegButton = 10827;
inline constexpr std::uint16_t kShadowBox = 10828;
inline constexpr std::uint16_t kLightColourButton = 10829;
inline constexpr std::uint16_t kLightSwatch = 10849;
// The camera page's.
inline constexpr std::uint16_t kBackgroundButton = 10882;
inline constexpr std::uint16_t kBackgroundSwatch = 10883;

// The first channel of the three a colour chooser edits, red, green, blue in a row.
inline constexpr std::uint8_t kLightRedChannel = 1;
inline constexpr std::uint8_t kBackgroundRedChannel = 6;

// ---- what a page shows ----------------------------------------------------------------

struct AttributeFieldValue {
    std::uint16_t box = 0;
    std::uint16_t bar = 0;
    // "%.1f" of the value.
    std::string text;
    // Its whole part, held in the bar's range.
    int position = 0;
};

// A colour as the system takes it: red | green << 8 | blue << 16.
using PackedColour = std::uint32_t;

struct AttributePageValues {
    AttributePage page = AttributePage::kCamera;
    // False when there is no item to show: nothing else is filled.
    bool shown = false;
    std::vector<AttributeFieldValue> fields;
    // The light page: the type button checked, the shadow box, the set's name and whether it
    // may be typed over (not for a light a model drives).
    std::uint16_t lightTypeButton = 0;
    bool castsShadow = false;
    String name;
    bool nameEditable = false;
    // The figure page: the draw-mode button (hidden first) and the tracking button checked,
    // 0 for none.
    std::uint16_t drawModeButton = 0;
    std::uint16_t trackingButton = 0;
    // The light's colour, or the camera page's background.
    PackedColour swatch = 0;
};

AttributePageValues FillCameraPage(const ChannelSet* camera, float frame);
AttributePageValues FillTargetPage(const ChannelSet* target, float frame);
AttributePageValues FillLightPage(const ChannelSet* light, float frame);
AttributePageValues FillFigurePage(const Figure* figure, float frame);

// ---- what the user changes ------------------------------------------------------------

struct AttributeRefresh {
    // A key was set.
    bool keyed = false;
    // The other views draw again, and the scene has changed.
    bool redraw = false;
    // The page shows its values again (also when nothing was keyed, to take back what was
    // typed).
    bool refill = false;
};

// The number typed into a box of the page keys the box's channel at the frame as typed,
// beyond the bar's range too. No number keys nothing and shows the set's value again.
AttributeRefresh ApplyCameraField(ChannelSet* camera, std::uint16_t box, std::optional<float> typed,
                                  float frame);
AttributeRefresh ApplyTargetField(ChannelSet* target, std::uint16_t box, std::optional<float> typed,
                                  float frame);
AttributeRefresh ApplyLightField(ChannelSet* light, std::uint16_t box, std::optional<float> typed,
                                 float frame);
AttributeRefresh ApplyFigureField(ChannelSet* figure, std::uint16_t box, std::optional<float> typed,
                                  float frame);

// Where a scroll message takes a bar at the position (the code 8 of the end of scrolling
// leaves it).
int ItemScrollValue(std::uint16_t code, int thumb, int position, int minimum, int maximum);
inline constexpr std::uint16_t kScrollEnd = 8;

struct KeyedBar {
    bool keyed = false;
    // The box before the bar and what it shows; the bar's position.
    std::uint16_t box = 0;
    std::string text;
    int position = 0;
};
// The value held in the bar's range keys the bar's channel of the set at the frame. Nothing
// for a bar that is not on the page or no set.
KeyedBar KeyItemChannel(AttributePage page, ChannelSet* set, std::uint16_t bar, float value,
                        float frame);

// The "Type" value of a kind button (Sun, Bulb, Spot, Klieg) with the shadow box: the kind, 4
// more without shadows. Keys it at the frame; false, keying nothing, for no kind button.
bool ApplyLightType(ChannelSet* light, std::uint16_t kindButton, bool castsShadow, float frame);

// The colour of the three channels from the first at the frame, each held to 0 .. 255.
PackedColour ChannelColour(const ChannelSet* set, std::uint8_t redChannel, float frame);
// The chosen colour keyed into the three channels at the frame; false when out of memory.
bool KeyChannelColour(ChannelSet* set, std::uint8_t redChannel, PackedColour colour, float frame);
