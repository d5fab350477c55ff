/*
 * Walks the segments of each figure in the list and preloads the images of their projection maps
 * and decals.
 */
#include "render/FramePreload.h"

#include "figure/Figure.h"
#include "geometry/Segment.h"
#include "geometry/SegmentWalk.h"
#include "material/FrameImages.h"
#include "render/DecalPatch.h"
#include "render/ProjectionMaps.h"
#include "sculpt/Decal.h"

namespace {

void PreloadSegmentImages(void*, Segment* segment, int, void*) {
    for (ProjectionMap* map = segment->projectionMaps; map != nullptr; map = map->next)
        PreloadFrameImage(map->image, map->sequence);
    for (Decal* decal = segment->decals; decal != nullptr; decal = decal->next)
        PreloadFrameImage(decal->image, DecalSequence(*decal));
}

} // namespace

void PreloadFrameImages(Figure* figures, int frame) {
    // Has to come first: the preload calls carry no frame number, so the frame is set here for all
    // of them.
    BeginFrameImages(frame);
    for (Figure* figure = figures; figure != nullptr; figure = figure->nextFigure)
        ForEachSegment(nullptr, figure, 0, nullptr, PreloadSegmentImages);
}
