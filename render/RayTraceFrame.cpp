#include "render/RayTraceFrame.h"

#include "base/Files.h"
#include "base/Projects.h"
#include "choreography/Choreography.h"
#include "choreography/Light.h"
#include "material/FrameImages.h"
#include "material/MaterialRegistry.h"
#include "render/FramePreload.h"
#include "render/RenderErrors.h"
#include "render/ScanRenderers.h"
#include "render/Shading.h"
#include "render/TgaFile.h"
#include "render/TraceContext.h"
#include "render/TracePixel.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

int workFileInUse = -1;

String ProjectFile(const char* name) {
    String path = GetCurrentProjectPath();
    AppendPathPart(&path, name);
    return path;
}

// The primary rays of the frame, each worker tracing with its own context.
class TracedSamples final : public SampleSource {
public:
    explicit TracedSamples(const TraceFrame& frame) : frame(frame) {}

    void Prepare(int workers, MemoryRecoveryHook* recovery) override {
        frame.recovery = recovery;
        while (static_cast<int>(contexts.size()) < workers)
            contexts.push_back(std::make_unique<TraceContext>());
        for (const auto& context : contexts)
            ClearShadingState(*context);
    }

    float Sample(int worker, float x, float y, float colour[3], float& backgroundWeight) override {
        float unshadowed[3];
        return TracePixel(frame, *contexts[static_cast<std::size_t>(worker)], x, y, colour,
                          unshadowed, backgroundWeight);
    }

private:
    TraceFrame frame;
    std::vector<std::unique_ptr<TraceContext>> contexts;
};

// What the frame has open, finished and closed however it ends.
struct FrameFiles {
    int work = -1;
    int output = -1;
    const ChoreographyRecord& scene;
    int outputBits = 24;

    explicit FrameFiles(const ChoreographyRecord& scene) : scene(scene) {}
    ~FrameFiles() {
        FinishWork();
        if (output != -1)
            FinishTgaFile(output, scene.Background, scene.FrameAspect, outputBits, 0);
    }
    bool FinishWork() {
        const bool finished = FinishTgaFile(work, scene.Background, scene.FrameAspect, 32, 0);
        work = -1;
        workFileInUse = -1;
        return finished;
    }
};

void AppendWord(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void AppendFloat(std::vector<std::uint8_t>& bytes, float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    AppendWord(bytes, bits);
}

void AppendPoint(std::vector<std::uint8_t>& bytes, const Matrix4x3& cameraMatrix, Vector3 p) {
    TransformPoint(cameraMatrix, p);
    AppendFloat(bytes, p.x);
    AppendFloat(bytes, p.y);
    AppendFloat(bytes, p.z);
}

// At the end of the file: the tag, the version, the pass's values and the lights as the
// camera sees them. Its offset, or -1 when it cannot be written.
std::int64_t WriteDeveloperArea(int handle, const ChoreographyRecord& scene,
                                const Matrix4x3& cameraMatrix) {
    std::vector<std::uint8_t> bytes;
    AppendWord(bytes, kDeveloperAreaTag);
    AppendWord(bytes, kDeveloperAreaVersion);
    AppendFloat(bytes, scene.RenderReserved);
    AppendFloat(bytes, scene.FocusSetting);
    AppendFloat(bytes, scene.FocalDistance);
    std::uint32_t count = 0;
    for (const LightRecord* light = scene.Lights; light != nullptr; light = light->next)
        ++count;
    AppendWord(bytes, count);
    for (const LightRecord* light = scene.Lights; light != nullptr; light = light->next) {
        AppendPoint(bytes, cameraMatrix, light->position);
        AppendPoint(bytes, cameraMatrix, light->target);
        AppendFloat(bytes, light->colour.z); // red
        AppendFloat(bytes, light->colour.y);
        AppendFloat(bytes, light->colour.x);
    }
    const std::int64_t offset = FileSeek(handle, 0, SEEK_END);
    if (offset < 0 || FileWrite(handle, bytes.data(), static_cast<std::uint32_t>(bytes.size())) !=
                          static_cast<std::int32_t>(bytes.size()))
        return -1;
    return offset;
}

// The work file's rows again as the numbered file's run-length lines, then its developer area.
std::int16_t WriteNumberedFile(FrameFiles& files, const String& name, int width, int height,
                               const Matrix4x3& cameraMatrix, std::uint8_t* row) {
    FileDelete(name.CStr());
    if (!MakePathDirectories(name.CStr()))
        return kRenderCannotSave;
    files.outputBits = (files.scene.OutputBits & kOutputAlpha) != 0 ? 32 : 24;
    files.output = CreateTgaFile(name, width, height, files.outputBits, true);
    if (files.output == -1)
        return kRenderCannotSave;
    for (int y = 0; y < height; ++y) {
        if (!ReadTgaRow(files.work, row, y, width, 32) ||
            !WriteTgaRleLine(files.output, width, files.outputBits, row))
            return kRenderCannotSave;
    }
    files.FinishWork();
    const std::int64_t developer = WriteDeveloperArea(files.output, files.scene, cameraMatrix);
    if (developer < 0)
        return kRenderCannotSave;
    const int output = files.output;
    files.output = -1;
    if (!FinishTgaFile(output, files.scene.Background, files.scene.FrameAspect, files.outputBits,
                       static_cast<std::uint32_t>(developer)))
        return kRenderCannotSave;
    return 0;
}

} // namespace

