#include "choreography/DirectionItemTypes.h"

#include "action/ChannelKinds.h"
#include "action/ChannelSet.h"
#include "choreography/Choreography.h"
#include "choreography/Light.h"
#include "figure/Figure.h"

namespace {

// The camera and its target are one item each: the set itself.
void* WalkCamera(void*, int mode) {
    return mode == kChannelItemNext ? nullptr : GetChoreography()->Camera;
}

void* WalkCameraTarget(void*, int mode) {
    return mode == kChannelItemNext ? nullptr : GetChoreography()->CameraTarget;
}

ChannelSet* SetItself(void* item) {
    return static_cast<ChannelSet*>(item);
}

LightRecord* NextLight(void* context, int mode) {
    if (mode == kChannelItemFirst)
        return GetChoreography()->Lights;
    if (mode == kChannelItemNext)
        return context != nullptr ? static_cast<LightRecord*>(context)->next : nullptr;
    return SelectedLight;
}

void* WalkLights(void* context, int mode) {
    return NextLight(context, mode);
}

// The lights that have a target set; the selected light counts only with one.
void* WalkLightTargets(void* context, int mode) {
    LightRecord* light = NextLight(context, mode);
    if (mode != kChannelItemFirst && mode != kChannelItemNext)
        return light != nullptr && light->targetChannels != nullptr ? light : nullptr;
    while (light != nullptr && light->targetChannels == nullptr)
        light = light->next;
    return light;
}

ChannelSet* LightSet(void* item) {
    return item != nullptr ? static_cast<LightRecord*>(item)->channels : nullptr;
}

ChannelSet* LightTargetSet(void* item) {
    return item != nullptr ? static_cast<LightRecord*>(item)->targetChannels : nullptr;
}

Figure* NextFigure(void* context, int mode) {
    if (mode == kChannelItemFirst)
        return GetChoreography()->Figures;
    if (mode == kChannelItemNext)
        return context != nullptr ? static_cast<Figure*>(context)->nextFigure : nullptr;
    return SelectedFigure;
}

void* WalkFigures(void* context, int mode) {
    return NextFigure(context, mode);
}

bool HasTarget(const Figure* figure) {
    return figure->channels != nullptr && figure->channels->chained != nullptr;
}

// The top-level figures whose set chains a target set.
void* WalkFigureTargets(void* context, int mode) {
    Figure* figure = NextFigure(context, mode);
    if (mode != kChannelItemFirst && mode != kChannelItemNext)
        return figure != nullptr && HasTarget(figure) ? figure : nullptr;
    while (figure != nullptr && !HasTarget(figure))
        figure = figure->nextFigure;
    return figure;
}

ChannelSet* FigureSet(void* item) {
    return item != nullptr ? static_cast<Figure*>(item)->channels : nullptr;
}

ChannelSet* FigureTargetSet(void* item) {
    Figure* figure = static_cast<Figure*>(item);
    return figure != nullptr && figure->channels != nullptr ? figure->channels->chained : nullptr;
}

} // namespace

const ChannelTypeDescriptor* DirectionItemTypes() {
    static const ChannelTypeDescriptor rows[kDirectionItemTypeCount] = {
        {"Camera", CameraChannelNames(), 0, WalkCamera, SetItself},
        {"Target", TargetChannelNames(), 0, WalkCameraTarget, SetItself},
        {"Light", LightChannelNames(), 0, WalkLights, LightSet},
        {"Light Target", TargetChannelNames(), 0, WalkLightTargets, LightTargetSet},
        {"Figure", FigureChannelNames(), 0, WalkFigures, FigureSet},
        {"Figure Target", TargetChannelNames(), 0, WalkFigureTargets, FigureTargetSet},
    };
    return rows;
}
