#include "geometry/ObjExport.h"

#include "base/CLocale.h"
#include "base/Memory.h"
#include "geometry/ExportStream.h"
#include "geometry/OutputName.h"
#include "geometry/PointWeld.h"

#include <algorithm>
#include <bit>
#include <unordered_set>
#include <vector>

namespace {

struct ObjFile {
    ExportStream stream;
    Vector3* points = nullptr;
    std::size_t pointCount = 0;
};

ObjFile obj;

void FreePoints() {
    PoolFree(obj.points);
    obj.points = nullptr;
    obj.pointCount = 0;
}

// Edges as they were recorded, each pair once in the direction it was first met.
class EdgeTable {
public:
    bool HasDirected(std::uint16_t a, std::uint16_t b) const { return edges.contains(Key(a, b)); }
    bool Has(std::uint16_t a, std::uint16_t b) const {
        return HasDirected(a, b) || HasDirected(b, a);
    }
    // True when the pair was absent and is recorded now.
    bool RecordIfAbsent(std::uint16_t a, std::uint16_t b) {
        if (Has(a, b))
            return false;
        edges.insert(Key(a, b));
        return true;
    }
    void Clear() { edges.clear(); }

private:
    static std::uint32_t Key(std::uint16_t a, std::uint16_t b) {
        return static_cast<std::uint32_t>(a) << 16 | b;
    }
    std::unordered_set<std::uint32_t> edges;
};

struct Face {
    std::uint16_t v[4];
    int corners; // 4 a quad, 3 a triangle
};

// Records a face's edges: the first only between distinct corners. `added` sees every pair
// that was not recorded before.
template <class Added>
void RecordEdges(EdgeTable& edges, const std::uint16_t* f, int corners, Added added) {
    if (f[0] != f[1] && edges.RecordIfAbsent(f[0], f[1]))
        added(f[0], f[1]);
    for (int k = 1; k < corners; ++k)
        if (edges.RecordIfAbsent(f[k], f[(k + 1) % corners]))
            added(f[k], f[(k + 1) % corners]);
}

void RecordEdges(EdgeTable& edges, const std::uint16_t* f, int corners) {
    RecordEdges(edges, f, corners, [](std::uint16_t, std::uint16_t) {});
}

// The tables of one write, from the main pool.
struct WriteTables {
    std::uint16_t* vertexOf = nullptr; // per stored point
    std::uint16_t* faces = nullptr;    // four 1-based vertex indices per quad
    std::uint16_t* placed = nullptr;
    ~WriteTables() {
        PoolFree(vertexOf);
        PoolFree(faces);
        PoolFree(placed);
    }
};

template <class T> bool AllocTable(T** table, std::size_t entries) {
    *table = static_cast<T*>(PoolAlloc(entries * sizeof(T)));
    return *table != nullptr;
}

// Writes a "v" line for every point not within the tolerance of an earlier one.
void WeldPoints(std::FILE* f, std::uint16_t* vertexOf) {
    PointWeld weld;
    std::uint16_t vertices = 0;
    for (std::size_t i = 0; i < obj.pointCount; ++i) {
        const Vector3& p = obj.points[i];
        const std::int32_t earlier = weld.Find(p);
        if (earlier >= 0) {
            vertexOf[i] = vertexOf[earlier];
        } else {
            vertexOf[i] = vertices++;
            CLocalePrint(f, "v %g %g %g\n", p.x, p.y, p.z);
        }
        weld.Add(p, static_cast<std::int32_t>(i));
    }
}

// The placement order. After every placement the pending quads are scanned from the
// start of their list again, and the first that shares an edge is placed and its slot
// taken by the last pending quad. A quad can only become ready (share an edge) and stays
// so, so the scan's answer is the lowest slot holding a ready quad: the slots of ready
// quads are kept in a bit set, and each newly recorded edge makes ready the quads that
// have it. Edges are numbered once, so nothing is looked up by vertices while placing.
class FaceOrdering {
public:
    FaceOrdering(const std::uint16_t* faces, std::size_t quads, std::uint16_t* placed)
        : faces(faces), quads(quads), placed(placed), ready(quads, false),
          slotOf(quads, kNotPending), readySlots(quads) {
        NumberEdges();
    }

