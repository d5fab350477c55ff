#include "render/FrameRows.h"

#include "base/MessagePump.h"
#include "render/RenderMemory.h"
#include "render/RenderTree.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// The allocation that ran out has purged already where it could; purging again is cheap.
class CallingThreadRecovery final : public MemoryRecoveryHook {
public:
    void Recover() override { PurgeRenderMemory(); }
};

std::int16_t RunOnCallingThread(RowWork& work, SampleWorkers& samples, int rows) {
    CallingThreadRecovery recovery;
    samples.Prepare(1, &recovery);
    for (int row = 0; row < rows; ++row) {
        const int units = work.Units(row);
        for (int unit = 0; unit < units; ++unit) {
            work.Position(row, unit);
            if (PumpMessages())
                return kRenderCancelled;
            if (const std::int16_t code = work.Compute(0, row, unit))
                return code;
            work.Show(row, unit);
        }
        if (const std::int16_t code = work.FinishRow(row))
            return code;
    }
    return 0;
}

// How a worker waits for the row above: first pausing, then yielding its processor, before
// it sleeps until that row moves on. The yields are bounded in time, not in number: on a
// busy machine one yield can hand the processor away for a whole time slice, and a fixed
// count of them stalled every row behind it for many slices.
constexpr int kPauses = 256;
constexpr std::chrono::microseconds kYieldFor{50};

// A moment's wait that lets the other thread of the core run.
inline void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}
// How long the calling thread waits for the workers before it looks at the queue again.
constexpr std::chrono::milliseconds kCoordinatorWait{2};

class FrameWorkers final : public MemoryRecoveryHook {
public:
    FrameWorkers(RowWork& work, int rows, bool dependent, int threads)
        : work(work), rows(rows), dependent(dependent), doneOfRows(new RowDone[rows]),
          inUnit(new WorkerFlag[threads]), threads(threads) {}

    std::int16_t Run(SampleWorkers& samples) {
        samples.Prepare(threads, this);
        std::vector<std::thread> workers;
        running.store(threads);
        for (int worker = 0; worker < threads; ++worker)
            workers.emplace_back([this, worker] { Work(worker); });
        const std::int16_t result = ShowRows();
        Stop(0, result);
        // A worker waiting for its purge still gets it, so that it can see the stop.
        while (running.load() > 0) {
            if (purgeWanted.load())
                ServePurge();
            std::unique_lock<std::mutex> lock(wakeMutex);
            wakeCv.wait_for(lock, kCoordinatorWait,
                            [this] { return running.load() == 0 || purgeWanted.load(); });
        }
        for (std::thread& worker : workers)
            worker.join();
        return result;
    }

    // On a worker, inside a unit whose trace ran out of memory.
    void Recover() override {
        self->store(false);
        {
            std::unique_lock<std::mutex> lock(gateMutex);
            const std::uint64_t waitingFor = generation;
            purgeWanted.store(true);
            Wake();
            gateCv.wait(lock, [this, waitingFor] { return generation != waitingFor; });
        }
        Enter();
    }

private:
    // ---- workers -------------------------------------------------------------------------

    void Work(int worker) {
        MarkFrameWorker();
        self = &inUnit[worker].on;
        for (;;) {
            const int row = nextRow.fetch_add(1);
            if (row >= rows || row >= stopRow.load())
                break;
            const int units = work.Units(row);
            int unit = 0;
            for (; unit < units; ++unit) {
                if (row >= stopRow.load())
                    break;
                if (dependent && row > 0 && !WaitForRowAbove(row, unit))
                    break;
                Enter();
                const std::int16_t code = work.Compute(worker, row, unit);
                Leave();
                if (code != 0) {
                    Stop(row, code);
                    break;
                }
                doneOfRows[row].units.store(unit + 1);
                doneOfRows[row].units.notify_all();
            }
            // A row left unfinished says so, which wakes the row below waiting on it.
            if (unit < units) {
                doneOfRows[row].units.fetch_or(kStopped);
                doneOfRows[row].units.notify_all();
            }
            Wake();
        }
        running.fetch_sub(1);
        Wake();
    }

    // A unit takes a microsecond or a few: the row above is mostly just ahead, so the wait
    // spins before it sleeps, which costs far more than a unit.
    bool WaitForRowAbove(int row, int unit) {
        std::chrono::steady_clock::time_point yieldUntil{};
        for (int tries = 0;; ++tries) {
            const int above = doneOfRows[row - 1].units.load();
            if ((above & kUnitsDone) > unit)
                return true;
            if ((above & kStopped) != 0 || row >= stopRow.load())
                return false;
            if (tries < kPauses) {
                Pause();
                continue;
            }
            const auto now = std::chrono::steady_clock::now();
            if (tries == kPauses)
                yieldUntil = now + kYieldFor;
            if (now < yieldUntil)
                std::this_thread::yield();
            else
                doneOfRows[row - 1].units.wait(above);
        }
    }

