#include "samples/generator/SampleScene.h"

#include "samples/generator/BoxModel.h"
#include "samples/generator/LathedModel.h"

#include "action/ActionFile.h"
#include "action/ChannelKinds.h"
#include "action/ChannelSet.h"
#include "action/ChannelSetFile.h"
#include "action/FrameFiles.h"
#include "action/LoadedAction.h"
#include "action/ModelDeformation.h"
#include "action/Muscles.h"
#include "action/SkeletalDrags.h"
#include "action/Spine.h"
#include "action/SpineEdit.h"
#include "base/CLocale.h"
#include "base/HostPath.h"
#include "base/Memory.h"
#include "base/Files.h"
#include "base/Projects.h"
#include "base/TextFile.h"
#include "base/ViewState.h"
#include "choreography/ActionEntry.h"
#include "choreography/ActionScript.h"
#include "choreography/Choreography.h"
#include "choreography/ChoreographyFile.h"
#include "choreography/Dynamics.h"
#include "choreography/DynamicsSimulation.h"
#include "choreography/FigureList.h"
#include "choreography/FigurePlacement.h"
#include "choreography/Light.h"
#include "choreography/Path.h"
#include "choreography/SceneObjects.h"
#include "choreography/WindowBlocks.h"
#include "choreography/WindowState.h"
#include "figure/Figure.h"
#include "figure/FigureDrawing.h"
#include "figure/FigureEditState.h"
#include "figure/FigureFile.h"
#include "figure/SegmentEdit.h"
#include "figure/SegmentTree.h"
#include "figure/SkinFinding.h"
#include "geometry/ControlPoint.h"
#include "geometry/Segment.h"
#include "geometry/SegmentDrawing.h"
#include "geometry/Skin.h"
#include "geometry/Tangents.h"
#include "geometry/ViewCanvas.h"
#include "material/MaterialLayer.h"
#include "material/MaterialNode.h"
#include "material/MaterialRegistry.h"
#include "material/SurfaceValues.h"
#include "render/RenderSettings.h"
#include "sculpt/SplineList.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::int16_t kWalkFrames = 30;
constexpr int kCameraFocal = 1;
constexpr int kCameraRed = 6;
constexpr int kCameraGreen = 7;
constexpr int kCameraBlue = 8;
constexpr int kCameraAmbiance = 10;
constexpr int kLightType = 7;
constexpr int kOrientY = 7;
constexpr int kOrientZ = 8;
constexpr double kDegrees = 3.14159265358979323846 / 180.0;

String Stored(const fs::path& path) {
    return StoredNameFromHostPath(path.string());
}

struct Part {
    const char* name;
    const char* parent;
    Vector3 joint;
    std::vector<Vector3> profile;
};

// A body with its head from the hips up, thighs hung at the hips and shins at the knees,
// whose tops are the thighs' bottoms so that the skins can join them.
const std::vector<Part>& Parts() {
    static const std::vector<Part> parts = {
        {"body", nullptr, {0, 0, 0},
         {{0, -10, 0}, {9, -6, 0}, {11, 4, 0}, {9, 18, 0}, {13, 32, 0}, {5, 42, 0}, {9, 50, 0},
          {6, 60, 0}, {0, 63, 0}}},
        {"leftthigh", "body", {6, -4, 0}, {{5, -34, 0}, {6, -22, 0}, {6.5f, -10, 0}, {5, 0, 0}}},
        {"leftshin", "leftthigh", {0, -34, 0}, {{3, -32, 0}, {4, -20, 0}, {4.5f, -10, 0}, {5, 0, 0}}},
        {"rightthigh", "body", {-6, -4, 0}, {{5, -34, 0}, {6, -22, 0}, {6.5f, -10, 0}, {5, 0, 0}}},
        {"rightshin", "rightthigh", {0, -34, 0}, {{3, -32, 0}, {4, -20, 0}, {4.5f, -10, 0}, {5, 0, 0}}},
    };
    return parts;
}

// A warm, slightly shiny, smooth clay; blue, green, red.
const SurfaceValues& SkinSurface() {
    static const SurfaceValues surface = [] {
        SurfaceValues v;
        InitSurfaceValues(v);
        v.color[0] = 0.25f;
        v.color[1] = 0.45f;
        v.color[2] = 0.85f;
        for (float& a : v.ambiance)
            a = 0.25f;
        v.specularity = 0.3f;
        return v;
    }();
    return surface;
}

// The checker the body wears over its clay, and the sphere every material previews on.
constexpr const char* kCheckerMaterial = "checker.mat";
constexpr const char* kCheckerPart = "body";
constexpr float kCheckerCellSize = 12.0f;
constexpr int kCheckerScaleChannel = 3;
constexpr float kSphereRadius = 10.0f;
constexpr int kSphereRings = 8;

// One node record of a material tree file: its kind, the number after it, its set, the
// turbulence flag of a checker, and a flag for each child followed by the child's record.
bool WriteMaterialNode(std::FILE* file, std::int16_t kind, const ChannelSet* set,
                       const std::vector<std::pair<std::int16_t, const ChannelSet*>>& children) {
    CLocalePrint(file, "%d", kind);
    WriteNewline(file);
    CLocalePrint(file, "%d", 0);
    WriteNewline(file);
    if (!WriteChannelSet(file, set))
        return false;
    if (kind == kCheckerNodeKind) {
        CLocalePrint(file, "%d", 0);
        WriteNewline(file);
    }
    for (std::size_t i = 0; i < 2; ++i) {
        CLocalePrint(file, "%d", i < children.size() ? 1 : 0);
        WriteNewline(file);
        if (i < children.size() &&
            !WriteMaterialNode(file, children[i].first, children[i].second, {}))
            return false;
    }
    return true;
}

