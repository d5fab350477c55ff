/*
 * Carries out editing commands on a scene: putting the camera, lights, figures and their targets
 * on the selected path, removing lights, targets and figures, stretching the scene in time,
 * writing camera positions as text and merging an imported scene. The commands work on the scene
 * record and on the shared selection in SelectedPath, SelectedLight and SelectedFigure; those that
 * attach something do nothing without a selected path. Channel editors are closed before the sets
 * they show are freed. After a removal or a merge the selection is set anew, so that it does not
 * point at a freed item.
 */
#include "choreography/SceneCommands.h"

#include "action/ActionFile.h"
#include "action/ChannelKinds.h"
#include "action/ChannelSet.h"
#include "base/CLocale.h"
#include "base/MessagePump.h"
#include "base/SafeFileWriter.h"
#include "base/UserInteraction.h"
#include "choreography/ActionEntry.h"
#include "choreography/Choreography.h"
#include "choreography/DirectionView.h"
#include "choreography/FigureList.h"
#include "choreography/FigurePlacement.h"
#include "choreography/FixedPoints.h"
#include "choreography/Light.h"
#include "choreography/Path.h"
#include "choreography/PathSelection.h"
#include "choreography/SceneObjects.h"
#include "choreography/WindowState.h"
#include "figure/Figure.h"
#include "geometry/ControlPoint.h"
#include "geometry/DocumentLines.h"
#include "geometry/Segment.h"
#include "geometry/SegmentWalk.h"
#include "geometry/Tangents.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr std::uint16_t kAddALightFirst = 199;
constexpr std::uint16_t kTroubleCreatingLightTarget = 200;
constexpr std::uint16_t kTroubleCreatingLight = 201;
constexpr std::uint16_t kCantMakeTarget = 208;
constexpr const char* kNewLightName = "LIGHT";
constexpr const char* kTargetSuffix = " Target";
// The greatest length a 16-bit frame count holds; StretchedLength stops there.
constexpr std::int16_t kLongestScene = 32767;
constexpr float kLongestRun = 32767.0f;
// The bit of a figure's displayMode that ToggleAllFiguresHidden flips.
constexpr std::uint8_t kFigureHidden = 0x80;

void Tell(std::uint16_t message) {
    GetUserInteraction().MessageById(kMessageCaption, message, kBoxInformation);
}

// The first light is the placeholder of a new scene, or there is no light at all.
bool OnlyPlaceholderLight(const ChoreographyRecord& record) {
    // The null test has to come first, as the placeholder test gets the first light itself.
    return record.Lights == nullptr || IsPlaceholderLight(record.Lights);
}

// The set is named after its owner: "LIGHT" gives "LIGHT Target". A null result is left to the
// caller, which has its own message for it.
ChannelSet* MakeTargetSet(const String& owner) {
    String name = owner;
    name.Append(kTargetSuffix);
    return CreateChannelSetFromString(name, kTargetChannelCount, kChannelKindTarget,
                                      TargetDefaults);
}

// Frame 1 is the fixed point, so the start of the scene stays in place: with factor 2, frame 1
// stays 1 and frame 11 becomes 21.
float Stretched(float frame, float factor) {
    return (frame - 1.0f) * factor + 1.0f;
}

// Takes two passes, because a tangent depends on the neighbouring keys: computed during the first
// pass it would mix stretched and unstretched times. Only the time x is scaled, from 0 and not
// from 1 as for the pins; the key's value stays. A null set is accepted.
void StretchKeys(ChannelSet* set, float factor) {
    if (set == nullptr)
        return;
    for (int i = 0; i < set->channelCount; ++i) {
        ControlPoint* first = set->channels[i].firstKey;
        for (ControlPoint* key = first; key != nullptr; key = key->next)
            key->position->x *= factor;
        for (ControlPoint* key = first; key != nullptr; key = key->next)
            ComputeTangents(key);
    }
}

void StretchPins(FixedControlPoint* list, float factor) {
    for (FixedControlPoint* pin = list; pin != nullptr; pin = pin->next)
        pin->frame = Stretched(pin->frame, factor);
}

// Cuts the fraction off and limits the result before the cast, which could not hold more than 16
// bits: 7.5 gives 7 and 40000 gives 32767.
std::int16_t ScaledCount(float value) {
    return static_cast<std::int16_t>(std::clamp(std::trunc(value), 0.0f, kLongestRun));
}

