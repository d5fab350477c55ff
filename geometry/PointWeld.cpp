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

std::int32_t PointWeld::Find(const Vector3& p) const {
    Cell centre;
    if (!CellOf(p, &centre))
        return -1;
    std::int32_t best = -1;
    for (std::int64_t dx = -1; dx <= 1; ++dx)
        for (std::int64_t dy = -1; dy <= 1; ++dy)
            for (std::int64_t dz = -1; dz <= 1; ++dz) {
                const auto found = cells.find({centre.x + dx, centre.y + dy, centre.z + dz});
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