String WorkFilePath() {
    return ProjectFile(kWorkFileName);
}

int RenderWorkFile() {
    return workFileInUse;
}

std::int16_t RayTraceFrame(ChoreographyRecord& scene, int mode, const String& outputName,
                           int width, int height, float aspect, const Vector3& cameraPosition,
                           const Matrix4x3& cameraMatrix, float orthoScale,
                           const RenderTemplate* templateImage, int threads) {
    // 1. The frame's camera.
    scene.FrameAspect = aspect;
    TraceFrame camera;
    camera.scene = &scene;
    camera.cameraPosition = cameraPosition;
    camera.cameraRotation = CameraRotation(cameraMatrix);
    camera.orthoScale = orthoScale;

    // 2 to 4. The project path exists, the last frame's files are gone.
    MakePathDirectories(ProjectFile("dummy.dum").CStr());
    const int frameNumber = static_cast<int>(scene.FrameNumber);
    String output = outputName;
    if (mode == kRenderToNumberedFile)
        NumberedFileName(&output, frameNumber);
    for (const char* name : {kWorkFileName, "shadow.tga", "noshadow.tga", "depth.tga"})
        FileDelete(ProjectFile(name).CStr());

    // 5. The region.
    const ChoreographyRecord::Region& region = scene.RenderRegion;
    const int w = region.right - region.left + 1;
    const int h = region.top - region.bottom + 1;
    if (w <= 0 || h <= 0)
        return 0;

    // 6, 7. The work file and the rows.
    FrameFiles files(scene);
    if (mode != kRenderIntoView) {
        files.work = CreateTgaFile(WorkFilePath(), w, h, 32, false);
        if (files.work == -1)
            return kRenderCannotOpen;
        workFileInUse = files.work;
    }
    PixelRows rows;
    if (!rows.Allocate(w, h, threads))
        return kLineBufferMemory;

    // Everything the samples read is brought to the frame before the first one.
    const FrameImagesScope frameImages(frameNumber);
    PreloadFrameImages(scene.Figures, frameNumber);
    ScanFrame frame;
    if (templateImage != nullptr && templateImage->fileName.Length() > 0)
        frame.templateImage = PreloadNamedFrameImage(templateImage->fileName,
                                                     templateImage->sequence);
    if (frame.templateImage != nullptr)
        frame.templateSequence = templateImage->sequence;
    UpdateMaterialsToFrame(scene.FrameNumber);

    // 8. The scan renderer.
    frame.scene = &scene;
    frame.frameWidth = width;
    frame.frameHeight = height;
    frame.workFile = files.work;
    frame.rows = &rows;
    frame.threads = threads;
    TracedSamples samples(camera);
    std::int16_t result = 0;
    bool complete = false;
    if (scene.AntiAliasKind == kAntiAliasAdaptive) {
        result = RenderAdaptive(frame, samples);
        complete = result == 0;
    } else if (scene.AntiAliasKind == kAntiAliasOversample) {
        result = RenderOversampled(frame, samples);
        complete = result == 0;
    } else if (mode == kRenderIntoView) {
        result = RenderToView(frame, samples);
    } else {
        result = RenderPlain(frame, samples);
        complete = result == 0;
    }

    // 9. The numbered file. 10: the files are finished and closed on the way out.
    if (mode == kRenderToNumberedFile && complete)
        result = WriteNumberedFile(files, output, w, h, cameraMatrix, rows.Row(0));
    return result;
}
