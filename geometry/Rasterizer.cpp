#include "geometry/Rasterizer.h"

#include "base/MessagePump.h"
#include "choreography/Light.h"
#include "geometry/Patch.h"
#include "geometry/Segment.h"
#include "material/ImagePixel.h"
#include "material/MaterialLayer.h"
#include "material/MaterialNode.h"
#include "render/DecalPatch.h"
#include "render/ProjectionMaps.h"
#include "render/RenderOptions.h"
#include "sculpt/Decal.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kPolygonSlots = 8;
// Perspective corners at or behind the eye are pushed out to the side by a tiny w instead
// of being divided by their depth; the far corners of the quad by a smaller one still.
constexpr float kNearW = 0.005f;
constexpr float kNearWFar = 0.0001f;
constexpr float kNearDepth = 1.0f;
constexpr float kShadeThreshold = 0.005f;
// Beyond this any row or column lies far outside every render rectangle; converting to it
// keeps the arithmetic of corners behind the camera from overflowing.
constexpr double kCoordinateLimit = 1.0e9;

// A vertex of the polygon; the normal is filled in Phong mode only.
struct RasterVertex {
    float x = 0.0f;
    float y = 0.0f;
    float depth = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
    float intensity = 0.0f;
    float normal[3] = {};
};

struct RasterPolygon {
    std::uint16_t count = 0;
    RasterVertex slots[kPolygonSlots];
};

// The image coordinates of one decal glued onto the patch, at the polygon's vertices and
// along the edges and span being drawn.
struct DecalNode : PoolRecord {
    DecalNode* next = nullptr;
    Decal* decal = nullptr;
    float vertexX[kPolygonSlots] = {};
    float vertexY[kPolygonSlots] = {};
    float leftX = 0.0f, leftY = 0.0f, leftStepX = 0.0f, leftStepY = 0.0f;
    float rightX = 0.0f, rightY = 0.0f, rightStepX = 0.0f, rightStepY = 0.0f;
    float spanX = 0.0f, spanY = 0.0f, spanStepX = 0.0f, spanStepY = 0.0f;
};

// One edge of the fill, from vertex `from` to vertex `to`.
struct EdgeState {
    float x, depth, intensity;
    float normal[3];
    float stepX, stepDepth, stepIntensity;
    float stepNormal[3];
    std::int64_t endRow; // the first row the edge no longer covers
};

// Everything one RasterizePatch call works with. Built fresh for every sub-patch, so that
// nothing of the previous one carries over.
struct RasterContext {
    ViewState* view;
    ViewOutput* output;
    Segment* segment;
    std::uint16_t patchNumber;
    std::uint16_t options;
    float verticalScale;
    // The segment's matrix without its translation, and that translation.
    Matrix4x3 rotation;
    Vector3 translation;
    // The layers evaluated at the origin, with the colour record's colour when there is one.
    SurfaceValues surface;
    MaterialLayer* pixelMaterials;
    DecalNode* decals;
    Vector3 lightDirection;
    Vector3 lightColour;
};

// The list's nodes go back to the pool however the call ends.
struct DecalNodeList {
    DecalNode* head = nullptr;
    ~DecalNodeList() { FreeDecalNodes(); }
    void FreeDecalNodes() {
        while (head != nullptr) {
            DecalNode* next = head->next;
            delete head;
            head = next;
        }
    }
};

// Whole numbers that are never out of range, whatever the float: NaN counts as the low end.
std::int64_t Saturate(double value) {
    if (!(value > -kCoordinateLimit))
        return static_cast<std::int64_t>(-kCoordinateLimit);
    if (value > kCoordinateLimit)
        return static_cast<std::int64_t>(kCoordinateLimit);
    return static_cast<std::int64_t>(value);
}

// std::floor and std::ceil without a library call (the processors this builds for round
// only through one), for the values Saturate keeps: beyond them it saturates anyway.
double Floor(double value) {
    if (!(value > -kCoordinateLimit && value < kCoordinateLimit))
        return value;
    const auto whole = static_cast<double>(static_cast<std::int64_t>(value));
    return whole > value ? whole - 1.0 : whole;
}

double Ceil(double value) {
    if (!(value > -kCoordinateLimit && value < kCoordinateLimit))
        return value;
    const auto whole = static_cast<double>(static_cast<std::int64_t>(value));
    return whole < value ? whole + 1.0 : whole;
}