    // A unit starts only while no purge is pending.
    void Enter() {
        for (;;) {
            self->store(true);
            if (!paused.load())
                return;
            self->store(false);
            Wake();
            std::unique_lock<std::mutex> lock(gateMutex);
            gateCv.wait(lock, [this] { return !paused.load(); });
        }
    }

    void Leave() {
        self->store(false);
        if (paused.load())
            Wake();
    }

    // Rows from `row` on stop; the first stop in scan order gives the result.
    void Stop(int row, std::int16_t code) {
        {
            std::lock_guard<std::mutex> lock(stopMutex);
            if (row < stopRow.load()) {
                stopRow.store(row);
                stopCode = code;
            }
        }
        Wake();
    }

    void Wake() {
        { std::lock_guard<std::mutex> lock(wakeMutex); }
        wakeCv.notify_all();
    }

    // ---- the calling thread ------------------------------------------------------------

    std::int16_t ShowRows() {
        for (int row = 0; row < rows; ++row) {
            const int units = work.Units(row);
            int shown = 0;
            const auto showDone = [&] {
                for (const int available = doneOfRows[row].units.load() & kUnitsDone; shown < available;
                     ++shown) {
                    work.Position(row, shown);
                    work.Show(row, shown);
                }
            };
            while (shown < units) {
                showDone();
                if (shown == units)
                    break;
                if (row >= stopRow.load()) {
                    // What the row did before it stopped is shown, as on one thread.
                    showDone();
                    std::lock_guard<std::mutex> lock(stopMutex);
                    return stopCode;
                }
                if (purgeWanted.load())
                    ServePurge();
                if (PumpMessages())
                    return kRenderCancelled;
                std::unique_lock<std::mutex> lock(wakeMutex);
                wakeCv.wait_for(lock, kCoordinatorWait, [&] {
                    return (doneOfRows[row].units.load() & kUnitsDone) > shown || row >= stopRow.load() ||
                           purgeWanted.load();
                });
            }
            if (const std::int16_t code = work.FinishRow(row))
                return code;
        }
        return 0;
    }

    bool AnyInUnit() const {
        for (int worker = 0; worker < threads; ++worker)
            if (inUnit[worker].on.load())
                return true;
        return false;
    }

    // Halts every worker before its next unit, purges, and lets them go on.
    void ServePurge() {
        paused.store(true);
        {
            std::unique_lock<std::mutex> lock(wakeMutex);
            while (AnyInUnit())
                wakeCv.wait_for(lock, kCoordinatorWait);
        }
        while (!PurgeRenderMemoryNow())
            std::this_thread::yield();
        {
            std::lock_guard<std::mutex> lock(gateMutex);
            purgeWanted.store(false);
            ++generation;
            paused.store(false);
        }
        gateCv.notify_all();
    }

    RowWork& work;
    const int rows;
    const bool dependent;
    // Units done of each row, and whether the row stopped before its end; each row's count
    // on a cache line of its own, as neighbouring rows are counted by different workers.
    static constexpr int kStopped = 1 << 30;
    static constexpr int kUnitsDone = kStopped - 1;
    struct alignas(64) RowDone {
        std::atomic<int> units{0};
    };
    std::unique_ptr<RowDone[]> doneOfRows;
    std::atomic<int> nextRow{0};
    std::atomic<int> running{0};

    std::mutex stopMutex;
    std::atomic<int> stopRow{1 << 30};
    std::int16_t stopCode = 0;

    // The purge: each worker in a unit or not, the pause before the next, and who waits.
    struct alignas(64) WorkerFlag {
        std::atomic<bool> on{false};
    };
    std::unique_ptr<WorkerFlag[]> inUnit;
    const int threads;
    static thread_local std::atomic<bool>* self;
    std::atomic<bool> paused{false};
    std::atomic<bool> purgeWanted{false};
    std::mutex gateMutex;
    std::condition_variable gateCv;
    std::uint64_t generation = 0;

    // The calling thread waits here for the workers.
    std::mutex wakeMutex;
    std::condition_variable wakeCv;
};

thread_local std::atomic<bool>* FrameWorkers::self = nullptr;

} // namespace

std::int16_t RunFrameRows(RowWork& work, SampleWorkers& samples, int rows, bool dependent,
                          int threads) {
    if (rows <= 0)
        return 0;
    threads = std::min(threads, rows);
    if (threads <= 1)
        return RunOnCallingThread(work, samples, rows);
    FrameWorkers workers(work, rows, dependent, threads);
    return workers.Run(samples);
}
