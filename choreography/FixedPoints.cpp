#include "choreography/FixedPoints.h"

#include "action/ChannelKinds.h"
#include "action/ChannelSet.h"
#include "base/CLocale.h"
#include "base/UserInteraction.h"
#include "choreography/Choreography.h"
#include "choreography/Light.h"
#include "choreography/Path.h"
#include "figure/Figure.h"
#include "geometry/DocumentLines.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr float kPercent = 100.0f;
constexpr const char* kLightTargetName = "LIGHTTARGET";
constexpr const char* kFigureTargetName = "CHARACTER TARGET";

// Takes out every entry the test picks.
template <class Pick> void RemoveEntries(FixedControlPoint** list, Pick pick) {
    for (FixedControlPoint** link = list; *link != nullptr;) {
        FixedControlPoint* entry = *link;
        if (pick(*entry)) {
            *link = entry->next;
            delete entry;
        } else {
            link = &entry->next;
        }
    }
}

bool HasFrame(const FixedControlPoint* list, float frame) {
    for (const FixedControlPoint* e = list; e != nullptr; e = e->next)
        if (e->frame == frame)
            return true;
    return false;
}

// The set, made when pins need it and it is missing.
ChannelSet* EnsureSet(ChannelSet** holder, const FixedControlPoint* pins, const String& name,
                      std::uint8_t count, std::uint8_t kind, const float* defaults) {
    if (*holder == nullptr && pins != nullptr)
        *holder = CreateChannelSetFromString(name, count, kind, defaults);
    return *holder;
}

bool ApplyToSet(ChannelSet** holder, const FixedControlPoint* pins, const String& name,
                std::uint8_t count, std::uint8_t kind, const float* defaults) {
    if (pins == nullptr)
        return true;
    ChannelSet* set = EnsureSet(holder, pins, name, count, kind, defaults);
    return set != nullptr && FixedPointsToEaseKeys(set, pins);
}

bool ApplyToFigures(Figure* figure) {
    for (Figure* f = figure; f != nullptr; f = f->nextFigure) {
        if (!ApplyToSet(&f->channels, f->fixedPoints, f->fileName.BaseName(), kFigureChannelCount,
                        kChannelKindFigure, FigureDefaults))
            return false;
        if (f->targetFixedPoints == nullptr)
            continue;
        if (EnsureSet(&f->channels, f->targetFixedPoints, f->fileName.BaseName(),
                      kFigureChannelCount, kChannelKindFigure, FigureDefaults) == nullptr)
            return false;
        if (!ApplyToSet(&f->channels->chained, f->targetFixedPoints, String(kFigureTargetName),
                        kTargetChannelCount, kChannelKindTarget, TargetDefaults))
            return false;
    }
    return true;
}

} // namespace

FixedControlPoint* AddFixedPoint(FixedControlPoint** list, ControlPoint* point, float frame) {
    auto* entry = new FixedControlPoint;
    if (entry == nullptr)
        return nullptr;
    entry->point = point;
    entry->frame = frame;
    while (*list != nullptr)
        list = &(*list)->next;
    *list = entry;
    return entry;
}

void FreeFixedPoints(FixedControlPoint** list) {
    for (FixedControlPoint* entry = *list; entry != nullptr;) {
        FixedControlPoint* next = entry->next;
        delete entry;
        entry = next;
    }
    *list = nullptr;
}

void FreeAllFixedPoints() {
    ChoreographyRecord* scene = GetChoreography();
    FreeFixedPoints(&CameraFixedPoints);
    FreeFixedPoints(&CameraTargetFixedPoints);
    for (LightRecord* light = scene->Lights; light != nullptr; light = light->next) {
        FreeFixedPoints(&light->fixedPoints);
        FreeFixedPoints(&light->targetFixedPoints);
    }
    for (Figure* f = scene->Figures; f != nullptr; f = f->nextFigure) {
        FreeFixedPoints(&f->fixedPoints);
        FreeFixedPoints(&f->targetFixedPoints);
    }
}

