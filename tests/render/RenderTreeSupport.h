#pragma once
// Models of explicit patches and the figures that hold them, for the tests and benchmarks of
// the render tree.

#include "base/Memory.h"
#include "figure/Figure.h"
#include "geometry/Patch.h"
#include "geometry/Segment.h"
#include "render/PatchIntersection.h"
#include "render/RenderTree.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace test {

// A patch as plain positions and tangent vectors: corners c0..c3, the first tangents of the
// edge slots (c0 -> c1, c1 -> c2, c3 -> c2, c0 -> c3) at their start corners and the second
// ones at their ends.
struct PatchSource {
    Vector3 corners[4];
    Vector3 first[4];
    Vector3 second[4];
    std::uint16_t flags = 0;
};

// The flat square from (x, y) to (x + size, y + size) at height z, tangents along its edges.
inline PatchSource FlatSquare(float x, float y, float size, float z = 0.0f) {
    PatchSource p;
    p.corners[0] = {x, y, z};
    p.corners[1] = {x + size, y, z};
    p.corners[2] = {x + size, y + size, z};
    p.corners[3] = {x, y + size, z};
    const Vector3 alongU{size, 0, 0};
    const Vector3 alongV{0, size, 0};
    p.first[0] = p.second[0] = p.first[2] = p.second[2] = alongU;
    p.first[1] = p.second[1] = p.first[3] = p.second[3] = alongV;
    return p;
}

// The height field's patch over the cell from (x, y) of the given size: corners on the
// field, tangents its slopes times the size, so that neighbouring cells share their edges.
inline PatchSource HeightFieldPatch(const std::function<float(float, float)>& height, float x,
                                    float y, float size) {
    const float h = size * 1e-3f;
    const auto at = [&](float px, float py) { return Vector3{px, py, height(px, py)}; };
    const auto dx = [&](float px, float py) {
        return Vector3{size, 0, (height(px + h, py) - height(px - h, py)) / (2 * h) * size};
    };
    const auto dy = [&](float px, float py) {
        return Vector3{0, size, (height(px, py + h) - height(px, py - h)) / (2 * h) * size};
    };
    PatchSource p;
    p.corners[0] = at(x, y);
    p.corners[1] = at(x + size, y);
    p.corners[2] = at(x + size, y + size);
    p.corners[3] = at(x, y + size);
    p.first[0] = dx(x, y);
    p.second[0] = dx(x + size, y);
    p.first[1] = dy(x + size, y);
    p.second[1] = dy(x + size, y + size);
    p.first[2] = dx(x, y + size);
    p.second[2] = dx(x + size, y + size);
    p.first[3] = dy(x, y);
    p.second[3] = dy(x, y + size);
    return p;
}

// A segment whose patch array holds the sources' patches. The sources stay where they are,
// since the patches point into them.
class PatchModel {
public:
    explicit PatchModel(std::vector<PatchSource> patches) : sources(std::move(patches)) {
        segment = std::make_unique<Segment>();
        segment->displayMode = kDisplayCurved;
        segment->fileName = String("model.seg");
        for (std::size_t i = 0; i < sources.size(); ++i) {
            auto* patch = static_cast<Patch*>(ChunkArrayGrow(&segment->patches, i, sizeof(Patch)));
            PatchSource& s = sources[i];
            patch->flags = s.flags;
            for (int k = 0; k < 4; ++k) {
                patch->corners[k] = reinterpret_cast<ControlPoint*>(&s.corners[k]);
                patch->firstTangents[k] = &s.first[k];
                patch->secondTangents[k] = &s.second[k];
            }
        }
        segment->patchCount = static_cast<std::uint16_t>(sources.size());
    }
    ~PatchModel() {
        ChunkArrayFree(segment->patches);
        segment->patches = nullptr;
        segment->patchCount = 0;
    }
    PatchModel(const PatchModel&) = delete;
    PatchModel& operator=(const PatchModel&) = delete;

    std::vector<PatchSource> sources;
    std::unique_ptr<Segment> segment;
};

// A figure of the scene holding the given segments as siblings of its tree.
class TestFigure {
public:
    explicit TestFigure(std::vector<Segment*> segments) {
        figure.root = segments.empty() ? nullptr : segments.front();
        for (std::size_t i = 0; i < segments.size(); ++i) {
            segments[i]->figure = &figure;
            segments[i]->nextSibling = i + 1 < segments.size() ? segments[i + 1] : nullptr;
        }
    }
    Figure figure;
};

// Counts the pieces subdivision made below the chain: halves and flat pieces.
inline std::size_t CountPiecesBelow(RenderObject* first) {
    std::size_t n = 0;
    for (RenderObject* o = first; o != nullptr;) {
        if (dynamic_cast<PlanarPatch*>(o) != nullptr)
            return n + 1; // a leaf's only child
        auto* g = static_cast<RenderGroup*>(o);
        n += dynamic_cast<SubPatchLeaf*>(g) != nullptr ? 1 : 0;
        n += CountPiecesBelow(g->firstChild);
        o = g->nextSibling;
    }
    return n;
}

// Bytes taken in the blocks of the pool.
inline std::uint64_t PoolBytesInUse(const MemPool& pool) {
    std::uint64_t used = 0;
    for (const PoolBlock* b = pool.head; b != nullptr;) {
        const PoolBlock header = ReadPoolBlockHeader(b);
        used += header.dataSize - header.freeBytes;
        b = header.next;
    }
    return used;
}

inline std::size_t CountPieces() {
    BinNode* root = RenderTreeRoot();
    return root == nullptr ? 0 : CountPiecesBelow(root->firstChild);
}

} // namespace test