    std::size_t Order() {
        Place(0);
        for (std::size_t q = 1; q < quads; ++q) {
            if (ready[q]) {
                Place(q);
                PlacePendingNeighbours();
            } else {
                slotOf[q] = static_cast<std::uint32_t>(pending.size());
                pending.push_back(static_cast<std::uint16_t>(q));
            }
        }
        while (placedCount < quads && !pending.empty()) {
            PlaceFromSlot(0);
            PlacePendingNeighbours();
        }
        return placedCount;
    }

private:
    static constexpr std::uint32_t kNotPending = 0xFFFFFFFFu;
    static constexpr std::uint32_t kNoEdge = 0xFFFFFFFFu;

    // Slots 0 to n-1 with the lowest set one found by a word of summary bits per 64 words.
    class SlotBits {
    public:
        explicit SlotBits(std::size_t n)
            : words((n + 63) / 64), summary((words.size() + 63) / 64) {}
        void Set(std::size_t i) {
            words[i / 64] |= std::uint64_t{1} << (i % 64);
            summary[i / 4096] |= std::uint64_t{1} << (i / 64 % 64);
        }
        void Clear(std::size_t i) {
            std::uint64_t& w = words[i / 64];
            w &= ~(std::uint64_t{1} << (i % 64));
            if (w == 0)
                summary[i / 4096] &= ~(std::uint64_t{1} << (i / 64 % 64));
        }
        bool Test(std::size_t i) const { return (words[i / 64] >> (i % 64) & 1) != 0; }
        // The lowest set slot; the size of the set when none is.
        std::size_t Lowest() const {
            for (std::size_t s = 0; s < summary.size(); ++s)
                if (summary[s] != 0) {
                    const std::size_t w =
                        s * 64 + static_cast<std::size_t>(std::countr_zero(summary[s]));
                    return w * 64 + static_cast<std::size_t>(std::countr_zero(words[w]));
                }
            return kNone;
        }
        static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    private:
        std::vector<std::uint64_t> words;
        std::vector<std::uint64_t> summary;
    };

    const std::uint16_t* Quad(std::size_t q) const { return faces + 4 * q; }

    // The two vertices of edge k of a quad, lower first; false for a first edge between
    // equal corners, which the edge test and the recording of edges leave out.
    bool EdgeEnds(std::uint32_t slot, std::uint16_t* low, std::uint16_t* high) const {
        const std::uint16_t* f = Quad(slot / 4);
        const std::uint16_t a = f[slot % 4];
        const std::uint16_t b = f[(slot + 1) % 4];
        *low = std::min(a, b);
        *high = std::max(a, b);
        return slot % 4 != 0 || a != b;
    }

