#pragma once
// What the character window's surface editors do to a segment without a window: the
// Attributes panel's and the Segment Attributes dialog's sliders and the surface values they
// stand for, the colour swatches, the list of further material layers
// with adding and removing layers, and the render options.
//
// The surface edited is that of the material the segment's first layer wears; only a
// material of surface values (a constant material or an attribute node) has one.

#include "base/ScrollPosition.h"
#include "base/String.h"
#include "material/SurfaceValues.h"

#include <cstdint>

class Segment;
struct MaterialLayer;
struct MaterialNode;

// The first layer's surface values; null when the segment has no layer or its material
// keeps none.
SurfaceValues* FirstLayerSurface(Segment& segment);
SurfaceValues* MaterialSurface(MaterialNode* material);

// ---- sliders ------------------------------------------------------------------------

// The quantities a slider sets.
enum class SurfaceQuantity {
    kDiffuseRed,
    kDiffuseGreen,
    kDiffuseBlue,
    kSpecularRed,
    kSpecularGreen,
    kSpecularBlue,
    kAmbiance,
    kTransparency,
    kRoughness,
    kSpecularity,
    kReflectivity,
    kRefraction,
};

// Every slider starts at 0; the colour sliders end at 255, the others at 100.
int SurfaceSliderMaximum(SurfaceQuantity quantity);
// The value the slider stands at for the surface: a colour component x 255; ambiance,
// specularity, reflectivity and the size of the transparency x 100; roughness x 500; the
// refraction index's excess over 1 x 100.
float SurfaceSliderValue(const SurfaceValues& surface, SurfaceQuantity quantity);
// The value held in the slider's range and stored in the surface, the inverse of the above;
// the transparency keeps the method's sign (negative for the second method). Answers the
// value held in the range.
float SetSurfaceFromSlider(SurfaceValues& surface, SurfaceQuantity quantity, float value,
                           bool negativeMethod);
// The slider's position for a value: truncated toward zero.
inline int SliderPosition(float value) {
    return static_cast<int>(value);
}

// ---- colours ------------------------------------------------------------------------

// The colour as red | green << 8 | blue << 16, each component x 255 truncated.
std::uint32_t SurfaceColourRgb(const float (&colour)[3]);
// Each byte of red | green << 8 | blue << 16 / 255 into the colour.
void SetSurfaceColourRgb(float (&colour)[3], std::uint32_t rgb);

// ---- the further material layers ----------------------------------------------------

// How a list names a layer's material: by its base name (the panel) or its file name (the
// dialog). A material of that name "default", letter case aside, is left out of the list; a
// layer without a material is listed with an empty name.
enum class LayerNames { kBaseName, kFileName };
bool IsListedLayer(const MaterialLayer& layer, LayerNames names);
String ListedLayerName(const MaterialLayer& layer, LayerNames names);
// The layer of the list's line, counting the listed layers only; null past the end.
MaterialLayer* ListedLayerAt(MaterialLayer* first, int line, LayerNames names);
// The line of the layer in the list, -1 when it is not listed.
int ListLineOfLayer(const MaterialLayer* first, const MaterialLayer* layer, LayerNames names);
// The layer a line selects as the segment's current one: never the first layer, which
// wears the surface the editors show.
MaterialLayer* CurrentLayerOfLine(Segment& segment, int line, LayerNames names);

// Puts the layer right after the current layer, else right after the first, the rest of the
// list following it; the first layer of a segment without layers.
void InsertLayerAfterCurrent(Segment& segment, MaterialLayer* layer);
// Unlinks and frees the current layer, which is never the first; the segment then has no
// current layer. False when there is none to remove.
bool RemoveCurrentLayer(Segment& segment);

// ---- render options -----------------------------------------------------------------

// The panel's flag buttons and the dialog's check boxes: the segment does not render, casts
// no shadow, receives no shadow, renders as a Boolean.
enum class RenderOption { kInvisible, kCastsNoShadow, kReceivesNoShadow, kBoolean };
bool HasRenderOption(const Segment& segment, RenderOption option);
void ToggleRenderOption(Segment& segment, RenderOption option);
