/*
 * Turns patch records into the text of a RIB file. Opening prepares the name and writes the header
 * and the start of three nested blocks, each write call then adds a "bicubic" record of sixteen
 * points per patch, and closing ends the blocks and commits. All of these share one stream, so the
 * calls must come in that order, with abandoning as the other way to end.
 */
#include "geometry/RibExport.h"

#include "base/CLocale.h"
#include "base/Memory.h"
#include "geometry/BicubicPatch.h"
#include "geometry/ExportStream.h"
#include "geometry/OutputName.h"
#include "geometry/Patch.h"

namespace {

// One third as the file's readers have always been given it.
constexpr float kThird = 0.33333334f;

ExportStream rib;

// a + s v.
Vector3 Step(const Vector3& a, const Vector3& v, double s) {
    Vector3 r;
    ScaleVector(r, v, s);
    return AddVectors(r, a, r);
}

// The point a share of the way from a to b.
Vector3 Towards(const Vector3& a, const Vector3& b, float share) {
    Vector3 d;
    SubtractVectors(d, b, a);
    return Step(a, d, share);
}

// Halfway between a step along the point's column and one along its row.
Vector3 Inner(const Vector3& columnStart, const Vector3& columnEnd, float columnShare,
              const Vector3& rowStart, const Vector3& rowEnd, float rowShare) {
    Vector3 m;
    AddVectors(m, Towards(columnStart, columnEnd, columnShare),
               Towards(rowStart, rowEnd, rowShare));
    return ScaleVector(m, m, 0.5);
}

// Fills the border first, because the four inner points are blended from it. Tangents at the far
// end of a side are subtracted: with p0.x = 0, p1.x = 3 and both tangents 3 long in x, the top row
// gets x = 0, 1, 2, 3.
void ControlGrid(const BicubicPatch& p, Vector3 b[4][4]) {
    b[0][0] = p.p0;
    b[0][1] = Step(p.p0, p.t0a, kThird);
    b[0][2] = Step(p.p1, p.t0b, -kThird);
    b[0][3] = p.p1;
    b[3][0] = p.p3;
    b[3][1] = Step(p.p3, p.t2a, kThird);
    b[3][2] = Step(p.p2, p.t2b, -kThird);
    b[3][3] = p.p2;
    const bool three = IsThreeSided(p);
    // On a three-sided patch the t3 tangents are not used; both points of this side repeat its
    // corners.
    b[1][0] = three ? p.p0 : Step(p.p0, p.t3a, kThird);
    b[2][0] = three ? p.p3 : Step(p.p3, p.t3b, -kThird);
    b[1][3] = Step(p.p1, p.t1a, kThird);
    b[2][3] = Step(p.p2, p.t1b, -kThird);
    const float twoThirds = 2.0f * kThird;
    // Row and column estimates rarely agree, so each inner point is their mean: estimates of x = 1
    // and x = 2 give 1.5.
    b[1][1] = Inner(b[0][1], b[3][1], kThird, b[1][0], b[1][3], kThird);
    b[1][2] = Inner(b[0][2], b[3][2], kThird, b[1][0], b[1][3], twoThirds);
    b[2][1] = Inner(b[0][1], b[3][1], twoThirds, b[2][0], b[2][3], kThird);
    b[2][2] = Inner(b[0][2], b[3][2], twoThirds, b[2][0], b[2][3], twoThirds);
}

void WriteRecord(std::FILE* f, const Vector3 b[4][4]) {
    std::fputs("Patch \"bicubic\" \"P\" [ ", f);
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            const Vector3& v = b[row][column];
            // A space parts the points of a row and a newline the rows; only the sixteenth point
            // closes the bracket.
            const char* after = column < 3 ? " " : row < 3 ? "\n" : " ]\n";
            CLocalePrint(f, "%g %g %g%s", v.x, v.y, v.z, after);
        }
    }
}

} // namespace

bool RibOpen(const String& base, std::int16_t frame) {
    String name;
    if (!PrepareOutputName(base, frame, ".rib", &name) || !rib.Open(name))
        return false;
    std::FILE* f = rib.Stream();
    const String geometry = name.WithoutExtension();
    std::fputs("##RenderMan RIB-Structure 1.0\n", f);
    CLocalePrint(f, "##Scene %s\n", name.FindFileName());
    std::fputs("##Creator Zentor\n"
               "##CreationDate ... \n"
               "##For RenderMan ZT user\n"
               "##Frames Unknown\n"
               "version 3.03\n"
               "Format 1024 768 1 #mandatory resolution\n"
               "Projection \"perspective\"\n"
               "Clipping 10 10000.0\n",
               f);
    CLocalePrint(f, "FrameBegin %d\nWorldBegin\nAttributeBegin\n", frame);
    CLocalePrint(f, "Attribute \"identity\" \"name\" \"%s_geometry\"\n", geometry.CStr());
    return true;
}

void RibWritePatches(RecordChunk* patches, std::size_t count) {
    std::FILE* f = rib.Stream();
    // Without an open file the patches are skipped silently.
    if (f == nullptr)
        return;
    ChunkArrayCursor records(&patches);
    for (std::size_t i = 0; i < count; ++i) {
        BicubicPatch p;
        PatchToBicubic(*static_cast<const Patch*>(records.At(i)), IdentityMatrix, p);
        Vector3 b[4][4];
        ControlGrid(p, b);
        WriteRecord(f, b);
    }
}

bool RibClose() {
    if (std::FILE* f = rib.Stream())
        std::fputs("AttributeEnd\nWorldEnd\nFrameEnd\n", f);
    return rib.Commit();
}

void RibAbandon() {
    rib.Abandon();
}
