#include "figure/SegmentTree.h"

#include "action/Spine.h"
#include "figure/InverseKinematics.h"
#include "geometry/Group.h"
#include "geometry/PatchFinder.h"
#include "geometry/Segment.h"
#include "geometry/SegmentSave.h"
#include "geometry/Skin.h"
#include "material/MaterialLayer.h"
#include "material/ParticleMaterial.h"
#include "render/ProjectionMaps.h"
#include "sculpt/ColorList.h"
#include "sculpt/Decal.h"

#include <initializer_list>

bool FindNamedSegment(const Segment* first, const String& name) {
    for (const Segment* s = first; s != nullptr; s = s->nextSibling) {
        if (s->fileName.Equals(name) || FindNamedSegment(s->firstChild, name))
            return true;
    }
    return false;
}

Segment** FindSegmentLink(Segment** head, const Segment* segment, Segment** parent) {
    for (Segment** link = head; *link != nullptr; link = &(*link)->nextSibling) {
        Segment* s = *link;
        if (s == segment)
            return link;
        for (Segment** below : {&s->firstChild, &s->subFigureRoot}) {
            Segment* belowParent = s;
            if (Segment** found = FindSegmentLink(below, segment, &belowParent)) {
                *parent = belowParent;
                return found;
            }
        }
    }
    return nullptr;
}

void AppendChild(Segment* parent, Segment* child) {
    Segment** link = &parent->firstChild;
    while (*link != nullptr)
        link = &(*link)->nextSibling;
    *link = child;
}

bool IsSegmentModified(const Segment* segment) {
    return (segment->dirty & kDirtyFiles) != 0;
}

bool IsTreeModified(const Segment* first) {
    for (const Segment* s = first; s != nullptr; s = s->nextSibling) {
        if (IsSegmentModified(s) || IsTreeModified(s->firstChild))
            return true;
    }
    return false;
}

void ClearSegmentModified(Segment* segment) {
    segment->dirty &= ~kDirtyClearedWithFiles;
}

void ClearTreeModified(Segment* first) {
    for (Segment* s = first; s != nullptr; s = s->nextSibling) {
        ClearSegmentModified(s);
        ClearTreeModified(s->firstChild);
    }
}

bool SaveSegmentModels(Segment* first) {
    bool saved = true;
    for (Segment* s = first; s != nullptr; s = s->nextSibling) {
        if (IsSegmentModified(s))
            saved &= SaveSegment(s);
        saved &= SaveSegmentModels(s->subFigureRoot != nullptr ? s->subFigureRoot : s->firstChild);
    }
    return saved;
}

void DestroySegment(Segment* segment) {
    DropIkRecordsOf(segment, false);
    FreeSkin(&segment->skins);
    FreeSpineChain(&segment->spineChain, PoolFreeAction);
    FreeMapList(&segment->projectionMaps);
    FreeLayerList(segment->layers);
    segment->layers = nullptr;
    segment->currentLayer = nullptr;
    FreeGroupList(&segment->groups);
    FreeDecalList(&segment->decals);
    FreeColorList(&segment->colorGroups);
    FreeSegmentPatches(segment);
    ForgetParticleSegment(segment);
    delete segment;
}

void FreeSegmentTree(Segment** link) {
    for (Segment* s = *link; s != nullptr;) {
        Segment* next = s->nextSibling;
        FreeSegmentTree(&s->firstChild);
        DestroySegment(s);
        s = next;
    }
    *link = nullptr;
}
