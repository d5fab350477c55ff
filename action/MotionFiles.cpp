/*
 * Reads and writes the lines that muscle and spine files share, and marks figures for rebinding.
 * The header goes out in the order it is read: tagged header, frame count, reference length. The
 * line readers consume the reader's next line, so calls must follow the order of the file.
 */
#include "action/MotionFiles.h"

#include "base/TextFile.h"
#include "figure/Figure.h"
#include "geometry/DocumentLines.h"
#include "geometry/Segment.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A box of 3 by 4 by 0 gives 5; a box without extent gives 0, which is raised to 1.
float ReferenceLength(const Vector3& min, const Vector3& max) {
    const float dx = max.x - min.x;
    const float dy = max.y - min.y;
    const float dz = max.z - min.z;
    return std::max(std::sqrt(dx * dx + dy * dy + dz * dz), 1.0f);
}

} // namespace

bool ReadMotionFileHeader(DocumentReader& lines, const char* tag) {
    DocumentHeader header;
    std::int16_t frames = 0;
    float referenceLength = 0.0f;
    // Stops at the first line that fails; the values only prove that the lines read.
    return lines.ReadHeader(tag, &header) && lines.ReadShort(&frames) &&
           ReadFloatLine(lines, &referenceLength);
}

bool WriteMotionFileHeader(std::FILE* file, const char* tag, std::int16_t version,
                           std::int16_t frames, const Vector3& boundsMin,
                           const Vector3& boundsMax) {
    if (!WriteDocumentHeader(file, tag, version))
        return false;
    WriteLine(file, "%hd", frames);
    WriteLine(file, "%f", static_cast<double>(ReferenceLength(boundsMin, boundsMax)));
    // The stream's error mark stays set, so one test covers the lines written above.
    return std::ferror(file) == 0;
}

bool ReadFloatLine(DocumentReader& lines, float* value) {
    const char* line = lines.NextLine();
    return line != nullptr && ScanNumbers(line, value) == 1;
}

bool ReadIdLine(DocumentReader& lines, std::int32_t* id) {
    const char* line = lines.NextLine();
    // Where long has 64 bits, 3000000000 scans but is refused as out of range. The id is written
    // only on success.
    long value = 0;
    if (line == nullptr || ScanNumbers(line, &value) != 1 ||
        value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max())
        return false;
    *id = static_cast<std::int32_t>(value);
    return true;
}

void RequestRebind(Segment* segment) {
    Figure* figure = segment != nullptr ? segment->figure : nullptr;
    if (figure == nullptr)
        return;
    // Only leaves a request on both figures; nothing is loaded here.
    figure->rebindRequest = 1;
    if (figure->topFigure != nullptr)
        figure->topFigure->rebindRequest = 1;
}
