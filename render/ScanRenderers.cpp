/*
 * Fills a traced frame, either as stored pixel rows or as a coarse-to-fine preview. Both kinds
 * describe their work as rows of units and hand it to RunFrameRows. FrameScan holds what stays
 * fixed for the frame: the region, the template's scale and the way a colour is laid over the
 * background. For the stored kinds the caller must have allocated frame.rows first, since Compute
 * writes there and Show, FinishRow and the edge test read the same bytes back. A nonzero code from
 * the run is passed on to the caller.
 */
#include "render/ScanRenderers.h"

#include "base/Memory.h"
#include "choreography/Choreography.h"
#include "material/ImageCache.h"
#include "render/ProjectionMaps.h"
#include "render/RenderErrors.h"
#include "render/RenderObject.h"
#include "render/RenderView.h"
#include "render/TgaFile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

PixelRows::~PixelRows() {
    PoolFree(pixels);
}

bool PixelRows::Allocate(int rowWidth, int rows, int threads) {
    PoolFree(pixels);
    width = rowWidth;
    held = threads > 1 ? rows : std::min(rows, 2);
    pixels = static_cast<std::uint8_t*>(
        PoolAlloc(static_cast<std::size_t>(width) * static_cast<std::size_t>(held) * 4));
    return pixels != nullptr;
}

// Rows take the slots in turn: with two held, row 6 overwrites row 4 while row 5 stays readable.
// The remainder needs held to be nonzero, so Allocate must have run with at least one row.
std::uint8_t* PixelRows::Row(int row) const {
    return pixels + static_cast<std::size_t>(row % held) * static_cast<std::size_t>(width) * 4;
}

namespace {

constexpr std::int16_t kSampleGaveUp = kRenderOutOfMemory;
// Neighbours differing by this much in a channel (0 to 255) are an edge.
constexpr int kEdgeDifference = 8;
// Corners differing from the pixel's average by more than this (0 to 1) are looked at closer.
constexpr float kCornerDifference = 0.03125f;
// Reached exactly by halving 0.25, so AdaptiveSample can compare with ==. A starting half-side
// that halving does not bring to this value would miss the stop.
constexpr float kFinestCorner = 0.125f;

bool GaveUp(float distance) {
    return distance == -1.0f;
}

// Also true for the -1 of a sample that gave up, so GaveUp has to be asked first.
bool Hit(float distance) {
    return distance < kNoHit;
}

// A stored channel: the conversion truncates; what no channel can hold is cut to it.
std::uint8_t Channel(float value) {
    // The negated comparison also sends NaN to 0 instead of letting it reach the conversion.
    if (!(value > 0.0f))
        return 0;
    return static_cast<std::uint8_t>(std::min(value, 255.0f));
}

// What the renderers share: the region, the background of each pixel and the composition.
class FrameScan {
public:
    // Keeps references to the frame and the samples, which must outlive it, but copies the
    // region's edges, so the region may be a local.
    FrameScan(const ScanFrame& frame, SampleSource& samples,
              const ChoreographyRecord::Region& region)
        : frame(frame), samples(samples) {
        left = region.left;
        right = region.right;
        top = region.top;
        bottom = region.bottom;
        // Both edges belong to the region: left -2 and right 2 make 5 columns.
        width = right - left + 1;
        height = top - bottom + 1;
        frameNumber = static_cast<int>(frame.scene->FrameNumber);
        if (frame.templateImage != nullptr && frame.frameWidth > 0 && frame.frameHeight > 0) {
            // Template pixels per view pixel: a template 320 wide under a view 640 wide gives 0.5,
            // so x = 0 falls on template column 160.
            scaleX = static_cast<float>(frame.templateImage->width) /
                     static_cast<float>(frame.frameWidth);
            scaleY = static_cast<float>(frame.templateImage->height) /
                     static_cast<float>(frame.frameHeight);
        }
    }

    // The pixel's background, blue, green, red, 0 to 255: the template's pixel where the
    // template has one there, else the scene's background.
    void Background(int x, int y, float background[3]) const {
        if (frame.templateImage != nullptr) {
            const int px = static_cast<int>((static_cast<float>(frame.frameWidth / 2 + x)) * scaleX);
            const int py = static_cast<int>((static_cast<float>(frame.frameHeight / 2 - y)) * scaleY);
            float sample[3];
            float weight = 0.0f;
            if (SampleImageMap(*frame.templateImage, px, py, sample, &weight, 0.0f, frameNumber,
                               frame.templateSequence)) {
                for (int i = 0; i < 3; ++i)
                    background[i] = sample[i] * 255.0f;
                return;
            }
        }
        for (int i = 0; i < 3; ++i)
            background[i] = frame.scene->Background[i] * 255.0f;
    }