std::int64_t SaturatedCeil(double value) {
    return Saturate(Ceil(value));
}

std::int64_t SaturatedFloor(double value) {
    return Saturate(Floor(value));
}

// The low byte of the truncated value, clamped; a cast truncates as std::trunc would for
// every value between the clamps.
std::uint8_t ColourByte(float component) {
    const float scaled = component * 255.0f;
    if (!(scaled > 0.0f))
        return 0;
    return scaled >= 255.0f ? 255 : static_cast<std::uint8_t>(scaled);
}

bool ShowDecals(const RasterContext& c) {
    return (c.options & kRenderShowDecals) != 0;
}

bool Phong(const RasterContext& c) {
    return (c.options & kRenderPhong) != 0;
}

bool Flat(const RasterContext& c) {
    return (c.options & kRenderFlat) != 0;
}

float Dot(const float a[3], const Vector3& b) {
    return a[0] * b.x + a[1] * b.y + a[2] * b.z;
}

// ---- decal maps ---------------------------------------------------------------------

void PrepareDecalMap(const DecalPatchMap& map, const RasterPolygon& polygon, DecalNode& node) {
    DecalMapState curves;
    if (!PrepareDecalMapState(map, curves))
        return;
    for (int i = 0; i < polygon.count; ++i) {
        const Vector3 p = EvaluateDecalMapPoint(curves, polygon.slots[i].u, polygon.slots[i].v);
        node.vertexX[i] = p.x;
        node.vertexY[i] = p.y;
    }
}

// False when a node cannot be had.
bool CollectDecals(RasterContext& c, const std::int32_t key[4], const RasterPolygon& polygon,
                   DecalNodeList& list) {
    if (c.segment == nullptr)
        return true;
    DecalNode** tail = &list.head;
    Decal* decal = nullptr;
    DecalPatchMap* map = nullptr;
    while (FindDecalPatch(c.segment->decals, key, &decal, &map, map)) {
        auto* node = new DecalNode;
        if (node == nullptr) {
            list.FreeDecalNodes();
            return false;
        }
        node->decal = decal;
        *tail = node;
        tail = &node->next;
        PrepareDecalMap(*map, polygon, *node);
    }
    return true;
}

// The colour of the decal's image under the pixel; true when it covers the pixel.
bool DecalPixel(ImageRecord* image, int x, int y, const Decal& decal, float colour[3]) {
    if (image == nullptr)
        return false;
    float coverage = 0.0f;
    return FetchImagePixel(*image, x, y, colour, &coverage, static_cast<int>(CurrentFrame),
                           DecalSequence(decal)) &&
           coverage >= 0.5f;
}

int DecalCoordinate(float value) {
    return static_cast<int>(Saturate(value));
}

// ---- pixels -------------------------------------------------------------------------

// The surface point under the pixel, in the space the materials and maps are placed in.
Vector3 SurfacePoint(const RasterContext& c, std::int64_t x, std::int64_t y, float depth) {
    const ViewState& v = *c.view;
    float w = 1.0f;
    if (v.focalLength != 0.0f)
        w = depth <= kNearDepth ? kNearW : depth / v.focalLength;
    Vector3 p{(static_cast<float>(x - v.centreX) / v.zoom) * w - v.panX - v.viewMatrix.m[9],
              (static_cast<float>(v.centreY - y) / c.verticalScale) * w - v.panY -
                  v.viewMatrix.m[10],
              depth - v.viewMatrix.m[11]};
    return TransformPoint(v.inverseViewMatrix, p);
}

void EvaluatePixelMaterials(const RasterContext& c, const Vector3& point, float shade[3]) {
    if (c.pixelMaterials == nullptr || !ShowDecals(c)) {
        std::copy_n(c.surface.color, 3, shade);
        return;
    }
    SurfaceValues local;
    InitSurfaceValues(local);
    Vector3 q;
    AddVectors(q, point, c.translation);
    TransformPoint(c.rotation, q);
    for (MaterialLayer* layer = c.pixelMaterials; layer != nullptr; layer = layer->next) {
        MaterialNode* material = layer->material;
        if (material == nullptr || !IsSurfaceMaterialKind(material->Kind()))
            continue;
        Vector3 layerPoint = (layer->flag & kLayerUntransformed) != 0 ? point : q;
        DivideVector(layerPoint, layerPoint, layer->scale);
        material->Evaluate(layerPoint, local, 1.0f);
    }
    std::copy_n(local.color, 3, shade);
}