    // Numbers every edge the quads are tested by (unordered pairs) and lists the quads of
    // each: the quads' edges in a counting sort by their lower vertex, each vertex's edges
    // then sorted by the higher one.
    void NumberEdges() {
        const auto slots = static_cast<std::uint32_t>(4 * quads);
        std::uint16_t low = 0;
        std::uint16_t high = 0;
        std::uint16_t highest = 0;
        for (std::uint32_t slot = 0; slot < slots; ++slot)
            if (EdgeEnds(slot, &low, &high))
                highest = std::max(highest, low);
        std::vector<std::uint32_t> start(highest + 2u, 0);
        for (std::uint32_t slot = 0; slot < slots; ++slot)
            if (EdgeEnds(slot, &low, &high))
                ++start[low + 1u];
        for (std::size_t v = 1; v < start.size(); ++v)
            start[v] += start[v - 1];
        std::vector<std::uint32_t> sorted(start.back());
        {
            std::vector<std::uint32_t> next(start.begin(), start.end() - 1);
            for (std::uint32_t slot = 0; slot < slots; ++slot)
                if (EdgeEnds(slot, &low, &high))
                    sorted[next[low]++] = slot;
        }
        const auto higher = [this](std::uint32_t slot) {
            std::uint16_t l = 0;
            std::uint16_t h = 0;
            EdgeEnds(slot, &l, &h);
            return h;
        };
        edgeOfSlot.assign(slots, kNoEdge);
        quadsOfEdge.reserve(sorted.size());
        for (std::size_t v = 0; v + 1 < start.size(); ++v) {
            const auto from = sorted.begin() + start[v];
            const auto to = sorted.begin() + start[v + 1];
            std::sort(from, to, [&](std::uint32_t x, std::uint32_t y) {
                const std::uint16_t hx = higher(x);
                const std::uint16_t hy = higher(y);
                return hx != hy ? hx < hy : x < y;
            });
            for (auto e = from; e != to; ++e) {
                if (e == from || higher(*e) != higher(e[-1]))
                    firstQuadOfEdge.push_back(static_cast<std::uint32_t>(quadsOfEdge.size()));
                edgeOfSlot[*e] = static_cast<std::uint32_t>(firstQuadOfEdge.size() - 1);
                quadsOfEdge.push_back(static_cast<std::uint16_t>(*e / 4));
            }
        }
        firstQuadOfEdge.push_back(static_cast<std::uint32_t>(quadsOfEdge.size()));
        recorded.assign(firstQuadOfEdge.size() - 1, false);
    }

    void Place(std::size_t q) {
        for (std::size_t k = 0; k < 4; ++k) {
            const std::uint32_t edge = edgeOfSlot[4 * q + k];
            if (edge != kNoEdge && !recorded[edge]) {
                recorded[edge] = true;
                MakeReady(edge);
            }
        }
        placed[placedCount++] = static_cast<std::uint16_t>(q);
    }

    // Every quad with the edge shares an edge from now on.
    void MakeReady(std::uint32_t edge) {
        for (std::uint32_t i = firstQuadOfEdge[edge]; i < firstQuadOfEdge[edge + 1]; ++i) {
            const std::uint16_t q = quadsOfEdge[i];
            if (ready[q])
                continue;
            ready[q] = true;
            if (slotOf[q] != kNotPending)
                readySlots.Set(slotOf[q]);
        }
    }

    // Places the quad in a slot and moves the last pending quad into it.
    void PlaceFromSlot(std::size_t slot) {
        const std::uint16_t q = pending[slot];
        readySlots.Clear(slot);
        slotOf[q] = kNotPending;
        const std::size_t last = pending.size() - 1;
        if (slot != last) {
            const std::uint16_t moved = pending[last];
            pending[slot] = moved;
            slotOf[moved] = static_cast<std::uint32_t>(slot);
            if (readySlots.Test(last)) {
                readySlots.Clear(last);
                readySlots.Set(slot);
            }
        }
        pending.pop_back();
        Place(q);
    }

    void PlacePendingNeighbours() {
        for (std::size_t slot = readySlots.Lowest(); slot != SlotBits::kNone;
             slot = readySlots.Lowest())
            PlaceFromSlot(slot);
    }

