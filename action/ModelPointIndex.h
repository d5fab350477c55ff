#pragma once
// A segment's control points found by id: each base point with its twin in the display copy.
//
// Built by one walk over the model, so that applying many records costs one look-up each
// rather than a walk of the model per record. The index holds pointers into the splines: it is
// built again whenever it is used after they may have changed.

#include <cstddef>
#include <cstdint>
#include <vector>

struct ControlPoint;
struct Spline;

class ModelPointIndex {
public:
    struct Twin {
        const ControlPoint* base;
        ControlPoint* display;
    };

    // Every spline of the base list with its display twin, in step, each up to and including
    // the point that closes it; the first point of an id is kept.
    void Build(const Spline* base, Spline* display);
    // Null when the model has no point of the id.
    const Twin* Find(std::int32_t id) const;

private:
    struct Slot {
        std::uint32_t stamp = 0;
        std::int32_t id = 0;
        Twin twin{};
    };

    void Reset(std::size_t size);
    void Grow();
    std::size_t SlotOf(std::int32_t id) const;
    void Insert(std::int32_t id, const ControlPoint* base, ControlPoint* display);

    // A slot is in use when its stamp is the current one, so a new build need not clear.
    std::vector<Slot> slots;
    std::uint32_t stamp = 0;
    std::size_t count = 0;
};
