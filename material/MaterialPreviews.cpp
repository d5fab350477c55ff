#include "material/MaterialPreviews.h"

#include "base/Files.h"
#include "base/Memory.h"
#include "figure/SegmentTree.h"
#include "geometry/Segment.h"
#include "material/MaterialKindChange.h"
#include "material/MaterialLayer.h"
#include "material/MaterialNode.h"
#include "material/MaterialTree.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Where a new child's preview waits until the previews are laid out again.
constexpr float kNewChildOffset = 100.0f;
constexpr double kCoordinateLimit = 32767.0;

// Truncated toward zero and held in the coordinates the views can show, so that the widest
// levels of a deep tree cannot overflow.
double Saturated(double value) {
    if (std::isnan(value))
        return 0.0;
    return std::trunc(std::clamp(value, -kCoordinateLimit, kCoordinateLimit));
}

float Bounded(double value) {
    if (std::isnan(value))
        return 0.0f;
    return static_cast<float>(std::clamp(value, -kCoordinateLimit, kCoordinateLimit));
}

String ShapeOf(const MaterialNode& node, const String& fallbackShape) {
    if (node.shapePath.Length() > 0) {
        const ScopedStream readable(OpenProjectStream(node.shapePath.CStr(), "r"));
        if (readable != nullptr)
            return node.shapePath;
    }
    return fallbackShape;
}

// The node's model wearing a layer of its own on the node; null without memory.
Segment* MakePreview(MaterialNode* node, Segment* below, const String& fallbackShape) {
    auto* layer = new MaterialLayer(node);
    if (layer == nullptr)
        return nullptr;
    Segment* preview = Segment::FromMaterial(layer, below, ShapeOf(*node, fallbackShape));
    if (preview == nullptr)
        delete layer;
    return preview;
}

} // namespace

struct MaterialPreviews::Entry : PoolRecord {
    MaterialNode* node = nullptr;
    Segment* segment = nullptr;
    Entry* next = nullptr;

    Entry() = default;
    ~Entry() {
        if (segment != nullptr)
            DestroySegment(segment);
    }
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
};

struct MaterialPreviews::Pending : PoolRecord {
    Entry* a = nullptr;
    Entry* b = nullptr;

    Pending() = default;
    ~Pending() {
        delete a;
        delete b;
    }
    Pending(const Pending&) = delete;
    Pending& operator=(const Pending&) = delete;
};

MaterialPreviews::~MaterialPreviews() {
    Free();
}

void MaterialPreviews::Free() {
    while (first != nullptr) {
        Entry* next = first->next;
        delete first;
        first = next;
    }
}

bool MaterialPreviews::Build(MaterialNode* root, const String& fallbackShape) {
    Free();
    bool failed = false;
    if (root != nullptr)
        BuildBelow(root, fallbackShape, &failed);
    if (failed)
        Free();
    return !failed;
}

Segment* MaterialPreviews::BuildBelow(MaterialNode* node, const String& fallbackShape,
                                      bool* failed) {
    Segment* a = node->childA != nullptr ? BuildBelow(node->childA, fallbackShape, failed) : nullptr;
    Segment* b = node->childB != nullptr && !*failed
                     ? BuildBelow(node->childB, fallbackShape, failed)
                     : nullptr;
    if (*failed)
        return nullptr;
    if (a != nullptr)
        a->nextSibling = b;
    auto* entry = new Entry;
    if (entry != nullptr)
        entry->segment = MakePreview(node, a != nullptr ? a : b, fallbackShape);
    if (entry == nullptr || entry->segment == nullptr) {
        delete entry;
        *failed = true;
        return nullptr;
    }
    entry->node = node;
    entry->next = first;
    first = entry;
    return entry->segment;
}

MaterialPreviews::Entry* MaterialPreviews::FindEntry(const MaterialNode* node) const {
    for (Entry* e = first; e != nullptr; e = e->next)
        if (e->node == node)
            return e;
    return nullptr;
}

