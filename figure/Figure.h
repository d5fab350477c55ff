#pragma once
// A figure: one character of the scene. It owns a tree of segments (the bones, each placing
// one model), its channel set, its action script and the edit state that every window
// showing it shares, and it may hold sub-figures: figures whose figure file a segment of its
// tree names. A figure is also an object of the render tree.
//
// Figures live in the scene's figure list or in the sub-figure list of the figure that holds
// them, linked by nextFigure. The segment tree, the channel set and the action script are
// freed by whoever clears the scene, not by the figure itself.

#include "base/Memory.h"
#include "base/String.h"
#include "render/RenderObject.h"

#include <cstddef>
#include <cstdint>

class Segment;
struct ActionEditState;
struct ActionEntry;
struct ChannelSet;
struct DynamicsRecord;
struct FigureEditState;
struct FixedControlPoint;
struct IkWork;

// Change bits of Figure::changeBits.
inline constexpr std::uint8_t kFigureFileChanged = 8;
inline constexpr std::uint8_t kFigureRepose = 16;
inline constexpr std::uint8_t kFigureAttributesChanged = 64;
inline constexpr std::uint8_t kFigureSkinChanged = 128;

// Memory for a figure from the scene pool, zero-filled; null when it cannot be had.
void* AllocFigure(std::size_t size);
void FreeFigure(void* figure);

class Figure : public RenderGroup {
public:
    // An empty figure whose fields are filled afterwards: no edit state, no name.
    Figure() = default;
    // A figure of the tree: an edit state selecting the root (none when it cannot be had).
    Figure(Segment* root, const String& fileName);
    // Frees the edit state, the inverse kinematics and the dynamics record.
    ~Figure() override;
    Figure(const Figure&) = delete;
    Figure& operator=(const Figure&) = delete;

    static void* operator new(std::size_t n) noexcept { return AllocFigure(n); }
    static void operator delete(void* p) noexcept { FreeFigure(p); }

    // Queues this figure and every following one of the render tree whose box the ray meets.
    void Intersect(TraceContext& context, const Vector3& origin, const Vector3& direction) override;
    // The collision search: the figure's objects, unless it is hidden or the excluded object.
    void CollectInBox(ContactQuery& query) override;

    // Bit 128 hides the figure; the low bits are a draw mode as for segments.
    std::uint8_t displayMode = 0;
    FigureEditState* editState = nullptr; // owned
    // The full path of the figure file.
    String fileName;
    // Named after the figure file.
    ChannelSet* channels = nullptr;
    Segment* root = nullptr;
    // The first entry of the action script, and the entry of its first row playing now.
    ActionEntry* actionScript = nullptr;
    ActionEntry* currentEntry = nullptr;
    // The action edit state whose action is loaded into the figure's channels; compared,
    // never followed. Non-zero rebindRequest asks for the action channels to be loaded
    // again, as when data they were bound to went away.
    const ActionEditState* boundActionState = nullptr;
    std::uint16_t rebindRequest = 0;
    // The handles and bones its skeletal windows drag, shared by all of them; owned.
    IkWork* ikWork = nullptr;
    // The scene's pins of the figure's and its target's path points to frames.
    FixedControlPoint* fixedPoints = nullptr;
    FixedControlPoint* targetFixedPoints = nullptr;
    std::uint8_t trackingMode = 0;
    // Bit 1 while one of the figure's segments renders as a Boolean.
    std::uint8_t booleanMarker = 0;
    std::uint8_t changeBits = 0;
    Figure* nextFigure = nullptr;
    Figure* firstSubFigure = nullptr;
    // The figure of the scene's list this one belongs to; a figure of the list itself.
    Figure* topFigure = nullptr;
    DynamicsRecord* dynamics = nullptr; // owned; null for a figure outside dynamics
};

// Makes the figure the owner of every segment of its tree (children and siblings; the
// sub-figures own theirs).
void SetSegmentOwners(Figure* figure);
// Appends the figure at the end of the list.
void AppendFigure(Figure** list, Figure* figure);