void StretchFigures(Figure* first, float factor) {
    for (Figure* f = first; f != nullptr; f = f->nextFigure) {
        StretchKeys(f->channels, factor);
        StretchPins(f->fixedPoints, factor);
        for (ActionEntry* e = f->actionScript; e != nullptr; e = e->next) {
            // An overlapping entry is stretched as if it were one frame longer, and that frame is
            // taken off again. With factor 2, a length of 9 becomes (9 + 1) * 2 - 1 = 19 with the
            // flag and 18 without it.
            const int overlap = (e->flags & kActionOverlap) != 0 ? 1 : 0;
            e->hold = ScaledCount(static_cast<float>(e->hold) * factor);
            e->length =
                ScaledCount(static_cast<float>(e->length + overlap) * factor - static_cast<float>(overlap));
        }
        StretchFigures(f->firstSubFigure, factor);
    }
}

// Matches "lit" in any case and nothing longer. The tests run left to right and stop at the first
// mismatch, so a shorter extension is not read past its end. The casts are needed because tolower
// is undefined for negative characters.
bool HasLitExtension(const String& name) {
    const char* extension = name.FindExtension();
    return extension != nullptr && std::tolower(static_cast<unsigned char>(extension[0])) == 'l' &&
           std::tolower(static_cast<unsigned char>(extension[1])) == 'i' &&
           std::tolower(static_cast<unsigned char>(extension[2])) == 't' && extension[3] == '\0';
}

// The names of the lights the figure's light models make.
std::vector<String> ModelLightNames(Figure* figure) {
    std::vector<String> names;
    ForEachSegment(&names, figure, 0, nullptr, [](void* context, Segment* s, int, void*) {
        if (HasLitExtension(s->fileName))
            static_cast<std::vector<String>*>(context)->push_back(s->fileName.FileNamePart());
    });
    return names;
}

// Each name takes away at most one light, the first that bears it, so a name listed twice removes
// two. The loop must stop after a removal, as the light it stands on is gone.
void RemoveLightsNamed(ChoreographyRecord& record, const std::vector<String>& names) {
    for (const String& name : names)
        for (LightRecord* light = record.Lights; light != nullptr; light = light->next)
            if (light->channels != nullptr && light->channels->name.Equals(name)) {
                RemoveLight(&record.Lights, light);
                break;
            }
}

// Walks the links and not the items, so an empty list needs no case of its own. Everything chained
// behind items comes along; to append one item, its next must be null.
template <class T> void AppendAfterLast(T** list, T* items) {
    T** tail = list;
    while (*tail != nullptr)
        tail = &(*tail)->next;
    *tail = items;
}

} // namespace

// The camera's pins are freed only once both conditions hold, so a refused command leaves them as
// they were.
bool AttachCameraToPath(ChoreographyRecord& record) {
    if (SelectedPath == nullptr || record.Camera == nullptr)
        return false;
    FreeFixedPoints(&CameraFixedPoints);
    record.Camera->path = SelectedPath;
    return true;
}

bool AttachCameraTargetToPath(ChoreographyRecord& record) {
    if (SelectedPath == nullptr || record.CameraTarget == nullptr)
        return false;
    FreeFixedPoints(&CameraTargetFixedPoints);
    record.CameraTarget->path = SelectedPath;
    return true;
}

// Returns null silently without a selected path, but with a message when the light cannot be made.
// The new light becomes the selected one, which AddLightTarget prefers over the first light.
LightRecord* AddLight(ChoreographyRecord&) {
    if (SelectedPath == nullptr)
        return nullptr;
    LightRecord* light = CreateLight(kNewLightName);
    if (light == nullptr) {
        Tell(kTroubleCreatingLight);
        return nullptr;
    }
    SelectedLight = light;
    light->channels->path = SelectedPath;
    return light;
}

bool AddLightTarget(ChoreographyRecord& record) {
    if (SelectedPath == nullptr)
        return false;
    if (OnlyPlaceholderLight(record)) {
        Tell(kAddALightFirst);
        return false;
    }
    // Falling back on the first light is sound because the placeholder test above has already
    // ruled out an empty list.
    LightRecord* light = SelectedLight != nullptr ? SelectedLight : record.Lights;
    // A light that has a target keeps its channel set; only its pins go and its path changes.
    if (light->targetChannels != nullptr) {
        FreeFixedPoints(&light->targetFixedPoints);
    } else {
        light->targetChannels = MakeTargetSet(light->channels->name);
        if (light->targetChannels == nullptr) {
            Tell(kTroubleCreatingLightTarget);
            return false;
        }
    }
    light->targetChannels->path = SelectedPath;
    return true;
}

