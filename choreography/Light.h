#pragma once
// The lights of the scene, and the one light every window but the direction window uses.
//
// A light animates through its light set (kind 4) and may aim at a light target set (kind
// 3). The fields from type to width and the spot matrix are filled for each frame by the
// render set-up from the two sets; the ray tracer reads them.

#include "action/ChannelKinds.h"
#include "base/Matrix4x3.h"
#include "base/Memory.h"
#include "base/String.h"
#include "base/Vector3.h"

#include <cstdint>

struct ChannelSet;
struct FixedControlPoint;
class Segment;

// Light types: the kind, plus 4 when the light casts no shadow. 8 is a Klieg without
// shadows.
inline constexpr std::int16_t kLightSun = 0;
inline constexpr std::int16_t kLightBulb = 1;
inline constexpr std::int16_t kLightSpot = 2;
inline constexpr std::int16_t kLightKlieg = 3;
inline constexpr std::int16_t kLightNoShadow = 4;
inline constexpr std::int16_t kLightLastType = 8;

struct LightRecord : PoolRecord {
    LightRecord* next = nullptr;
    // The "Type" channel at the frame, rounded; 0 below 0 and above 8.
    std::int16_t type = 0;
    // Blue, green, red in 0..1.
    Vector3 colour;
    // On the light's path at the frame; (0, 0, -2000) off any path.
    Vector3 position;
    // The position again, kept for Bulbs and Kliegs (with shadows) with a width.
    Vector3 spotOrigin;
    // First the target's position, then the unit vector from the target to the light.
    Vector3 direction;
    // The "Distance" channel when keyed, else the distance to the target; squared.
    float distanceSquared = 0.0f;
    // "Focal Length" x 6.
    float focalValue = 0.0f;
    // "Width"; unkeyed 50 for Spots and 0 for the others.
    float width = 0.0f;
    // The light target set, or none; owned.
    ChannelSet* targetChannels = nullptr;
    // The light's own set; its name ties a light model to the light. Owned.
    ChannelSet* channels = nullptr;
    // For Bulbs and Kliegs (with shadows) with a width: the cone turned along the direction.
    Matrix4x3 spotMatrix = IdentityMatrix;
    // The pins of the target's and the light's path points to frames.
    FixedControlPoint* targetFixedPoints = nullptr;
    FixedControlPoint* fixedPoints = nullptr;
    // The light model that places the light, when one does.
    Segment* owningSegment = nullptr;
    // Where a light model last points the light.
    Vector3 target;
};

extern LightRecord DefaultLight;

// A light with a light set of that name and the light defaults, appended to the scene's
// lights. The scene's placeholder light (the first light, on no path and driven by no model)
// goes first. Null, with the lights as they were, when out of memory.
LightRecord* CreateLight(const String& name);
LightRecord* CreateLight(const char* name);
// Frees the light's sets, fixed points and the record; the caller has unlinked it.
void FreeLight(LightRecord* light);
// The first of the scene's lights whose channel set has the name, letter case aside.
LightRecord* FindLightByName(const String& name);
// The first light of the list is the placeholder light of a new scene: it follows no path
// and no light model drives it.
bool IsPlaceholderLight(const LightRecord* light);
// A light model drives the light: its set is named after a model file with the extension
// "LIT".
bool IsModelLight(const LightRecord* light);
bool IsModelLightName(const String& name);
// The light's per-frame fields from its two sets at the frame of a scene of that length: type
// (the Type channel rounded), colour, position (a light model's stays where the model put it),
// spot origin, direction (from the target, or from the view's target point given when the
// light has no target set, to the light), distance squared, focal value, width and spot
// matrix.
void UpdateLightForFrame(LightRecord* light, float frame, float length,
                         const Vector3& viewTarget = ZeroVector);
