#include "geometry/DxfImport.h"

#include "base/CLocale.h"
#include "base/Files.h"
#include "base/MessagePump.h"
#include "base/TextFile.h"
#include "geometry/ControlPoint.h"
#include "geometry/DxfJoin.h"
#include "geometry/Segment.h"
#include "sculpt/SplineList.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

constexpr double kImportSize = 300.0;
// The longest line a DXF file may hold; a longer one would put codes and values out of step.
constexpr std::size_t kLongestLine = kTextLineSize - 1;

// POLYLINE flags (code 70).
constexpr std::int16_t kClosedPolyline = 1; // for a polygon mesh: closed in the M direction
constexpr std::int16_t kPolygonMesh = 16;
constexpr std::int16_t kMeshClosedInN = 32;
constexpr std::int16_t kPolyfaceMesh = 64;
// VERTEX flags: a polyface mesh's face record carries the first without the second.
constexpr std::int16_t kPolyfaceVertex = 128;
constexpr std::int16_t kMeshVertex = 64;

// Exact positions; a NaN equals nothing, as the comparison of positions has it.
struct PositionKey {
    Vector3 p;
    bool operator==(const PositionKey& o) const { return VectorsEqual(p, o.p); }
};

std::uint32_t Bits(float v) {
    return v == 0.0f ? 0u : std::bit_cast<std::uint32_t>(v);
}

