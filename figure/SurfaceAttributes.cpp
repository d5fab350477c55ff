#include "figure/SurfaceAttributes.h"

#include "geometry/Segment.h"
#include "material/AttributeNode.h"
#include "material/MaterialLayer.h"
#include "material/MaterialNode.h"
#include "render/RenderTree.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kColourMaximum = 255;
constexpr int kOtherMaximum = 100;
constexpr float kPercent = 100.0f;
constexpr float kRoughnessScale = 500.0f;
constexpr float kByteStep = 0.003921569f;
constexpr const char* kDefaultMaterial = "default";

// Blue, green, red in a colour triple: the panel's red is the last.
int ComponentIndex(SurfaceQuantity q) {
    switch (q) {
    case SurfaceQuantity::kDiffuseRed:
    case SurfaceQuantity::kSpecularRed:
        return 2;
    case SurfaceQuantity::kDiffuseGreen:
    case SurfaceQuantity::kSpecularGreen:
        return 1;
    default:
        return 0;
    }
}

bool IsDiffuse(SurfaceQuantity q) {
    return q == SurfaceQuantity::kDiffuseRed || q == SurfaceQuantity::kDiffuseGreen ||
           q == SurfaceQuantity::kDiffuseBlue;
}

bool IsSpecular(SurfaceQuantity q) {
    return q == SurfaceQuantity::kSpecularRed || q == SurfaceQuantity::kSpecularGreen ||
           q == SurfaceQuantity::kSpecularBlue;
}

void SetAll(float (&values)[3], float value) {
    values[0] = values[1] = values[2] = value;
}

std::uint32_t ByteOf(float component) {
    const float scaled = component * static_cast<float>(kColourMaximum);
    if (!(scaled > 0.0f))
        return 0;
    return std::min(static_cast<std::uint32_t>(scaled), static_cast<std::uint32_t>(kColourMaximum));
}

String NameFor(const MaterialNode* material, LayerNames names) {
    if (material == nullptr)
        return String("");
    return names == LayerNames::kBaseName ? material->name.BaseName()
                                          : material->name.FileNamePart();
}

struct OptionBit {
    bool second; // flags2 rather than renderFlags
    std::uint8_t bit;
};

OptionBit BitOf(RenderOption option) {
    switch (option) {
    case RenderOption::kInvisible:
        return {false, kNotVisible};
    case RenderOption::kCastsNoShadow:
        return {false, kCastsNoShadow};
    case RenderOption::kReceivesNoShadow:
        return {false, kReceivesNoShadow};
    case RenderOption::kBoolean:
        return {true, kBooleanSegment};
    }
    return {false, 0};
}

} // namespace

SurfaceValues* MaterialSurface(MaterialNode* material) {
    if (auto* constant = dynamic_cast<ConstantMaterial*>(material))
        return &constant->surface;
    if (auto* node = dynamic_cast<AttributeNode*>(material))
        return &node->surface;
    return nullptr;
}

SurfaceValues* FirstLayerSurface(Segment& segment) {
    return segment.layers != nullptr ? MaterialSurface(segment.layers->material) : nullptr;
}

// ---- sliders ------------------------------------------------------------------------

int SurfaceSliderMaximum(SurfaceQuantity quantity) {
    return IsDiffuse(quantity) || IsSpecular(quantity) ? kColourMaximum : kOtherMaximum;
}

float SurfaceSliderValue(const SurfaceValues& surface, SurfaceQuantity quantity) {
    const int i = ComponentIndex(quantity);
    switch (quantity) {
    case SurfaceQuantity::kDiffuseRed:
    case SurfaceQuantity::kDiffuseGreen:
    case SurfaceQuantity::kDiffuseBlue:
        return surface.color[i] * static_cast<float>(kColourMaximum);
    case SurfaceQuantity::kSpecularRed:
    case SurfaceQuantity::kSpecularGreen:
    case SurfaceQuantity::kSpecularBlue:
        return surface.specularColor[i] * static_cast<float>(kColourMaximum);
    case SurfaceQuantity::kAmbiance:
        return surface.ambiance[0] * kPercent;
    case SurfaceQuantity::kTransparency:
        return std::fabs(surface.transparency[0]) * kPercent;
    case SurfaceQuantity::kRoughness:
        return surface.roughness * kRoughnessScale;
    case SurfaceQuantity::kSpecularity:
        return surface.specularity * kPercent;
    case SurfaceQuantity::kReflectivity:
        return surface.reflectivity[0] * kPercent;
    case SurfaceQuantity::kRefraction:
        return (surface.refraction - 1.0f) * kPercent;
    }
    return 0.0f;
}

