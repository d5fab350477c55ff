#include "geometry/QtmExport.h"

#include "base/CLocale.h"
#include "base/Memory.h"
#include "geometry/BicubicPatch.h"
#include "geometry/ExportStream.h"
#include "geometry/OutputName.h"
#include "geometry/Patch.h"
#include "geometry/PatchFinder.h"
#include "geometry/Segment.h"

namespace {

struct QtmFile {
    ExportStream stream;
    std::int32_t frame = 0;
    QtmPatchGridRecord* grids = nullptr;
    QtmPatchGridRecord** gridTail = &grids;
};

QtmFile qtm;

void FreeGrids() {
    for (QtmPatchGridRecord* r = qtm.grids; r != nullptr;) {
        QtmPatchGridRecord* next = r->next;
        PoolFree(r);
        r = next;
    }
    qtm.grids = nullptr;
    qtm.gridTail = &qtm.grids;
}

bool OpenQtm(const String& base, std::int16_t frame) {
    FreeGrids();
    QtmResetFrameCounter();
    String name;
    return PrepareOutputName(base, frame, ".qtm", &name) && qtm.stream.Open(name);
}

bool CloseQtm() {
    FreeGrids();
    return qtm.stream.Commit();
}

Vector3 Average(const Vector3& a, const Vector3& b) {
    Vector3 r;
    AddVectors(r, a, b);
    return ScaleVector(r, r, 0.5);
}

bool AllocTable(QtmPointTable& table, std::size_t entries) {
    table.list = static_cast<Vector3*>(PoolAlloc(entries * sizeof(Vector3)));
    return table.list != nullptr;
}

void WriteTable(std::FILE* f, const char* title, const QtmPointTable& table) {
    CLocalePrint(f, "%s %d\n", title, table.count);
    for (std::int32_t i = 0; i < table.count; ++i)
        CLocalePrint(f, "%f %f %f\n", table.list[i].x, table.list[i].y, table.list[i].z);
}

void WriteIndices(std::FILE* f, char tag, const std::int32_t indices[9]) {
    std::fputc(tag, f);
    for (int k = 0; k < 9; ++k)
        CLocalePrint(f, " %d", indices[k]);
    std::fputc('\n', f);
}

} // namespace

bool QtmOpen(const String& base) {
    return OpenQtm(base, 0);
}

bool QtmOpenFrame(const String& base, std::int16_t frame) {
    return OpenQtm(base, frame);
}

void QtmResetFrameCounter() {
    qtm.frame = 0;
}

bool QtmCloseRenderFile() {
    return CloseQtm();
}

bool QtmClose() {
    return CloseQtm();
}

void QtmAbandon() {
    FreeGrids();
    qtm.stream.Abandon();
}

void QtmWriteFrame() {
    ++qtm.frame;
    if (std::FILE* f = qtm.stream.Stream())
        CLocalePrint(f, "FRAME %d\n", qtm.frame);
}

bool QtmWriteSegment(bool isChild, const Matrix4x3& matrix, Segment* segment) {
    std::FILE* f = qtm.stream.Stream();
    if (f == nullptr)
        return true;
    const char* name = segment->fileName.CStr();
    CLocalePrint(f, "%s %s\nTRANSFORM\n", isChild ? "CHILD" : "SIBLING", name ? name : "");
    const float* m = matrix.m;
    for (int row = 0; row < 3; ++row)
        CLocalePrint(f, "%g %g %g 0\n", m[3 * row], m[3 * row + 1], m[3 * row + 2]);
    CLocalePrint(f, "%g %g %g 1\n", m[9], m[10], m[11]);
    if (qtm.frame != 1)
        return true;
    if (!BuildPatches(segment))
        return false;
    ChunkArrayCursor patches(&segment->patches);
    for (std::size_t i = 0; i < segment->patchCount; ++i)
        QtmConvertPatch(*static_cast<const Patch*>(patches.At(i)));
    QtmWriteTables();
    return true;
}

void QtmConvertPatch(const Patch& patch) {
    BicubicPatch b;
    PatchToBicubic(patch, IdentityMatrix, b);
    Vector3 n[4];
    CornerNormals(b, n);
    QtmPatchGrid(b, n[0], n[1], n[2], n[3]);
}

void QtmPatchGrid(const BicubicPatch& patch, const Vector3& n0, const Vector3& n1,
                  const Vector3& n2, const Vector3& n3) {
    BicubicPatch h1, h2, q1, q2, q3, q4;
    Vector3 ne0, ne1, ne2, ne3, nc1, nc2;
    HalvePatchV(patch, h1, h2, ne1, ne3);
    HalvePatchU(h1, q1, q2, ne0, nc1);
    HalvePatchU(h2, q3, q4, nc2, ne2);

    auto* r = static_cast<QtmPatchGridRecord*>(PoolAlloc(sizeof(QtmPatchGridRecord)));
    if (r == nullptr)
        return;
    const Vector3 points[9] = {patch.p0, q1.p1,    patch.p1, q1.p3,   q1.p2,
                               q2.p2,    patch.p3, q3.p2,    patch.p2};
    const Vector3 normals[9] = {n0, ne0, n1, ne3, Average(nc1, nc2), ne1, n3, ne2, n2};
    for (int k = 0; k < 9; ++k) {
        r->points[k] = points[k];
        r->normals[k] = normals[k];
        r->pointIndices[k] = r->normalIndices[k] = 0;
    }
    r->next = nullptr;
    *qtm.gridTail = r;
    qtm.gridTail = &r->next;
}

std::int32_t QtmAddUniquePoint(QtmPointTable& table, const Vector3& point) {
    const std::int32_t found = table.weld.Find(point);
    if (found >= 0)
        return found;
    const std::int32_t index = table.count++;
    table.list[index] = point;
    table.weld.Add(point, index);
    return index;
}

void QtmWriteTables() {
    std::size_t records = 0;
    for (const QtmPatchGridRecord* r = qtm.grids; r != nullptr; r = r->next)
        ++records;
    QtmPointTable points, normals;
    std::FILE* f = qtm.stream.Stream();
    if (f != nullptr && AllocTable(points, 9 * records) && AllocTable(normals, 9 * records)) {
        for (QtmPatchGridRecord* r = qtm.grids; r != nullptr; r = r->next)
            for (int k = 0; k < 9; ++k) {
                r->pointIndices[k] = QtmAddUniquePoint(points, r->points[k]);
                r->normalIndices[k] = QtmAddUniquePoint(normals, r->normals[k]);
            }
        WriteTable(f, "CONTROL POINTS", points);
        WriteTable(f, "NORMALS", normals);
        CLocalePrint(f, "QTMS %zu\n", records);
        for (const QtmPatchGridRecord* r = qtm.grids; r != nullptr; r = r->next) {
            WriteIndices(f, 'c', r->pointIndices);
            WriteIndices(f, 'n', r->normalIndices);
        }
    }
    PoolFree(points.list);
    PoolFree(normals.list);
    FreeGrids();
}