// A checker of large cells over two attribute nodes whose channels are not keyed: the body
// looks as its clay makes it until the material window keys a colour.
bool WriteCheckerMaterial(const fs::path& file) {
    ChannelSet* checker = CreateChannelSet("CHECKER", kCheckerChannelCount, kChannelKindPattern,
                                           CheckerDefaults);
    ChannelSet* a = CreateChannelSet("ATTRIBUTE", kAttributeChannelCount, kChannelKindAttribute,
                                     AttributeDefaults);
    ChannelSet* b = CreateChannelSet("ATTRIBUTE", kAttributeChannelCount, kChannelKindAttribute,
                                     AttributeDefaults);
    bool written = checker != nullptr && a != nullptr && b != nullptr;
    for (int axis = 0; written && axis < 3; ++axis)
        written = SetChannelKey(checker, kCheckerScaleChannel + axis, 1.0f, kCheckerCellSize);
    if (written) {
        SafeFileWriter out = OpenProjectWriter(Stored(file).CStr());
        written = out.IsOpen();
        if (written) {
            CLocalePrint(out.Stream(), "MATE %d %d %d %d %d %d", 1, 0, 1, 0, 0, 0);
            WriteNewline(out.Stream());
            written = WriteMaterialNode(out.Stream(), kCheckerNodeKind, checker,
                                        {{kAttributeNodeKind, a}, {kAttributeNodeKind, b}}) &&
                      out.Commit();
        }
    }
    for (ChannelSet* set : {checker, a, b})
        FreeChannelSet(&set, PoolFree);
    return written;
}

// A sphere centred on the origin, a model file with the primitive's name.
bool WriteSphere(const fs::path& file) {
    std::vector<Vector3> profile;
    for (int i = 0; i <= kSphereRings; ++i) {
        const double a = 3.14159265358979323846 * i / kSphereRings;
        profile.push_back({static_cast<float>(kSphereRadius * std::sin(a)),
                           static_cast<float>(-kSphereRadius * std::cos(a)), 0.0f});
    }
    profile.front().x = profile.back().x = 0.0f;
    return WriteLathedModel(Stored(file), profile);
}

Segment* FindPart(Segment* first, const char* name) {
    return FindSegmentByName(String((std::string(name) + ".seg").c_str()), first);
}

// The display copies placed as the ray tracer places them, so that the skins find the posed
// points.
void PlaceDisplayCopies(Figure* figure) {
    MemoryCanvas canvas(1, 1);
    ViewState view;
    SegmentDrawContext context{view, canvas};
    context.busy = true;
    context.renderOptions = kRenderRayTrace;
    SetCurrentMatrix(IdentityMatrix);
    FigureDrawing drawing{context};
    DrawFigure(drawing, nullptr, figure->root, IdentityMatrix, UnitScale);
}

bool WriteFigure(const fs::path& folder, const String& figureName) {
    if (!WriteCheckerMaterial(folder / kCheckerMaterial))
        return false;
    for (const Part& part : Parts())
        if (!WriteLathedModel(Stored(folder / (std::string(part.name) + ".seg")), part.profile))
            return false;
    auto* figure = new Figure(nullptr, figureName);
    if (figure == nullptr || figure->editState == nullptr)
        return false;
    figure->topFigure = figure;
    for (const Part& part : Parts()) {
        figure->editState->selected =
            part.parent != nullptr ? FindPart(figure->root, part.parent) : nullptr;
        if (!AddSegment(figure, Stored(folder / (std::string(part.name) + ".seg"))))
            return false;
        Segment* segment = figure->editState->selected;
        segment->position = part.joint;
        segment->displayMode = kDisplayCurved;
        // A surface of its own, whatever the program's default surface is when it is read.
        FreeLayerList(segment->layers);
        segment->layers = FindOrLoadMaterialNamed("default", &SkinSurface(), 1.0f);
        if (segment->layers == nullptr)
            return false;
        if (std::string(part.name) == kCheckerPart) {
            segment->layers->next = FindOrLoadMaterialFile(Stored(folder / kCheckerMaterial), 1.0f);
            if (segment->layers->next == nullptr)
                return false;
        }
        if (!ReadSegmentModelHeader(segment->fileName, &segment->boundsMin, &segment->boundsMax))
            return false;
    }
    figure->changeBits |= kFigureFileChanged | kFigureAttributesChanged;
    if (!SaveFigure(figure))
        return false;

    Figure* written = figure;
    FreeSceneFigures(&written);

    // The skins, each shin's top to its thigh's bottom, found on the figure as it is read.
    figure = new Figure;
    if (figure == nullptr)
        return false;
    figure->fileName = figureName;
    figure->topFigure = figure;
    if (!LoadFigureFile(figureName, &figure->root) || !FinishFigureLoad(figure) ||
        !LoadFigureModels(nullptr, figure->root))
        return false;
    PlaceDisplayCopies(figure);
    for (const char* shin : {"leftshin", "rightshin"}) {
        Segment* segment = FindPart(figure->root, shin);
        Segment* thigh = FindPart(figure->root, shin[0] == 'l' ? "leftthigh" : "rightthigh");
        segment->skins = FindSkinPairs(thigh, segment);
        if (segment->skins == nullptr || !BuildSkinSplines(thigh, segment))
            return false;
    }
    figure->changeBits |= kFigureSkinChanged;
    const bool saved = SaveFigure(figure);
    Figure* list = figure;
    FreeSceneFigures(&list);
    return saved;
}