bool AddFigureTarget(ChoreographyRecord&) {
    Figure* figure = SelectedFigure;
    if (SelectedPath == nullptr || figure == nullptr)
        return false;
    // The target set hangs from the figure's own channel set, so that one has to exist first. If
    // making the target fails afterwards, the new figure sets stay.
    if (figure->channels == nullptr && !EnsureFigureChannelSets(figure)) {
        Tell(kCantMakeTarget);
        return false;
    }
    if (figure->channels->chained == nullptr) {
        figure->channels->chained = MakeTargetSet(figure->fileName.BaseName());
        if (figure->channels->chained == nullptr) {
            Tell(kCantMakeTarget);
            return false;
        }
    }
    figure->channels->chained->path = SelectedPath;
    // Set last, so that a figure whose target could not be made keeps its former tracking mode.
    figure->trackingMode = kTrackTarget;
    return true;
}

void RemoveLightTarget(LightRecord* light) {
    if (light == nullptr || light->targetChannels == nullptr)
        return;
    // Closed first, since an open editor would go on showing keys that are freed below.
    CloseChannelEditorsOf(light->targetChannels);
    FreeFixedPoints(&light->targetFixedPoints);
    FreeChannelSet(&light->targetChannels, PoolFreeScene);
}

void RemoveFigureTarget(Figure* figure) {
    if (figure == nullptr || figure->channels == nullptr || figure->channels->chained == nullptr)
        return;
    CloseChannelEditorsOf(figure->channels->chained);
    FreeFixedPoints(&figure->targetFixedPoints);
    FreeChannelSet(&figure->channels->chained, PoolFreeScene);
}

// Flips each top-level figure by itself: in a mixed scene the hidden ones appear and the shown
// ones vanish. Calling it twice restores the scene.
void ToggleAllFiguresHidden(ChoreographyRecord& record) {
    for (Figure* f = record.Figures; f != nullptr; f = f->nextFigure)
        f->displayMode ^= kFigureHidden;
}

bool HasOnlyOneLight(const ChoreographyRecord& record) {
    return record.Lights == nullptr || record.Lights->next == nullptr;
}

// The last light is not removed, so the scene keeps at least one.
void RemoveSelectedLight(ChoreographyRecord& record) {
    if (SelectedLight == nullptr || HasOnlyOneLight(record))
        return;
    RemoveLight(&record.Lights, SelectedLight);
    // Needed before the call below, which leaves the selection as it is when no light follows the
    // path; it would then still point at the removed light.
    SelectedLight = record.Lights;
    SelectItemsOnSelectedPath(record);
}

// Finds the link that leads to the figure, so the first figure is taken out like any other. Only
// top-level figures are found; for a sub-figure the result is false and nothing changes.
bool TakeFigureOutOfScene(ChoreographyRecord& record, Figure* figure) {
    Figure** link = &record.Figures;
    while (*link != nullptr && *link != figure)
        link = &(*link)->nextFigure;
    // The null test is needed by itself: for a null figure the walk stops at the end of the list,
    // where the link equals it.
    if (figure == nullptr || *link != figure)
        return false;
    // The names come from the figure's segments, so they are gathered while the figure still
    // exists.
    RemoveLightsNamed(record, ModelLightNames(figure));
    if (figure->channels != nullptr) {
        CloseChannelEditorsOf(figure->channels->chained);
        CloseChannelEditorsOf(figure->channels);
    }
    // The registries of loaded motion keep bindings into the figure's segments.
    UnbindFigureChannels(figure);
    DetachFigureActionChannels(figure);
    *link = figure->nextFigure;
    // Cut off from its followers, as FreeSceneFigures takes a whole list and would free the rest
    // of the scene's figures too.
    figure->nextFigure = nullptr;
    Figure* list = figure;
    FreeSceneFigures(&list);
    // Cleared first, because the next call leaves the selected figure alone when none follows the
    // path.
    SelectedFigure = nullptr;
    SelectItemsOnSelectedPath(record);
    return true;
}

