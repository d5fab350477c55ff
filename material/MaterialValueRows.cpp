#include "material/MaterialValueRows.h"

#include "action/ChannelKinds.h"
#include "action/ChannelSet.h"
#include "base/ScrollPosition.h"
#include "material/MaterialNode.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

constexpr std::int16_t kAttributeHeight = 454;
constexpr std::int16_t kSphericalHeight = 379;
constexpr std::int16_t kParticleHeight = 415;
constexpr std::int16_t kPatternHeight = 427;

constexpr const char* kRowNames[kMaterialRowCount] = {"Attribute", "Checker", "Noise", "Spherical",
                                                      "Particle"};
constexpr std::uint16_t kRowKinds[kMaterialRowCount] = {
    kAttributeNodeKind, kCheckerNodeKind, kNoiseNodeKind, kSphericalNodeKind,
    kParticleMaterialKind};

using F = ValueFormat;

// The colours in their two groups, then the fractions with a label each.
constexpr MaterialValueRow kAttributeRows[] = {
    {0, 10968, 10969, 0, F::kShort, 0, 255},
    {1, 10970, 10971, 0, F::kShort, 0, 255},
    {2, 10972, 10973, 0, F::kShort, 0, 255},
    {9, 10978, 10979, 0, F::kShort, 0, 255},
    {10, 10981, 10982, 0, F::kShort, 0, 255},
    {11, 10984, 10985, 0, F::kShort, 0, 255},
    {3, 10987, 10988, 10986, F::kFloat, 0, 100},
    {4, 10990, 10991, 10989, F::kFloat, 0, 100},
    {5, 10993, 10994, 10992, F::kFloat, 0, 100},
    {6, 10996, 10997, 10995, F::kFloat, 0, 100},
    {7, 10999, 11000, 10998, F::kFloat, 0, 100},
    {8, 11002, 11003, 11001, F::kFloat, 0, 100},
};

constexpr MaterialValueRow kSphericalRows[] = {
    {0, 11051, 11052, 11050, F::kLong, -1000, 1000},
    {1, 11054, 11055, 11053, F::kFloat, -1000, 1000},
    {2, 11057, 11058, 11056, F::kFloat, -1000, 1000},
    {3, 11060, 11061, 11059, F::kFloat, 0, 1000},
    {4, 11063, 11064, 11062, F::kFloat, 0, 1000},
    {5, 11066, 11067, 11065, F::kFloat, 0, 1000},
    {6, 11069, 11070, 11068, F::kFloat, 0, 100},
    {7, 11072, 11073, 11071, F::kFloat, 0, 1000},
    {8, 11075, 11076, 11074, F::kFloat, 0, 1000},
};

constexpr MaterialValueRow kParticleRows[] = {
    {0, 11011, 11012, 11010, F::kLong, 0, 100},  {1, 11014, 11015, 11013, F::kFloat, 0, 100},
    {2, 11017, 11018, 11016, F::kFloat, 0, 100}, {3, 11020, 11021, 11019, F::kFloat, 0, 100},
    {4, 11023, 11024, 11022, F::kFloat, 0, 100}, {5, 11026, 11027, 11025, F::kFloat, 0, 100},
    {6, 11029, 11030, 11028, F::kFloat, 0, 100}, {7, 11032, 11033, 11031, F::kFloat, 0, 100},
    {8, 11035, 11036, 11034, F::kFloat, 0, 100}, {9, 11038, 11039, 11037, F::kFloat, 0, 100},
};

static_assert(std::size(kAttributeRows) == kAttributeChannelCount);
static_assert(std::size(kSphericalRows) == kSphericalChannelCount);
static_assert(std::size(kParticleRows) == kParticleChannelCount);

bool IsRow(int row) {
    return row >= 0 && row < kMaterialRowCount;
}

template <class Match>
const MaterialValueRow* FindRow(int row, Match match) {
    const MaterialValueGroup group = MaterialValueGroupOf(row);
    for (int i = 0; i < group.count; ++i)
        if (match(group.rows[i]))
            return &group.rows[i];
    return nullptr;
}

std::uint32_t ColourByte(float value) {
    if (!(value > 0.0f))
        return 0;
    return static_cast<std::uint32_t>(std::min(value, 255.0f));
}

} // namespace

const char* MaterialRowName(int row) {
    return IsRow(row) ? kRowNames[row] : nullptr;
}

std::uint16_t MaterialRowKind(int row) {
    return IsRow(row) ? kRowKinds[row] : 0;
}

const char* const* MaterialRowChannelNames(int row) {
    switch (row) {
    case kAttributeRow:
        return AttributeChannelNames();
    case kCheckerRow:
    case kNoiseRow:
    case kSphericalRow:
        return PatternChannelNames();
    case kParticleRow:
        return ParticleChannelNames();
    default:
        return nullptr;
    }
}

const char* ValueFormatText(ValueFormat format) {
    switch (format) {
    case ValueFormat::kShort:
        return "%hd";
    case ValueFormat::kLong:
        return "%d";
    case ValueFormat::kFloat:
        break;
    }
    return "%.2f";
}

MaterialValueGroup MaterialValueGroupOf(int row) {
    switch (row) {
    case kAttributeRow:
        return {kAttributeRows, static_cast<int>(std::size(kAttributeRows)), kAttributeHeight};
    case kSphericalRow:
        return {kSphericalRows, static_cast<int>(std::size(kSphericalRows)), kSphericalHeight};
    case kParticleRow:
        return {kParticleRows, static_cast<int>(std::size(kParticleRows)), kParticleHeight};
    default:
        return {nullptr, 0, kPatternHeight};
    }
}

const MaterialValueRow* FindValueRowByEdit(int row, std::uint16_t id) {
    return FindRow(row, [id](const MaterialValueRow& r) { return r.edit == id; });
}

const MaterialValueRow* FindValueRowByScroll(int row, std::uint16_t id) {
    return FindRow(row, [id](const MaterialValueRow& r) { return r.scroll == id; });
}

int ValueRowPosition(const MaterialValueRow& row, float value) {
    if (!(value > row.minimum))
        return row.minimum;
    if (!(value < row.maximum))
        return row.maximum;
    return static_cast<int>(value);
}

int ScrolledValueRowPosition(const MaterialValueRow& row, std::uint16_t code, int thumb,
                             int position) {
    const int scrolled = ScrolledPosition(code, thumb, position, row.minimum, row.maximum);
    return std::clamp(scrolled, static_cast<int>(row.minimum), static_cast<int>(row.maximum));
}

int SwatchFirstChannel(bool specular) {
    return specular ? 9 : 0;
}

std::uint32_t MaterialSwatchColour(const ChannelSet* set, float frame, bool specular) {
    const int first = SwatchFirstChannel(specular);
    return ColourByte(ChannelValueAt(set, first, frame)) |
           ColourByte(ChannelValueAt(set, first + 1, frame)) << 8 |
           ColourByte(ChannelValueAt(set, first + 2, frame)) << 16;
}

bool KeySwatchColour(ChannelSet* set, float frame, bool specular, std::uint32_t colour) {
    const int first = SwatchFirstChannel(specular);
    for (int i = 0; i < 3; ++i)
        if (!SetChannelKey(set, first + i, frame, static_cast<float>((colour >> (8 * i)) & 0xff)))
            return false;
    return true;
}

float SteppedMaterialFrame(float frame, int step) {
    return std::max(1.0f, frame + static_cast<float>(step));
}

float TypedMaterialFrame(float typed) {
    return typed >= 1.0f ? typed : 1.0f;
}
