#include "geometry/DxfImport.h"
#include "geometry/ModelExport.h"
#include "sculpt/SplineList.h"
#include "tests/geometry/ExportTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace test;

class DxfImport : public ::testing::Test {
protected:
    ~DxfImport() override { FreeSplineList(&list); }

    int Import(const std::string& text) {
        WriteWholeFile(dir.path / "in.dxf", text);
        SetDxfDestination(&list);
        return ImportDxf(dir.Stored("in.dxf"));
    }

    ScopedSettings settings;
    ScratchDirectory dir;
    Spline* list = nullptr;
};

std::string Face(const Vector3 c[4]) {
    std::ostringstream s;
    s << "0\n3DFACE\n5\n2A\n8\nskin\n62\n7\n";
    for (int k = 0; k < 4; ++k)
        s << "1" << k << "\n"
          << c[k].x << "\n2" << k << "\n"
          << c[k].y << "\n3" << k << "\n"
          << c[k].z << "\n";
    return s.str();
}

std::string Entities(const std::string& body) {
    return "0\nSECTION\n2\nENTITIES\n" + body + "0\nENDSEC\n0\nEOF\n";
}

std::string Polyline(const std::vector<Vector3>& vs, bool closed) {
    std::ostringstream s;
    s << "0\nPOLYLINE\n8\n0\n70\n" << (closed ? 1 : 0) << "\n";
    for (const Vector3& v : vs)
        s << "0\nVERTEX\n8\n0\n10\n" << v.x << "\n20\n" << v.y << "\n30\n" << v.z << "\n";
    return s.str() + "0\nSEQEND\n";
}

int Splines(const Spline* list) {
    int n = 0;
    for (; list != nullptr; list = list->next)
        ++n;
    return n;
}

TEST_F(DxfImport, TwoFacesSharingAnEdgeGiveItOnce) {
    const Vector3 a[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const Vector3 b[4] = {{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}};
    ASSERT_EQ(Import(Entities(Face(a) + Face(b))), 1);
    ExpectConsistent(list);
    // Seven edges joined: the outline of the pair closes, the shared edge stays alone.
    int points = 0;
    for (Spline* s = list; s != nullptr; s = s->next)
        points += CountControlPoints(s->first);
    EXPECT_EQ(points, 6 + 2);
    EXPECT_EQ(Splines(list), 2);
}

TEST_F(DxfImport, PolylinesBecomeOneSplineClosedOrOpenAndAreScaledTo300) {
    const std::vector<Vector3> square = {{0, 0, 0}, {30, 0, 0}, {30, 30, 0}, {0, 30, 0}};
    for (bool closed : {true, false}) {
        FreeSplineList(&list);
        ASSERT_EQ(Import(Entities(Polyline(square, closed))), 1);
        ASSERT_EQ(Splines(list), 1);
        ExpectConsistent(list);
        const std::vector<ControlPoint*> points = Walk(list->first);
        ASSERT_EQ(points.size(), 4u);
        EXPECT_EQ(points.back()->ClosesSpline(), closed);
        Vector3 min, max;
        SplineListBounds(list, min, max, false);
        EXPECT_EQ(max.x, 300.0f);
        EXPECT_EQ(max.y, 300.0f);
        // Right-angled corners are peaked.
        for (ControlPoint* p : points) {
            if (p->prev != nullptr && p->next != nullptr) {
                EXPECT_EQ(p->flags & kSmooth, 0);
            }
        }
    }
    // A file written elsewhere, with a comment, blanks before the codes and a vertex flag.
    SetDxfDestination(&list);
    FreeSplineList(&list);
    ASSERT_EQ(ImportDxf(String(ZENTOR_TEST_FIXTURES "/dxf/square.dxf")), 1);
    ASSERT_EQ(Splines(list), 1);
    EXPECT_EQ(CountControlPoints(list->first), 4);
}

TEST_F(DxfImport, AStraightContinuationStaysSmooth) {
    ASSERT_EQ(Import(Entities(Polyline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, false))), 1);
    ASSERT_EQ(Splines(list), 1);
    const std::vector<ControlPoint*> points = Walk(list->first);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_NE(points[1]->flags & kSmooth, 0);
}

TEST_F(DxfImport, CoincidentPointsAreNotScaled) {
    const Vector3 c[4] = {{5, 5, 5}, {5, 5, 5}, {5, 5, 5}, {5, 5, 5}};
    ASSERT_EQ(Import(Entities(Face(c))), 1);
    for (Spline* s = list; s != nullptr; s = s->next)
        for (ControlPoint* p : Walk(s->first))
            EXPECT_EQ(p->position->x, 5.0f);
}

TEST_F(DxfImport, MalformedFilesAreRefused) {
    const Vector3 c[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const std::string face = Face(c);
    const std::string cases[] = {
        "0\nHEADER\n2\nENTITIES\n",
        "1\nSECTION\n2\nENTITIES\n",
        "",
        Entities(face.substr(0, face.find("20\n"))),
        Entities(face.substr(0, face.rfind("33\n")) + "x3\n0\n"),
        Entities("0\n3DFACE\n5\n2A\n"),
        "0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n8\n0\n70\n1\n0\nVERTEX\n8\n0\n10\n0\n20\n0\n",
    };
    for (const std::string& text : cases) {
        EXPECT_EQ(Import(text), 0) << text;
        FreeSplineList(&list);
    }
    SetDxfDestination(&list);
    EXPECT_EQ(ImportDxf(dir.Stored("missing.dxf")), 0);
}

TEST_F(DxfImport, AFlatGridExportedAsDxfImportsBackAsItsPatches) {
    SubdivisionCountGuard whole(0);
    Model m;
    BuildGrid(m, 3, 10.0f);
    {
        ExportSegment s(m);
        std::uint16_t trouble = 0;
        ASSERT_TRUE(ExportSegmentFile(&s.segment, dir.Stored("grid.dxf"), &trouble));
    }
    SetDxfDestination(&list);
    ASSERT_EQ(ImportDxf(dir.Stored("grid.dxf")), 1);
    ExpectConsistent(list);
    // The outline closes, the inner lines run straight through.
    EXPECT_EQ(Splines(list), 5);
    // The patches are told apart by their corner ids, which the import leaves to its caller.
    std::int32_t maximum = 0;
    RenumberControlPoints(list, &maximum);
    Segment segment;
    segment.displaySplines = list;
    EXPECT_TRUE(BuildPatches(&segment));
    EXPECT_EQ(segment.patchCount, 9);
    FreeSegmentPatches(&segment);
    segment.displaySplines = nullptr;
}

} // namespace
