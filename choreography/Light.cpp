#include "choreography/Light.h"

#include "action/ChannelSet.h"
#include "choreography/Choreography.h"
#include "choreography/DirectionAngles.h"
#include "choreography/FixedPoints.h"
#include "choreography/Path.h"
#include "choreography/SceneObjects.h"

#include <cctype>
#include <cmath>

LightRecord DefaultLight;

bool IsModelLightName(const String& name) {
    const char* extension = name.FindExtension();
    if (extension == nullptr)
        return false;
    const char lit[] = "lit";
    for (int i = 0; i < 4; ++i)
        if (std::tolower(static_cast<unsigned char>(extension[i])) != lit[i])
            return false;
    return true;
}

namespace {

constexpr int kRedChannel = 1;
constexpr int kGreenChannel = 2;
constexpr int kBlueChannel = 3;
constexpr int kAllColorsChannel = 4;
constexpr int kWidthChannel = 5;
constexpr int kDistanceChannel = 6;
constexpr int kTypeChannel = 7;
constexpr int kFocalLengthChannel = 8;
constexpr float kColourScale = 1.0f / 255.0f;
constexpr float kFocalScale = 6.0f;
constexpr float kSpotWidth = 50.0f;
constexpr Vector3 kUnplacedLight{0.0f, 0.0f, -2000.0f};
constexpr float kDegreesPerRadian = 57.29578f;

std::int16_t LightType(float value) {
    const float rounded = std::round(value);
    if (!(rounded >= 0.0f) || rounded > static_cast<float>(kLightLastType))
        return 0;
    return static_cast<std::int16_t>(rounded);
}

bool IsSpot(std::int16_t type) {
    return type == kLightSpot || type == kLightSpot + kLightNoShadow;
}

// The angles that turn the z axis of a Bulb's or Klieg's cone along d.
Vector3 ConeAngles(const Vector3& d) {
    const auto degrees = [](float a, float b) {
        return a == 0.0f && b == 0.0f ? 0.0f : std::atan2(a, b) * kDegreesPerRadian;
    };
    return {degrees(std::sqrt(d.x * d.x + d.z * d.z), d.y), 0.0f, degrees(-d.x, -d.z)};
}

} // namespace

bool IsPlaceholderLight(const LightRecord* light) {
    const ChannelSet* set = light->channels;
    return set == nullptr || (set->path == nullptr && !IsModelLightName(set->name));
}

bool IsModelLight(const LightRecord* light) {
    return light->channels != nullptr && IsModelLightName(light->channels->name);
}

void UpdateLightForFrame(LightRecord* light, float frame, float length, const Vector3& viewTarget) {
    const ChannelSet* set = light->channels;
    if (set == nullptr)
        return;
    Vector3 target = viewTarget;
    Vector3 unused;
    if (IsModelLight(light)) {
        // The light model placed the light and its aim when it was drawn.
        target = light->target;
    } else {
        if (set->type == kChannelSetPresent) {
            light->position = kUnplacedLight;
            if (set->path != nullptr)
                PathPositionAtFrame(light->position, unused, frame, length, set);
        }
        PathPositionAtFrame(target, unused, frame, length, light->targetChannels);
    }
    light->type = LightType(ChannelValueAt(set, kTypeChannel, frame));
    bool widthKeyed = false;
    const float width = ChannelValueAndKeyed(set, kWidthChannel, frame, &widthKeyed);
    light->width = widthKeyed ? width : (IsSpot(light->type) ? kSpotWidth : 0.0f);
    light->spotMatrix = IdentityMatrix;
    if ((light->type == kLightBulb || light->type == kLightKlieg) && light->width != 0.0f) {
        light->spotOrigin = light->position;
        Vector3 aim;
        SubtractVectors(aim, target, light->position);
        aim.Normalize();
        MatrixFromEuler(light->spotMatrix, ZeroVector, ConeAngles(aim));
    }
    bool allKeyed = false;
    const float all = ChannelValueAndKeyed(set, kAllColorsChannel, frame, &allKeyed);
    if (allKeyed)
        light->colour = {all * kColourScale, all * kColourScale, all * kColourScale};
    else
        light->colour = {ChannelValueAt(set, kBlueChannel, frame) * kColourScale,
                         ChannelValueAt(set, kGreenChannel, frame) * kColourScale,
                         ChannelValueAt(set, kRedChannel, frame) * kColourScale};
    light->focalValue = ChannelValueAt(set, kFocalLengthChannel, frame) * kFocalScale;
    Vector3 toLight;
    SubtractVectors(toLight, light->position, target);
    bool distanceKeyed = false;
    const float distance = ChannelValueAndKeyed(set, kDistanceChannel, frame, &distanceKeyed);
    const float reach = toLight.Normalize();
    light->distanceSquared = distanceKeyed ? distance * distance : reach * reach;
    light->direction = toLight;
}

LightRecord* CreateLight(const String& name) {
    auto* light = new LightRecord;
    if (light == nullptr)
        return nullptr;
    light->channels =
        CreateChannelSetFromString(name, kLightChannelCount, kChannelKindLight, LightDefaults);
    if (light->channels == nullptr) {
        delete light;
        return nullptr;
    }
    ChoreographyRecord* scene = GetChoreography();
    LightRecord* placeholder = nullptr;
    if (scene->Lights != nullptr && IsPlaceholderLight(scene->Lights)) {
        placeholder = scene->Lights;
        scene->Lights = placeholder->next;
    }
    LightRecord** tail = &scene->Lights;
    while (*tail != nullptr)
        tail = &(*tail)->next;
    *tail = light;
    if (placeholder != nullptr) {
        // Nothing may go on naming the light that made room.
        if (SelectedLight == placeholder)
            SelectedLight = light;
        CloseChannelEditorsOf(placeholder->channels);
        CloseChannelEditorsOf(placeholder->targetChannels);
        FreeLight(placeholder);
    }
    return light;
}

LightRecord* CreateLight(const char* name) {
    return CreateLight(String(name));
}

void FreeLight(LightRecord* light) {
    FreeFixedPoints(&light->fixedPoints);
    FreeFixedPoints(&light->targetFixedPoints);
    FreeChannelSet(&light->channels, PoolFreeScene);
    FreeChannelSet(&light->targetChannels, PoolFreeScene);
    delete light;
}

LightRecord* FindLightByName(const String& name) {
    for (LightRecord* light = GetChoreography()->Lights; light != nullptr; light = light->next)
        if (light->channels != nullptr && light->channels->name.Equals(name))
            return light;
    return nullptr;
}