// The head's mouth: the front point of the ring below the eyes drops and turns its alpha as
// the walker passes the middle of the stride, and closes again by its end. Frame 1 is rest,
// so the scene's first frame shows the model as it is. A muscle frame of the open mouth lies
// beside the model.
constexpr const char* kMouthPart = "body";
constexpr float kMouthHeight = 50.0f;
constexpr float kMouthOpen = 15.0f;
constexpr Vector3 kMouthDrop{0.0f, -3.0f, -1.0f};
constexpr float kMouthAlpha = 30.0f;
constexpr const char* kMouthFrame = "mouth.muf";

// The right thigh bends along its length above its middle, its spine a meridian from the knee
// up: the knee, where the shin's skin joins it, stays where it is; frame 1 is rest. A spine
// frame of the bend lies beside the model.
constexpr const char* kSpinePart = "rightthigh";
constexpr float kBendHeight = -10.0f;
constexpr int kSpineZRotate = 8;
constexpr float kSpineBend = 12.0f;
constexpr const char* kBendFrame = "bend.spf";

// The point of the model nearest the front (-z) at the height: the mouth.
ControlPoint* FrontPointAt(Segment* segment, float height) {
    ControlPoint* best = nullptr;
    for (Spline* s = *segment->baseSplines; s != nullptr; s = s->next)
        for (ControlPoint* p = s->first; p != nullptr; p = p->NextInWalk())
            if (std::fabs(p->position->y - height) < 0.5f &&
                (best == nullptr || p->position->z < best->position->z))
                best = p;
    return best;
}

bool KeyMouth(Segment* body, ActionEntry* entry, const String& frameName) {
    ControlPoint* mouth = FrontPointAt(body, kMouthHeight);
    if (mouth == nullptr)
        return false;
    const ControlPoint* root = StackTop(mouth);
    const float drop[3] = {kMouthDrop.x, kMouthDrop.y, kMouthDrop.z};
    for (int axis = 0; axis < 3; ++axis)
        if (!SetMuscleTranslateKey(body, axis, root, drop[axis], kMouthOpen, 0.0f, entry) ||
            !SetMuscleTranslateKey(body, axis, root, 0.0f, kWalkFrames, 0.0f, entry))
            return false;
    // The alpha out of a point that is not smooth, its in side with it on a smooth one.
    const int alpha = (mouth->flags & kSmooth) != 0 ? 0 : 3;
    if (!SetMuscleBiasKey(body, alpha, mouth, kMouthAlpha, kMouthOpen, 0.0f, entry) ||
        !SetMuscleBiasKey(body, alpha, mouth, 0.0f, kWalkFrames, 0.0f, entry))
        return false;
    // The frame file of the open mouth: the point selected in the display copy at that frame.
    DeformDisplayCopy(*body, true, false, kMouthOpen);
    ControlPoint* shown = FindControlPoint(body->displaySplines, mouth->id);
    if (shown == nullptr)
        return false;
    shown->flags |= kSelected;
    const bool written = WriteMuscleFrame(frameName, body, kMouthOpen);
    shown->flags &= static_cast<std::uint16_t>(~kSelected);
    return written;
}

// The first spline of the model that rises from bottom to top: a meridian of the lathe.
Spline* RisingSpline(Segment* segment) {
    for (Spline* s = *segment->baseSplines; s != nullptr; s = s->next) {
        const ControlPoint* last = s->first;
        while (last != nullptr && last->NextInWalk() != nullptr)
            last = last->NextInWalk();
        if (s->first != nullptr && last != s->first && last->position->y > s->first->position->y)
            return s;
    }
    return nullptr;
}

bool KeySpine(Segment* thigh, ActionEntry* entry, const String& frameName) {
    Spline* meridian = RisingSpline(thigh);
    if (meridian == nullptr || !BuildSpineChain(meridian->first, &thigh->spineChain))
        return false;
    thigh->spineSpline = meridian;
    SpinePoint* bent = thigh->spineChain;
    for (SpinePoint* p = thigh->spineChain; p != nullptr; p = p->next)
        if (std::fabs(p->restPosition.y - kBendHeight) < std::fabs(bent->restPosition.y - kBendHeight))
            bent = p;
    if (!BindSegmentSpine(thigh, entry) ||
        !SetSpineKey(kSpineZRotate, bent, kMouthOpen, kSpineBend, thigh, entry) ||
        !SetSpineKey(kSpineZRotate, bent, kWalkFrames, 0.0f, thigh, entry))
        return false;
    ApplySpine(thigh->spineChain, kMouthOpen);
    return WriteSpineFrame(frameName, thigh, kMouthOpen);
}

