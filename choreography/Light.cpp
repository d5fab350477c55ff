#include "choreography/Light.h"

#include "action/ChannelSet.h"
#include "choreography/Choreography.h"
#include "choreography/FixedPoints.h"

#include <cctype>

LightRecord DefaultLight;

namespace {

bool HasLitExtension(const String& name) {
    const char* extension = name.FindExtension();
    if (extension == nullptr)
        return false;
    const char lit[] = "lit";
    for (int i = 0; i < 4; ++i)
        if (std::tolower(static_cast<unsigned char>(extension[i])) != lit[i])
            return false;
    return true;
}

bool IsPlaceholder(const LightRecord* light) {
    const ChannelSet* set = light->channels;
    return set == nullptr || (set->path == nullptr && !HasLitExtension(set->name));
}

} // namespace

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
    if (scene->Lights != nullptr && IsPlaceholder(scene->Lights)) {
        LightRecord* placeholder = scene->Lights;
        scene->Lights = placeholder->next;
        FreeLight(placeholder);
    }
    LightRecord** tail = &scene->Lights;
    while (*tail != nullptr)
        tail = &(*tail)->next;
    *tail = light;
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