    // colour (0 to 255) over the background by the background's share a.
    void Compose(const float colour[3], float a, const float background[3],
                 std::uint8_t out[4]) const {
        for (int i = 0; i < 3; ++i)
            out[i] = Channel((1.0f - a) * colour[i] + a * background[i]);
        // Without a template the alpha records how much of the pixel the scene covers, 191 for a =
        // 0.25, and Refine reads it to tell empty neighbours. With a template the background fills
        // the pixel, so the alpha is 255 throughout.
        out[3] = frame.templateImage != nullptr ? 255 : Channel((1.0f - a) * 255.0f);
    }

    const ScanFrame& frame;
    SampleSource& samples;
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    int width = 0;
    int height = 0;
    int frameNumber = 0;
    float scaleX = 0.0f;
    float scaleY = 0.0f;
};

enum class Sampling { Plain, Oversampled, Adaptive };

// The three renderers that store their pixels and write them.
class PixelScan final : public RowWork {
public:
    PixelScan(const FrameScan& scan, Sampling sampling, const std::uint8_t* rowAboveFirst)
        : scan(scan), sampling(sampling), rowAboveFirst(rowAboveFirst) {}

    int Units(int) const override { return scan.width; }

    std::int16_t Compute(int worker, int row, int unit) override {
        const int x = scan.left + unit;
        const int y = scan.top - row;
        std::uint8_t* out = scan.frame.rows->Row(row) + unit * 4;
        switch (sampling) {
        case Sampling::Plain:
            return Plain(worker, x, y, out);
        case Sampling::Oversampled:
            return Oversampled(worker, row, unit, x, y, out);
        case Sampling::Adaptive:
            return Adaptive(worker, row, unit, x, y, out);
        }
        return 0;
    }

    // The position goes in as view coordinates; GetStoredFrameProgress takes the region's corner
    // off again and so gets back row and unit.
    void Position(int row, int unit) override {
        SetProgressPosition(scan.left + unit, scan.top - row);
        SetProgressRowPixels(scan.frame.rows->Row(row));
    }

    void Show(int row, int unit) override {
        const std::uint8_t* stored = scan.frame.rows->Row(row) + unit * 4;
        const float colour[3] = {static_cast<float>(stored[0]), static_cast<float>(stored[1]),
                                 static_cast<float>(stored[2])};
        PlotPixel(colour, scan.left + unit, scan.top - row);
    }

    std::int16_t FinishRow(int row) override {
        const int handle = scan.frame.workFile;
        // The marker follows the pixels: when the row cannot be written, the marker is skipped and
        // does not name that row. It gets the frame number at offset 5, the row's y at 7 and 0 at
        // 9.
        if (!WriteTgaRow(handle, scan.frame.rows->Row(row), row, scan.width, 32) ||
            !WriteRenderProgress(handle, static_cast<std::int16_t>(scan.top - row),
                                 static_cast<std::int16_t>(scan.frameNumber), 0))
            return kRenderCannotSave;
        ShowRenderProgress(row, 0.0f, 1.0f, scan.height);
        return 0;
    }

private:
    // Misses count in samples but not in hits: colours are averaged over the hits, the
    // background's share over the samples.
    struct Accumulated {
        int samples = 0;
        int hits = 0;
        float colour[3] = {};
        float weight = 0.0f;
    };

    std::int16_t Plain(int worker, int x, int y, std::uint8_t out[4]) {
        float colour[3];
        float a = 1.0f;
        if (GaveUp(scan.samples.Sample(worker, static_cast<float>(x), static_cast<float>(y),
                                       colour, a)))
            return kSampleGaveUp;
        float background[3];
        scan.Background(x, y, background);
        const float scaled[3] = {colour[0] * 255.0f, colour[1] * 255.0f, colour[2] * 255.0f};
        scan.Compose(scaled, a, background, out);
        return 0;
    }

