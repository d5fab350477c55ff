#include "geometry/PatchFinder.h"

#include "tests/geometry/PatchTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>

namespace {

// Everything the patch records of a search say, in order, as one number: flags, keys,
// corners and tangents by the place of their points in the spline list.
std::uint64_t Digest(Spline* list) {
    std::map<const void*, std::string> names;
    int ordinal = 0;
    for (Spline* s = list; s != nullptr; s = s->next)
        for (ControlPoint* p = s->first; p != nullptr; p = p->NextInWalk(), ++ordinal) {
            names[p] = "p" + std::to_string(ordinal);
            names[p->inTangent] = "i" + std::to_string(ordinal);
            names[p->outTangent] = "o" + std::to_string(ordinal);
        }
    const auto name = [&](const void* v) {
        const auto found = names.find(v);
        return found != names.end() ? found->second : std::string("z");
    };
    RecordChunk* array = nullptr;
    std::uint16_t count = 0;
    EXPECT_EQ(FindPatches(list, nullptr, &array, &count), FindPatchesResult::Finished);
    std::string text = std::to_string(count) + ";";
    for (std::size_t i = 0; i < count; ++i) {
        const Patch& p = *PatchAt(array, i);
        text += std::to_string(p.flags);
        for (int k = 0; k < 4; ++k)
            text += " " + std::to_string(p.key[k]) + name(p.corners[k]) + name(p.firstTangents[k]) +
                    name(p.secondTangents[k]);
        text += p.material != nullptr ? "m;" : ";";
    }
    for (std::size_t i = 0; i < count; ++i)
        FreePatchMaterial(*PatchAt(array, i));
    ChunkArrayFree(array);
    std::uint64_t h = 14695981039346656037ull; // FNV-1a
    for (unsigned char c : text)
        h = (h ^ c) * 1099511628211ull;
    return h;
}

// A grid with the diagonals of some cells as splines of their own, and some points
// stacked on their neighbours, so that triangles meet quads and deep stacks occur.
void BuildTangledGrid(test::Model& m, int n, std::uint32_t seed) {
    test::BuildGrid(m, n, 10.0f);
    std::mt19937 random(seed);
    std::vector<ControlPoint*> rowStarts;
    for (Spline* s = m.list; s != nullptr && static_cast<int>(rowStarts.size()) <= n; s = s->next)
        rowStarts.push_back(s->first);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            if (random() % 4 != 0)
                continue;
            const std::vector<ControlPoint*> row =
                test::Walk(rowStarts[static_cast<std::size_t>(r)]);
            const std::vector<ControlPoint*> next =
                test::Walk(rowStarts[static_cast<std::size_t>(r + 1)]);
            ControlPoint* a = row[static_cast<std::size_t>(c)];
            ControlPoint* b = next[static_cast<std::size_t>(c + 1)];
            const std::vector<ControlPoint*> diagonal = m.Add({*a->position, *b->position});
            test::Attach(StackTop(a), diagonal[0]);
            test::Attach(StackTop(b), diagonal[1]);
        }
    test::StraightTangents(m.list);
}

// The tangled grid with ids far apart, and some below zero.
void BuildSparseTangledGrid(test::Model& m) {
    BuildTangledGrid(m, 7, 5);
    for (Spline* s = m.list; s != nullptr; s = s->next)
        for (ControlPoint* p = s->first; p != nullptr; p = p->NextInWalk())
            p->id = p->id * 1009 - 20000;
}

// The records must be exactly those the search gave before its duplicate tests kept the
// patches by corner id (digests taken from that search).
TEST(PatchFinderDigest, RecordsAreThoseOfTheSubsetTableSearch) {
    const struct {
        const char* name;
        void (*build)(test::Model&);
        std::uint64_t digest;
    } cases[] = {
        {"grid", [](test::Model& m) { test::BuildGrid(m, 9, 10.0f); }, 13893332214960667474ull},
        {"sphere", [](test::Model& m) { test::BuildSphere(m, 12, 5, 50.0f); },
         8480940318860222215ull},
        {"three meridians", [](test::Model& m) { test::BuildSphere(m, 3, 4, 50.0f); },
         17320949430731885363ull},
        {"tangled grid", [](test::Model& m) { BuildTangledGrid(m, 8, 3); },
         15925858376997963161ull},
        {"sparse ids", BuildSparseTangledGrid, 5425415212557771866ull},
        {"another tangled grid", [](test::Model& m) { BuildTangledGrid(m, 6, 11); },
         11366219436835126107ull},
    };
    for (const auto& c : cases) {
        test::Model m;
        c.build(m);
        EXPECT_EQ(Digest(m.list), c.digest) << c.name;
    }
}

} // namespace