// What the maps and decals make of one pixel.
struct PixelSurface {
    float shade[3] = {};
    bool coloured = false; // shade holds a colour a map or decal gave
    bool cutOut = false;
    float brightness = 1.0f;
    // The patch's surface, or the copy that this pixel's maps changed.
    const SurfaceValues* surface = nullptr;
    SurfaceValues changed;

    SurfaceValues& Changed() {
        if (surface != &changed) {
            changed = *surface;
            surface = &changed;
        }
        return changed;
    }
};

bool SampleMap(const RasterContext& c, const Vector3& point, ProjectionMap& map, float sample[3]) {
    // The ray tracer's samplers at one pixel; the bend of a bump map is not drawn here.
    Vector3 unusedNormal{0.0f, 0.0f, -1.0f};
    float unusedWeight = 0.0f;
    return SampleProjection(*c.segment, unusedNormal, point, map, sample, &unusedWeight, 0.0f,
                            static_cast<int>(CurrentFrame));
}

// A map changes only the pixel it covers: a map that misses leaves everything as it was.
// True when some map hit (or cut the pixel out).
bool ApplyProjectionMaps(const RasterContext& c, const Vector3& point, PixelSurface& pixel) {
    bool hit = false;
    for (ProjectionMap* map = c.segment->projectionMaps; map != nullptr; map = map->next) {
        SetCurrentImage(map->image);
        float sample[3] = {};
        if (!SampleMap(c, point, *map, sample)) {
            if (!hit && map->mapType == kMapCookieCut) {
                pixel.cutOut = true;
                return true;
            }
            continue;
        }
        hit = true;
        const float a = map->value;
        switch (map->mapType) {
        case kMapNormal:
        case kMapCookieCut:
            for (int i = 0; i < 3; ++i)
                pixel.shade[i] = a * sample[i] + (1.0f - a) * c.surface.color[i];
            pixel.coloured = true;
            break;
        case kMapTransparency:
            for (int i = 0; i < 3; ++i)
                pixel.Changed().transparency[i] = (1.0f - sample[i]) * a;
            break;
        case kMapSpecular:
            pixel.Changed().specularity = a * sample[2];
            break;
        case kMapDiffuse:
            pixel.brightness = a * sample[2];
            break;
        case kMapAmbiance:
            for (int i = 0; i < 3; ++i)
                pixel.Changed().ambiance[i] = sample[i] * a;
            break;
        default:
            break;
        }
    }
    return hit;
}

void ApplyDecals(const RasterContext& c, PixelSurface& pixel) {
    for (DecalNode* node = c.decals; node != nullptr; node = node->next) {
        float colour[3];
        if (DecalPixel(node->decal->image, DecalCoordinate(node->spanX),
                       DecalCoordinate(node->spanY), *node->decal, colour)) {
            std::copy_n(colour, 3, pixel.shade);
            pixel.coloured = true;
        } else if (node->decal->type == kMapCookieCut) {
            pixel.cutOut = true;
            return;
        }
    }
}

void ShadePixel(const RasterContext& c, std::int64_t x, std::int64_t y, float depth,
                float intensity, const float normal[3]) {
    PixelSurface pixel;
    pixel.surface = &c.surface;
    const bool maps = c.segment != nullptr && c.segment->projectionMaps != nullptr;
    const bool materials = c.pixelMaterials != nullptr && ShowDecals(c);
    Vector3 point;
    if (maps || materials)
        point = SurfacePoint(c, x, y, depth);
    if (maps)
        ApplyProjectionMaps(c, point, pixel);
    if (!pixel.cutOut && ShowDecals(c))
        ApplyDecals(c, pixel);
    if (pixel.cutOut)
        return;
    // A pixel whose maps changed only its other values still takes its material's colour.
    if (!pixel.coloured)
        EvaluatePixelMaterials(c, point, pixel.shade);

    const SurfaceValues& surface = *pixel.surface;
    float colour[3];
    for (int i = 0; i < 3; ++i) {
        colour[i] = pixel.shade[i] * pixel.brightness;
        if (!Flat(c))
            colour[i] *= intensity;
    }
    if (Phong(c) && intensity > kShadeThreshold) {
        float n[3] = {normal[0], normal[1], normal[2]};
        const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        const float s = surface.specularity;
        if (length > 0.0f && s > kShadeThreshold) {
            for (float& component : n)
                component /= length;
            // The view direction is (0, 0, -1): its dot product with n is -n.z.
            const float nv = -n[2];
            float r[3] = {-2.0f * nv * n[0], -2.0f * nv * n[1], -1.0f - 2.0f * nv * n[2]};
            const float rLength = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
            if (rLength > 0.0f)
                for (float& component : r)
                    component /= rLength;
            const float q = -Dot(r, c.lightDirection);
            if (q > kShadeThreshold) {
                const float p = std::pow(q, 500.0f * (1.0f - s) * (1.0f - s) + 10.0f);
                if (p > kShadeThreshold) {
                    colour[0] += surface.specularColor[0] * p * c.lightColour.x;
                    colour[1] += surface.specularColor[1] * p * c.lightColour.y;
                    colour[2] += surface.specularColor[2] * p * c.lightColour.z;
                }
            }
        }
    }
    if (!Flat(c)) {
        for (int i = 0; i < 3; ++i) {
            colour[i] += pixel.shade[i] * surface.ambiance[i];
            if (colour[i] > 1.0f)
                colour[i] = 1.0f;
        }
    }
    const std::uint8_t rgb[3] = {ColourByte(colour[2]), ColourByte(colour[1]),
                                 ColourByte(colour[0])};
    c.output->PutPixel(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), rgb);
}

