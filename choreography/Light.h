#pragma once
// The lights of the scene, and the one light every window but the direction window uses.

#include "base/Vector3.h"

struct ChannelSet;
struct Segment;

struct LightRecord {
    LightRecord* next = nullptr;
    // The light's channels; the set's name ties a light model to the light.
    ChannelSet* channels = nullptr;
    // The light model that places the light, when one does.
    Segment* owningSegment = nullptr;
    Vector3 colour;
    // A unit vector in view space, set up for the frame.
    Vector3 direction;
};

extern LightRecord DefaultLight;
