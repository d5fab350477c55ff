#pragma once
// What the material window's Attributes panel shows of a node and how it keys it: a group
// of value rows for each kind of node that has one (attribute, spherical, particle), each row
// an edit and a scroll bar on one channel, the colour swatches read from the channels at a
// frame, and the window's own frame.
//
// A typed value is keyed as typed; a scroll bar keys its position, held in the bar's range.
// The Refraction row shows and keys the channel as the attribute node reads it: 0 to 100
// for the indices 1.0 to 2.0.

#include <cstdint>

struct ChannelSet;

// The rows of the material window's channel types (MaterialNode::ChannelTypeIndex).
inline constexpr int kAttributeRow = 0;
inline constexpr int kCheckerRow = 1;
inline constexpr int kNoiseRow = 2;
inline constexpr int kSphericalRow = 3;
inline constexpr int kParticleRow = 4;
inline constexpr int kMaterialRowCount = 5;

// "Attribute", "Checker", "Noise", "Spherical", "Particle"; null for another row.
const char* MaterialRowName(int row);
// The row's node kind (80, 84, 82, 86, 87); 0 for another row.
std::uint16_t MaterialRowKind(int row);
// The channel names of the row's sets; null for another row.
const char* const* MaterialRowChannelNames(int row);

enum class ValueFormat { kShort, kLong, kFloat };
// "%hd", "%d", "%.2f".
const char* ValueFormatText(ValueFormat format);

struct MaterialValueRow {
    std::uint8_t channel;
    std::uint16_t edit;
    std::uint16_t scroll;
    // The row's label, or 0 for the colour rows, which their group box names.
    std::uint16_t label;
    ValueFormat format;
    std::int16_t minimum;
    std::int16_t maximum;
};

struct MaterialValueGroup {
    const MaterialValueRow* rows;
    int count;
    // The client height of the Attributes panel while the group shows.
    std::int16_t panelHeight;
};

// The value rows of a channel-type row: none for checker, noise and nodes without a row.
MaterialValueGroup MaterialValueGroupOf(int row);
// The row of the group whose edit, or scroll bar, has the id; null when none has.
const MaterialValueRow* FindValueRowByEdit(int row, std::uint16_t id);
const MaterialValueRow* FindValueRowByScroll(int row, std::uint16_t id);

// The position that shows the value: truncated toward zero and held in the row's range.
int ValueRowPosition(const MaterialValueRow& row, float value);
// Where a scroll message takes the row at the position, held in its range.
int ScrolledValueRowPosition(const MaterialValueRow& row, std::uint16_t code, int thumb,
                             int position);

// The swatches and their colour buttons.
inline constexpr std::uint16_t kMaterialColourSwatch = 10966;
inline constexpr std::uint16_t kMaterialColourButton = 10967;
inline constexpr std::uint16_t kMaterialSpecularSwatch = 10975;
inline constexpr std::uint16_t kMaterialSpecularButton = 10976;
// The first channel of the colour's three: red, green, blue.
int SwatchFirstChannel(bool specular);
// The swatch's colour, red | green << 8 | blue << 16, from the channels at the frame, each
// held in 0..255 and truncated.
std::uint32_t MaterialSwatchColour(const ChannelSet* set, float frame, bool specular);
// Keys the three channels of the colour at the frame with its bytes; false when a key could
// not be made.
bool KeySwatchColour(ChannelSet* set, float frame, bool specular, std::uint32_t colour);

// The window's frame is never below 1: a step back from 1 stays at 1, and a typed frame
// below 1 gives 1.
float SteppedMaterialFrame(float frame, int step);
float TypedMaterialFrame(float typed);
