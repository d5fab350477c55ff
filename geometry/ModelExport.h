#pragma once
// Exporting a segment's surface: the patch output that feeds the export writers, and the
// Segment > Export of one model into a DXF, RIB or OBJ file.

#include "base/String.h"
#include "geometry/PatchOutput.h"

#include <cstdint>

class Segment;

// Hands the faces and patches of EmitSegmentPatches to the open writers. Its transform
// places them; a pass that ran out of memory takes back what it wrote.
class ExportPatchOutput : public PatchOutput {
public:
    void RibWritePatches(Segment& segment) override;
    bool DxfWriteFace(const Vector3& a, const Vector3& b, const Vector3& c,
                      const Vector3& d) override;
    bool ObjAddQuad(const Vector3& p0, const Vector3& p1, const Vector3& p2,
                    const Vector3& p3) override;
    bool OutputMark(std::size_t* mark) override;
    void RewindOutput(std::size_t mark) override;

    // The writer the marks belong to.
    std::uint32_t mode = 0;
};

// Writes the segment's model, in the model's own space, to the file the name's extension
// chooses (dxf, rib or obj, compared in lower case). True when the whole file was written.
// Otherwise nothing was written and *troubleMessage is the string to show: "Trouble Saving
// DXF", "Touble Saving RIB" or "Touble Saving OBJ", or 0 for a name of another kind.
bool ExportSegmentFile(Segment* segment, const String& name, std::uint16_t* troubleMessage);