// One stride: the thighs swing forward and back against each other, the knee of the leg
// that stands straightens and the knee of the leg that swings through bends most as it
// passes the other. The stride length is what the standing foot travels back in the half
// stride it stands, over the whole action; a skeletal frame of the passing pose lies beside
// the action for Open Frame. The head's mouth and the right thigh's spine move with it.
bool WriteStride(const String& figureName, const String& actionName,
                 const String& passingFrameName) {
    auto* figure = new Figure;
    if (figure == nullptr)
        return false;
    figure->fileName = figureName;
    figure->topFigure = figure;
    Figure* list = figure;
    const auto done = [&list](bool result) {
        FreeSceneFigures(&list);
        return result;
    };
    if (!LoadFigureFile(figureName, &figure->root) || !FinishFigureLoad(figure) ||
        !LoadFigureModels(nullptr, figure->root))
        return done(false);
    Segment* root = figure->root;
    ActionEntry entry;
    entry.actionFile = actionName;
    entry.start = 1;
    entry.end = kWalkFrames;
    entry.length = kWalkFrames;
    entry.actionFrames = kWalkFrames;
    entry.referenceSize = RootReferenceSize(*figure);
    struct Swing {
        const char* segment;
        float angles[5]; // at the start, the quarters, the middle and the end of the stride
    };
    const Swing swings[] = {
        {"leftthigh", {25, 0, -25, 0, 25}},
        {"rightthigh", {-25, 0, 25, 0, -25}},
        {"leftshin", {-5, -10, -30, -50, -5}},
        {"rightshin", {-30, -50, -5, -10, -30}},
    };
    const float frames[5] = {1.0f, 8.0f, (kWalkFrames + 1) / 2.0f, 23.0f,
                             static_cast<float>(kWalkFrames)};
    bool keyed = true;
    for (const Swing& swing : swings) {
        Segment* segment = FindPart(root, swing.segment);
        ChannelSet** slot = BindSegmentToAction(segment, &entry);
        if (slot == nullptr)
            return done(false);
        segment->skeletalSlot = slot;
        *slot = CreateChannelSetFromString(segment->fileName.FileNamePart(),
                                           kSkeletalChannelCount, kChannelKindSkeletal,
                                           SkeletalDefaults);
        if (*slot == nullptr)
            return done(false);
        for (int i = 0; i < 5; ++i) {
            // The bone points down and swings forward (-z) by the angle: a direction of unit
            // length, as the skeletal window keys one, so that keys set there blend with
            // these; no -0 is written.
            const double a = swing.angles[i] * kDegrees;
            keyed = keyed &&
                    SetChannelKeyWithAllocator(*slot, kOrientY, frames[i],
                                               static_cast<float>(-std::cos(a)),
                                               PoolAllocAction, PoolFreeAction) &&
                    SetChannelKeyWithAllocator(*slot, kOrientZ, frames[i],
                                               static_cast<float>(-std::sin(a) + 0.0),
                                               PoolAllocAction, PoolFreeAction);
        }
    }
    // The left foot stands from the start to the middle: its sole at the start, forward of
    // the hip, and where it is when the thigh has swung as far back.
    const Segment* thigh = FindPart(root, "leftthigh");
    const Segment* shin = FindPart(root, "leftshin");
    const float thighLength = -shin->position.y;
    const float shinLength = -shin->boundsMin.y;
    const double a = swings[0].angles[0] * kDegrees;
    const double b = (swings[0].angles[0] + swings[2].angles[0]) * kDegrees;
    const auto reach = static_cast<float>(thighLength * std::sin(a) + shinLength * std::sin(b));
    const auto sole = static_cast<float>(thigh->position.y - thighLength * std::cos(a) -
                                         shinLength * std::cos(b));
    const float marks[6] = {thigh->position.x, sole, -reach, thigh->position.x, sole, reach};
    std::copy(std::begin(marks), std::end(marks), entry.strideMarks);
    entry.strideValues[0] = 1;
    entry.strideValues[1] = (kWalkFrames + 1) / 2;
    entry.strideLength = StrideLengthOfMarks(entry);
    keyed = keyed && KeyMouth(FindPart(root, kMouthPart), &entry, String(kMouthFrame)) &&
            KeySpine(FindPart(root, kSpinePart), &entry, String(kBendFrame));
    String base = actionName;
    base.StripExtension();
    const bool written = keyed && WriteAction(base, root, &entry) &&
                         WriteSkeletalFrame(passingFrameName, root, frames[1]);
    UnbindSegmentChannels(root);
    FreeActionChannels(root);
    ClearLoadedActions();
    ClearLoadedMuscles();
    ClearLoadedSpines();
    return done(written);
}

Path* AddPath(ChoreographyRecord& scene, const char* name, std::vector<Vector3> points) {
    auto* path = new Path;
    if (path == nullptr)
        return nullptr;
    path->name = String(name);
    Path** tail = &scene.Paths;
    while (*tail != nullptr)
        tail = &(*tail)->next;
    *tail = path;
    ControlPoint* last = nullptr;
    for (const Vector3& p : points) {
        last = InsertControlPointWithAllocator(last, p.x, p.y, PoolAllocScene, PoolFreeScene);
        if (last == nullptr)
            return nullptr;
        last->position->z = p.z;
        last->id = NextKeyId();
        if (path->firstKey == nullptr)
            path->firstKey = last;
    }
    for (ControlPoint* p = path->firstKey; p != nullptr; p = p->NextInWalk())
        ComputeTangents(p);
    return path;
}

