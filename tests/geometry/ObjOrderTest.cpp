#include "geometry/ObjExport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <unordered_set>
#include <vector>

namespace {

using Faces = std::vector<std::uint16_t>; // four 1-based vertex indices per quad

// The writer's placement rules read literally: after every placement the pending list is
// scanned from its start again.
std::vector<std::uint16_t> LiteralOrder(const Faces& faces) {
    const std::size_t quads = faces.size() / 4;
    std::unordered_set<std::uint32_t> edges; // directed, as first met
    const auto key = [](std::uint16_t a, std::uint16_t b) {
        return static_cast<std::uint32_t>(a) << 16 | b;
    };
    const auto has = [&](std::uint16_t a, std::uint16_t b) {
        return edges.contains(key(a, b)) || edges.contains(key(b, a));
    };
    const auto shares = [&](std::size_t q) {
        const std::uint16_t* f = &faces[4 * q];
        return (f[0] != f[1] && has(f[0], f[1])) || has(f[1], f[2]) || has(f[2], f[3]) ||
               has(f[3], f[0]);
    };
    std::vector<std::uint16_t> placed;
    const auto place = [&](std::size_t q) {
        const std::uint16_t* f = &faces[4 * q];
        for (int k = 0; k < 4; ++k) {
            const std::uint16_t a = f[k];
            const std::uint16_t b = f[(k + 1) % 4];
            if ((k != 0 || a != b) && !has(a, b))
                edges.insert(key(a, b));
        }
        placed.push_back(static_cast<std::uint16_t>(q));
    };
    std::vector<std::uint16_t> pending;
    const auto scan = [&] {
        for (std::size_t i = 0; i < pending.size();) {
            if (shares(pending[i])) {
                place(pending[i]);
                pending[i] = pending.back();
                pending.pop_back();
                i = 0;
            } else {
                ++i;
            }
        }
    };
    if (quads == 0)
        return placed;
    place(0);
    for (std::size_t q = 1; q < quads; ++q) {
        if (shares(q)) {
            place(q);
            scan();
        } else {
            pending.push_back(static_cast<std::uint16_t>(q));
        }
    }
    while (placed.size() < quads && !pending.empty()) {
        place(pending[0]);
        pending[0] = pending.back();
        pending.pop_back();
        scan();
    }
    return placed;
}

std::vector<std::uint16_t> WriterOrder(const Faces& faces) {
    std::vector<std::uint16_t> placed(faces.size() / 4 + 1);
    placed.resize(OrderObjQuads(faces.data(), faces.size() / 4, placed.data()));
    return placed;
}

// A grid of rows x columns quads; closed around (a lathed shape), its first and last rows
// meeting at a pole vertex each, so that the quads there have two equal corners.
Faces Grid(int rows, int columns, bool lathed) {
    const auto vertex = [&](int r, int c) -> std::uint16_t {
        if (lathed) {
            if (r == 0)
                return 1;
            if (r == rows)
                return 2;
            return static_cast<std::uint16_t>(3 + (r - 1) * columns + c % columns);
        }
        return static_cast<std::uint16_t>(1 + r * (columns + 1) + c);
    };
    Faces faces;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            for (std::uint16_t v :
                 {vertex(r, c), vertex(r, c + 1), vertex(r + 1, c + 1), vertex(r + 1, c)})
                faces.push_back(v);
    return faces;
}

// The quads in random order, each started at a random corner and some turned around, and
// with a few pieces of their own offset so that they share nothing with the rest.
Faces Scrambled(Faces faces, std::uint32_t seed) {
    std::mt19937 random(seed);
    const std::size_t quads = faces.size() / 4;
    std::vector<std::size_t> order(quads);
    for (std::size_t i = 0; i < quads; ++i)
        order[i] = i;
    std::shuffle(order.begin(), order.end(), random);
    Faces out;
    for (std::size_t q : order) {
        std::uint16_t f[4];
        const auto start = random() % 4;
        const bool reversed = random() % 3 == 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const std::size_t from = reversed ? (start + 4 - k) % 4 : (start + k) % 4;
            f[k] = faces[4 * q + from];
        }
        out.insert(out.end(), f, f + 4);
    }
    return out;
}

TEST(ObjOrderTest, TheOrderIsThatOfTheRestartingScan) {
    // The literal scan makes the largest slow: one order each.
    const struct {
        int rows, columns;
        bool lathed;
        std::uint32_t seeds;
    } shapes[] = {{1, 1, false, 3},   {3, 4, false, 3}, {10, 10, false, 3}, {25, 25, false, 3},
                  {49, 51, false, 1}, {4, 8, true, 3},  {15, 32, true, 3},  {31, 64, true, 1}};
    for (const auto& shape : shapes) {
        const Faces grid = Grid(shape.rows, shape.columns, shape.lathed);
        for (std::uint32_t seed = 1; seed <= shape.seeds; ++seed) {
            const Faces faces = Scrambled(grid, seed);
            EXPECT_EQ(WriterOrder(faces), LiteralOrder(faces))
                << shape.rows << "x" << shape.columns << (shape.lathed ? " lathed" : "")
                << ", seed " << seed;
        }
    }
}

// Pieces that share no edge with each other, quads with only two or one distinct corners,
// and quads repeated: the pending list fills and drains many times.
TEST(ObjOrderTest, ApartPiecesAndDegenerateQuadsKeepTheOrderToo) {
    std::mt19937 random(5);
    for (int trial = 0; trial < 40; ++trial) {
        Faces faces;
        const int pieces = 1 + trial % 7;
        for (int p = 0; p < pieces; ++p) {
            Faces piece = Grid(1 + static_cast<int>(random() % 6),
                               1 + static_cast<int>(random() % 6), random() % 2 == 0);
            const auto offset = static_cast<std::uint16_t>(p * 100);
            for (std::uint16_t& v : piece)
                v = static_cast<std::uint16_t>(v + offset);
            faces.insert(faces.end(), piece.begin(), piece.end());
        }
        for (int d = 0; d < 5; ++d) {
            const auto v = static_cast<std::uint16_t>(1 + random() % 700);
            const auto w = static_cast<std::uint16_t>(1 + random() % 700);
            for (std::uint16_t x : {v, v, w, w})
                faces.push_back(x);
        }
        faces.insert(faces.end(), faces.begin(), faces.begin() + 8); // two quads again
        const Faces scrambled = Scrambled(faces, static_cast<std::uint32_t>(trial));
        ASSERT_EQ(WriterOrder(scrambled), LiteralOrder(scrambled)) << "trial " << trial;
    }
}

} // namespace