void RemoveFixedPointAtFrame(FixedControlPoint** list, float frame) {
    RemoveEntries(list, [frame](const FixedControlPoint& e) { return e.frame == frame; });
}

void ForgetControlPoint(const ControlPoint* point) {
    const auto ofPoint = [point](const FixedControlPoint& e) { return e.point == point; };
    ChoreographyRecord* scene = GetChoreography();
    // A figure target's pins are dropped too: one left behind would name a freed point.
    for (Figure* f = scene->Figures; f != nullptr; f = f->nextFigure) {
        RemoveEntries(&f->fixedPoints, ofPoint);
        RemoveEntries(&f->targetFixedPoints, ofPoint);
    }
    for (LightRecord* light = scene->Lights; light != nullptr; light = light->next) {
        RemoveEntries(&light->fixedPoints, ofPoint);
        RemoveEntries(&light->targetFixedPoints, ofPoint);
    }
    RemoveEntries(&CameraFixedPoints, ofPoint);
    RemoveEntries(&CameraTargetFixedPoints, ofPoint);
}

void TakeFixedFramesText(FixedControlPoint** list, String* text, ControlPoint* point) {
    *text = String("");
    bool first = true;
    for (const FixedControlPoint* e = *list; e != nullptr; e = e->next) {
        if (e->point != point)
            continue;
        char number[48];
        CLocaleFormat(number, sizeof number, first ? "%g" : ",%g", static_cast<double>(e->frame));
        text->Append(number);
        first = false;
    }
    RemoveEntries(list, [point](const FixedControlPoint& e) { return e.point == point; });
}

bool AddFixedFramesFromText(FixedControlPoint** list, const char* text, ControlPoint* point) {
    if (text == nullptr)
        return true;
    for (const char* piece = text; *piece != '\0';) {
        const char* comma = std::strchr(piece, ',');
        const std::size_t length =
            comma != nullptr ? static_cast<std::size_t>(comma - piece) : std::strlen(piece);
        char number[64] = {};
        std::memcpy(number, piece, length < sizeof number - 1 ? length : sizeof number - 1);
        float frame = 0.0f;
        if (ScanNumbers(number, &frame) == 1) {
            if (HasFrame(*list, frame))
                GetUserInteraction().MessageById(kMessageCaption, kFrameAlreadyFixed,
                                                 kBoxInformation);
            if (AddFixedPoint(list, point, frame) == nullptr)
                return false;
        }
        if (comma == nullptr)
            break;
        piece = comma + 1;
    }
    return true;
}

bool FixedPointsToEaseKeys(ChannelSet* set, const FixedControlPoint* list) {
    if (set == nullptr || set->path == nullptr || set->path->firstKey == nullptr)
        return true;
    const float length = PathLength(set->path->firstKey);
    if (!(length > 0.0f))
        return true;
    for (const FixedControlPoint* e = list; e != nullptr; e = e->next) {
        if (e->point == nullptr)
            continue;
        const float ease = (length - PathLength(e->point)) / length * kPercent;
        if (!SetChannelKey(set, 0, e->frame, ease))
            return false;
    }
    return true;
}

bool ApplyFixedControlPoints() {
    ChoreographyRecord* scene = GetChoreography();
    if (!FixedPointsToEaseKeys(scene->Camera, CameraFixedPoints) ||
        !FixedPointsToEaseKeys(scene->CameraTarget, CameraTargetFixedPoints))
        return false;
    for (LightRecord* light = scene->Lights; light != nullptr; light = light->next) {
        if (!FixedPointsToEaseKeys(light->channels, light->fixedPoints))
            return false;
        if (!ApplyToSet(&light->targetChannels, light->targetFixedPoints, String(kLightTargetName),
                        kTargetChannelCount, kChannelKindTarget, TargetDefaults))
            return false;
    }
    return ApplyToFigures(scene->Figures);
}