Segment* MaterialPreviews::PreviewOf(const MaterialNode* node) const {
    const Entry* entry = node != nullptr ? FindEntry(node) : nullptr;
    return entry != nullptr ? entry->segment : nullptr;
}

MaterialNode* MaterialPreviews::NodeOf(const Segment* preview) const {
    for (const Entry* e = first; e != nullptr; e = e->next)
        if (preview != nullptr && e->segment == preview)
            return e->node;
    return nullptr;
}

void MaterialPreviews::LayOut(MaterialNode* root) {
    // Pass 1: the widest preview, each counted as wide as its level's spread needs, and
    // the tallest.
    double width = 0.0;
    double height = 0.0;
    for (MaterialNode* n = root; n != nullptr; n = NextInMaterialTree(root, n)) {
        const Segment* s = PreviewOf(n);
        if (s == nullptr)
            continue;
        const int level = MaterialNodeLevel(root, n);
        width = std::max(width, static_cast<double>(s->boundsMax.x - s->boundsMin.x) * s->scale.x *
                                    std::ldexp(1.0, level));
        height = std::max(height, static_cast<double>(s->boundsMax.y - s->boundsMin.y) * s->scale.y);
    }
    // Pass 2: each level's children left and right of their parent, one row lower.
    const float down = Bounded(-1.1 * height);
    for (MaterialNode* n = root; n != nullptr; n = NextInMaterialTree(root, n)) {
        const int level = MaterialNodeLevel(root, n);
        const auto offset =
            static_cast<float>(Saturated(Saturated(std::ldexp(1.0, -level) * width * 0.25) * 1.1));
        if (Segment* a = PreviewOf(n->childA))
            a->position = {-offset, down, 0.0f};
        if (Segment* b = PreviewOf(n->childB))
            b->position = {offset, down, 0.0f};
    }
}

bool MaterialPreviews::Prepare(const MaterialKindChange& change, const String& fallbackShape,
                               Pending** pending) {
    *pending = nullptr;
    if (!change.newChildren)
        return true;
    auto* made = new Pending;
    if (made == nullptr)
        return false;
    MaterialNode* children[] = {change.replacement->childA, change.replacement->childB};
    Entry** slots[] = {&made->a, &made->b};
    for (int i = 0; i < 2; ++i) {
        *slots[i] = new Entry;
        if (*slots[i] == nullptr ||
            ((*slots[i])->segment = MakePreview(children[i], nullptr, fallbackShape)) == nullptr) {
            delete made;
            return false;
        }
        (*slots[i])->node = children[i];
    }
    made->a->segment->position = {-kNewChildOffset, -kNewChildOffset, 0.0f};
    made->b->segment->position = {kNewChildOffset, -kNewChildOffset, 0.0f};
    *pending = made;
    return true;
}

void MaterialPreviews::DropDestroyed(const MaterialKindChange& change) {
    if (!change.keepsChildren)
        if (Segment* own = PreviewOf(change.node))
            own->firstChild = nullptr;
    for (Entry** link = &first; *link != nullptr;) {
        Entry* e = *link;
        if (e->node != change.node && KindChangeDestroys(change, e->node)) {
            *link = e->next;
            delete e;
        } else {
            link = &e->next;
        }
    }
}

void MaterialPreviews::Adopt(const MaterialNode* old, MaterialNode* replacement, Pending* pending) {
    Entry* own = FindEntry(old);
    if (own != nullptr)
        own->node = replacement;
    if (pending == nullptr)
        return;
    if (own == nullptr) {
        delete pending;
        return;
    }
    Entry* children[] = {std::exchange(pending->a, nullptr), std::exchange(pending->b, nullptr)};
    delete pending;
    children[0]->segment->nextSibling = children[1]->segment;
    own->segment->firstChild = children[0]->segment;
    for (Entry* child : children) {
        child->next = first;
        first = child;
    }
}

void MaterialPreviews::Abandon(Pending* pending) {
    delete pending;
}