// The direction window the scene opens in: maximized, looking through the camera.
class SampleWindows final : public ChoreographyWindows {
public:
    bool HasWindowKind(std::int16_t kind) override { return kind == kFirstWindowBlockKind; }
    bool RestoreWindow(std::int16_t, std::FILE*) override { return false; }
    void EndRestore() override {}
    void ShowActivePanels() override {}
    int OpenWindowCount() override { return 1; }
    void WriteOpenWindows(std::FILE* file) override {
        CLocalePrint(file, "%d", kFirstWindowBlockKind);
        WriteNewline(file);
        WindowPlacementValues placement;
        placement.showCommand = kShowMaximizedCommand;
        placement.normalRight = 640;
        placement.normalBottom = 480;
        WritePlacementValues(file, placement);
        CLocalePrint(file, "%g %d %g %g %g %g %g %g", 1.0, kViewCamera, 1.0, 0.0, 0.0, 0.0, 1.0,
                     0.0);
        WriteNewline(file);
        CLocalePrint(file, "%g %g %g %g %g %g %g %g %g", 0.0, 0.0, 0.0,
                     static_cast<double>(CameraPosition.x), static_cast<double>(CameraPosition.y),
                     static_cast<double>(CameraPosition.z), 30.0, 0.0, 30.0);
        WriteNewline(file);
        for (int view = 0; view < kViewCount; ++view) {
            CLocalePrint(file, "%g", 0.25);
            WriteNewline(file);
        }
    }
};

// An empty scene with its camera, target and light, to be written into the file: its length
// is its render range, its renders go to the output name, and the camera's position when it
// follows no path is the one given. False when the scene's objects cannot be made.
bool BeginScene(const fs::path& file, const Vector3& camera, std::int16_t length,
                const char* output) {
    ClearSceneRecord();
    ConstructChoreographyGlobals();
    ChoreographyRecord& scene = *GetChoreography();
    CameraPosition = camera;
    if (!CreateDefaultSceneObjects())
        return false;
    scene.FileName = Stored(file);
    scene.Length = length;
    scene.RenderStart = 1.0f;
    scene.RenderEnd = length;
    scene.RenderStep = 1.0f;
    scene.OutputName = String(output);
    return true;
}

// Writes the scene into its file with the sample's direction window, and empties it.
bool SaveScene(TemplateSettings* rotoscopes) {
    ChoreographyRecord& scene = *GetChoreography();
    SampleWindows windows;
    ChoreographySettings settings;
    settings.rotoscopes = rotoscopes;
    settings.displayFlags = 0;
    settings.windows = &windows;
    const bool saved = SaveChoreographyFile(scene.FileName, scene, settings);
    ClearSceneRecord();
    ConstructChoreographyGlobals();
    return saved;
}

// A figure of the file appended to the scene, drawn curved, on the path; null when it cannot
// be had.
Figure* AddSceneFigure(ChoreographyRecord& scene, const String& file, Path* path,
                       std::uint8_t tracking) {
    auto* figure = new Figure;
    if (figure == nullptr)
        return nullptr;
    figure->fileName = file;
    figure->topFigure = figure;
    figure->trackingMode = tracking;
    figure->displayMode = kDisplayCurved;
    AppendFigure(&scene.Figures, figure);
    if (!EnsureFigureChannelSets(scene.Figures))
        return nullptr;
    figure->channels->path = path;
    return figure;
}

bool WriteScene(const fs::path& folder, const String& figureName, const String& actionName) {
    if (!BeginScene(folder / kSampleChoreography, {0.0f, 60.0f, -400.0f}, kWalkFrames,
                    "Targa:walk.tga"))
        return false;
    ChoreographyRecord& scene = *GetChoreography();

    // The camera dollies along the walk, aimed at a point that keeps pace with the walker.
    Path* dolly = AddPath(scene, "dolly", {{-260, 90, -330}, {-140, 80, -300}});
    Path* aim = AddPath(scene, "aim", {{0, 45, -60}, {0, 45, 60}});
    Path* walkway = AddPath(scene, "walkway", {{0, 70, -80}, {0, 70, 80}});
    Path* sunPath = AddPath(scene, "sun", {{-900, 1400, -1200}});
    if (dolly == nullptr || aim == nullptr || walkway == nullptr || sunPath == nullptr)
        return false;
    scene.Camera->path = dolly;
    scene.CameraTarget->path = aim;
    // The lens closes in on the walker as it goes; frame 1 keeps the focal length a new
    // camera has.
    const bool background =
        SetChannelKey(scene.Camera, kCameraFocal, 1.0f, CameraDefaults[kCameraFocal]) &&
        SetChannelKey(scene.Camera, kCameraFocal, static_cast<float>(kWalkFrames), 75.0f) &&
        SetChannelKey(scene.Camera, kCameraRed, 1.0f, 70.0f) &&
        SetChannelKey(scene.Camera, kCameraGreen, 1.0f, 110.0f) &&
        SetChannelKey(scene.Camera, kCameraBlue, 1.0f, 160.0f) &&
        SetChannelKey(scene.Camera, kCameraAmbiance, 1.0f, 20.0f);

    LightRecord* sun = CreateLight("sunlight");
    if (!background || sun == nullptr)
        return false;
    sun->channels->path = sunPath;
    sun->targetChannels =
        CreateChannelSet("suntarget", kTargetChannelCount, kChannelKindTarget, TargetDefaults);
    if (sun->targetChannels == nullptr || !SetChannelKey(sun->channels, kLightType, 1.0f, 0.0f))
        return false;

    Figure* walker = AddSceneFigure(scene, figureName, walkway, kTrackNormal);
    if (walker == nullptr)
        return false;
    auto* stride = new ActionEntry;
    if (stride == nullptr)
        return false;
    stride->actionFile = actionName;
    stride->start = 1;
    stride->end = kWalkFrames;
    stride->length = kWalkFrames;
    stride->actionFrames = kWalkFrames;
    walker->actionScript = stride;

    // The output size the file keeps beside the name.
    OutputSizeMode = 2;
    RenderWidth = 320;
    RenderHeight = 240;
    PixelAspect = 1.0f;
    TemplateSettings rotoscopes[kRotoscopeRecords];
    return SaveScene(rotoscopes);
}