// ---- spans and the fill -------------------------------------------------------------

void DrawSpan(const RasterContext& c, std::int64_t y, const EdgeState& s, const EdgeState& e,
              bool startIsBackwardEdge) {
    const std::int64_t xs = SaturatedCeil(static_cast<double>(s.x) - 0.5);
    const std::int64_t xe = SaturatedFloor(static_cast<double>(e.x) + 0.5);
    if (xe < xs)
        return;
    const auto n = static_cast<float>(xe - xs + 1);
    // Pixels left of the render rectangle are stepped over at once: the depth test would
    // refuse them all.
    const std::int64_t first = std::max<std::int64_t>(xs, c.view->renderLeft);
    const std::int64_t last = std::min<std::int64_t>(xe, c.view->renderRight);
    if (first > last)
        return;
    const float f =
        static_cast<float>(xs - static_cast<double>(s.x) + 0.5) + static_cast<float>(first - xs);

    const float stepDepth = (e.depth - s.depth) / n;
    const float stepIntensity = (e.intensity - s.intensity) / n;
    float depth = s.depth + stepDepth * f;
    float intensity = s.intensity + stepIntensity * f;
    float stepNormal[3], normal[3];
    for (int i = 0; i < 3; ++i) {
        stepNormal[i] = (e.normal[i] - s.normal[i]) / n;
        normal[i] = s.normal[i] + stepNormal[i] * f;
    }
    for (DecalNode* node = c.decals; node != nullptr; node = node->next) {
        const float sx = startIsBackwardEdge ? node->leftX : node->rightX;
        const float sy = startIsBackwardEdge ? node->leftY : node->rightY;
        const float ex = startIsBackwardEdge ? node->rightX : node->leftX;
        const float ey = startIsBackwardEdge ? node->rightY : node->leftY;
        node->spanStepX = (ex - sx) / n;
        node->spanStepY = (ey - sy) / n;
        node->spanX = sx + node->spanStepX * f;
        node->spanY = sy + node->spanStepY * f;
    }

    for (std::int64_t x = first; x <= last; ++x) {
        if (c.output->DepthTest(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), depth,
                                c.patchNumber))
            ShadePixel(c, x, y, depth, intensity, normal);
        depth += stepDepth;
        intensity += stepIntensity;
        for (int i = 0; i < 3; ++i)
            normal[i] += stepNormal[i];
        for (DecalNode* node = c.decals; node != nullptr; node = node->next) {
            node->spanX += node->spanStepX;
            node->spanY += node->spanStepY;
        }
    }
}