float SetSurfaceFromSlider(SurfaceValues& surface, SurfaceQuantity quantity, float value,
                           bool negativeMethod) {
    // A text that is no number leaves the slider at its start.
    if (std::isnan(value))
        value = 0.0f;
    value = std::clamp(value, 0.0f, static_cast<float>(SurfaceSliderMaximum(quantity)));
    const int i = ComponentIndex(quantity);
    switch (quantity) {
    case SurfaceQuantity::kDiffuseRed:
    case SurfaceQuantity::kDiffuseGreen:
    case SurfaceQuantity::kDiffuseBlue:
        surface.color[i] = value / static_cast<float>(kColourMaximum);
        break;
    case SurfaceQuantity::kSpecularRed:
    case SurfaceQuantity::kSpecularGreen:
    case SurfaceQuantity::kSpecularBlue:
        surface.specularColor[i] = value / static_cast<float>(kColourMaximum);
        break;
    case SurfaceQuantity::kAmbiance:
        SetAll(surface.ambiance, value * 0.01f);
        break;
    case SurfaceQuantity::kTransparency:
        SetAll(surface.transparency, negativeMethod ? -(value * 0.01f) : value * 0.01f);
        break;
    case SurfaceQuantity::kRoughness:
        surface.roughness = value * 0.002f;
        break;
    case SurfaceQuantity::kSpecularity:
        surface.specularity = value * 0.01f;
        break;
    case SurfaceQuantity::kReflectivity:
        SetAll(surface.reflectivity, value * 0.01f);
        break;
    case SurfaceQuantity::kRefraction:
        surface.refraction = value * 0.01f + 1.0f;
        break;
    }
    return value;
}

// ---- colours ------------------------------------------------------------------------

std::uint32_t SurfaceColourRgb(const float (&colour)[3]) {
    return ByteOf(colour[2]) | ByteOf(colour[1]) << 8 | ByteOf(colour[0]) << 16;
}

void SetSurfaceColourRgb(float (&colour)[3], std::uint32_t rgb) {
    colour[2] = static_cast<float>(rgb & 0xFF) * kByteStep;
    colour[1] = static_cast<float>((rgb >> 8) & 0xFF) * kByteStep;
    colour[0] = static_cast<float>((rgb >> 16) & 0xFF) * kByteStep;
}

// ---- the further material layers ----------------------------------------------------

bool IsListedLayer(const MaterialLayer& layer, LayerNames names) {
    return layer.material == nullptr ||
           !NameFor(layer.material, names).Equals(String(kDefaultMaterial));
}

String ListedLayerName(const MaterialLayer& layer, LayerNames names) {
    return NameFor(layer.material, names);
}

MaterialLayer* ListedLayerAt(MaterialLayer* first, int line, LayerNames names) {
    if (line < 0)
        return nullptr;
    for (MaterialLayer* layer = first; layer != nullptr; layer = layer->next) {
        if (!IsListedLayer(*layer, names))
            continue;
        if (line-- == 0)
            return layer;
    }
    return nullptr;
}

int ListLineOfLayer(const MaterialLayer* first, const MaterialLayer* layer, LayerNames names) {
    if (layer == nullptr)
        return -1;
    int line = 0;
    for (const MaterialLayer* l = first; l != nullptr; l = l->next) {
        const bool listed = IsListedLayer(*l, names);
        if (l == layer)
            return listed ? line : -1;
        if (listed)
            ++line;
    }
    return -1;
}

MaterialLayer* CurrentLayerOfLine(Segment& segment, int line, LayerNames names) {
    MaterialLayer* layer = ListedLayerAt(segment.layers, line, names);
    return layer == segment.layers ? nullptr : layer;
}

void InsertLayerAfterCurrent(Segment& segment, MaterialLayer* layer) {
    MaterialLayer* after = segment.currentLayer != nullptr ? segment.currentLayer : segment.layers;
    if (after == nullptr) {
        layer->next = nullptr;
        segment.layers = layer;
        return;
    }
    layer->next = after->next;
    after->next = layer;
}

bool RemoveCurrentLayer(Segment& segment) {
    MaterialLayer* current = segment.currentLayer;
    if (current == nullptr || segment.layers == nullptr || current == segment.layers)
        return false;
    for (MaterialLayer* l = segment.layers; l->next != nullptr; l = l->next) {
        if (l->next == current) {
            l->next = current->next;
            current->next = nullptr;
            FreeLayerList(current);
            segment.currentLayer = nullptr;
            return true;
        }
    }
    // Not in the segment's list: it cannot be the segment's to free.
    segment.currentLayer = nullptr;
    return false;
}

// ---- render options -----------------------------------------------------------------

bool HasRenderOption(const Segment& segment, RenderOption option) {
    const OptionBit b = BitOf(option);
    return ((b.second ? segment.flags2 : segment.renderFlags) & b.bit) != 0;
}

void ToggleRenderOption(Segment& segment, RenderOption option) {
    const OptionBit b = BitOf(option);
    std::uint8_t& flags = b.second ? segment.flags2 : segment.renderFlags;
    flags ^= b.bit;
}
