#pragma once
// Where the patches of one segment meet those of the rest of the scene: the collision search
// of the dynamics over the render tree.
//
// A search walks the tree from its root with two work stacks: stack A holds the objects still
// to open, each with the segment it lies under, and every object opened (its CollectInBox)
// pushes the children whose boxes overlap the query segment's box; a patch leaf pushes itself
// onto stack B instead. Then each patch of the query segment is tested against each leaf's
// patch, and every crossing is a contact. Everything a search changes lives in its query, so
// the search runs beside the tracer's searches without touching them.

#include "base/Vector3.h"

#include <cstddef>
#include <cstdint>

class Figure;
class PatchLeaf;
class RenderGroup;
class RenderObject;
class Segment;
struct Patch;

// Each stack has room for this many entries at first and grows when it is full.
inline constexpr std::size_t kContactStackEntries = 10000;

// Where the query segment meets another one: the point, and the unit normal of the patch
// whose plane the other one crossed.
struct Contact {
    Segment* segment = nullptr; // the segment met
    Vector3 point;
    Vector3 normal;
};

// A patch taken as the quadrilateral through its four corners, with the unit normal of its
// plane (zero when the corners span none).
struct PatchQuad {
    Vector3 corners[4];
    Vector3 normal;
};
PatchQuad QuadOfPatch(const Patch& patch);

class ContactQuery {
public:
    ContactQuery() = default;
    ~ContactQuery();
    ContactQuery(const ContactQuery&) = delete;
    ContactQuery& operator=(const ContactQuery&) = delete;

    // The search's step for a group: pushes every child of its chain whose box overlaps the
    // query box onto stack A, under the current segment.
    void PushOverlappingChildren(const RenderGroup& group);
    // The patch leaf found, under the current segment.
    void PushLeaf(PatchLeaf* leaf);
    // Every axis: the box's maximum not below the query's minimum and its minimum not above
    // the query's maximum.
    bool Overlaps(const Vector3& boxMin, const Vector3& boxMax) const;
    // A contact of the current test; false when the list cannot grow.
    bool AddContact(const Vector3& point, const Vector3& normal);

    // The query: its box and the object whose children it never enters.
    Vector3 boxMin;
    Vector3 boxMax;
    const RenderObject* excluded = nullptr;
    // The segment the object being opened lies under; a segment makes itself the segment of
    // its children.
    Segment* segment = nullptr;

    // The contacts of the last search, in the order found.
    Contact* contacts = nullptr;
    std::size_t contactCount = 0;
    // PatchContactTest calls, over every search of the query.
    std::uint64_t patchTests = 0;

    // The stacks and the contact list; exposed for FindContacts.
    struct Entry {
        RenderObject* object;
        Segment* segment;
    };
    struct Stack {
        Entry* entries = nullptr;
        std::size_t count = 0;
        std::size_t capacity = 0;
    };
    Stack stackA;
    Stack stackB;
    std::size_t contactCapacity = 0;
    // The query segment's patches as quadrilaterals.
    PatchQuad* quads = nullptr;
    std::size_t quadCapacity = 0;
    // An allocation failed during the search: it finds nothing.
    bool failed = false;
};

// Fills the query's contact list with where the query segment's patches meet the patches of
// the tree below the root, the excluded object's children left out. A segment without
// patches, or not in the tree, finds nothing; so does a search whose stacks cannot be had.
void FindContacts(ContactQuery& query, RenderGroup* root, Segment* querySegment,
                  const RenderObject* excluded);

// Each quadrilateral in turn as the plane: every corner of the other one strictly on the far
// side of the plane from the other's first corner gives the line from that first corner
// towards it, and where the line crosses the plane inside the plane's quadrilateral (two
// triangles along the diagonal from corner 0 to corner 2, the first of which leaves the
// diagonal to the second) is a contact with the plane's normal, for the query's current
// segment.
void PatchContactTest(ContactQuery& query, const PatchQuad& a, const PatchQuad& b);
void PatchContactTest(ContactQuery& query, const Patch& a, const Patch& b);

// The steps of the search for the scene's own objects (their CollectInBox): a figure pushes
// its objects unless it is the excluded object or hidden; a segment makes itself the current
// segment and pushes its leaves, unless it is the excluded object or hidden.
void CollectFigureInBox(ContactQuery& query, Figure& figure);
void CollectSegmentInBox(ContactQuery& query, Segment& segment);