    const std::uint16_t* faces;
    std::size_t quads;
    std::uint16_t* placed;
    std::size_t placedCount = 0;
    std::vector<bool> ready;
    std::vector<std::uint32_t> slotOf;
    std::vector<std::uint16_t> pending;
    SlotBits readySlots;
    std::vector<std::uint32_t> edgeOfSlot;      // per quad and edge: its number
    std::vector<std::uint32_t> firstQuadOfEdge; // per edge number, into quadsOfEdge
    std::vector<std::uint16_t> quadsOfEdge;
    std::vector<bool> recorded;
};

// The distinct corners in their order around the face.
Face DistinctCorners(const std::uint16_t* quad) {
    Face face{};
    for (int k = 0; k < 4; ++k) {
        bool seen = false;
        for (int j = 0; j < face.corners; ++j)
            seen = seen || face.v[j] == quad[k];
        if (!seen)
            face.v[face.corners++] = quad[k];
    }
    return face;
}

bool AnyEdgeRecorded(const EdgeTable& edges, const Face& face) {
    for (int k = 0; k < face.corners; ++k)
        if (edges.HasDirected(face.v[k], face.v[(k + 1) % face.corners]))
            return true;
    return false;
}

Face Reversed(const Face& face) {
    Face r = face;
    for (int k = 0; k < face.corners; ++k)
        r.v[k] = face.v[face.corners - 1 - k];
    return r;
}

void WriteFaces(std::FILE* f, const std::uint16_t* faces, const std::uint16_t* placed,
                std::size_t count) {
    EdgeTable edges;
    for (std::size_t i = 0; i < count; ++i) {
        Face face = DistinctCorners(faces + 4 * placed[i]);
        if (face.corners < 3)
            continue;
        if (AnyEdgeRecorded(edges, face)) {
            face = Reversed(face);
            if (AnyEdgeRecorded(edges, face))
                continue;
        }
        RecordEdges(edges, face.v, face.corners);
        if (face.corners == 4)
            CLocalePrint(f, "f %d %d %d %d\n", face.v[0], face.v[1], face.v[2], face.v[3]);
        else
            CLocalePrint(f, "f %d %d %d\n", face.v[0], face.v[1], face.v[2]);
    }
}

} // namespace

std::size_t OrderObjQuads(const std::uint16_t* faces, std::size_t quads, std::uint16_t* placed) {
    if (quads == 0)
        return 0;
    return FaceOrdering(faces, quads, placed).Order();
}

bool ObjOpen(const String& base, std::int16_t frame) {
    ObjAbandon();
    String name;
    if (!PrepareOutputName(base, frame, ".obj", &name) || !obj.stream.Open(name))
        return false;
    obj.points = static_cast<Vector3*>(PoolAlloc(kObjPointLimit * sizeof(Vector3)));
    if (obj.points == nullptr) {
        obj.stream.Abandon();
        return false;
    }
    return true;
}

bool ObjAddQuad(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3) {
    if (obj.points == nullptr || obj.pointCount >= kObjPointLimit - 4)
        return false;
    Vector3* p = obj.points + obj.pointCount;
    p[0] = p0;
    p[1] = p1;
    p[2] = p2;
    p[3] = p3;
    obj.pointCount += 4;
    return true;
}

bool ObjWriteAndClose() {
    std::FILE* f = obj.stream.Stream();
    const std::size_t quads = obj.pointCount / 4;
    WriteTables t;
    if (f == nullptr || !AllocTable(&t.vertexOf, obj.pointCount + 1)) {
        ObjAbandon();
        return false;
    }
    WeldPoints(f, t.vertexOf);
    FreePoints();
    if (!AllocTable(&t.faces, 4 * quads + 1) || !AllocTable(&t.placed, quads + 1)) {
        ObjAbandon();
        return false;
    }
    for (std::size_t i = 0; i < 4 * quads; ++i)
        t.faces[i] = static_cast<std::uint16_t>(t.vertexOf[i] + 1);
    if (quads > 0)
        WriteFaces(f, t.faces, t.placed, OrderObjQuads(t.faces, quads, t.placed));
    return obj.stream.Commit();
}

void ObjAbandon() {
    FreePoints();
    obj.stream.Abandon();
}

std::size_t ObjMark() {
    return obj.pointCount;
}

void ObjRewind(std::size_t mark) {
    if (mark <= obj.pointCount)
        obj.pointCount = mark;
}
