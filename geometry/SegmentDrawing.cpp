/*
 * Draws one segment under a given matrix: as a box, as lines or curves, by placing its display
 * copy, or as patches for a running render. DrawSegment picks the path from the display mode and
 * the context, and a nonzero result from any step ends the draw. Two kinds of model do more,
 * chosen by file extension: light models place a light before the display mode can stop the draw,
 * and primitive models set up an analytic object as the last step.
 */
#include "geometry/SegmentDrawing.h"

#include "base/String.h"
#include "choreography/Light.h"
#include "geometry/ControlPoint.h"
#include "geometry/PatchFinder.h"
#include "geometry/PatchOutput.h"
#include "geometry/Segment.h"
#include "geometry/SplineDrawing.h"
#include "render/Primitives.h"
#include "render/RenderOptions.h"

#include <cctype>
#include <cstring>

namespace {

// Set in kDisplayNone (4) and clear in the vector, bound and curved modes (1 to 3).
constexpr std::uint8_t kDisplayNotDrawnBit = 4;

bool HasExtension(const String& name, const char* wanted) {
    const char* extension = name.FindExtension();
    if (extension == nullptr)
        return false;
    // Only the name's letters are lowered, so wanted must be given in lower case. The terminators
    // are compared as well: "LIT" matches "lit", while "li" and "lit2" fail at their third and
    // fourth characters.
    for (;; ++extension, ++wanted) {
        if (std::tolower(static_cast<unsigned char>(*extension)) != *wanted)
            return false;
        if (*wanted == '\0')
            return true;
    }
}

// A light model finds its light, or makes it anew when the light was deleted.
std::int16_t PlaceModelLight(const Matrix4x3& m, Segment* segment) {
    // The name alone ties model and light together, so segments whose files yield the same name
    // place the same light, and the last one drawn decides.
    const String name = segment->fileName.FileNamePart();
    LightRecord* light = FindLightByName(name);
    if (light == nullptr)
        light = CreateLight(name);
    if (light == nullptr)
        return kDrawOutOfMemory;
    light->owningSegment = segment;
    // Elements 9 to 11 are the matrix's translation, so the light sits where the model's origin
    // lands.
    light->position = {m.m[9], m.m[10], m.m[11]};
    light->target = {0.0f, segment->boundsMax.y, 0.0f};
    TransformPoint(m, light->target);
    return 0;
}

void DrawBox(SegmentDrawContext& context, const Segment* segment) {
    const Vector3& lo = segment->boundsMin;
    const Vector3& hi = segment->boundsMax;
    // Bits 0, 1 and 2 of k pick the high side in x, y and z. Starting only from corners with the
    // bit clear gives each of the 12 edges once: k 1 with bit 2 joins corners 1 and 3, which
    // differ in y.
    const auto corner = [&](int k) -> Vector3 {
        return {(k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z};
    };
    // Each edge joins two corners that differ in one coordinate bit.
    for (int k = 0; k < 8; ++k)
        for (int bit = 1; bit < 8; bit <<= 1)
            if ((k & bit) == 0)
                DrawLine3D(context.view, context.canvas, corner(k), corner(k | bit));
}

// Works on the display copy alone, so the base splines keep their model coordinates.
void PlaceDisplayCopy(const Matrix4x3& m, Segment* segment) {
    for (Spline* s = segment->displaySplines; s != nullptr; s = s->next)
        for (ControlPoint* p = s->first; p != nullptr; p = p->NextInWalk())
            TransformControlPoint(m, p);
}

// Every span that has no hidden end, from the second point on and on a closed
// spline back to the first.
std::int16_t DrawSpans(SegmentDrawContext& context, const Segment* segment,
                       std::uint8_t displayMode) {
    for (const Spline* s = segment->displaySplines; s != nullptr; s = s->next) {
        const ControlPoint* first = s->first;
        if (first == nullptr)
            continue;
        // Each step handles the span that ends at q. For points A, B, C a closed spline gives AB,
        // BC and CA, then stops because q is the first point again; an open one stops after BC at
        // the null link. A lone point of an open spline has no span.
        for (const ControlPoint* q = first->next; q != nullptr;
             q = q == first ? nullptr : q->next) {
            // Asked before each span, so a long model can be broken off midway; the callback is
            // optional.
            if (context.userAborted != nullptr && context.userAborted())
                return kDrawAborted;
            const ControlPoint* p = q->prev;
            if (p == nullptr || (p->flags & kHidden) != 0 || (q->flags & kHidden) != 0)
                continue;
            // A mode that is neither of these two draws nothing here.
            if (displayMode == kDisplayVector)
                DrawLine3D(context.view, context.canvas, *p->position, *q->position);
            else if (displayMode == kDisplayCurved)
                DrawSplineSegment(context.view, context.canvas, p);
        }
    }
    return 0;
}

// While a render runs, the render's own path.
std::int16_t DrawForRender(SegmentDrawContext& context, const Matrix4x3& m, Segment* segment,
                           bool& done) {
    // Tells DrawSegment whether the segment is finished. Only the z-buffer path sets it; after the
    // other paths a primitive model still gets its analytic object.
    done = false;
    if (!BuildPatches(segment))
        return kDrawOutOfMemory;
    // Tested first, so it wins when both render bits are set.
    if ((context.renderOptions & kRenderZBuffer) != 0) {
        done = true;
        if (context.patches == nullptr)
            return 0;
        // EmitSegmentPatches is handed no matrix, so the current one has to be stored with the
        // patches before the call.
        context.patches->currentMatrix = CurrentMatrix;
        return EmitSegmentPatches(*context.patches, segment, context.renderFlags);
    }
    if ((context.renderOptions & kRenderRayTrace) != 0)
        PlaceDisplayCopy(m, segment);
    return 0;
}

struct PrimitiveName {
    const char* text;
    std::int16_t type; // 0: the sphere
};

constexpr PrimitiveName kPrimitiveNames[] = {
    {"sphere.prm", 0},
    {"cone.prm", kQuadricCone},
    {"cylinder.prm", kQuadricCylinder},
    {"parabola.prm", kQuadricParabola},
    {"parabol2.prm", kQuadricParabola2},
    {"hyperbol.prm", kQuadricHyperbola},
    {"hyperbo2.prm", kQuadricHyperbola2},
    {"ellipse.prm", kQuadricEllipse},
};

// The segment's object, made on its first draw; null when it cannot be had. It comes from
// the main pool (through its class), so that a purge of the render pool between renders
// cannot leave the segment pointing at freed memory.
template <class Primitive> Primitive* SegmentPrimitive(Segment* segment) {
    // Later draws reuse the object, and the cast below is unchecked. The segment must therefore
    // ask for the same class on every draw, which means its file name keeps naming the same kind
    // of primitive.
    if (segment->primitive == nullptr)
        segment->primitive = new Primitive;
    return static_cast<Primitive*>(segment->primitive);
}

// The analytic object of a primitive model, placed for the matrix.
std::int16_t PlacePrimitive(const Matrix4x3& m, Segment* segment) {
    const char* fileName = segment->fileName.CStr();
    const PrimitiveName* match = nullptr;
    for (const PrimitiveName& name : kPrimitiveNames) {
        // The name may stand anywhere in the path, so leading directories do not matter. No table
        // name contains another, so their order does not matter either.
        if (std::strstr(fileName, name.text) != nullptr) {
            match = &name;
            break;
        }
    }
    // A model named like none of them is no error; it simply gets no analytic object.
    if (match == nullptr)
        return 0;
    // Zero marks the sphere, which has its own class, so no quadric type may have the value 0.
    if (match->type == 0) {
        SpherePrimitive* sphere = SegmentPrimitive<SpherePrimitive>(segment);
        if (sphere == nullptr)
            return kDrawNoPrimitive;
        sphere->Setup(m, segment);
        return 0;
    }
    QuadricPrimitive* quadric = SegmentPrimitive<QuadricPrimitive>(segment);
    if (quadric == nullptr)
        return kDrawNoPrimitive;
    // Runs on every draw, not just the first, so that the kept object follows the current matrix.
    quadric->Setup(m, segment, match->type);
    return 0;
}

} // namespace

std::int16_t DrawSegment(SegmentDrawContext& context, const Matrix4x3& matrix, int drawMode,
                         Segment* segment) {
    // A nonzero figure mode overrides the segment's own: with figure mode 2, a segment in mode 3
    // is drawn as a box.
    const std::uint8_t displayMode =
        context.figureDisplayMode != 0 ? context.figureDisplayMode : segment->displayMode;
    if (HasExtension(segment->fileName, "lit")) {
        if (const std::int16_t result = PlaceModelLight(matrix, segment); result != 0)
            return result;
    }
    if ((displayMode & kDisplayNotDrawnBit) != 0)
        return 0;
    // Must come before the drawing below, since DrawBox and DrawSpans get no matrix and pass on
    // model coordinates.
    SetModelTransform(matrix);
    // A segment without a display copy ends here too, which keeps the later branches from meeting
    // a null list. While busy no box is drawn, but control still reaches the primitive step.
    if (drawMode == kDrawBox || displayMode == kDisplayBound ||
        segment->displaySplines == nullptr) {
        if (!context.busy)
            DrawBox(context, segment);
    } else if (context.placePointByPoint) {
        PlaceDisplayCopy(matrix, segment);
    } else if (!context.busy) {
        if (const std::int16_t result = DrawSpans(context, segment, displayMode); result != 0)
            return result;
    } else {
        bool done = false;
        const std::int16_t result = DrawForRender(context, matrix, segment, done);
        if (result != 0 || done)
            return result;
    }
    if (HasExtension(segment->fileName, "prm"))
        return PlacePrimitive(matrix, segment);
    return 0;
}
