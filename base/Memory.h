#pragma once
// Where the program's records live.
//
// Four layers: the counted heap (zero-filled blocks and a running total), the pools
// carved from it (main, render, particle), two special allocators (the chunked record
// array and the bump arena), and the memory limit with its low-memory purge and the
// one out-of-memory recovery point of long operations.
//
// Every pool allocation is zero-filled: freed chunks are cleared when they are released
// and new blocks arrive cleared, and many records rely on that instead of initialising
// their fields.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <new>

// ---- counted heap -------------------------------------------------------------------

// A zero-filled block of n bytes; null when the general heap refuses. The total grows by
// the stored size, n + 4.
void* CountedAlloc(std::size_t n);
void CountedFree(void* p);
// The stored size word of a block: its requested size plus 4.
inline constexpr std::uint64_t kCountedSizeExtra = 4;
std::uint64_t CountedSize(const void* p);
std::uint64_t CountedTotal();

// Test seam: a filter that makes the counted heap refuse a request of n bytes when it
// answers true, as a general heap that has run out would. Null removes it.
using CountedHeapFilter = bool (*)(std::size_t n);
void SetCountedHeapFilter(CountedHeapFilter filter);

// ---- pools --------------------------------------------------------------------------

// Bytes of a block taken before its first chunk, and of a chunk before its data.
inline constexpr std::size_t kPoolBlockHeader = 24;
inline constexpr std::size_t kPoolChunkHeader = 8;
inline constexpr std::size_t kPoolBlockMinimum = 32768;

// The header of a pool block. It keeps offsets from the block's start in place of
// addresses, so that header and chunk sizes are the same on every machine.
struct PoolBlock {
    PoolBlock* next;
    std::uint32_t firstFree; // the free chunk highest in memory, 0 for none
    // At least the size of the block's largest free chunk, so that a search for a chunk
    // the block cannot hold skips it as it would after walking its whole free list.
    std::uint32_t largestFree;
    std::uint32_t freeBytes;
    std::uint32_t dataSize; // the block's data ends at kPoolBlockHeader + dataSize
};
static_assert(sizeof(PoolBlock) == kPoolBlockHeader);

// The pool's own bookkeeping beside its blocks (MemPool.cpp): which block holds an address,
// and where in each block and in which block the first fit lies, so that neither a request
// nor a release walks the free lists.
struct PoolIndex;

struct MemPool {
    PoolBlock* head = nullptr; // most recently added block first
    PoolIndex* index = nullptr;
};

extern constinit MemPool MainPool;
extern constinit MemPool RenderPool;
extern constinit MemPool ParticlePool;

// The chunk a request of n bytes takes: n plus the chunk header, in whole granules of 8.
// 0 when n is too large for any chunk.
std::size_t PoolChunkSize(std::size_t n);

// Zero-filled memory for n bytes, or null. While the recovery point is armed a request
// that cannot be met after the purge does not return: it throws MemoryRecovery.
void* PoolAllocFrom(MemPool& pool, std::size_t n);
void PoolFreeTo(MemPool& pool, void* p);
// Adds a block able to hold a chunk of `size` bytes; null when none can be had.
PoolBlock* AddPoolBlock(MemPool& pool, std::size_t size);

void* PoolAlloc(std::size_t n);
void PoolFree(void* p); // a null pointer is ignored

void* RenderPoolAlloc(std::size_t n);
void RenderPoolFree(void* p);
// Every block of the render pool back to the counted heap at once; whatever was in it is gone.
void RenderPoolFreeAll();

void* ParticlePoolAlloc(std::size_t n);
void ParticlePoolFree(void* p);

// Copies of a block's header and of the two header words of the chunk `offset` bytes into
// the block, for tests and diagnostics: under AddressSanitizer the pools poison their
// headers and free chunks, so that a stray access inside a block is reported as one on the
// heap would be, and only these read them.
PoolBlock ReadPoolBlockHeader(const PoolBlock* block);
struct PoolChunkWords {
    std::uint32_t size;
    std::uint32_t nextFree; // 0 in an allocated chunk
};
PoolChunkWords ReadPoolChunkHeader(const PoolBlock* block, std::uint32_t offset);

// Typed front ends on the main pool; they differ only in what their callers keep in them.
inline void* PoolAllocMaterial(std::size_t n) {
    return PoolAlloc(n);
}
inline void PoolFreeMaterial(void* p) {
    PoolFree(p);
}
inline void* PoolAllocGeometry(std::size_t n) {
    return PoolAlloc(n);
}
inline void PoolFreeGeometry(void* p) {
    PoolFree(p);
}
inline void* PoolAllocScene(std::size_t n) {
    return PoolAlloc(n);
}
inline void PoolFreeScene(void* p) {
    PoolFree(p);
}
inline void* PoolAllocAction(std::size_t n) {
    return PoolAlloc(n);
}
inline void PoolFreeAction(void* p) {
    PoolFree(p);
}
inline void* PoolAllocProject(std::size_t n) {
    return PoolAlloc(n);
}
inline void PoolFreeProject(void* p) {
    PoolFree(p);
}
// The block of a control point's three vectors: position, in tangent, out tangent.
inline void* AllocPointVectors() {
    return PoolAlloc(36);
}

// Records of the program derive from PoolRecord so that `new` and `delete` use the main
// pool. A failed allocation makes the new-expression yield null, which callers report as
// out of memory; the recovery jump applies to the pool functions, not to `new`.
struct PoolRecord {
    static void* operator new(std::size_t n) noexcept { return PoolAllocNoRecovery(n); }
    static void* operator new[](std::size_t n) noexcept { return PoolAllocNoRecovery(n); }
    static void operator delete(void* p) noexcept { PoolFree(p); }
    static void operator delete[](void* p) noexcept { PoolFree(p); }

