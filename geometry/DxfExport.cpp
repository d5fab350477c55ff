#include "geometry/DxfExport.h"

#include "base/CLocale.h"
#include "geometry/ExportStream.h"
#include "geometry/OutputName.h"

namespace {

constexpr int kFaceLayer = 2;

ExportStream dxf;

void WriteVertex(std::FILE* f, int index, const Vector3& v) {
    CLocalePrint(f, "1%d\n%g\n2%d\n%g\n3%d\n%g\n", index, v.x, index, v.y, index, v.z);
}

} // namespace

bool DxfOpen(const String& base, std::int16_t frame) {
    String name;
    if (!PrepareOutputName(base, frame, ".dxf", &name) || !dxf.Open(name))
        return false;
    std::fputs("0\nSECTION\n2\nENTITIES\n", dxf.Stream());
    return true;
}

bool DxfWriteFace(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d) {
    std::FILE* f = dxf.Stream();
    if (f == nullptr)
        return false;
    CLocalePrint(f, "0\n3DFACE\n8\n%d\n", kFaceLayer);
    WriteVertex(f, 0, b);
    WriteVertex(f, 1, c);
    WriteVertex(f, 2, d);
    WriteVertex(f, 3, a);
    return true;
}

bool DxfClose() {
    if (std::FILE* f = dxf.Stream())
        CLocalePrint(f, "0\nENDSEC\n0\nEOF\n%c", 255);
    return dxf.Commit();
}

void DxfAbandon() {
    dxf.Abandon();
}

std::size_t DxfMark() {
    return dxf.Mark();
}

void DxfRewind(std::size_t mark) {
    dxf.Rewind(mark);
}