// The camera's pins come from the globals, not from the parameters. A factor that is zero,
// negative, infinite or NaN changes nothing. The scene's length is not touched here;
// StretchedLength works it out.
void StretchChoreography(Figure* first, ChannelSet* camera, LightRecord* lights,
                         ChannelSet* target, float factor) {
    if (!(factor > 0.0f) || !std::isfinite(factor))
        return;
    StretchKeys(camera, factor);
    StretchKeys(target, factor);
    StretchPins(CameraFixedPoints, factor);
    StretchPins(CameraTargetFixedPoints, factor);
    for (LightRecord* light = lights; light != nullptr; light = light->next) {
        StretchKeys(light->channels, factor);
        StretchPins(light->fixedPoints, factor);
    }
    StretchFigures(first, factor);
}

// The limits are tested as floats, since casting a value outside 16 bits is undefined. A length of
// 101 with factor 0.5 gives 50, 30000 with factor 2 gives 32767, and anything below 1, or a NaN,
// gives 1.
std::int16_t StretchedLength(std::int16_t length, float factor) {
    const float scaled = std::trunc(static_cast<float>(length) * factor);
    if (!(scaled >= 1.0f))
        return 1;
    return scaled >= static_cast<float>(kLongestScene) ? kLongestScene
                                                       : static_cast<std::int16_t>(scaled);
}

// Without a camera the zero vector is written, so each exported frame still has its line.
void WriteCameraPositionLine(const ChoreographyRecord& record, float frame, std::FILE* stream) {
    Vector3 position = ZeroVector;
    if (record.Camera != nullptr)
        position = CameraPositionAtFrame(record, frame);
    CLocalePrint(stream, "%12f %12f %12f\n", static_cast<double>(position.x),
                 static_cast<double>(position.y), static_cast<double>(position.z));
}

bool ExportPathText(const ChoreographyRecord& record, const String& name) {
    SafeFileWriter writer = OpenDocumentWriter(name);
    if (!writer.IsOpen())
        return false;
    const float step = record.RenderStep;
    // Works on whole frames: from 1 with a step of 2.5 it goes to 3, 5 and 7, the fraction being
    // dropped each time. With a step of 0.5, frame 1 would come out as 1 again, so it goes on to
    // 2. When PumpMessages ends the loop early, the lines written so far are still committed.
    for (float frame = std::trunc(record.RenderStart); frame <= record.RenderEnd;) {
        if (PumpMessages())
            break;
        WriteCameraPositionLine(record, frame, writer.Stream());
        // A step below a frame would write the same frame for ever.
        const float next = std::trunc(frame + step);
        frame = next > frame ? next : frame + 1.0f;
    }
    return writer.Commit();
}

// Moves the imported items over instead of copying them. Each list is emptied in the imported
// record as it goes, or FreeSceneItems at the end would free items the scene now owns.
void MergeImportedScene(ChoreographyRecord& scene, ChoreographyRecord& imported) {
    AppendFigure(&scene.Figures, imported.Figures);
    imported.Figures = nullptr;
    while (Path* path = imported.Paths) {
        imported.Paths = path->next;
        // Detached so that one path is appended at a time; each then gets a name that is unique
        // among the scene's paths, the ones imported before it included.
        path->next = nullptr;
        AppendAfterLast(&scene.Paths, path);
        bool renamed = false;
        GiveUniquePathName(scene.Paths, path, path->name, &renamed);
    }
    if (imported.Lights != nullptr) {
        // The placeholder gives way only when the import brings lights. If it was the only light,
        // the list is empty for a moment and the first imported light becomes its head.
        if (scene.Lights != nullptr && IsPlaceholderLight(scene.Lights)) {
            LightRecord* placeholder = scene.Lights;
            scene.Lights = placeholder->next;
            CloseChannelEditorsOf(placeholder->channels);
            CloseChannelEditorsOf(placeholder->targetChannels);
            FreeLight(placeholder);
        }
        AppendAfterLast(&scene.Lights, imported.Lights);
        imported.Lights = nullptr;
    }
    FreeSceneItems(imported);
    // Both are set anew, as the selected light may have been the placeholder freed above.
    SelectedFigure = scene.Figures;
    SelectedLight = scene.Lights;
}
