#include "geometry/ObjExport.h"

#include "base/CLocale.h"
#include "base/Memory.h"
#include "geometry/ExportStream.h"
#include "geometry/OutputName.h"
#include "geometry/PointWeld.h"

#include <unordered_set>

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
    void RecordIfAbsent(std::uint16_t a, std::uint16_t b) {
        if (!Has(a, b))
            edges.insert(Key(a, b));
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

bool SharesEdge(const EdgeTable& edges, const std::uint16_t* f) {
    return (f[0] != f[1] && edges.Has(f[0], f[1])) || edges.Has(f[1], f[2]) ||
           edges.Has(f[2], f[3]) || edges.Has(f[3], f[0]);
}

void RecordEdges(EdgeTable& edges, const std::uint16_t* f, int corners) {
    if (f[0] != f[1])
        edges.RecordIfAbsent(f[0], f[1]);
    for (int k = 1; k < corners; ++k)
        edges.RecordIfAbsent(f[k], f[(k + 1) % corners]);
}

// The tables of one write, from the main pool.
struct WriteTables {
    std::uint16_t* vertexOf = nullptr; // per stored point
    std::uint16_t* faces = nullptr;    // four 1-based vertex indices per quad
    std::uint16_t* pending = nullptr;
    std::uint16_t* placed = nullptr;
    ~WriteTables() {
        PoolFree(vertexOf);
        PoolFree(faces);
        PoolFree(pending);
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

class FaceOrdering {
public:
    FaceOrdering(const std::uint16_t* faces, std::uint16_t* pending, std::uint16_t* placed)
        : faces(faces), pending(pending), placed(placed) {}

    std::size_t Order(std::size_t quads) {
        Place(0);
        for (std::size_t q = 1; q < quads; ++q) {
            if (SharesEdge(edges, Quad(q))) {
                Place(q);
                PlacePendingNeighbours();
            } else {
                pending[pendingCount++] = static_cast<std::uint16_t>(q);
            }
        }
        while (placedCount < quads && pendingCount > 0) {
            Place(pending[0]);
            pending[0] = pending[--pendingCount];
            PlacePendingNeighbours();
        }
        return placedCount;
    }

private:
    const std::uint16_t* Quad(std::size_t q) const { return faces + 4 * q; }

    void Place(std::size_t q) {
        RecordEdges(edges, Quad(q), 4);
        placed[placedCount++] = static_cast<std::uint16_t>(q);
    }

    // Every placement may connect pending quads seen before it, so the scan starts over.
    void PlacePendingNeighbours() {
        for (std::size_t i = 0; i < pendingCount;) {
            if (SharesEdge(edges, Quad(pending[i]))) {
                Place(pending[i]);
                pending[i] = pending[--pendingCount];
                i = 0;
            } else {
                ++i;
            }
        }
    }

    const std::uint16_t* faces;
    std::uint16_t* pending;
    std::uint16_t* placed;
    std::size_t pendingCount = 0;
    std::size_t placedCount = 0;
    EdgeTable edges;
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
    if (!AllocTable(&t.faces, 4 * quads + 1) || !AllocTable(&t.pending, quads + 1) ||
        !AllocTable(&t.placed, quads + 1)) {
        ObjAbandon();
        return false;
    }
    for (std::size_t i = 0; i < 4 * quads; ++i)
        t.faces[i] = static_cast<std::uint16_t>(t.vertexOf[i] + 1);
    if (quads > 0) {
        FaceOrdering ordering(t.faces, t.pending, t.placed);
        WriteFaces(f, t.faces, t.placed, ordering.Order(quads));
    }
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
