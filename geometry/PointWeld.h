#pragma once
// Welding points that lie within 0.0001 of each other in every axis.
//
// The writers weld by asking for the first earlier point within the tolerance. Comparing
// every pair grows with the square of the points; here the points are filed in cells twice
// the tolerance wide, so a query looks only at the 27 cells around its point and still
// answers the smallest index that a search of every pair would find.

#include "base/Vector3.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

inline constexpr double kWeldTolerance = 0.0001;

// Each of the three components differs by less than the tolerance, compared in double.
bool WithinWeldTolerance(const Vector3& a, const Vector3& b);

class PointWeld {
public:
    // The smallest index added with a point within the tolerance of p; -1 when none.
    std::int32_t Find(const Vector3& p) const;
    void Add(const Vector3& p, std::int32_t index);
    void Clear() { cells.clear(); }

private:
    struct Cell {
        std::int64_t x, y, z;
        bool operator==(const Cell&) const = default;
    };
    struct CellHash {
        std::size_t operator()(const Cell& c) const;
    };
    struct Entry {
        Vector3 point;
        std::int32_t index;
    };
    static bool CellOf(const Vector3& p, Cell* cell);

    std::unordered_map<Cell, std::vector<Entry>, CellHash> cells;
};