void SetUpEdge(const RasterContext& c, EdgeState& edge, const RasterPolygon& polygon, int from,
               int to, std::int64_t y, bool backward) {
    const RasterVertex& a = polygon.slots[from];
    const RasterVertex& b = polygon.slots[to];
    float dy = b.y - a.y;
    if (dy == 0.0f)
        dy = 1.0f;
    const auto f = static_cast<float>(static_cast<double>(y) - a.y + 0.5);
    edge.stepX = (b.x - a.x) / dy;
    edge.stepDepth = (b.depth - a.depth) / dy;
    edge.stepIntensity = (b.intensity - a.intensity) / dy;
    edge.x = a.x + edge.stepX * f;
    edge.depth = a.depth + edge.stepDepth * f;
    edge.intensity = a.intensity + edge.stepIntensity * f;
    for (int i = 0; i < 3; ++i) {
        edge.stepNormal[i] = (b.normal[i] - a.normal[i]) / dy;
        edge.normal[i] = a.normal[i] + edge.stepNormal[i] * f;
    }
    edge.endRow = SaturatedFloor(static_cast<double>(b.y) + 0.5);
    for (DecalNode* node = c.decals; node != nullptr; node = node->next) {
        const float stepX = (node->vertexX[to] - node->vertexX[from]) / dy;
        const float stepY = (node->vertexY[to] - node->vertexY[from]) / dy;
        const float x = node->vertexX[from] + stepX * f;
        const float yy = node->vertexY[from] + stepY * f;
        if (backward) {
            node->leftStepX = stepX;
            node->leftStepY = stepY;
            node->leftX = x;
            node->leftY = yy;
        } else {
            node->rightStepX = stepX;
            node->rightStepY = stepY;
            node->rightX = x;
            node->rightY = yy;
        }
    }
}

// Moves the edge down by `rows` rows: by additions one row at a time, by one product when it
// skips the rows above the render rectangle.
void AdvanceEdge(const RasterContext& c, EdgeState& edge, std::int64_t rows, bool backward) {
    if (rows == 1) {
        edge.x += edge.stepX;
        edge.depth += edge.stepDepth;
        edge.intensity += edge.stepIntensity;
        for (int i = 0; i < 3; ++i)
            edge.normal[i] += edge.stepNormal[i];
    } else {
        const auto k = static_cast<float>(rows);
        edge.x += edge.stepX * k;
        edge.depth += edge.stepDepth * k;
        edge.intensity += edge.stepIntensity * k;
        for (int i = 0; i < 3; ++i)
            edge.normal[i] += edge.stepNormal[i] * k;
    }
    const auto k = static_cast<float>(rows);
    for (DecalNode* node = c.decals; node != nullptr; node = node->next) {
        if (backward) {
            node->leftX += rows == 1 ? node->leftStepX : node->leftStepX * k;
            node->leftY += rows == 1 ? node->leftStepY : node->leftStepY * k;
        } else {
            node->rightX += rows == 1 ? node->rightStepX : node->rightStepX * k;
            node->rightY += rows == 1 ? node->rightStepY : node->rightStepY * k;
        }
    }
}

// A convex fill: the left edge walks backwards through the vertices from the top one, the
// right edge forwards.
void ScanPolygon(const RasterContext& c, const RasterPolygon& polygon) {
    const int count = polygon.count;
    int top = 0;
    for (int i = 1; i < count; ++i)
        if (polygon.slots[i].y < polygon.slots[top].y)
            top = i;
    std::int64_t y = SaturatedCeil(static_cast<double>(polygon.slots[top].y) - 0.5);
    const std::int64_t rowTop = c.view->renderTop;
    const std::int64_t rowBottom = c.view->renderBottom;

    EdgeState left{}, right{};
    bool leftActive = false, rightActive = false;
    int leftVertex = top, rightVertex = top;
    int edgesUsed = 0;
    for (;;) {
        while (!leftActive) {
            if (edgesUsed >= count)
                return;
            const int next = (leftVertex + count - 1) % count;
            SetUpEdge(c, left, polygon, leftVertex, next, y, true);
            leftVertex = next;
            ++edgesUsed;
            leftActive = y < left.endRow;
        }
        while (!rightActive) {
            if (edgesUsed >= count)
                return;
            const int next = (rightVertex + 1) % count;
            SetUpEdge(c, right, polygon, rightVertex, next, y, false);
            rightVertex = next;
            ++edgesUsed;
            rightActive = y < right.endRow;
        }
        // Rows only go down: past the bottom nothing more is drawn.
        if (y >= rowBottom)
            return;
        std::int64_t rows = 1;
        if (y < rowTop) {
            rows = std::min({rowTop, left.endRow, right.endRow}) - y;
        } else if (left.x <= right.x) {
            DrawSpan(c, y, left, right, true);
        } else {
            DrawSpan(c, y, right, left, false);
        }
        AdvanceEdge(c, left, rows, true);
        AdvanceEdge(c, right, rows, false);
        y += rows;
        leftActive = y < left.endRow;
        rightActive = y < right.endRow;
    }
}