    // Whether a pixel of one sample is worth more, judged against the pixels stored left of it
    // and above it: never in the left column or the bottom row, nor at distance 0.
    bool Refine(int row, int unit, float distance, const std::uint8_t single[4]) const {
        if (unit == 0 || row == scan.height - 1)
            return false;
        // Both neighbours must be stored before this unit is computed, and their bytes may already
        // be refined averages rather than single samples.
        const std::uint8_t* left = scan.frame.rows->Row(row) + (unit - 1) * 4;
        const std::uint8_t* above =
            row == 0 ? rowAboveFirst + unit * 4 : scan.frame.rows->Row(row - 1) + unit * 4;
        if (distance == kNoHit && (left[3] != 0 || above[3] != 0))
            return true;
        if (distance == 0.0f)
            return false;
        // A hit beside a neighbour of alpha 0 lies on an object's edge. The cleared row above the
        // first has alpha 0 too, so hits in row 0 that reach this test are refined.
        if (left[3] == 0 || above[3] == 0)
            return true;
        for (int i = 0; i < 3; ++i) {
            // A step from 100 to 108 in one channel is enough, one to 107 is not.
            if (std::abs(single[i] - above[i]) >= kEdgeDifference ||
                std::abs(single[i] - left[i]) >= kEdgeDifference)
                return true;
        }
        return false;
    }

    // The accumulated samples stored: the average of the hits' colours, or the background
    // where none hit, over the background by the average share.
    void Store(const Accumulated& sum, int x, int y, std::uint8_t out[4]) const {
        float background[3];
        scan.Background(x, y, background);
        float colour[3];
        // Dividing by the hits keeps edges from darkening: one hit with share 0 and three misses
        // with share 1 keep the hit's full colour here, and Compose then mixes a quarter of it
        // with three quarters of the background.
        for (int i = 0; i < 3; ++i)
            colour[i] = sum.hits > 0 ? sum.colour[i] / static_cast<float>(sum.hits) * 255.0f
                                     : background[i];
        scan.Compose(colour, sum.weight / static_cast<float>(sum.samples), background, out);
    }

    // Adds a sample; false when it gave up.
    bool Add(int worker, float x, float y, Accumulated& sum, float& distance) {
        float colour[3];
        float a = 1.0f;
        distance = scan.samples.Sample(worker, x, y, colour, a);
        if (GaveUp(distance))
            return false;
        ++sum.samples;
        sum.weight += a;
        if (Hit(distance)) {
            ++sum.hits;
            for (int i = 0; i < 3; ++i)
                sum.colour[i] += colour[i];
        }
        return true;
    }

    std::int16_t Oversampled(int worker, int row, int unit, int x, int y, std::uint8_t out[4]) {
        const float fx = static_cast<float>(x);
        const float fy = static_cast<float>(y);
        Accumulated sum;
        float distance = 0.0f;
        if (!Add(worker, fx, fy, sum, distance))
            return kSampleGaveUp;
        std::uint8_t single[4];
        Store(sum, x, y, single);
        if (!Refine(row, unit, distance, single)) {
            std::memcpy(out, single, 4);
            return 0;
        }
        // Half a pixel left, left and up, and up: towards the two neighbours that Refine compared
        // with. The centre stays in the sum, so four samples are averaged.
        const float more[3][2] = {{fx - 0.5f, fy}, {fx - 0.5f, fy + 0.5f}, {fx, fy + 0.5f}};
        for (const auto& at : more) {
            float unused;
            if (!Add(worker, at[0], at[1], sum, unused))
                return kSampleGaveUp;
        }
        Store(sum, x, y, out);
        return 0;
    }

    // The four corners of the square of half-side s about (cx, cy), each looked at closer
    // where it missed or stands out from the pixel's average, down to an eighth of a pixel.
    bool AdaptiveSample(int worker, float cx, float cy, float s, Accumulated& sum,
                        float average[3]) {
        // Adaptive starts with s = 0.25, so the recursion is two levels deep and adds at most 4 +
        // 16 = 20 samples to the centre one.
        const float corners[4][2] = {
            {cx - s, cy - s}, {cx + s, cy - s}, {cx - s, cy + s}, {cx + s, cy + s}};
        for (const auto& corner : corners) {
            float colour[3];
            float a = 1.0f;
            ++sum.samples;
            const float distance = scan.samples.Sample(worker, corner[0], corner[1], colour, a);
            if (GaveUp(distance))
                return false;
            sum.weight += a;
            const bool hit = Hit(distance);
            if (hit) {
                ++sum.hits;
                for (int i = 0; i < 3; ++i)
                    sum.colour[i] += colour[i];
                // The average is shared by both levels and already includes this corner when it is
                // compared below: after one hit of 0.5, a second of 0.6 moves it to 0.55, and the
                // difference of 0.05 is still enough to look closer.
                for (int i = 0; i < 3; ++i)
                    average[i] = sum.colour[i] / static_cast<float>(sum.hits);
            }
            if (s == kFinestCorner)
                continue;
            bool closer = !hit;
            for (int i = 0; i < 3 && !closer; ++i)
                closer = std::fabs(colour[i] - average[i]) > kCornerDifference;
            if (closer && !AdaptiveSample(worker, corner[0], corner[1], s / 2.0f, sum, average))
                return false;
        }
        return true;
    }