std::size_t HashPosition(const Vector3& p) {
    std::uint64_t h = Bits(p.x) * 0x9E3779B97F4A7C15ull;
    h ^= Bits(p.y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
    h ^= Bits(p.z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
    return static_cast<std::size_t>(h);
}

struct PositionHash {
    std::size_t operator()(const PositionKey& k) const { return HashPosition(k.p); }
};

// A point of the stack at `from` has a neighbour at `to`.
struct EdgeKey {
    Vector3 from;
    Vector3 to;
    bool operator==(const EdgeKey& o) const {
        return VectorsEqual(from, o.from) && VectorsEqual(to, o.to);
    }
};

struct EdgeHash {
    std::size_t operator()(const EdgeKey& k) const {
        return HashPosition(k.from) * 31 + HashPosition(k.to);
    }
};

struct DxfImportState {
    Spline** head = nullptr;
    Spline** tail = nullptr;
    std::FILE* stream = nullptr;
    // One character more than a line may hold, to tell a line that is too long.
    char codeLine[kTextLineSize + 1] = {};
    char value[kTextLineSize + 1] = {};
    int code = 0;
    bool malformed = false;
    // The bottom of the first stack at each position, in list order; finding a point at a
    // place must not walk every point of the model, nor every point of its stack.
    std::unordered_map<PositionKey, ControlPoint*, PositionHash> stacks;
    // Every place the points of those stacks have a neighbour at.
    std::unordered_set<EdgeKey, EdgeHash> edges;
};

DxfImportState dxf;

// ---- code/value pairs -------------------------------------------------------------

bool ReadLine(char* buffer) {
    if (dxf.stream == nullptr || ReadTextLine(buffer, kTextLineSize + 1, dxf.stream) == nullptr)
        return false;
    if (std::strlen(buffer) > kLongestLine) {
        dxf.malformed = true;
        return false;
    }
    return true;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// A group code is a whole number, blanks around it.
bool ParseCode(const char* text, int* code) {
    while (IsBlank(*text))
        ++text;
    const char* digits = *text == '-' || *text == '+' ? text + 1 : text;
    const char* end = digits;
    while (*end >= '0' && *end <= '9' && end - digits < 9)
        ++end;
    if (end == digits)
        return false;
    const char* rest = end;
    while (IsBlank(*rest))
        ++rest;
    if (*rest != 0)
        return false;
    *code = std::atoi(text);
    return true;
}

bool IsBlankLine(const char* text) {
    while (IsBlank(*text))
        ++text;
    return *text == 0;
}

// The next code and its value; false at the end of the file or, with `malformed` set, at a
// line too long or a code that is no number. Blank lines at the very end are no pair.
bool ReadPair() {
    if (!ReadLine(dxf.codeLine))
        return false;
    if (!ParseCode(dxf.codeLine, &dxf.code)) {
        if (IsBlankLine(dxf.codeLine)) {
            while (ReadLine(dxf.value))
                if (!IsBlankLine(dxf.value)) {
                    dxf.malformed = true;
                    return false;
                }
            return false;
        }
        dxf.malformed = true;
        return false;
    }
    return ReadLine(dxf.value);
}

// The value without the blanks around it equals the text.
bool ValueIs(const char* text) {
    const char* v = dxf.value;
    while (IsBlank(*v))
        ++v;
    const std::size_t n = std::strlen(text);
    if (std::strncmp(v, text, n) != 0)
        return false;
    for (v += n; IsBlank(*v); ++v) {
    }
    return *v == 0;
}

bool IsEntity(const char* name) {
    return dxf.code == 0 && ValueIs(name);
}

bool ValueFloat(float* value) {
    return CLocaleScan(dxf.value, "%f", value) == 1;
}

bool ValueShort(std::int16_t* value) {
    return CLocaleScan(dxf.value, "%hd", value) == 1;
}

// ---- the point and edge index -----------------------------------------------------

ControlPoint* StackBottom(ControlPoint* p) {
    while (p->attachedBelow != nullptr)
        p = p->attachedBelow;
    return p;
}

void IndexNeighbours(const Vector3& at, const ControlPoint* q) {
    if (q->next != nullptr)
        dxf.edges.insert({at, *q->next->position});
    if (q->prev != nullptr)
        dxf.edges.insert({at, *q->prev->position});
}

void IndexDestination() {
    dxf.stacks.clear();
    dxf.edges.clear();
    for (Spline* s = *dxf.head; s != nullptr; s = s->next)
        for (ControlPoint* p = s->first; p != nullptr; p = p->NextInWalk())
            dxf.stacks.try_emplace(PositionKey{*p->position}, StackBottom(p));
    for (const auto& [at, bottom] : dxf.stacks)
        for (const ControlPoint* q = bottom; q != nullptr; q = q->attachedTo)
            IndexNeighbours(at.p, q);
}

void ForgetIndex() {
    dxf.stacks.clear();
    dxf.edges.clear();
}

// Below the bottom of the stack at the point's place, or a stack of its own when there is
// none there.
void AttachAtBottom(ControlPoint* p) {
    auto [entry, added] = dxf.stacks.try_emplace(PositionKey{*p->position}, p);
    if (added)
        return;
    ControlPoint* bottom = entry->second;
    bottom->attachedBelow = p;
    p->attachedTo = bottom;
    entry->second = p;
}

bool EdgeExists(const Vector3& a, const Vector3& b) {
    return dxf.edges.contains({a, b});
}

// ---- entities ---------------------------------------------------------------------

struct DxfVertex {
    Vector3 p;
    bool hasX = false;
    bool hasY = false;
    std::int16_t flags = 0;
    std::int16_t corners[4] = {};

    bool IsFaceRecord() const {
        return (flags & kPolyfaceVertex) != 0 && (flags & kMeshVertex) == 0;
    }
    bool HasPlace() const { return hasX && hasY; }
};

// The pairs of one VERTEX up to the next entity, whose name is then the current pair.
bool ReadVertex(DxfVertex* v) {
    for (;;) {
        if (!ReadPair())
            return false;
        switch (dxf.code) {
        case 0:
            return true;
        case 10:
            v->hasX = true;
            if (!ValueFloat(&v->p.x))
                return false;
            break;
        case 20:
            v->hasY = true;
            if (!ValueFloat(&v->p.y))
                return false;
            break;
        case 30:
            if (!ValueFloat(&v->p.z))
                return false;
            break;
        case 70:
            if (!ValueShort(&v->flags))
                return false;
            break;
        case 71:
        case 72:
        case 73:
        case 74:
            if (!ValueShort(&v->corners[dxf.code - 71]))
                return false;
            break;
        default:
            break;
        }
    }
}

// Every vertex of the polyline with the name of what follows it; false when one is
// malformed or the polyline does not end with SEQEND.
bool ReadVertices(std::vector<DxfVertex>* vertices) {
    for (;;) {
        DxfVertex v;
        if (!ReadVertex(&v) || !(v.HasPlace() || v.IsFaceRecord()))
            return false;
        vertices->push_back(v);
        if (IsEntity("SEQEND"))
            return true;
        if (!IsEntity("VERTEX"))
            return false;
    }
}

// The edges of an M x N grid of vertices, row by row; a closed direction of more than two
// vertices joins its last vertex to its first.
int AddMeshEdges(const std::vector<DxfVertex>& vertices, std::int16_t flags, std::int16_t m,
                 std::int16_t n) {
    if (m < 1 || n < 1)
        return 0;
    const auto rows = static_cast<std::size_t>(m);
    const auto columns = static_cast<std::size_t>(n);
    if (vertices.size() < rows * columns)
        return 0;
    const bool closedM = (flags & kClosedPolyline) != 0 && rows > 2;
    const bool closedN = (flags & kMeshClosedInN) != 0 && columns > 2;
    auto at = [&](std::size_t i, std::size_t j) { return vertices[i * columns + j].p; };
    for (std::size_t i = 0; i < rows; ++i)
        for (std::size_t j = 0; j < columns; ++j) {
            if ((j + 1 < columns || closedN) && !AddDxfEdge(at(i, j), at(i, (j + 1) % columns)))
                return 0;
            if ((i + 1 < rows || closedM) && !AddDxfEdge(at(i, j), at((i + 1) % rows, j)))
                return 0;
        }
    return 1;
}

// The faces of a polyface mesh: each face record names its corners among the other vertices
// (counted from 1; a negative number hides the edge that starts there, which an edge
// network cannot do).
int AddPolyfaceFaces(const std::vector<DxfVertex>& vertices) {
    std::vector<Vector3> places;
    for (const DxfVertex& v : vertices)
        if (!v.IsFaceRecord())
            places.push_back(v.p);
    for (const DxfVertex& v : vertices) {
        if (!v.IsFaceRecord())
            continue;
        Vector3 corners[4];
        int count = 0;
        for (std::int16_t number : v.corners) {
            const int index = std::abs(static_cast<int>(number));
            if (index == 0)
                continue;
            if (static_cast<std::size_t>(index) > places.size())
                return 0;
            corners[count++] = places[static_cast<std::size_t>(index) - 1];
        }
        for (int k = 0; count > 1 && k < count; ++k) {
            // Two corners are one edge, not two.
            if (count == 2 && k == 1)
                break;
            if (!AddDxfEdge(corners[k], corners[(k + 1) % count]))
                return 0;
        }
    }
    return 1;
}

// A plain polyline: its edges one by one as its vertices come.
int ReadPolylineEdges(bool closed) {
    Vector3 first, previous;
    for (bool firstVertex = true;; firstVertex = false) {
        DxfVertex v;
        if (!ReadVertex(&v) || !v.HasPlace())
            return 0;
        if (firstVertex)
            first = v.p;
        else if (AddDxfEdge(previous, v.p) == 0)
            return 0;
        previous = v.p;
        if (IsEntity("SEQEND"))
            return closed ? AddDxfEdge(previous, first) : 1;
        if (!IsEntity("VERTEX"))
            return 0;
    }
}

// ---- joining, scaling and cleaning up ----------------------------------------------

void ScaleToImportSize() {
    Vector3 min, max;
    SplineListBounds(*dxf.head, min, max, false);
    const float ex = max.x - min.x;
    const float ey = max.y - min.y;
    const float ez = max.z - min.z;
    const float largest = ez >= ey && ez >= ex ? ez : ey >= ex ? ey : ex;
    // Coincident points have no size to scale.
    if (!(largest > 0.0f))
        return;
    const double factor = kImportSize / largest;
    for (Spline* s = *dxf.head; s != nullptr; s = s->next)
        for (ControlPoint* p = s->first; p != nullptr; p = p->NextInWalk())
            ScaleVector(*p->position, *p->position, factor);
}

void RemoveDegenerateSplines() {
    for (Spline** link = dxf.head; *link != nullptr;) {
        Spline* s = *link;
        if (s->first->next == nullptr || s->first->next == s->first) {
            *link = s->next;
            FreeSplinePoints(s->first);
            FreeSpline(s);
        } else {
            link = &s->next;
        }
    }
}

int CloseImport(int result) {
    if (dxf.stream != nullptr)
        std::fclose(dxf.stream);
    dxf.stream = nullptr;
    ForgetIndex();
    return result;
}

bool ReadHeader() {
    do {
        if (!ReadPair())
            return false;
    } while (dxf.code == 999);
    return IsEntity("SECTION") && ReadPair() && dxf.code == 2;
}

// The tail of the destination and the index of what it holds.
void PrepareDestination() {
    dxf.tail = dxf.head;
    while (*dxf.tail != nullptr)
        dxf.tail = &(*dxf.tail)->next;
    IndexDestination();
}

} // namespace

void SetDxfDestination(Spline** slot) {
    dxf.head = slot;
    if (slot != nullptr)
        PrepareDestination();
}

int ImportDxf(const String& name) {
    if (dxf.head == nullptr || name.CStr() == nullptr)
        return 0;
    dxf.stream = OpenProjectStream(name.CStr(), "rb");
    if (dxf.stream == nullptr)
        return 0;
    dxf.malformed = false;
    if (!ReadHeader())
        return CloseImport(0);
    PrepareDestination();
    for (bool more = ReadPair(); more && !IsEntity("EOF"); more = ReadPair()) {
        if (IsEntity("3DFACE")) {
            if (ReadDxf3DFace() == 0)
                return CloseImport(0);
        } else if (IsEntity("POLYLINE")) {
            if (ReadDxfPolyline() == 0)
                return CloseImport(0);
        }
    }
    if (dxf.malformed)
        return CloseImport(0);
    return CloseImport(DxfFacesToSplines());
}

int ReadDxf3DFace() {
    // Handles, owners, subclass markers, the layer and the colour come first, in any order.
    do {
        if (!ReadPair() || dxf.code == 0)
            return 0;
    } while (dxf.code != 10);
    Vector3 c[4];
    for (int k = 0; k < 4; ++k) {
        float* axes[3] = {&c[k].x, &c[k].y, &c[k].z};
        for (int axis = 0; axis < 3; ++axis) {
            const int code = 10 * (axis + 1) + k;
            if (code != 10 && !(ReadPair() && dxf.code == code))
                return 0;
            if (!ValueFloat(axes[axis]))
                return 0;
        }
    }
    return AddDxfFace(c[0], c[1], c[2], c[3]);
}

int ReadDxfPolyline() {
    std::int16_t flags = 0;
    std::int16_t m = 0;
    std::int16_t n = 0;
    for (;;) {
        if (!ReadPair())
            return 0;
        if (dxf.code == 0)
            break;
        if ((dxf.code == 70 && !ValueShort(&flags)) || (dxf.code == 71 && !ValueShort(&m)) ||
            (dxf.code == 72 && !ValueShort(&n)))
            return 0;
    }
    if (IsEntity("SEQEND"))
        return 1;
    if (!IsEntity("VERTEX"))
        return 0;
    if ((flags & (kPolyfaceMesh | kPolygonMesh)) == 0)
        return ReadPolylineEdges((flags & kClosedPolyline) != 0);
    std::vector<DxfVertex> vertices;
    if (!ReadVertices(&vertices))
        return 0;
    if ((flags & kPolyfaceMesh) != 0)
        return AddPolyfaceFaces(vertices);
    return AddMeshEdges(vertices, flags, m, n);
}

int AddDxfEdge(const Vector3& a, const Vector3& b) {
    if (PumpMessages())
        return 0;
    if (EdgeExists(a, b))
        return 1;
    Spline* spline = AllocSpline();
    if (spline == nullptr)
        return 0;
    ControlPoint* pa = InsertControlPoint(nullptr, a);
    if (pa == nullptr) {
        FreeSpline(spline);
        return 0;
    }
    spline->first = pa;
    *dxf.tail = spline;
    dxf.tail = &spline->next;
    AttachAtBottom(pa);
    ControlPoint* pb = InsertControlPoint(pa, b);
    if (pb == nullptr)
        return 0;
    AttachAtBottom(pb);
    dxf.edges.insert({a, b});
    dxf.edges.insert({b, a});
    return 1;
}

int AddDxfFace(const Vector3& c1, const Vector3& c2, const Vector3& c3, const Vector3& c4) {
    return AddDxfEdge(c1, c2) && AddDxfEdge(c2, c3) && AddDxfEdge(c3, c4) && AddDxfEdge(c4, c1) ? 1
                                                                                                : 0;
}

void JoinDxfSplines() {
    ForgetIndex();
    JoinContinuingSplines(dxf.head);
}

int DxfFacesToSplines() {
    JoinDxfSplines();
    ScaleToImportSize();
    RemoveDegenerateSplines();
    return 1;
}

ControlPoint* FindStackBottomAt(const Vector3& p) {
    const auto found = dxf.stacks.find(PositionKey{p});
    return found == dxf.stacks.end() ? nullptr : found->second;
}

ControlPoint* BestContinuation(ControlPoint* p, double* turn) {
    if (!IsDxfEndPoint(p))
        return nullptr;
    const Vector3 d = DxfEndDirection(p);
    ControlPoint* best = nullptr;
    double bestTurn = 0.0;
    auto consider = [&](ControlPoint* q) {
        if (!IsDxfEndPoint(q))
            return;
        const double t = DotProduct(d, DxfEndDirection(q));
        if (best == nullptr || t < bestTurn) {
            best = q;
            bestTurn = t;
        }
    };
    for (ControlPoint* q = p->attachedTo; q != nullptr; q = q->attachedTo)
        consider(q);
    for (ControlPoint* q = p->attachedBelow; q != nullptr; q = q->attachedBelow)
        consider(q);
    *turn = bestTurn;
    return best;
}

ControlPoint* FirstPointOfSpline(ControlPoint* p) {
    ControlPoint* q = p;
    while (q->prev != nullptr && q->prev != p)
        q = q->prev;
    return q;
}