// A surface of one colour, blue, green and red, and one ambiance.
SurfaceValues PlainSurface(float blue, float green, float red, float ambiance) {
    SurfaceValues v;
    InitSurfaceValues(v);
    v.color[0] = blue;
    v.color[1] = green;
    v.color[2] = red;
    for (float& a : v.ambiance)
        a = ambiance;
    return v;
}

// A figure of one segment, the model, curved and wearing the layers, which it takes.
bool WriteOneModelFigure(const String& model, const String& figureName, MaterialLayer* layers) {
    auto* figure = new Figure(nullptr, figureName);
    if (figure == nullptr || figure->editState == nullptr) {
        FreeLayerList(layers);
        return false;
    }
    figure->topFigure = figure;
    figure->editState->selected = nullptr;
    if (!AddSegment(figure, model)) {
        FreeLayerList(layers);
        return false;
    }
    Segment* segment = figure->editState->selected;
    segment->displayMode = kDisplayCurved;
    FreeLayerList(segment->layers);
    segment->layers = layers;
    if (segment->layers == nullptr ||
        !ReadSegmentModelHeader(segment->fileName, &segment->boundsMin, &segment->boundsMax))
        return false;
    figure->changeBits |= kFigureFileChanged | kFigureAttributesChanged;
    const bool saved = SaveFigure(figure);
    Figure* list = figure;
    FreeSceneFigures(&list);
    return saved;
}

// The same, wearing the material of the surface.
bool WriteOneModelFigure(const String& model, const String& figureName, const char* material,
                         const SurfaceValues& surface) {
    return WriteOneModelFigure(model, figureName, FindOrLoadMaterialNamed(material, &surface, 1.0f));
}

// A set of one "Ease" channel on the path, named after its owner.
ChannelSet* TargetOnPath(const char* owner, Path* path) {
    ChannelSet* target =
        CreateChannelSetFromString(String((std::string(owner) + " Target").c_str()),
                                   kTargetChannelCount, kChannelKindTarget, TargetDefaults);
    if (target != nullptr)
        target->path = path;
    return target;
}

// A figure of one segment, the crate: 300 wide, 500 high and 150 deep about its centre, of
// plain boards.
bool WriteCrate(const fs::path& folder, const String& figureName) {
    const String model = Stored(folder / "crate.seg");
    static const SurfaceValues boards = PlainSurface(0.25f, 0.5f, 0.7f, 0.25f);
    return WriteBoxModel(model, {150.0f, 250.0f, 75.0f}) &&
           WriteOneModelFigure(model, figureName, "boards", boards);
}

// The crate standing on a path named as the walker's path of walk.cho and turning to a target
// on a path of its own, a Bulb light on a path of its own, and a Spot light without shadows
// aimed at the crate's path.
bool WriteStage(const fs::path& folder, const String& crateName) {
    if (!BeginScene(folder / kStageChoreography, {0.0f, 300.0f, -1500.0f}, kWalkFrames,
                    "Targa:stage.tga"))
        return false;
    ChoreographyRecord& scene = *GetChoreography();
    Path* walkway = AddPath(scene, "walkway", {{400, 250, -100}, {400, 250, 100}});
    Path* lamp = AddPath(scene, "lamp", {{-300, 700, -400}});
    Path* lookout = AddPath(scene, "lookout", {{0, 250, 400}});
    Path* spotlight = AddPath(scene, "spotlight", {{700, 900, -300}});
    Path* spotAim = AddPath(scene, "spotaim", {{400, 250, 0}});
    if (walkway == nullptr || lamp == nullptr || lookout == nullptr || spotlight == nullptr ||
        spotAim == nullptr)
        return false;
    LightRecord* bulb = CreateLight("bulb");
    if (bulb == nullptr || !SetChannelKey(bulb->channels, kLightType, 1.0f, 1.0f))
        return false;
    bulb->channels->path = lamp;
    LightRecord* spot = CreateLight("spot");
    if (spot == nullptr ||
        !SetChannelKey(spot->channels, kLightType, 1.0f, kLightSpot + kLightNoShadow))
        return false;
    spot->channels->path = spotlight;
    spot->targetChannels = TargetOnPath("spot", spotAim);
    if (spot->targetChannels == nullptr)
        return false;
    Figure* crate = AddSceneFigure(scene, crateName, walkway, kTrackTarget);
    if (crate == nullptr)
        return false;
    crate->channels->chained = TargetOnPath("crate", lookout);
    if (crate->channels->chained == nullptr)
        return false;
    TemplateSettings rotoscopes[kRotoscopeRecords];
    return SaveScene(rotoscopes);
}

