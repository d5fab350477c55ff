#pragma once
// Spline networks whose loops are patches, for the patch finder and subdivider tests.

#include "geometry/ControlPoint.h"
#include "tests/geometry/ModelTestSupport.h"

#include <cmath>
#include <vector>

namespace test {

// Straight spans: each point's tangents point back along its two spans.
inline void StraightTangents(Spline* list) {
    for (Spline* s = list; s != nullptr; s = s->next)
        for (ControlPoint* p = s->first; p != nullptr; p = p->NextInWalk()) {
            if (p->next != nullptr)
                SubtractVectors(*p->inTangent, *p->position, *p->next->position);
            if (p->prev != nullptr)
                SubtractVectors(*p->outTangent, *p->prev->position, *p->position);
        }
}

// An n x n grid of quads in the z = 0 plane, `spacing` apart: n + 1 row splines and n + 1
// column splines, each column point stacked below the row point it crosses.
inline void BuildGrid(Model& m, int n, float spacing) {
    std::vector<std::vector<ControlPoint*>> rows;
    for (int r = 0; r <= n; ++r) {
        std::vector<Vector3> ps;
        for (int c = 0; c <= n; ++c)
            ps.push_back({c * spacing, r * spacing, 0.0f});
        rows.push_back(m.Add(ps));
    }
    for (int c = 0; c <= n; ++c) {
        std::vector<Vector3> ps;
        for (int r = 0; r <= n; ++r)
            ps.push_back({c * spacing, r * spacing, 0.0f});
        const std::vector<ControlPoint*> column = m.Add(ps);
        for (int r = 0; r <= n; ++r)
            Attach(rows[r][c], column[r]);
    }
    StraightTangents(m.list);
}

// A lathed sphere: `meridians` splines from the south to the north pole through
// `rings` closed latitude splines; the meridians' ends make the two pole stacks.
inline void BuildSphere(Model& m, int meridians, int rings, float radius) {
    std::vector<std::vector<ControlPoint*>> lines;
    for (int k = 0; k < meridians; ++k) {
        std::vector<Vector3> ps;
        const double phi = 2.0 * 3.14159265358979 * k / meridians;
        for (int j = 0; j <= rings + 1; ++j) {
            const double theta = 3.14159265358979 * j / (rings + 1);
            const double s = j == 0 || j == rings + 1 ? 0.0 : std::sin(theta);
            ps.push_back({static_cast<float>(radius * s * std::cos(phi)),
                          static_cast<float>(radius * s * std::sin(phi)),
                          static_cast<float>(-radius * std::cos(theta))});
        }
        lines.push_back(m.Add(ps));
        if (k > 0) {
            Attach(lines[0].front(), lines[k].front());
            Attach(lines[0].back(), lines[k].back());
        }
    }
    for (int j = 1; j <= rings; ++j) {
        std::vector<Vector3> ps;
        for (int k = 0; k < meridians; ++k)
            ps.push_back(*lines[k][j]->position);
        const std::vector<ControlPoint*> ring = m.Add(ps, true);
        for (int k = 0; k < meridians; ++k)
            Attach(lines[k][j], ring[k]);
    }
    StraightTangents(m.list);
}

} // namespace test