    std::int16_t Adaptive(int worker, int row, int unit, int x, int y, std::uint8_t out[4]) {
        Accumulated sum;
        float distance = 0.0f;
        if (!Add(worker, static_cast<float>(x), static_cast<float>(y), sum, distance))
            return kSampleGaveUp;
        // A centre that missed counts as distance 0: background is never refined here.
        if (!Hit(distance))
            distance = 0.0f;
        std::uint8_t single[4];
        Store(sum, x, y, single);
        if (Refine(row, unit, distance, single)) {
            // Refine says no at distance 0, so the centre was a hit here and its colour is the
            // average of one hit.
            float average[3] = {sum.colour[0], sum.colour[1], sum.colour[2]};
            // The square lies up and to the left of the pixel's centre: its corners are at x -
            // 0.75 and x - 0.25, y + 0.25 and y + 0.75.
            if (!AdaptiveSample(worker, static_cast<float>(x) - 0.5f, static_cast<float>(y) + 0.5f,
                                0.25f, sum, average))
                return kSampleGaveUp;
            Store(sum, x, y, out);
        } else {
            std::memcpy(out, single, 4);
        }
        return 0;
    }

    const FrameScan& scan;
    const Sampling sampling;
    const std::uint8_t* rowAboveFirst;
};

// The cleared row standing for the one above the first, which LOW and HIGH compare with.
class RowAboveFirst {
public:
    explicit RowAboveFirst(int width)
        : pixels(static_cast<std::uint8_t*>(PoolAlloc(static_cast<std::size_t>(width) * 4))) {}
    ~RowAboveFirst() { PoolFree(pixels); }
    RowAboveFirst(const RowAboveFirst&) = delete;
    RowAboveFirst& operator=(const RowAboveFirst&) = delete;
    std::uint8_t* pixels;
};

std::int16_t RenderStoredPixels(const ScanFrame& frame, SampleSource& samples,
                                Sampling sampling) {
    const FrameScan scan(frame, samples, frame.scene->RenderRegion);
    if (scan.width <= 0 || scan.height <= 0)
        return 0;
    BeginRenderProgress(frame.frameWidth, scan.left, scan.top);
    std::int16_t result = 0;
    if (sampling == Sampling::Plain) {
        PixelScan work(scan, sampling, nullptr);
        result = RunFrameRows(work, samples, scan.height, false, frame.threads);
    } else {
        // Has to live until RunFrameRows returns, as the scan keeps just the pointer.
        const RowAboveFirst above(scan.width);
        if (above.pixels == nullptr)
            return kRenderOutOfMemory;
        PixelScan work(scan, sampling, above.pixels);
        // The flag is true for the two samplings whose Compute reads the pixels stored to the left
        // and above; Plain passes false.
        result = RunFrameRows(work, samples, scan.height, true, frame.threads);
    }
    // The rows go with the frame: no repaint may read them afterwards.
    SetProgressRowPixels(nullptr);
    // Done only after a complete frame, so an earlier error code is kept.
    if (result == 0 && !SeekTgaEnd(frame.workFile, scan.width, scan.height, 32))
        result = kRenderCannotSave;
    return result;
}

// ---- the preview --------------------------------------------------------------------

struct PreviewPass {
    // Added to the region's top, so 1 starts one row above the region.
    int rowOffset;
    int columnOffset;
    int step;
    // In rows 0, 2, 4 and so on this is added both to the first column and to the step.
    int alternateColumnOffset;
    int blockSize;
};

// The second pass leaves out what the first sampled: its even rows start at left + 2 and step by
// 4, passing over left, left + 4 and so on, while its odd rows take each second column from left.
// The last three passes draw single pixels at odd row or column offsets.
constexpr PreviewPass kPreviewPasses[] = {
    {0, 0, 4, 0, 4}, {0, 0, 2, 2, 2}, {1, 1, 2, 0, 1}, {0, 1, 2, 0, 1}, {1, 0, 2, 0, 1},
};
constexpr int kPreviewPassCount = 5;

struct PreviewSample {
    int x;
    int y;
    float colour[3]; // 0 to 255
};

// One pass of the preview: its rows, each of its samples, drawn as blocks of the pass's size.
class PreviewPassScan final : public RowWork {
public:
    // The parameter hides the member of the same name, hence this->pass. The samples are laid out
    // in full here, so Compute later fills in colours without the vector growing.
    PreviewPassScan(const FrameScan& scan, int pass) : scan(scan), pass(kPreviewPasses[pass]) {
        passIndex = pass;
        int row = 0;
        for (int y = scan.top + this->pass.rowOffset; y >= scan.bottom; y -= this->pass.step, ++row) {
            const int extra = row % 2 == 0 ? this->pass.alternateColumnOffset : 0;
            firstOfRow.push_back(static_cast<int>(samples.size()));
            for (int x = scan.left + this->pass.columnOffset + extra; x < scan.right;
                 x += this->pass.step + extra)
                samples.push_back({x, y, {}});
        }
        // A closing entry, so that Units can take a difference for the last row too. In the second
        // pass over 8 columns the entries begin 0, 2, 6: two samples in row 0, four in row 1.
        firstOfRow.push_back(static_cast<int>(samples.size()));
    }