// A figure of one segment, the floor: 4 x 4 flat patches, 4000 wide, at y = 0, of grey
// boards.
bool WriteFloor(const fs::path& folder, const String& figureName) {
    const String model = Stored(folder / "floor.seg");
    static const SurfaceValues boards = PlainSurface(0.55f, 0.6f, 0.6f, 0.3f);
    return WriteFloorModel(model, 4000.0f, 4) &&
           WriteOneModelFigure(model, figureName, "floor", boards);
}

// The camera on a path of its own at its place, aimed along another at the point, its
// background (red, green, blue) and ambiance keyed at frame 1, and a sun on a path with a
// target: the paths "eye", "aim" and "sun" of the scene.
bool SetUpCameraAndSun(ChoreographyRecord& scene, const Vector3& camera, const Vector3& point,
                       const Vector3& sunPlace, const Vector3& background, float ambiance) {
    Path* eye = AddPath(scene, "eye", {camera});
    Path* aim = AddPath(scene, "aim", {point});
    Path* sunPath = AddPath(scene, "sun", {sunPlace});
    if (eye == nullptr || aim == nullptr || sunPath == nullptr)
        return false;
    scene.Camera->path = eye;
    scene.CameraTarget->path = aim;
    if (!SetChannelKey(scene.Camera, kCameraRed, 1.0f, background.x) ||
        !SetChannelKey(scene.Camera, kCameraGreen, 1.0f, background.y) ||
        !SetChannelKey(scene.Camera, kCameraBlue, 1.0f, background.z) ||
        !SetChannelKey(scene.Camera, kCameraAmbiance, 1.0f, ambiance))
        return false;
    LightRecord* sun = CreateLight("sunlight");
    if (sun == nullptr)
        return false;
    sun->channels->path = sunPath;
    sun->targetChannels =
        CreateChannelSet("suntarget", kTargetChannelCount, kChannelKindTarget, TargetDefaults);
    return sun->targetChannels != nullptr && SetChannelKey(sun->channels, kLightType, 1.0f, 0.0f);
}

constexpr std::int16_t kDropFrames = 90;
constexpr const char* kFountainMaterial = "fountain.mat";
constexpr float kNozzleWidth = 60.0f;
constexpr float kNozzleHeight = 100.0f;
constexpr Vector3 kFountainCamera{0.0f, 160.0f, -400.0f};
constexpr int kParticleVelocity = 2;
constexpr int kParticleMinimumRadius = 7;
constexpr int kParticleMaximumRadius = 8;
constexpr Vector3 kDropCamera{0.0f, 1200.0f, -5200.0f};

struct DroppedCrate {
    std::vector<Vector3> path;
    std::uint8_t tracking;
    float bounce;
};

// Three crates over the floor: two hanging still at their points, dropped at different
// heights, and one carried sideways and up by its path, each a body from frame 1 to the end.
const std::vector<DroppedCrate>& DroppedCrates() {
    static const std::vector<DroppedCrate> crates = {
        {{{900, 900, 250}}, kTrackNormal, 0.3f},
        {{{0, 2000, -100}}, kTrackNormal, 0.5f},
        {{{600, 1800, -100}, {-2070, 3580, -100}}, kTrackNone, 0.7f},
    };
    return crates;
}

// The scene as the user sets it up: the floor, the crates with their ranges and bounces, the
// camera in front, a sun; no motion simulated yet.
bool WriteDropScene(const fs::path& folder, const String& crateName, const String& floorName) {
    if (!BeginScene(folder / kDropChoreography, kDropCamera, kDropFrames, "Targa:drop.tga"))
        return false;
    ChoreographyRecord& scene = *GetChoreography();
    if (!SetUpCameraAndSun(scene, kDropCamera, {0, 450, 0}, {-1800, 3500, -2600}, {60, 70, 90},
                           20.0f))
        return false;

    if (AddSceneFigure(scene, floorName, nullptr, kTrackNormal) == nullptr)
        return false;
    int n = 0;
    for (const DroppedCrate& crate : DroppedCrates()) {
        const std::string name = "crate" + std::to_string(++n);
        Path* path = AddPath(scene, name.c_str(), crate.path);
        Figure* figure =
            path != nullptr ? AddSceneFigure(scene, crateName, path, crate.tracking) : nullptr;
        if (figure == nullptr)
            return false;
        figure->dynamics = new DynamicsRecord;
        if (figure->dynamics == nullptr)
            return false;
        figure->dynamics->figure = figure;
        figure->dynamics->bounce = crate.bounce;
        DynamicsRange* range = AddFrameRange(*figure->dynamics, scene.Length);
        if (range == nullptr)
            return false;
        range->last = kOpenRangeEnd;
    }
    TemplateSettings rotoscopes[kRotoscopeRecords];
    return SaveScene(rotoscopes);
}

// The scene opened as the program opens it, simulated and saved again: the motion it stores
// is the program's own.
bool SimulateDropScene(const fs::path& folder) {
    ClearSceneRecord();
    ConstructChoreographyGlobals();
    ChoreographyRecord& scene = *GetChoreography();
    scene.FileName = Stored(folder / kDropChoreography);
    TemplateSettings rotoscopes[kRotoscopeRecords];
    bool done = LoadChoreographyFile(scene.FileName, scene, rotoscopes, &rotoscopes[6], nullptr,
                                     nullptr, kReadSettings | kReadScene) &&
                EnsureFigureChannelSets(scene.Figures);
    if (done) {
        const SimulationOutcome outcome = SimulateDynamics(scene, nullptr);
        done = outcome.keyed && !outcome.stopped;
    }
    CameraPosition = kDropCamera;
    if (done)
        return SaveScene(rotoscopes);
    ClearSceneRecord();
    ConstructChoreographyGlobals();
    return false;
}

