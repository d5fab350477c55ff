#include "geometry/ModelExport.h"

#include "base/UserInteraction.h"
#include "geometry/DxfExport.h"
#include "geometry/ObjExport.h"
#include "geometry/RibExport.h"
#include "geometry/Segment.h"

#include <cstring>

namespace {

constexpr std::uint16_t kTroubleSavingDxf = 60;
constexpr std::uint16_t kTroubleSavingRib = 501;
constexpr std::uint16_t kTroubleSavingObj = 502;

struct ExportKind {
    const char* extension;
    std::uint32_t mode;
    std::uint16_t trouble;
    bool (*open)(const String&, std::int16_t);
    bool (*close)();
    void (*abandon)();
};

constexpr ExportKind kExportKinds[] = {
    {"dxf", kEmitDxf, kTroubleSavingDxf, DxfOpen, DxfClose, DxfAbandon},
    {"rib", kEmitRib, kTroubleSavingRib, RibOpen, RibClose, RibAbandon},
    {"obj", kEmitObj, kTroubleSavingObj, ObjOpen, ObjWriteAndClose, ObjAbandon},
};

const ExportKind* KindOf(const String& name) {
    String extension = name.ExtensionPart();
    extension.ToLower();
    for (const ExportKind& kind : kExportKinds)
        if (String::CompareCStr(extension, kind.extension) == 0)
            return &kind;
    return nullptr;
}

} // namespace

void ExportPatchOutput::RibWritePatches(Segment& segment) {
    ::RibWritePatches(segment.patches, segment.patchCount);
}

bool ExportPatchOutput::DxfWriteFace(const Vector3& a, const Vector3& b, const Vector3& c,
                                     const Vector3& d) {
    return ::DxfWriteFace(a, b, c, d);
}

bool ExportPatchOutput::ObjAddQuad(const Vector3& p0, const Vector3& p1, const Vector3& p2,
                                   const Vector3& p3) {
    return ::ObjAddQuad(p0, p1, p2, p3);
}

bool ExportPatchOutput::OutputMark(std::size_t* mark) {
    *mark = (mode & kEmitObj) != 0 ? ObjMark() : DxfMark();
    return true;
}

void ExportPatchOutput::RewindOutput(std::size_t mark) {
    if ((mode & kEmitObj) != 0)
        ObjRewind(mark);
    else
        DxfRewind(mark);
}

bool ExportSegmentFile(Segment* segment, const String& name, std::uint16_t* troubleMessage) {
    *troubleMessage = 0;
    const ExportKind* kind = KindOf(name);
    if (kind == nullptr)
        return false;
    *troubleMessage = kind->trouble;
    if (!kind->open(name, 0))
        return false;
    // The model's own space, whatever transform a view last drew with.
    ExportPatchOutput out;
    out.currentMatrix = IdentityMatrix;
    out.mode = kind->mode;
    UserInteraction& ui = GetUserInteraction();
    ui.SetBusyCursor(true);
    const bool emitted = EmitSegmentPatches(out, segment, kind->mode) == 0;
    ui.SetBusyCursor(false);
    if (!emitted) {
        kind->abandon();
        return false;
    }
    if (!kind->close())
        return false;
    *troubleMessage = 0;
    return true;
}