    // Main-pool allocation that returns null instead of jumping to the recovery point.
    static void* PoolAllocNoRecovery(std::size_t n) noexcept;
};

// ---- chunked record array -----------------------------------------------------------

// A list of chunks from the counted heap, each holding up to 455 records. The owner keeps
// the head and the record count.
struct RecordChunk;

inline constexpr std::size_t kChunkRecords = 455;
inline constexpr std::size_t kChunkRecordSize = 72;

void* ChunkArrayAt(RecordChunk* head, std::size_t i);
// The address of record i, appending a chunk when i is the first record past the last
// chunk; null when the counted heap refuses. Records are added in order.
void* ChunkArrayGrow(RecordChunk** head, std::size_t i, std::size_t recordSize = kChunkRecordSize);
// Records of a chunked array in rising order at a constant cost each, where ChunkArrayAt
// and ChunkArrayGrow walk the chunks from the head for every record.
class ChunkArrayCursor {
public:
    explicit ChunkArrayCursor(RecordChunk** head) : link(head) {}
    // As ChunkArrayAt, for records asked for in rising order.
    void* At(std::size_t i);
    // As ChunkArrayGrow, for records added in order.
    void* Grow(std::size_t i, std::size_t recordSize = kChunkRecordSize);

private:
    void MoveTowards(std::size_t chunk);

    RecordChunk** link; // the link that leads to the chunk the cursor is at
    std::size_t chunkIndex = 0;
};
// Replaces the last chunk by one just large enough for the records it holds of `count`.
void ChunkArrayShrink(RecordChunk** head, std::size_t count);
void ChunkArrayFree(RecordChunk* head);

// ---- arena --------------------------------------------------------------------------

// A bump allocator over blocks of the counted heap, released together. The free functions
// below use the program's own; a search that runs beside others keeps one of its own.
class Arena {
public:
    constexpr Arena() = default;
    ~Arena() { FreeAll(); }
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

    // n bytes at the cursor, not cleared and not aligned; null when no block can be had.
    void* Alloc(std::size_t n);
    // Every block but the first back to the heap; the first is wholly free again.
    void Reset();
    // Every block back to the heap.
    void FreeAll();

    // Whether Alloc(n) is served from the current block, without asking the heap.
    bool Fits(std::size_t n) const { return remaining >= n; }
    // Whether Reset gives blocks back to the heap.
    bool HasSpareBlocks() const { return first != nullptr && first->next != nullptr; }

private:
    // Each block starts with the link to the next one; the data follows it.
    struct Block {
        Block* next;
    };
    static char* Data(Block* b);
    static std::size_t Capacity(Block* b);

    char* cursor = nullptr;
    std::size_t remaining = 0;
    Block* first = nullptr;
};

// The program's arena.
void* ArenaAlloc(std::size_t n);
void ArenaReset();
// Every block back to the heap (for tests and shutdown).
void ArenaFreeAll();

// ---- memory limit, purge and recovery -----------------------------------------------

void SetMemoryLimit(std::uint64_t bytes);
std::uint64_t GetMemoryLimit();

// The low-memory purge run when a pool cannot grow. The renderer and the image cache
// install theirs; without one nothing is purged.
using PurgeHook = void (*)();
void SetPurgeHook(PurgeHook hook);
void RunPurge();

// How start-up reads MEMORY `MaxMemory` (a float in kilobytes, -1 when absent).
using ReadSettingFloat = float (*)(const char* section, const char* key, float defaultValue);
// The limit from MEMORY `MaxMemory`, else the physical memory available now.
void SetMemoryLimitFromSettings(ReadSettingFloat read);
// The limit a MaxMemory value gives: kilobytes times 1024, clamped; 0 for a value that
// counts as absent (-1, zero, negative, not a number).
std::uint64_t MemoryLimitFromKilobytes(float kilobytes);
std::uint64_t AvailablePhysicalMemory();

// Thrown by a pool allocation that fails while the recovery point is armed. Only the
// armed operation catches it.
struct MemoryRecovery final : std::exception {
    const char* what() const noexcept override { return "out of memory"; }
};

// The recovery point is armed for the calling thread only: an allocation of another thread
// returns null as usual.
void ArmMemoryRecovery();
void DisarmMemoryRecovery();
bool IsMemoryRecoveryArmed();

// Arms the recovery point for its lifetime and disarms it on every way out.
class MemoryRecoveryGuard {
public:
    MemoryRecoveryGuard() { ArmMemoryRecovery(); }
    ~MemoryRecoveryGuard() { DisarmMemoryRecovery(); }
    MemoryRecoveryGuard(const MemoryRecoveryGuard&) = delete;
    MemoryRecoveryGuard& operator=(const MemoryRecoveryGuard&) = delete;
};

// Runs `work` with the recovery point armed. When memory runs out inside it, the purge
// has already run; the work starts again once, and the second time it gives up with
// `failure`. The recovery point is disarmed however this returns.
template <class Result, class Work> Result RunWithMemoryRecovery(Result failure, Work&& work) {
    MemoryRecoveryGuard guard;
    for (int arrival = 1;; ++arrival) {
        try {
            return work();
        } catch (const MemoryRecovery&) {
            if (arrival >= 2)
                return failure;
        }
    }
}
