#include "render/TraceContext.h"

#include <atomic>
#include <mutex>

namespace {

std::recursive_mutex renderMemory;

// A purge runs only while no thread but its own traces. A trace starts by marking its thread
// as tracing and then looking for a purge, a purge by saying so and then looking at the
// threads; so one of the two always sees the other, and a trace that meets a purge waits at
// the gate, which the purge holds, unmarked. Traces take no lock, and each thread marks a
// slot of its own, so that tracing threads do not contend for one counter.
std::mutex traceGate;
std::atomic<bool> purging{false};

struct alignas(64) TraceSlot {
    std::atomic<int> tracing{0};
    std::atomic<bool> taken{false};
};
// Threads beyond these share the last slot, which counts them.
constexpr int kTraceSlots = 128;
TraceSlot traceSlots[kTraceSlots];

// The calling thread's slot, taken at its first trace and given back when it ends.
class OwnSlot {
public:
    TraceSlot& Get() {
        if (slot == nullptr) {
            for (TraceSlot& candidate : traceSlots) {
                bool free = false;
                if (&candidate == &traceSlots[kTraceSlots - 1] ||
                    candidate.taken.compare_exchange_strong(free, true)) {
                    slot = &candidate;
                    break;
                }
            }
        }
        return *slot;
    }
    ~OwnSlot() {
        if (slot != nullptr && slot != &traceSlots[kTraceSlots - 1])
            slot->taken.store(false);
    }

private:
    TraceSlot* slot = nullptr;
};

thread_local OwnSlot ownSlot;

int TracingThreads() {
    int tracing = 0;
    for (const TraceSlot& slot : traceSlots)
        tracing += slot.tracing.load();
    return tracing;
}

thread_local TraceContext* activeContext = nullptr;
thread_local int scopeDepth = 0;
thread_local bool holdingGate = false;

// Every node of the lists holds pointers.
constexpr std::size_t kNodeAlignment = 8;

} // namespace

void LockRenderMemory() {
    renderMemory.lock();
}

void UnlockRenderMemory() {
    renderMemory.unlock();
}

TraceContext::~TraceContext() {
    RenderMemoryLock lock;
    arena.FreeAll();
}

void* TraceContext::Allocate(std::size_t n) {
    n = (n + kNodeAlignment - 1) & ~(kNodeAlignment - 1);
    if (arena.Fits(n))
        return arena.Alloc(n);
    RenderMemoryLock lock;
    return arena.Alloc(n);
}

void TraceContext::Clear() {
    queue = ownQueue;
    candidates = ownCandidates;
    candidateCount = 0;
    candidateCapacity = kOwnQueue;
    queued = 0;
    hits = nullptr;
    lastHit = nullptr;
    particleHits = false;
    nearestAnswer = kNoHit;
    openUpTo = kNoHit;
    farthestEntry = kNoHit;
    searchToTheEnd = false;
    if (arena.HasSpareBlocks()) {
        RenderMemoryLock lock;
        arena.Reset();
    } else {
        arena.Reset();
    }
}

TraceScope::TraceScope(TraceContext& context) : previous(activeContext) {
    if (scopeDepth++ == 0) {
        TraceSlot& slot = ownSlot.Get();
        for (;;) {
            slot.tracing.fetch_add(1);
            if (!purging.load())
                break;
            slot.tracing.fetch_sub(1);
            std::lock_guard<std::mutex> gate(traceGate);
        }
    }
    activeContext = &context;
}

TraceScope::~TraceScope() {
    activeContext = previous;
    if (--scopeDepth == 0)
        ownSlot.Get().tracing.fetch_sub(1);
}

TraceContext* ActiveTraceContext() {
    return activeContext;
}

bool RunWhileNoOtherTrace(void (*work)()) {
    if (holdingGate) { // a purge inside a purge
        work();
        return true;
    }
    // A purge may be asked for by an allocation that holds the render memory's lock, which a
    // running purge takes: such a purge does not wait for the gate, it gives way.
    std::unique_lock<std::mutex> gate(traceGate, std::try_to_lock);
    if (!gate.owns_lock())
        return false;
    purging.store(true);
    struct Release {
        ~Release() {
            holdingGate = false;
            purging.store(false);
        }
    } release;
    const int own = scopeDepth > 0 ? 1 : 0;
    if (TracingThreads() != own)
        return false;
    holdingGate = true;
    work();
    return true;
}
