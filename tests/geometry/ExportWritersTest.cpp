#include "geometry/DxfExport.h"
#include "geometry/ModelExport.h"
#include "geometry/ObjExport.h"
#include "geometry/OutputName.h"
#include "geometry/PointWeld.h"
#include "geometry/QtmExport.h"
#include "geometry/RibExport.h"
#include "tests/geometry/ExportTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <sstream>

namespace {

using namespace test;

using Quad = std::array<Vector3, 4>;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The writer's file against the golden one, byte for byte but for the scratch directory's
// name; a differing file is left in the temporary directory for a look.
void ExpectGolden(const fs::path& written, const std::string& golden, const String& scratch) {
    std::string actual = ReadWholeFile(written);
    for (std::size_t at; (at = actual.find(scratch.CStr())) != std::string::npos;)
        actual.replace(at, std::strlen(scratch.CStr()), "SCRATCH");
    const std::string expected = ReadWholeFile(fs::path(ZENTOR_TEST_FIXTURES) / "export" / golden);
    if (actual != expected)
        WriteWholeFile(fs::temp_directory_path() / ("zentor-actual-" + golden), actual);
    EXPECT_EQ(actual, expected) << golden;
}

TEST(OutputName, BaseNamesAndFrames) {
    struct Case {
        const char* base;
        std::int16_t frame;
        const char* name;
    } cases[] = {
        {"C:\\out\\model07.dxf", 12, "C:\\out\\model12.dxf"},
        {"C:\\out\\model07.dxf", 0, "C:\\out\\model07.dxf"},
        {"anim\\longfilename", 123, "anim\\longf123.dxf"},
        {"anim\\longfilename", 0, "anim\\longfilename.dxf"},
        {"Proj:scene9", 5, "Proj:scene5.dxf"},
        {"shot", 7, "shot7.dxf"},
        {"a.b.c", 0, "a.b.dxf"},
        // A '.' in a directory name is no extension.
        {"C:\\v1.2\\model", 0, "C:\\v1.2\\model.dxf"},
        {"C:\\v1.2\\model", 3, "C:\\v1.2\\model3.dxf"},
        {"C:\\out\\12345", 6, "C:\\out\\6.dxf"},
        {"C:\\out\\name\xE9"
         "9",
         4,
         "C:\\out\\name\xE9"
         "4.dxf"},
        {"C:\\out\\abcdefgh", -2, "C:\\out\\abcdef-2.dxf"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(BuildOutputName(String(c.base), c.frame, ".dxf").CStr(), c.name) << c.base;
}

class ExportWriters : public ::testing::Test {
protected:
    String Name(const std::string& file) const { return dir.Stored(file); }
    std::string Read(const std::string& file) const { return ReadWholeFile(dir.path / file); }

    ScopedSettings settings;
    ScratchDirectory dir;
    SubdivisionCountGuard subdivision{0};
};

// Two by two flat quads, and a lathed ball with three-sided patches at its poles.
void Fixture(Model& m, bool ball) {
    if (ball)
        BuildSphere(m, 4, 1, 10.0f);
    else
        BuildGrid(m, 2, 10.0f);
}

TEST_F(ExportWriters, GoldenFilesOfTheGridAndTheBall) {
    for (bool ball : {false, true}) {
        Model m;
        Fixture(m, ball);
        ExportSegment s(m);
        s.segment.fileName = String("models\\grid.seg");
        const std::string stem = ball ? "ball" : "grid";
        std::uint16_t trouble = 1;
        for (const char* ext : {".dxf", ".obj", ".rib"}) {
            EXPECT_TRUE(ExportSegmentFile(&s.segment, Name("out\\" + stem + ext), &trouble));
            EXPECT_EQ(trouble, 0);
            ExpectGolden(dir.path / "out" / (stem + ext), stem + ext, dir.Stored());
        }
        ASSERT_TRUE(QtmOpen(Name(stem)));
        for (int frame = 0; frame < 2; ++frame) {
            QtmWriteFrame();
            Matrix4x3 placed = IdentityMatrix;
            placed.m[9] = 5.0f * frame;
            EXPECT_TRUE(QtmWriteSegment(true, placed, &s.segment));
            EXPECT_TRUE(QtmWriteSegment(false, IdentityMatrix, &s.segment));
        }
        EXPECT_TRUE(QtmCloseRenderFile());
        ExpectGolden(dir.path / (stem + ".qtm"), stem + ".qtm", dir.Stored());
    }
}

TEST_F(ExportWriters, TheExportIsInTheModelsSpaceWhateverAViewLastDrewWith) {
    Model m;
    BuildGrid(m, 1, 10.0f);
    ExportSegment s(m);
    std::uint16_t trouble = 0;
    ASSERT_TRUE(ExportSegmentFile(&s.segment, Name("a.obj"), &trouble));
    EXPECT_EQ(Read("a.obj"), "v 0 0 0\nv 10 0 0\nv 10 10 0\nv 0 10 0\nf 1 2 3 4\n");
}

TEST_F(ExportWriters, AFailedOrAbortedExportReportsItAndLeavesNoFile) {
    Model m;
    BuildGrid(m, 60, 1.0f); // 3,600 quads: more points than the OBJ buffer holds
    ExportSegment s(m);
    WriteWholeFile(dir.path / "big.obj", "old");
    std::uint16_t trouble = 0;
    EXPECT_FALSE(ExportSegmentFile(&s.segment, Name("big.obj"), &trouble));
    EXPECT_EQ(trouble, 502);
    EXPECT_EQ(Read("big.obj"), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);

    EXPECT_FALSE(ExportSegmentFile(&s.segment, Name("model.3mf"), &trouble));
    EXPECT_EQ(trouble, 0);

    // A directory in the way of the file.
    fs::create_directories(dir.path / "taken.rib");
    EXPECT_FALSE(ExportSegmentFile(&s.segment, Name("taken.rib"), &trouble));
    EXPECT_EQ(trouble, 501);
}

TEST_F(ExportWriters, DxfFacesListTheirCornersFromTheSecondAndEndWithEofAndByte255) {
    ASSERT_TRUE(DxfOpen(Name("f"), 0));
    EXPECT_TRUE(DxfWriteFace({1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {0.5f, -1e-5f, 1e7f}));
    ASSERT_TRUE(DxfClose());
    const std::string text = Read("f.dxf");
    EXPECT_EQ(text, "0\nSECTION\n2\nENTITIES\n0\n3DFACE\n8\n2\n"
                    "10\n4\n20\n5\n30\n6\n11\n7\n21\n8\n31\n9\n"
                    "12\n0.5\n22\n-1e-05\n32\n1e+07\n13\n1\n23\n2\n33\n3\n"
                    "0\nENDSEC\n0\nEOF\n\xFF");
}

// The OBJ writer fed quads straight, as the subdivider would.
class ObjWriter : public ExportWriters {
protected:
    std::string Write(const std::vector<Quad>& quads) {
        EXPECT_TRUE(ObjOpen(Name("q"), 0));
        for (const auto& q : quads)
            EXPECT_TRUE(ObjAddQuad(q[0], q[1], q[2], q[3]));
        EXPECT_TRUE(ObjWriteAndClose());
        return Read("q.obj");
    }
};

TEST_F(ObjWriter, NeighboursAgreeInOrientationAndDegenerateQuadsShrinkOrVanish) {
    const Vector3 a{0, 0, 0}, b{1, 0, 0}, c{1, 1, 0}, d{0, 1, 0}, e{2, 0, 0}, f{2, 1, 0};
    // The second quad runs the shared edge b-c the same way as the first: it is turned.
    EXPECT_EQ(Write({{a, b, c, d}, {b, e, f, c}}),
              "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 2 0 0\nv 2 1 0\nf 1 2 3 4\nf 2 5 6 3\n");
    EXPECT_EQ(Write({{a, b, c, d}, {c, f, e, b}}),
              "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 2 1 0\nv 2 0 0\nf 1 2 3 4\nf 2 6 5 3\n");
    // An apex sub-patch is a triangle; two distinct corners write nothing.
    EXPECT_EQ(Write({Quad{a, a, c, d}, Quad{a, b, a, b}}),
              "v 0 0 0\nv 1 1 0\nv 0 1 0\nv 1 0 0\nf 1 2 3\n");
}

TEST_F(ObjWriter, PointsWeldWithinTheToleranceInEveryAxisOnly) {
    const Vector3 a{0, 0, 0}, b{1, 0, 0}, c{1, 1, 0}, d{0, 1, 0};
    const std::vector<std::string> near = Lines(Write(
        {Quad{a, b, c, d}, Quad{Vector3{0.00009f, 0, 0}, {1, 0.00009f, 0}, {1, 1, 0.00009f}, d}}));
    EXPECT_EQ(std::count_if(near.begin(), near.end(), [](auto& l) { return l[0] == 'v'; }), 4);
    const std::vector<std::string> apart =
        Lines(Write({Quad{a, b, c, d}, Quad{a, Vector3{1.0001f, 0, 0}, c, d}}));
    EXPECT_EQ(std::count_if(apart.begin(), apart.end(), [](auto& l) { return l[0] == 'v'; }), 5);
}

TEST_F(ObjWriter, ADisconnectedQuadFollowsTheConnectedOnesAfterIt) {
    const Vector3 a{0, 0, 0}, b{1, 0, 0}, c{1, 1, 0}, d{0, 1, 0}, e{2, 0, 0}, f{2, 1, 0};
    const Vector3 x{9, 9, 9}, y{10, 9, 9}, z{10, 10, 9}, w{9, 10, 9};
    const std::vector<std::string> lines = Lines(Write({{a, b, c, d}, {x, y, z, w}, {b, e, f, c}}));
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[10], "f 1 2 3 4");
    EXPECT_EQ(lines[11], "f 2 9 10 3");
    EXPECT_EQ(lines[12], "f 5 6 7 8");
}

TEST_F(ObjWriter, AFullBufferRefusesQuadsAndTheStoredOnesAreStillWritten) {
    ASSERT_TRUE(ObjOpen(Name("full"), 3));
    std::size_t taken = 0;
    for (int i = 0; i < 2600; ++i) {
        const float x = static_cast<float>(i);
        taken += ObjAddQuad({x, 0, 0}, {x + 1, 0, 0}, {x + 1, 1, 0}, {x, 1, 0});
    }
    EXPECT_EQ(taken, 2499u);
    EXPECT_TRUE(ObjWriteAndClose());
    const std::vector<std::string> lines = Lines(Read("full3.obj"));
    EXPECT_EQ(lines.size(), 2 * 2500u + 2499u);
}

// The welding as a search of every earlier point, against the cells.
TEST(PointWeld, FindsTheSameFirstPointAsASearchOfEveryPair) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick(0, 40);
    std::uniform_real_distribution<float> jitter(-0.00012f, 0.00012f);
    std::vector<Vector3> points;
    for (int i = 0; i < 3000; ++i) {
        // Coarse positions with jitter around the tolerance, so chains of near points form,
        // on both sides of the origin and far from it, where cell positions are coarse.
        const float base = pick(random) * 0.0003f;
        const float side = i % 2 == 0 ? 1.0f : -1.0f;
        const float far = i % 5 == 0 ? 300000.0f : 0.0f;
        points.push_back(
            {side * base + jitter(random) + far, pick(random) * 0.0001f * side, jitter(random)});
    }
    PointWeld weld;
    for (std::size_t i = 0; i < points.size(); ++i) {
        std::int32_t pairwise = -1;
        for (std::size_t k = 0; k < i && pairwise < 0; ++k)
            if (WithinWeldTolerance(points[k], points[i]))
                pairwise = static_cast<std::int32_t>(k);
        ASSERT_EQ(weld.Find(points[i]), pairwise) << i;
        weld.Add(points[i], static_cast<std::int32_t>(i));
    }
}

TEST_F(ExportWriters, QtmGridsShareEdgePointsAndLaterFramesGiveOnlyTransforms) {
    Model m;
    BuildGrid(m, 2, 10.0f);
    ExportSegment s(m);
    ASSERT_TRUE(QtmOpenFrame(Name("scene07"), 9));
    QtmWriteFrame();
    EXPECT_TRUE(QtmWriteSegment(false, IdentityMatrix, &s.segment));
    QtmWriteFrame();
    EXPECT_TRUE(QtmWriteSegment(true, IdentityMatrix, &s.segment));
    EXPECT_TRUE(QtmClose());
    const std::vector<std::string> lines = Lines(Read("scene9.qtm"));
    // Four patches of a 5 x 5 grid of points; the normals of a flat grid are one.
    EXPECT_EQ(lines[7], "CONTROL POINTS 25");
    EXPECT_EQ(lines[33], "NORMALS 1");
    EXPECT_EQ(lines[35], "QTMS 4");
    EXPECT_EQ(lines.size(), 36u + 8u + 7u);
    EXPECT_EQ(lines[44], "FRAME 2");
    EXPECT_EQ(lines[45], "CHILD ");
}

// RIB statements: a name, then numbers, strings and bracketed arrays.
struct RibStatement {
    std::string name;
    std::vector<std::string> strings;
    std::vector<double> numbers;
    std::vector<std::vector<double>> arrays;
};

bool ParseRib(const std::string& text, std::vector<RibStatement>* out, std::string* error) {
    std::size_t i = 0;
    std::vector<double>* array = nullptr;
    auto fail = [&](const std::string& why) {
        *error = why + " at byte " + std::to_string(i);
        return false;
    };
    while (i < text.size()) {
        const char c = text[i];
        if (c == '#') {
            while (i < text.size() && text[i] != '\n')
                ++i;
        } else if (c == ' ' || c == '\n') {
            ++i;
        } else if (c == '\r' || c == '\t') {
            return fail("unexpected whitespace");
        } else if (c == '"') {
            const std::size_t end = text.find('"', i + 1);
            if (end == std::string::npos || out->empty() || array != nullptr)
                return fail("bad string");
            out->back().strings.push_back(text.substr(i + 1, end - i - 1));
            i = end + 1;
        } else if (c == '[') {
            if (out->empty() || array != nullptr)
                return fail("bad array");
            out->back().arrays.emplace_back();
            array = &out->back().arrays.back();
            ++i;
        } else if (c == ']') {
            if (array == nullptr)
                return fail("unmatched ]");
            array = nullptr;
            ++i;
        } else if (std::isalpha(static_cast<unsigned char>(c))) {
            if (array != nullptr)
                return fail("statement inside an array");
            std::size_t end = i;
            while (end < text.size() && std::isalpha(static_cast<unsigned char>(text[end])))
                ++end;
            out->push_back({text.substr(i, end - i), {}, {}, {}});
            i = end;
        } else {
            char* end = nullptr;
            const double v = std::strtod(text.c_str() + i, &end);
            if (end == text.c_str() + i || out->empty())
                return fail("bad token");
            (array != nullptr ? *array : out->back().numbers).push_back(v);
            i = static_cast<std::size_t>(end - text.c_str());
        }
    }
    return array == nullptr || fail("unclosed array");
}

TEST_F(ExportWriters, RibFilesParseIntoBalancedBlocksOfSixteenPointPatches) {
    Model m;
    BuildSphere(m, 6, 3, 10.0f);
    ExportSegment s(m);
    ASSERT_TRUE(RibOpen(Name("ribs\\ball"), 0));
    ExportPatchOutput out;
    ASSERT_EQ(EmitSegmentPatches(out, &s.segment, kEmitRib), 0);
    ASSERT_TRUE(RibClose());
    const std::string text = Read("ribs/ball.rib");
    std::vector<RibStatement> statements;
    std::string error;
    ASSERT_TRUE(ParseRib(text, &statements, &error)) << error;
    std::vector<std::string> names;
    int depth = 0, patches = 0;
    for (const RibStatement& st : statements) {
        names.push_back(st.name);
        if (st.name.ends_with("Begin"))
            ++depth;
        if (st.name.ends_with("End")) {
            EXPECT_GE(--depth, 0) << st.name;
        }
        if (st.name == "Patch") {
            ++patches;
            ASSERT_EQ(st.strings, (std::vector<std::string>{"bicubic", "P"}));
            ASSERT_EQ(st.arrays.size(), 1u);
            EXPECT_EQ(st.arrays[0].size(), 48u);
        }
    }
    EXPECT_EQ(depth, 0);
    EXPECT_EQ(patches, s.segment.patchCount);
    EXPECT_EQ(names.front(), "version");
    EXPECT_EQ(statements[7].name, "Attribute");
    EXPECT_EQ(statements[7].strings[2], dir.Stored("ribs\\ball").CStr() + std::string("_geometry"));
    EXPECT_EQ(statements[4].name, "FrameBegin");
    EXPECT_EQ(statements[4].numbers, std::vector<double>{0});
}

TEST_F(ExportWriters, RibControlPointsOfAFlatPatchAreTheGridOfThirds) {
    Model m;
    BuildGrid(m, 1, 3.0f);
    ExportSegment s(m);
    ASSERT_TRUE(RibOpen(Name("flat"), 4));
    ASSERT_TRUE(BuildPatches(&s.segment));
    RibWritePatches(s.segment.patches, s.segment.patchCount);
    ASSERT_TRUE(RibClose());
    const std::vector<std::string> lines = Lines(Read("flat4.rib"));
    ASSERT_EQ(lines.size(), 21u);
    EXPECT_EQ(lines[1], "##Scene flat4.rib");
    EXPECT_EQ(lines[10], "FrameBegin 4");
    // Corner by corner from P0 at (3, 0), whatever way the finder turned the patch.
    std::vector<double> v;
    std::string all = lines[14].substr(lines[14].find('[') + 1) + " " + lines[15] + " " +
                      lines[16] + " " + lines[17].substr(0, lines[17].find(']'));
    std::istringstream in(all);
    for (double d; in >> d;)
        v.push_back(d);
    ASSERT_EQ(v.size(), 48u);
    std::map<std::pair<double, double>, int> seen;
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(v[3 * k + 2], 0.0);
        EXPECT_NEAR(v[3 * k], std::round(v[3 * k]), 1e-5);
        EXPECT_NEAR(v[3 * k + 1], std::round(v[3 * k + 1]), 1e-5);
        ++seen[{std::round(v[3 * k]), std::round(v[3 * k + 1])}];
    }
    EXPECT_EQ(seen.size(), 16u); // every point of the 4 x 4 lattice once
}

// ---- what other tools make of our files ---------------------------------------------

bool HaveTool(const std::string& check) {
    std::string ignored;
    return RunCommand(check, &ignored);
}

// The number after a label of `assimp info`, or -1.
long InfoCount(const std::string& info, const std::string& label) {
    const std::size_t at = info.find("\n" + label + ":");
    return at == std::string::npos ? -1
                                   : std::strtol(info.c_str() + at + label.size() + 2, nullptr, 10);
}

TEST_F(ExportWriters, AssimpReadsOurObjWithItsVertexAndFaceCounts) {
    ASSERT_TRUE(HaveTool("command -v assimp"))
        << "assimp is missing: install assimp-utils (scripts/install-deps.sh)";
    SubdivisionCountGuard four(4);
    Model m;
    BuildSphere(m, 8, 3, 50.0f);
    ExportSegment s(m);
    std::uint16_t trouble = 0;
    ASSERT_TRUE(ExportSegmentFile(&s.segment, Name("ball.obj"), &trouble));
    long vertices = 0, quads = 0, triangles = 0;
    for (const std::string& line : Lines(Read("ball.obj"))) {
        const auto words = std::count(line.begin(), line.end(), ' ');
        vertices += line[0] == 'v';
        quads += line[0] == 'f' && words == 4;
        triangles += line[0] == 'f' && words == 3;
    }
    // Every sub-patch of the closed ball is written, the apex ones as triangles.
    EXPECT_EQ(quads + triangles, 4 * s.segment.patchCount);
    EXPECT_GT(triangles, 0);
    const std::string file = (dir.path / "ball.obj").string();
    std::string raw, joined;
    ASSERT_TRUE(RunCommand("assimp info " + file + " -r", &raw)) << raw;
    EXPECT_EQ(InfoCount(raw, "Faces"), quads + triangles) << raw;
    EXPECT_EQ(InfoCount(raw, "Vertices"), 4 * quads + 3 * triangles) << raw;
    // Joined and triangulated: the welded vertices, every one of them used.
    ASSERT_TRUE(RunCommand("assimp info " + file, &joined)) << joined;
    EXPECT_EQ(InfoCount(joined, "Vertices"), vertices) << joined;
    EXPECT_EQ(InfoCount(joined, "Faces"), 2 * quads + triangles) << joined;
}

TEST_F(ExportWriters, EzdxfReadsOurDxfWithItsFaceAndVertexCounts) {
    ASSERT_TRUE(HaveTool("/usr/bin/python3 -c 'import ezdxf'"))
        << "ezdxf is missing: install python3-ezdxf (scripts/install-deps.sh)";
    SubdivisionCountGuard four(4);
    Model m;
    BuildGrid(m, 3, 10.0f);
    ExportSegment s(m);
    std::uint16_t trouble = 0;
    ASSERT_TRUE(ExportSegmentFile(&s.segment, Name("grid.dxf"), &trouble));
    const std::string script =
        "import sys, ezdxf\n"
        "doc = ezdxf.readfile(sys.argv[1])\n"
        "faces = doc.modelspace().query('3DFACE')\n"
        "points = {tuple(round(c, 4) for c in v) for f in faces for v in f.wcs_vertices()}\n"
        "print(len(faces), len(points))\n";
    WriteWholeFile(dir.path / "count.py", script);
    std::string counts;
    ASSERT_TRUE(RunCommand("/usr/bin/python3 " + (dir.path / "count.py").string() + " " +
                               (dir.path / "grid.dxf").string(),
                           &counts))
        << counts;
    // Nine patches of four sub-patches each; a 7 x 7 lattice of corners.
    EXPECT_EQ(counts, "36 49\n");
}

} // namespace
