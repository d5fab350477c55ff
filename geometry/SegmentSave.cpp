#include "geometry/SegmentSave.h"

#include "base/Projects.h"
#include "base/StringTable.h"
#include "base/UserInteraction.h"
#include "geometry/DocumentLines.h"
#include "geometry/Group.h"
#include "geometry/SegFile.h"
#include "geometry/Segment.h"
#include "sculpt/ColorList.h"
#include "sculpt/SurfaceList.h"

namespace {

constexpr std::uint16_t kTroubleSavingSegment = 44;
constexpr std::uint16_t kTroubleSavingGroups = 71;
constexpr std::uint16_t kTroubleSavingDecals = 81;
constexpr std::uint16_t kTroubleSavingColors = 91;
constexpr std::uint16_t kSegmentPromptStart = 272;
constexpr std::uint16_t kChangedPromptEnd = 271;

// One side file of the model, written by `write` into a file replaced only when complete.
template <class Write>
bool WriteSideFile(Segment* segment, const char* extension, std::uint32_t bit, Write write) {
    const String model = ResolvedName(segment->fileName);
    SafeFileWriter writer = OpenDocumentWriter(SideFileName(model, extension));
    if (!writer.IsOpen())
        return false;
    SetBaseDirectory(model.DirectoryPart());
    if (!write(writer.Stream()) || !writer.Commit())
        return false;
    segment->dirty &= ~bit;
    return true;
}

bool Report(bool written, std::uint16_t message) {
    if (!written)
        GetUserInteraction().MessageById(kMessageCaption, message, kBoxInformation);
    return written;
}

} // namespace

bool WriteSurfaceFile(Segment* segment) {
    return WriteSideFile(segment, ".sur", kDirtyDecals,
                         [segment](std::FILE* f) { return WriteSurfaceList(f, segment->decals); });
}

bool WriteColorFile(Segment* segment) {
    return WriteSideFile(segment, ".col", kDirtyColors, [segment](std::FILE* f) {
        return WriteColorList(f, segment->colorGroups);
    });
}

bool SaveSegment(Segment* segment) {
    UserInteraction& user = GetUserInteraction();
    user.SetBusyCursor(true);
    bool saved = true;
    if ((segment->dirty & kDirtyModel) != 0) {
        Spline* base = segment->baseSplines != nullptr ? *segment->baseSplines : nullptr;
        saved &= Report(WriteSegmentFile(segment, segment->fileName, base), kTroubleSavingSegment);
    }
    if ((segment->dirty & kDirtyDecals) != 0)
        saved &= Report(WriteSurfaceFile(segment), kTroubleSavingDecals);
    if ((segment->dirty & kDirtyColors) != 0)
        saved &= Report(WriteColorFile(segment), kTroubleSavingColors);
    if ((segment->dirty & kDirtyGroups) != 0)
        saved &= Report(WriteGroupFile(segment), kTroubleSavingGroups);
    user.SetBusyCursor(false);
    return saved;
}

bool AskSaveSegmentChanges(Segment* segment) {
    if ((segment->dirty & kDirtyFiles) == 0)
        return true;
    String text = ResString(kSegmentPromptStart);
    text.Append(segment->fileName.FileNamePart());
    text.Append(ResString(kChangedPromptEnd));
    switch (GetUserInteraction().MessageText(kMessageCaption, text, kBoxYesNoCancel)) {
    case kAnswerYes:
        // Changes that could not be written are not dropped by the caller.
        return SaveSegment(segment);
    case kAnswerCancel:
        return false;
    default:
        segment->dirty &= ~kDirtyClearedWithFiles;
        return true;
    }
}
