#pragma once
// For the tests of rendered frames: a scripted tracer that counts its samples, a frame in
// memory standing for the view, and a message queue that answers Esc when told to.

#include "base/MessagePump.h"
#include "render/RenderView.h"
#include "render/ScanRenderers.h"

#include <atomic>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace test {

// What the stub tracer answers for a sample.
struct StubSample {
    float distance = 1e8f; // nothing hit
    float colour[3] = {};
    float weight = 1.0f;
};

inline StubSample Miss() {
    return {};
}

inline StubSample HitColour(float blue, float green, float red, float distance = 100.0f) {
    StubSample s;
    s.distance = distance;
    s.colour[0] = blue;
    s.colour[1] = green;
    s.colour[2] = red;
    s.weight = 0.0f;
    return s;
}

// Samples answered by a function of the position, counted per pixel: a sample at (x, y)
// belongs to the pixel (ceil x, floor y), the one whose refinement takes it.
class StubSamples final : public SampleSource {
public:
    explicit StubSamples(std::function<StubSample(float, float)> answer)
        : answer(std::move(answer)) {}

    void Prepare(int workers, MemoryRecoveryHook*) override { preparedWorkers = workers; }

    float Sample(int, float x, float y, float colour[3], float& weight) override {
        const StubSample s = answer(x, y);
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++perPixel[{static_cast<int>(std::ceil(x)), static_cast<int>(std::floor(y))}];
            positions.emplace_back(x, y);
        }
        ++count;
        for (int i = 0; i < 3; ++i)
            colour[i] = s.colour[i];
        weight = s.weight;
        return s.distance;
    }

    int SamplesOf(int x, int y) {
        std::lock_guard<std::mutex> lock(mutex);
        return perPixel[{x, y}];
    }

    std::function<StubSample(float, float)> answer;
    std::atomic<int> count{0};
    int preparedWorkers = 0;
    std::mutex mutex;
    std::map<std::pair<int, int>, int> perPixel;
    std::vector<std::pair<float, float>> positions;
};

// The view as a frame in memory: its pixels, and every pixel and square in the order drawn.
class MemoryFrame final : public RenderTarget {
public:
    MemoryFrame(int width, int height)
        : width(width), height(height), pixels(static_cast<std::size_t>(width * height), kUndrawn) {}

    void SetPixel(int x, int y, std::uint32_t colour) override {
        drawn.push_back({x, y, 1, colour});
        Put(x, y, colour);
    }
    void FillSquare(int x, int y, int size, std::uint32_t colour) override {
        drawn.push_back({x, y, size, colour});
        for (int j = 0; j < size; ++j)
            for (int i = 0; i < size; ++i)
                Put(x + i, y + j, colour);
    }
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }

    struct Drawn {
        int x;
        int y;
        int size;
        std::uint32_t colour;
        bool operator==(const Drawn&) const = default;
    };
    static constexpr std::uint32_t kUndrawn = 0xFFFFFFFF;
    int width;
    int height;
    std::vector<std::uint32_t> pixels;
    std::vector<Drawn> drawn;

private:
    void Put(int x, int y, std::uint32_t colour) {
        if (x >= 0 && y >= 0 && x < width && y < height)
            pixels[static_cast<std::size_t>(y * width + x)] = colour;
    }
};

// The view's globals pointing at a memory frame whose centre is the view's centre, for the
// test's lifetime.
class ViewIntoMemory {
public:
    ViewIntoMemory(int width, int height) : frame(width, height) {
        SetRenderViewGlobals(&frame, static_cast<std::int16_t>(width / 2),
                             static_cast<std::int16_t>(height / 2), 0, 0);
    }
    ~ViewIntoMemory() { SetRenderViewGlobals(nullptr, 0, 0, 0, 0); }
    ViewIntoMemory(const ViewIntoMemory&) = delete;
    ViewIntoMemory& operator=(const ViewIntoMemory&) = delete;
    MemoryFrame frame;
};

// A queue polled at every call that answers Esc from the given poll on (counting from 1).
class EscapeAfter final : public MessagePump {
public:
    explicit EscapeAfter(int poll) : escapeAt(poll) { SetMessagePump(this, {}); }
    ~EscapeAfter() override { SetMessagePump(nullptr); }
    bool Pump() override { return ++polls >= escapeAt; }
    int escapeAt;
    int polls = 0;
};

} // namespace test
