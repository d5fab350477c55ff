#include "render/RenderMemory.h"

#include "base/Memory.h"
#include "material/ImageCache.h"
#include "render/RenderTree.h"
#include "render/TraceContext.h"

namespace {

thread_local bool frameWorker = false;

void PurgeWhileNoOtherTrace() {
    PurgeImages();
    // The render pool holds nothing but the tree's pieces, which go with it.
    ResetRenderTree();
    ArenaReset();
}

} // namespace

void PurgeRenderMemory() {
    if (!frameWorker)
        RunWhileNoOtherTrace(PurgeWhileNoOtherTrace);
}

bool PurgeRenderMemoryNow() {
    return RunWhileNoOtherTrace(PurgeWhileNoOtherTrace);
}

void MarkFrameWorker() {
    frameWorker = true;
}
