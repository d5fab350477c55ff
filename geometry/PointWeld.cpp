#include "geometry/PointWeld.h"

#include <cmath>

namespace {

constexpr double kCellSize = 2.0 * kWeldTolerance;
// Beyond this every cell index is clamped: far-out points share cells, which costs time but
// never a weld.
constexpr double kCellLimit = 4.0e18;

std::int64_t CellIndex(double v) {
    const double c = std::floor(v / kCellSize);
    if (c > kCellLimit)
        return static_cast<std::int64_t>(kCellLimit);
    if (c < -kCellLimit)
        return -static_cast<std::int64_t>(kCellLimit);
    return static_cast<std::int64_t>(c);
}

} // namespace

bool WithinWeldTolerance(const Vector3& a, const Vector3& b) {
    return std::fabs(static_cast<double>(a.x) - b.x) < kWeldTolerance &&
           std::fabs(static_cast<double>(a.y) - b.y) < kWeldTolerance &&
           std::fabs(static_cast<double>(a.z) - b.z) < kWeldTolerance;
}

std::size_t PointWeld::CellHash::operator()(const Cell& c) const {
    std::uint64_t h = static_cast<std::uint64_t>(c.x) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<std::uint64_t>(c.y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
    h ^= static_cast<std::uint64_t>(c.z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
    return static_cast<std::size_t>(h);
}

// A point with a component that is not finite welds with nothing and is not filed.
bool PointWeld::CellOf(const Vector3& p, Cell* cell) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
        return false;
    *cell = {CellIndex(p.x), CellIndex(p.y), CellIndex(p.z)};
    return true;
}

namespace {

// The cells along one axis that can hold a point within the tolerance of v: its own, and of
// the two beside it the one whose side v lies near (cells are twice the tolerance wide, so
// the other is too far). Far from the origin, where the cell position of v is coarse, and
// where the cells are clamped, both are taken.
struct AxisCells {
    std::int64_t first;
    std::int64_t last;
};

AxisCells CellsNear(float v, std::int64_t cell) {
    const double t = v / kCellSize;
    if (std::fabs(t) > 1e9)
        return {cell - 1, cell + 1};
    constexpr double kMargin = 1e-6; // of a cell: more than the rounding of t, never a weld
    const double within = t - std::floor(t);
    return {within < 0.5 + kMargin ? cell - 1 : cell, within > 0.5 - kMargin ? cell + 1 : cell};
}

} // namespace

std::int32_t PointWeld::Find(const Vector3& p) const {
    Cell centre;
    if (!CellOf(p, &centre))
        return -1;
    const AxisCells xs = CellsNear(p.x, centre.x);
    const AxisCells ys = CellsNear(p.y, centre.y);
    const AxisCells zs = CellsNear(p.z, centre.z);
    std::int32_t best = -1;
    for (std::int64_t x = xs.first; x <= xs.last; ++x)
        for (std::int64_t y = ys.first; y <= ys.last; ++y)
            for (std::int64_t z = zs.first; z <= zs.last; ++z) {
                const auto found = cells.find({x, y, z});
                if (found == cells.end())
                    continue;
                for (const Entry& e : found->second)
                    if ((best < 0 || e.index < best) && WithinWeldTolerance(e.point, p))
                        best = e.index;
            }
    return best;
}

void PointWeld::Add(const Vector3& p, std::int32_t index) {
    Cell cell;
    if (CellOf(p, &cell))
        cells[cell].push_back({p, index});
}
