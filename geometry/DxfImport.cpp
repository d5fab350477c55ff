#include "geometry/DxfImport.h"

#include "base/CLocale.h"
#include "base/Files.h"
#include "base/MessagePump.h"
#include "base/TextFile.h"
#include "geometry/ControlPoint.h"
#include "geometry/Segment.h"
#include "sculpt/SplineList.h"

#include <bit>
#include <cstring>
#include <unordered_map>

namespace {

// A joint whose two spans meet at a smaller angle than this cosine gives is a corner.
constexpr double kPeakedTurn = -0.5235987711485907;
constexpr double kImportSize = 300.0;

// Exact positions; a NaN equals nothing, as the comparison of positions has it.
struct PositionKey {
    Vector3 p;
    bool operator==(const PositionKey& o) const { return VectorsEqual(p, o.p); }
};

struct PositionHash {
    static std::uint32_t Bits(float v) { return v == 0.0f ? 0u : std::bit_cast<std::uint32_t>(v); }
    std::size_t operator()(const PositionKey& k) const {
        std::uint64_t h = Bits(k.p.x) * 0x9E3779B97F4A7C15ull;
        h ^= Bits(k.p.y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
        h ^= Bits(k.p.z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
        return static_cast<std::size_t>(h);
    }
};

struct DxfImportState {
    Spline** head = nullptr;
    Spline** tail = nullptr;
    std::FILE* stream = nullptr;
    char line[kTextLineSize] = {};
    // A member of the first stack at each position, in list order; finding a point at a
    // place must not walk every point of the model for every edge.
    std::unordered_map<PositionKey, ControlPoint*, PositionHash> stacks;
};

DxfImportState dxf;

// ---- lines ------------------------------------------------------------------------

bool NextLine() {
    return dxf.stream != nullptr && ReadTextLine(dxf.line, kTextLineSize, dxf.stream) != nullptr;
}

bool LineHas(const char* text) {
    return std::strstr(dxf.line, text) != nullptr;
}

bool SkipLines(int n) {
    for (int i = 0; i < n; ++i)
        if (!NextLine())
            return false;
    return true;
}

bool NextLineHas(const char* text) {
    return NextLine() && LineHas(text);
}

bool SkipToLineWith(const char* text) {
    while (NextLine())
        if (LineHas(text))
            return true;
    return false;
}

bool ReadFloat(float* value) {
    return NextLine() && CLocaleScan(dxf.line, "%f", value) == 1;
}

// A code line that must hold its code, then its value.
bool ReadCoordinate(const char* code, float* value) {
    return NextLineHas(code) && ReadFloat(value);
}

// ---- the point index --------------------------------------------------------------

void IndexPoint(ControlPoint* p) {
    dxf.stacks.try_emplace(PositionKey{*p->position}, p);
}

void IndexDestination() {
    dxf.stacks.clear();
    for (Spline* s = *dxf.head; s != nullptr; s = s->next)
        for (ControlPoint* p = s->first; p != nullptr; p = p->NextInWalk())
            IndexPoint(p);
}

ControlPoint* StackBottom(ControlPoint* p) {
    while (p->attachedBelow != nullptr)
        p = p->attachedBelow;
    return p;
}

void AttachBelow(ControlPoint* bottom, ControlPoint* p) {
    if (bottom == nullptr) {
        IndexPoint(p);
        return;
    }
    bottom->attachedBelow = p;
    p->attachedTo = bottom;
}

bool HasNeighbourAt(const ControlPoint* q, const Vector3& b) {
    return (q->next != nullptr && VectorsEqual(*q->next->position, b)) ||
           (q->prev != nullptr && VectorsEqual(*q->prev->position, b));
}

bool EdgeExists(const Vector3& a, const Vector3& b) {
    for (const ControlPoint* q = FindStackBottomAt(a); q != nullptr; q = q->attachedTo)
        if (HasNeighbourAt(q, b))
            return true;
    return false;
}

// ---- joining ----------------------------------------------------------------------

bool IsEndPoint(const ControlPoint* p) {
    return (p->next == nullptr) != (p->prev == nullptr);
}

Vector3 Direction(const ControlPoint* p) {
    const ControlPoint* neighbour = p->next != nullptr ? p->next : p->prev;
    Vector3 d;
    SubtractVectors(d, *neighbour->position, *p->position);
    d.Normalize();
    return d;
}

// The records of the splines by their first points, while the joins move them.
using SplineIndex = std::unordered_map<ControlPoint*, Spline*>;

void FreeJoinedPoint(ControlPoint* p) {
    UnlinkFromStack(p);
    FreeControlPoint(p);
}

void MakeJoint(ControlPoint* joint, double turn) {
    if (turn > kPeakedTurn)
        joint->flags &= static_cast<std::uint16_t>(~kSmooth);
}

// P, the first point of S, and C, the end each is the other's best continuation at.
void Join(Spline* s, ControlPoint* p, ControlPoint* c, double turn, SplineIndex& index) {
    ControlPoint* joint = p;
    if (FirstPointOfSpline(c) == p) {
        p->prev = c->prev;
        c->prev->next = p;
        c->prev->flags |= kClosesSpline;
        FreeJoinedPoint(c);
    } else if (c->prev == nullptr) {
        Spline* t = index[c];
        index.erase(p);
        ReverseSpline(s);
        index[s->first] = s;
        p->next = c->next;
        c->next->prev = p;
        index.erase(c);
        t->first = nullptr; // swept after the pass
        FreeJoinedPoint(c);
    } else {
        c->next = p->next;
        p->next->prev = c;
        index.erase(p);
        s->first = nullptr;
        FreeJoinedPoint(p);
        joint = c;
    }
    MakeJoint(joint, turn);
}

bool JoinPass(SplineIndex& index) {
    bool changed = false;
    for (Spline* s = *dxf.head; s != nullptr; s = s->next) {
        ControlPoint* p = s->first;
        if (p == nullptr)
            continue;
        double turn = 0.0;
        ControlPoint* c = BestContinuation(p, &turn);
        double back = 0.0;
        if (c == nullptr || BestContinuation(c, &back) != p)
            continue;
        Join(s, p, c, turn, index);
        changed = true;
    }
    return changed;
}

void SweepJoinedRecords() {
    for (Spline** link = dxf.head; *link != nullptr;) {
        Spline* s = *link;
        if (s->first == nullptr) {
            *link = s->next;
            FreeSpline(s);
        } else {
            link = &s->next;
        }
    }
}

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
    dxf.stacks.clear();
    return result;
}

bool ReadHeader() {
    if (!NextLine())
        return false;
    if (LineHas("999") && !SkipLines(2))
        return false;
    return LineHas("0") && NextLineHas("SECTION") && NextLineHas("2");
}

} // namespace

void SetDxfDestination(Spline** slot) {
    dxf.head = slot;
}

int ImportDxf(const String& name) {
    if (dxf.head == nullptr || name.CStr() == nullptr)
        return 0;
    dxf.stream = OpenProjectStream(name.CStr(), "rb");
    if (dxf.stream == nullptr)
        return 0;
    if (!ReadHeader())
        return CloseImport(0);
    dxf.tail = dxf.head;
    while (*dxf.tail != nullptr)
        dxf.tail = &(*dxf.tail)->next;
    IndexDestination();
    while (NextLine()) {
        if (LineHas("999") && !SkipLines(2))
            break;
        if (!LineHas("0") && LineHas("8") && !SkipLines(2))
            break;
        if (LineHas("3DFACE")) {
            if (ReadDxf3DFace() == 0)
                return CloseImport(0);
        } else if (LineHas("POLYLINE")) {
            if (ReadDxfPolyline() == 0)
                return CloseImport(0);
        }
    }
    dxf.stacks.clear();
    const int result = DxfFacesToSplines();
    return CloseImport(result);
}

int ReadDxf3DFace() {
    for (;;) {
        if (!NextLine())
            return 0;
        if (LineHas("8"))
            break;
        if (!NextLine())
            return 0;
    }
    if (!SkipLines(2))
        return 0;
    if (!LineHas("10") && !SkipLines(2))
        return 0;
    if (!LineHas("10"))
        return 0;
    Vector3 c[4];
    static constexpr const char* kCodes[4][3] = {
        {"10", "20", "30"}, {"11", "21", "31"}, {"12", "22", "32"}, {"13", "23", "33"}};
    for (int k = 0; k < 4; ++k) {
        const bool read = (k == 0 ? ReadFloat(&c[k].x) : ReadCoordinate(kCodes[k][0], &c[k].x)) &&
                          ReadCoordinate(kCodes[k][1], &c[k].y) &&
                          ReadCoordinate(kCodes[k][2], &c[k].z);
        if (!read)
            return 0;
    }
    return AddDxfFace(c[0], c[1], c[2], c[3]);
}

int ReadDxfPolyline() {
    std::int16_t flags = 0;
    for (;;) {
        if (!NextLine())
            return 0;
        if (LineHas("VERTEX"))
            break;
        if (LineHas("70") && !(NextLine() && CLocaleScan(dxf.line, "%hd", &flags) == 1))
            return 0;
    }
    const bool closed = (flags & 1) != 0;
    Vector3 first, previous;
    for (bool firstVertex = true;; firstVertex = false) {
        Vector3 v;
        if (!SkipToLineWith("10") || !ReadFloat(&v.x) || !ReadCoordinate("20", &v.y))
            return 0;
        if (!NextLine())
            return 0;
        if (LineHas("30") && !ReadFloat(&v.z))
            return 0;
        if (firstVertex)
            first = v;
        else if (AddDxfEdge(previous, v) == 0)
            return 0;
        previous = v;
        do {
            if (!NextLine())
                return 0;
        } while (!LineHas("SEQEND") && !LineHas("VERTEX"));
        if (LineHas("SEQEND"))
            return closed ? AddDxfEdge(previous, first) : 1;
    }
}

int AddDxfEdge(const Vector3& a, const Vector3& b) {
    if (PumpMessages())
        return 0;
    if (EdgeExists(a, b))
        return 1;
    ControlPoint* bottomA = FindStackBottomAt(a);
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
    AttachBelow(bottomA, pa);
    ControlPoint* bottomB = FindStackBottomAt(b);
    ControlPoint* pb = InsertControlPoint(pa, b);
    if (pb == nullptr)
        return 0;
    AttachBelow(bottomB, pb);
    return 1;
}

int AddDxfFace(const Vector3& c1, const Vector3& c2, const Vector3& c3, const Vector3& c4) {
    return AddDxfEdge(c1, c2) && AddDxfEdge(c2, c3) && AddDxfEdge(c3, c4) && AddDxfEdge(c4, c1) ? 1
                                                                                                : 0;
}

int DxfFacesToSplines() {
    SplineIndex index;
    for (Spline* s = *dxf.head; s != nullptr; s = s->next)
        index[s->first] = s;
    while (JoinPass(index))
        SweepJoinedRecords();
    ScaleToImportSize();
    RemoveDegenerateSplines();
    return 1;
}

ControlPoint* FindStackBottomAt(const Vector3& p) {
    const auto found = dxf.stacks.find(PositionKey{p});
    return found == dxf.stacks.end() ? nullptr : StackBottom(found->second);
}

ControlPoint* BestContinuation(ControlPoint* p, double* turn) {
    if (!IsEndPoint(p))
        return nullptr;
    const Vector3 d = Direction(p);
    ControlPoint* best = nullptr;
    double bestTurn = 0.0;
    auto consider = [&](ControlPoint* q) {
        if (!IsEndPoint(q))
            return;
        const double t = DotProduct(d, Direction(q));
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