// The fountain's particle material, written with the channel-set writer: faster than the
// defaults and of smaller blobs, one particle a step at 30 frames a second, 20 at the most.
bool WriteFountainMaterial(const fs::path& file) {
    ChannelSet* set = CreateChannelSet("PARTICLE", kParticleChannelCount, kChannelKindPattern,
                                       ParticleDefaults);
    bool written = set != nullptr && SetChannelKey(set, kParticleVelocity, 1.0f, 150.0f) &&
                   SetChannelKey(set, kParticleMinimumRadius, 1.0f, 6.0f) &&
                   SetChannelKey(set, kParticleMaximumRadius, 1.0f, 14.0f);
    if (written) {
        SafeFileWriter out = OpenProjectWriter(Stored(file).CStr());
        written = out.IsOpen();
        if (written) {
            CLocalePrint(out.Stream(), "IMAT %d %d %d %d %d %d", 1, 0, 1, 0, 0, 0);
            WriteNewline(out.Stream());
            CLocalePrint(out.Stream(), "%d", kParticleMaterialKind);
            WriteNewline(out.Stream());
            CLocalePrint(out.Stream(), "%d", 0);
            WriteNewline(out.Stream());
            written = WriteChannelSet(out.Stream(), set) && out.Commit();
        }
    }
    FreeChannelSet(&set, PoolFree);
    return written;
}

// A figure of one segment, the nozzle: a single flat patch, so that the one particle a step
// asks for is its whole share, of grey metal, wearing the fountain's particles.
bool WriteFountain(const fs::path& folder, const String& figureName) {
    const fs::path material = folder / kFountainMaterial;
    const String model = Stored(folder / "nozzle.seg");
    if (!WriteFountainMaterial(material) || !WriteFloorModel(model, kNozzleWidth, 1))
        return false;
    static const SurfaceValues metal = PlainSurface(0.45f, 0.45f, 0.45f, 0.4f);
    MaterialLayer* layers = FindOrLoadMaterialNamed("nozzle", &metal, 1.0f);
    if (layers == nullptr)
        return false;
    layers->next = FindOrLoadMaterial(Stored(material), nullptr, 1.0f);
    if (layers->next == nullptr || layers->next->material == nullptr ||
        layers->next->material->Kind() != kParticleMaterialKind) {
        FreeLayerList(layers);
        return false;
    }
    return WriteOneModelFigure(model, figureName, layers);
}

// The nozzle over the floor sending particles down onto it, which bounce up again; seen from
// the front, lit by a sun from above.
bool WriteFountainScene(const fs::path& folder, const String& fountainName,
                        const String& floorName) {
    if (!BeginScene(folder / kFountainChoreography, kFountainCamera, kWalkFrames,
                    "Targa:fountain.tga"))
        return false;
    ChoreographyRecord& scene = *GetChoreography();
    if (!SetUpCameraAndSun(scene, kFountainCamera, {0, 45, 0}, {-700, 1500, -900}, {50, 80, 120},
                           25.0f))
        return false;
    Path* spout = AddPath(scene, "spout", {{0, kNozzleHeight, 0}});
    if (spout == nullptr)
        return false;
    if (AddSceneFigure(scene, floorName, nullptr, kTrackNormal) == nullptr ||
        AddSceneFigure(scene, fountainName, spout, kTrackNormal) == nullptr)
        return false;
    OutputSizeMode = 2;
    RenderWidth = 320;
    RenderHeight = 240;
    PixelAspect = 1.0f;
    TemplateSettings rotoscopes[kRotoscopeRecords];
    return SaveScene(rotoscopes);
}

} // namespace

bool WriteSampleProjects(const std::string& folder) {
    const fs::path top(folder);
    const fs::path figureFolder = top / kSampleFigureFolder;
    std::error_code error;
    fs::create_directories(figureFolder / "action", error);
    fs::create_directories(top / "models", error);
    if (error)
        return false;
    const fs::path crateFolder = top / kCrateFolder;
    fs::create_directories(crateFolder, error);
    if (error)
        return false;
    const String figureName = Stored(figureFolder / "strider.fig");
    const String actionName = Stored(figureFolder / "action" / "stride.act");
    const String passingName = Stored(figureFolder / "action" / "passing.skf");
    const fs::path floorFolder = top / kFloorFolder;
    fs::create_directories(floorFolder, error);
    if (error)
        return false;
    const fs::path fountainFolder = top / kFountainFolder;
    fs::create_directories(fountainFolder, error);
    if (error)
        return false;
    const String crateName = Stored(crateFolder / "crate.fig");
    const String floorName = Stored(floorFolder / "floor.fig");
    const String fountainName = Stored(fountainFolder / "fountain.fig");
    return WriteSphere(top / "models" / kPreviewSphere) && WriteFigure(figureFolder, figureName) &&
           WriteStride(figureName, actionName, passingName) &&
           WriteScene(top, figureName, actionName) && WriteCrate(crateFolder, crateName) &&
           WriteStage(top, crateName) && WriteFloor(floorFolder, floorName) &&
           WriteDropScene(top, crateName, floorName) && SimulateDropScene(top) &&
           WriteFountain(fountainFolder, fountainName) &&
           WriteFountainScene(top, fountainName, floorName);
}