// ---- the sub-patch ------------------------------------------------------------------

void ProjectCorner(const RasterContext& c, const Vector3& p, int corner, RasterVertex& out) {
    const ViewState& v = *c.view;
    if (v.focalLength == 0.0f) {
        out.x = (v.panX + p.x) * v.zoom + v.centreX;
        out.y = v.centreY - (v.panY + p.y) * c.verticalScale;
    } else {
        float w = p.z / v.focalLength;
        if (p.z <= kNearDepth)
            w = corner < 2 ? kNearW : kNearWFar;
        out.x = (p.x / w + v.panX) * v.zoom + v.centreX;
        out.y = v.centreY - (p.y / w + v.panY) * c.verticalScale;
    }
    out.depth = p.z;
}

bool WhollyOutside(const ViewState& v, const RasterPolygon& polygon) {
    bool right = true, left = true, below = true, above = true;
    for (int i = 0; i < polygon.count; ++i) {
        const RasterVertex& s = polygon.slots[i];
        right = right && s.x > v.renderRight;
        left = left && s.x < v.renderLeft;
        below = below && s.y > v.renderBottom;
        above = above && s.y < v.renderTop;
    }
    return right || left || below || above;
}

// The layers at the origin, over a fresh record.
void EvaluatePatchSurface(MaterialLayer* layers, SurfaceValues& surface) {
    InitSurfaceValues(surface);
    for (MaterialLayer* layer = layers; layer != nullptr; layer = layer->next) {
        MaterialNode* material = layer->material;
        if (material != nullptr && IsSurfaceMaterialKind(material->Kind()))
            material->Evaluate(Origin, surface, 1.0f);
    }
}

} // namespace

bool RasterizePatch(ViewState& view, ViewOutput& output, const RasterPatch& patch,
                    std::uint16_t options) {
    RasterPolygon polygon;
    if (PumpMessages())
        return false;

    RasterContext c{};
    c.view = &view;
    c.output = &output;
    c.segment = patch.segment;
    c.patchNumber = patch.patchNumber;
    c.options = options;
    c.verticalScale = view.verticalScale * view.zoom;
    c.lightDirection = DefaultLight.direction;
    c.lightColour = DefaultLight.colour;

    polygon.count = 4;
    for (int i = 0; i < 4; ++i)
        ProjectCorner(c, patch.corners[i], i, polygon.slots[i]);
    if (WhollyOutside(view, polygon))
        return true;

    const float us[4] = {patch.uMin, patch.uMax, patch.uMax, patch.uMin};
    const float vs[4] = {patch.vMin, patch.vMin, patch.vMax, patch.vMax};
    for (int i = 0; i < 4; ++i) {
        Vector3 n = patch.normals[i];
        if (n.z > 0.0f)
            NegateVector(n, n);
        RasterVertex& slot = polygon.slots[i];
        slot.intensity = std::max(0.0f, static_cast<float>(DotProduct(n, c.lightDirection)));
        slot.u = us[i];
        slot.v = vs[i];
        if (Phong(c)) {
            slot.normal[0] = n.x;
            slot.normal[1] = n.y;
            slot.normal[2] = n.z;
        }
    }

    c.rotation = c.segment != nullptr ? c.segment->posedMatrix : IdentityMatrix;
    c.translation = {c.rotation.m[9], c.rotation.m[10], c.rotation.m[11]};
    c.rotation.m[9] = c.rotation.m[10] = c.rotation.m[11] = 0.0f;
    EvaluatePatchSurface(patch.layers, c.surface);
    if (patch.colour != nullptr) {
        std::copy_n(patch.colour->color, 3, c.surface.color);
        c.pixelMaterials = nullptr;
    } else {
        c.pixelMaterials = patch.layers;
    }

    DecalNodeList decals;
    if (!CollectDecals(c, patch.key, polygon, decals))
        return false;
    c.decals = decals.head;
    ScanPolygon(c, polygon);
    return true;
}

bool RasterOutput::OutputMark(std::size_t* mark) {
    if ((mode & (kEmitDxf | kEmitObj)) != 0)
        return ExportPatchOutput::OutputMark(mark);
    *mark = 0;
    return false;
}

bool RasterOutput::RasterizePatch(const RasterPatch& patch) {
    return ::RasterizePatch(view, output, patch, options);
}