    int Rows() const { return static_cast<int>(firstOfRow.size()) - 1; }

    int Units(int row) const override { return firstOfRow[row + 1] - firstOfRow[row]; }

    std::int16_t Compute(int worker, int row, int unit) override {
        PreviewSample& sample = samples[firstOfRow[row] + unit];
        float colour[3];
        float a = 1.0f;
        if (GaveUp(scan.samples.Sample(worker, static_cast<float>(sample.x),
                                       static_cast<float>(sample.y), colour, a)))
            return kSampleGaveUp;
        // Each sample over its own pixel's background.
        float background[3];
        scan.Background(sample.x, sample.y, background);
        // With a share of 1 the background is taken as it is and colour is not read.
        for (int i = 0; i < 3; ++i)
            sample.colour[i] =
                a == 1.0f ? background[i] : (1.0f - a) * colour[i] * 255.0f + a * background[i];
        return 0;
    }

    void Position(int row, int unit) override {
        const PreviewSample& sample = samples[firstOfRow[row] + unit];
        SetProgressPosition(sample.x, sample.y);
    }

    void Show(int row, int unit) override {
        const PreviewSample& sample = samples[firstOfRow[row] + unit];
        if (pass.blockSize == 1) {
            PlotPixel(sample.colour, sample.x, sample.y);
            return;
        }
        const auto round = [](float v) {
            return static_cast<std::uint32_t>(std::clamp(std::lround(v), 0L, 255L));
        };
        FillBlock(sample.x, sample.y, pass.blockSize,
                  round(sample.colour[2]) | round(sample.colour[1]) << 8 |
                      round(sample.colour[0]) << 16);
    }

    std::int16_t FinishRow(int row) override {
        // Each pass has a fifth of the meter: at height 8, row 0 of the first pass gives 4 / 8 x
        // 0.2, or 10 percent.
        ShowRenderProgress((row + 1) * pass.step, static_cast<float>(passIndex) * 0.2f, 0.2f,
                           scan.height);
        return 0;
    }

private:
    const FrameScan& scan;
    const PreviewPass& pass;
    int passIndex = 0;
    std::vector<PreviewSample> samples;
    std::vector<int> firstOfRow;
};

} // namespace

std::int16_t RenderPlain(const ScanFrame& frame, SampleSource& samples) {
    return RenderStoredPixels(frame, samples, Sampling::Plain);
}

std::int16_t RenderOversampled(const ScanFrame& frame, SampleSource& samples) {
    return RenderStoredPixels(frame, samples, Sampling::Oversampled);
}

std::int16_t RenderAdaptive(const ScanFrame& frame, SampleSource& samples) {
    return RenderStoredPixels(frame, samples, Sampling::Adaptive);
}

std::int16_t RenderToView(const ScanFrame& frame, SampleSource& samples) {
    // The region grows right and up to whole multiples of 4.
    ChoreographyRecord::Region region = frame.scene->RenderRegion;
    const int width = region.right - region.left + 1;
    const int height = region.top - region.bottom + 1;
    if (width <= 0 || height <= 0)
        return 0;
    // A width of 10 becomes 13 / 4 x 4 = 12, so right is left + 11. With whole multiples of 4 the
    // 4 x 4 blocks of the first pass end on the region's right and bottom edges.
    region.right = static_cast<std::int16_t>(region.left + (width + 3) / 4 * 4 - 1);
    region.top = static_cast<std::int16_t>(region.bottom + (height + 3) / 4 * 4 - 1);
    const FrameScan scan(frame, samples, region);
    BeginRenderProgress(frame.frameWidth);
    // Each later pass draws over parts of the larger blocks before it, so the order matters. A
    // nonzero code ends the preview at once.
    for (int pass = 0; pass < kPreviewPassCount; ++pass) {
        PreviewPassScan work(scan, pass);
        if (const std::int16_t code =
                RunFrameRows(work, samples, work.Rows(), false, frame.threads))
            return code;
    }
    return 0;
}
