#include "base/Memory.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <unistd.h>

// ---- counted heap -------------------------------------------------------------------
//
// The size word is kept in a 16-byte prefix so that the caller's bytes stay aligned for
// any record; the total still counts the requested size plus 4, as the limit expects.

namespace {

constexpr std::size_t kCountedPrefix = 16;
constexpr std::uint64_t kCountedSizeExtra = 4;

std::uint64_t countedTotal = 0;
CountedHeapFilter countedHeapFilter = nullptr;

std::uint64_t& SizeWord(void* p) {
    return *reinterpret_cast<std::uint64_t*>(static_cast<char*>(p) - kCountedPrefix);
}

} // namespace

void* CountedAlloc(std::size_t n) {
    if (n > std::numeric_limits<std::size_t>::max() - kCountedPrefix)
        return nullptr;
    if (countedHeapFilter && countedHeapFilter(n))
        return nullptr;
    char* raw = static_cast<char*>(std::calloc(1, n + kCountedPrefix));
    if (!raw)
        return nullptr;
    void* p = raw + kCountedPrefix;
    SizeWord(p) = n + kCountedSizeExtra;
    countedTotal += n + kCountedSizeExtra;
    return p;
}

void CountedFree(void* p) {
    if (!p)
        return;
    countedTotal -= SizeWord(p);
    std::free(static_cast<char*>(p) - kCountedPrefix);
}

std::uint64_t CountedSize(const void* p) {
    return SizeWord(const_cast<void*>(p));
}

std::uint64_t CountedTotal() {
    return countedTotal;
}

void SetCountedHeapFilter(CountedHeapFilter filter) {
    countedHeapFilter = filter;
}

// ---- limit, purge and recovery ------------------------------------------------------

namespace {

std::uint64_t memoryLimit = std::numeric_limits<std::uint64_t>::max();
PurgeHook purgeHook = nullptr;
bool recoveryArmed = false;

} // namespace

void SetMemoryLimit(std::uint64_t bytes) {
    memoryLimit = bytes;
}
std::uint64_t GetMemoryLimit() {
    return memoryLimit;
}

void SetPurgeHook(PurgeHook hook) {
    purgeHook = hook;
}
void RunPurge() {
    if (purgeHook)
        purgeHook();
}

void ArmMemoryRecovery() {
    recoveryArmed = true;
}
void DisarmMemoryRecovery() {
    recoveryArmed = false;
}
bool IsMemoryRecoveryArmed() {
    return recoveryArmed;
}

std::uint64_t MemoryLimitFromKilobytes(float kilobytes) {
    if (!(kilobytes > 0.0f)) // -1 (absent), zero, negative and NaN all mean "not set"
        return 0;
    const double bytes = static_cast<double>(kilobytes) * 1024.0;
    constexpr double kMax = 18446744073709551615.0;
    if (bytes >= kMax)
        return std::numeric_limits<std::uint64_t>::max();
    return std::max<std::uint64_t>(1, static_cast<std::uint64_t>(bytes));
}

std::uint64_t AvailablePhysicalMemory() {
    // The kernel's estimate of what can be had without swapping; free pages as a fallback.
    if (std::FILE* f = std::fopen("/proc/meminfo", "r")) {
        char line[256];
        unsigned long long kb = 0;
        bool found = false;
        while (std::fgets(line, sizeof line, f)) {
            if (std::sscanf(line, "MemAvailable: %llu kB", &kb) == 1) {
                found = true;
                break;
            }
        }
        std::fclose(f);
        if (found)
            return static_cast<std::uint64_t>(kb) * 1024;
    }
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0)
        return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
    return 0;
}

void SetMemoryLimitFromSettings(ReadSettingFloat read) {
    const float kilobytes = read ? read("MEMORY", "MaxMemory", -1.0f) : -1.0f;
    std::uint64_t limit = MemoryLimitFromKilobytes(kilobytes);
    if (limit == 0)
        limit = AvailablePhysicalMemory();
    if (limit == 0)
        limit = std::numeric_limits<std::uint64_t>::max();
    SetMemoryLimit(limit);
}

// ---- pools --------------------------------------------------------------------------
//
// A chunk header is 8 bytes: its size and the offset of the next free chunk from the
// block's start (0 for none); an allocated chunk has 0 there.

constinit MemPool MainPool;
constinit MemPool RenderPool;
constinit MemPool ParticlePool;

namespace {

struct ChunkHeader {
    std::uint32_t size;
    std::uint32_t nextFree;
};
static_assert(sizeof(ChunkHeader) == kPoolChunkHeader);

constexpr std::uint32_t kDataStart = kPoolBlockHeader;
// The largest chunk whose block size still fits a 32-bit offset.
constexpr std::size_t kMaxChunk = 0xFFFFFFF0u - kPoolBlockHeader;

char* BlockBase(PoolBlock* b) {
    return reinterpret_cast<char*>(b);
}

ChunkHeader* ChunkAt(PoolBlock* b, std::uint32_t offset) {
    return reinterpret_cast<ChunkHeader*>(BlockBase(b) + offset);
}

// Takes `chunk` bytes from the free chunk at `offset`, which `link` points to.
void* TakeChunk(PoolBlock* b, std::uint32_t* link, std::uint32_t offset, std::uint32_t chunk) {
    ChunkHeader* c = ChunkAt(b, offset);
    if (c->size > chunk) {
        // The upper part stays free and takes the old chunk's place in the list.
        ChunkHeader* rest = ChunkAt(b, offset + chunk);
        rest->size = c->size - chunk;
        rest->nextFree = c->nextFree;
        *link = offset + chunk;
    } else {
        *link = c->nextFree;
    }
    b->freeBytes -= chunk;
    c->size = chunk;
    c->nextFree = 0;
    return reinterpret_cast<char*>(c) + kPoolChunkHeader;
}

void* AllocFromBlocks(MemPool& pool, std::uint32_t chunk) {
    for (PoolBlock* b = pool.head; b; b = b->next) {
        if (b->freeBytes < chunk || b->largestFree < chunk)
            continue;
        std::uint32_t largest = 0;
        std::uint32_t* link = &b->firstFree;
        while (*link) {
            const std::uint32_t size = ChunkAt(b, *link)->size;
            if (size >= chunk)
                return TakeChunk(b, link, *link, chunk);
            largest = std::max(largest, size);
            link = &ChunkAt(b, *link)->nextFree;
        }
        b->largestFree = largest;
    }
    return nullptr;
}

PoolBlock* AddBlock(MemPool& pool, std::size_t size, bool mayJump) {
    const std::size_t bytes = std::max(kPoolBlockMinimum, size + kPoolBlockHeader);
    void* p = CountedAlloc(bytes);
    if (!p) {
        RunPurge();
        if (mayJump && IsMemoryRecoveryArmed())
            throw MemoryRecovery();
        return nullptr;
    }
    auto* b = static_cast<PoolBlock*>(p);
    b->dataSize = static_cast<std::uint32_t>(bytes - kDataStart);
    b->freeBytes = b->dataSize;
    b->largestFree = b->dataSize;
    b->firstFree = kDataStart;
    ChunkHeader* only = ChunkAt(b, kDataStart);
    only->size = b->dataSize;
    only->nextFree = 0;
    b->next = pool.head;
    pool.head = b;
    return b;
}

void* PoolAllocImpl(MemPool& pool, std::size_t n, bool mayJump) {
    const std::size_t chunkSize = PoolChunkSize(n);
    if (chunkSize == 0)
        return nullptr;
    const auto chunk = static_cast<std::uint32_t>(chunkSize);
    if (void* p = AllocFromBlocks(pool, chunk))
        return p;

    // The request that meets the limit is not retried after the purge.
    if (CountedTotal() + chunk > GetMemoryLimit()) {
        RunPurge();
        if (mayJump && IsMemoryRecoveryArmed())
            throw MemoryRecovery();
        return nullptr;
    }
    PoolBlock* b = AddBlock(pool, chunk, mayJump);
    if (!b)
        return nullptr;
    return TakeChunk(b, &b->firstFree, b->firstFree, chunk);
}

PoolBlock* OwningBlock(MemPool& pool, const char* chunk) {
    const auto at = reinterpret_cast<std::uintptr_t>(chunk);
    for (PoolBlock* b = pool.head; b; b = b->next) {
        const auto base = reinterpret_cast<std::uintptr_t>(b);
        if (base + kDataStart <= at && at < base + kDataStart + b->dataSize)
            return b;
    }
    return nullptr;
}

void ReleaseBlock(MemPool& pool, PoolBlock* b) {
    PoolBlock** link = &pool.head;
    while (*link != b)
        link = &(*link)->next;
    *link = b->next;
    CountedFree(b);
}

} // namespace

std::size_t PoolChunkSize(std::size_t n) {
    if (n > kMaxChunk - kPoolChunkHeader)
        return 0;
    return (n + kPoolChunkHeader + 7) & ~static_cast<std::size_t>(7);
}

void* PoolAllocFrom(MemPool& pool, std::size_t n) {
    return PoolAllocImpl(pool, n, true);
}

PoolBlock* AddPoolBlock(MemPool& pool, std::size_t size) {
    return AddBlock(pool, size, true);
}

void PoolFreeTo(MemPool& pool, void* p) {
    if (!p)
        return;
    char* chunkAddr = static_cast<char*>(p) - kPoolChunkHeader;
    PoolBlock* b = OwningBlock(pool, chunkAddr);
    if (!b)
        return;
    const auto offset = static_cast<std::uint32_t>(chunkAddr - BlockBase(b));
    ChunkHeader* released = ChunkAt(b, offset);
    const std::uint32_t size = released->size;
    // Refuse what is plainly not an allocated chunk of this block.
    if (offset % 8 != 0 || size < kPoolChunkHeader || size % 8 != 0 ||
        size > kDataStart + b->dataSize - offset || released->nextFree != 0)
        return;

    // Walk past every free chunk above the released one.
    std::uint32_t* linkToUpper = nullptr;
    std::uint32_t upper = 0;
    std::uint32_t lower = b->firstFree;
    std::uint32_t* linkToLower = &b->firstFree;
    while (lower && lower > offset) {
        linkToUpper = linkToLower;
        upper = lower;
        linkToLower = &ChunkAt(b, lower)->nextFree;
        lower = *linkToLower;
    }
    if (lower == offset) // already free
        return;

    std::uint32_t merged;
    if (lower && lower + ChunkAt(b, lower)->size == offset) {
        ChunkAt(b, lower)->size += size;
        released->size = 0;
        released->nextFree = 0;
        merged = lower;
    } else {
        released->nextFree = lower;
        *linkToLower = offset;
        merged = offset;
    }

    if (upper && merged + ChunkAt(b, merged)->size == upper) {
        ChunkHeader* up = ChunkAt(b, upper);
        *linkToUpper = up->nextFree;
        ChunkAt(b, merged)->size += up->size;
        up->size = 0;
        up->nextFree = 0;
    }

    b->largestFree = std::max(b->largestFree, ChunkAt(b, merged)->size);
    b->freeBytes += size;
    if (b->freeBytes == b->dataSize) {
        ReleaseBlock(pool, b);
        return;
    }
    std::memset(p, 0, size - kPoolChunkHeader);
}

void* PoolAlloc(std::size_t n) {
    return PoolAllocFrom(MainPool, n);
}
void PoolFree(void* p) {
    PoolFreeTo(MainPool, p);
}

void* PoolRecord::PoolAllocNoRecovery(std::size_t n) noexcept {
    return PoolAllocImpl(MainPool, n, false);
}

void* RenderPoolAlloc(std::size_t n) {
    return PoolAllocFrom(RenderPool, n);
}
void RenderPoolFree(void* p) {
    PoolFreeTo(RenderPool, p);
}

void RenderPoolFreeAll() {
    PoolBlock* b = RenderPool.head;
    RenderPool.head = nullptr;
    while (b) {
        PoolBlock* next = b->next;
        CountedFree(b);
        b = next;
    }
}

void* ParticlePoolAlloc(std::size_t n) {
    return PoolAllocFrom(ParticlePool, n);
}
void ParticlePoolFree(void* p) {
    PoolFreeTo(ParticlePool, p);
}

// ---- chunked record array -----------------------------------------------------------
//
// Each chunk carries its size word, its record size and the next chunk (16 bytes on this
// machine), then its records. A full chunk holds 455 records.

struct RecordChunk {
    std::uint32_t sizeWord;
    std::uint32_t recordSize;
    RecordChunk* next;
};

namespace {

constexpr std::size_t kRecordChunkHeader = sizeof(RecordChunk);

char* Records(RecordChunk* c) {
    return reinterpret_cast<char*>(c) + kRecordChunkHeader;
}

std::size_t Capacity(const RecordChunk* c) {
    return (c->sizeWord - kRecordChunkHeader) / c->recordSize;
}

// A chunk of `records` records, or null when the size would not fit its size word or
// the counted heap refuses.
RecordChunk* NewRecordChunk(std::size_t records, std::size_t recordSize) {
    if (recordSize == 0 || records > kChunkRecords ||
        recordSize > (0xFFFFFFFFu - kRecordChunkHeader) / kChunkRecords)
        return nullptr;
    const std::size_t bytes = kRecordChunkHeader + records * recordSize;
    auto* c = static_cast<RecordChunk*>(CountedAlloc(bytes));
    if (!c)
        return nullptr;
    c->sizeWord = static_cast<std::uint32_t>(bytes);
    c->recordSize = static_cast<std::uint32_t>(recordSize);
    c->next = nullptr;
    return c;
}

// Replaces the chunk `link` points to by a copy with room for `records` records.
RecordChunk* ResizeRecordChunk(RecordChunk** link, std::size_t records) {
    RecordChunk* old = *link;
    RecordChunk* c = NewRecordChunk(records, old->recordSize);
    if (!c)
        return nullptr;
    std::memcpy(Records(c), Records(old), std::min(records, Capacity(old)) * old->recordSize);
    c->next = old->next;
    *link = c;
    CountedFree(old);
    return c;
}

} // namespace

void* ChunkArrayAt(RecordChunk* head, std::size_t i) {
    RecordChunk* c = head;
    for (std::size_t k = i / kChunkRecords; c && k > 0; --k)
        c = c->next;
    if (!c || i % kChunkRecords >= Capacity(c))
        return nullptr;
    return Records(c) + (i % kChunkRecords) * c->recordSize;
}

void* ChunkArrayGrow(RecordChunk** head, std::size_t i, std::size_t recordSize) {
    RecordChunk** link = head;
    for (std::size_t k = i / kChunkRecords;; --k) {
        if (!*link) {
            *link = NewRecordChunk(kChunkRecords, recordSize);
            if (!*link)
                return nullptr;
        }
        if (k == 0)
            break;
        link = &(*link)->next;
    }
    RecordChunk* c = *link;
    // A shrunk last chunk has no room for what comes after its records: make it full again.
    if (i % kChunkRecords >= Capacity(c)) {
        c = ResizeRecordChunk(link, kChunkRecords);
        if (!c)
            return nullptr;
    }
    return Records(c) + (i % kChunkRecords) * c->recordSize;
}

void ChunkArrayShrink(RecordChunk** head, std::size_t count) {
    if (!*head)
        return;
    RecordChunk** link = head;
    std::size_t before = 0;
    while ((*link)->next) {
        link = &(*link)->next;
        before += kChunkRecords;
    }
    if (count <= before)
        return;
    const std::size_t inLast = std::min(count - before, Capacity(*link));
    if (inLast == Capacity(*link))
        return;
    ResizeRecordChunk(link, inLast);
}

void ChunkArrayFree(RecordChunk* head) {
    while (head) {
        RecordChunk* next = head->next;
        CountedFree(head);
        head = next;
    }
}

// ---- arena --------------------------------------------------------------------------
//
// Each block starts with the link to the next one; the data follows it.

namespace {

struct ArenaBlock {
    ArenaBlock* next;
};

constexpr std::size_t kArenaBlock = 32768;
constexpr std::size_t kArenaRetryStep = 23;

char* arenaCursor = nullptr;
std::size_t arenaRemaining = 0;
ArenaBlock* arenaFirst = nullptr;

char* ArenaData(ArenaBlock* b) {
    return reinterpret_cast<char*>(b) + sizeof(ArenaBlock);
}

std::size_t ArenaCapacity(ArenaBlock* b) {
    return static_cast<std::size_t>(CountedSize(b) - kCountedSizeExtra) - sizeof(ArenaBlock);
}

} // namespace

void* ArenaAlloc(std::size_t n) {
    if (arenaRemaining >= n) {
        char* p = arenaCursor;
        arenaCursor += n;
        arenaRemaining -= n;
        return p;
    }
    ArenaBlock* b = nullptr;
    if (n <= kArenaBlock - sizeof(ArenaBlock)) {
        for (std::size_t size = kArenaBlock; size >= n + sizeof(ArenaBlock);
             size -= kArenaRetryStep) {
            b = static_cast<ArenaBlock*>(CountedAlloc(size));
            if (b || size < kArenaRetryStep)
                break;
        }
    }
    if (!b) {
        arenaCursor = nullptr;
        arenaRemaining = 0;
        return nullptr;
    }
    b->next = nullptr;
    ArenaBlock** link = &arenaFirst;
    while (*link)
        link = &(*link)->next;
    *link = b;
    char* p = ArenaData(b);
    arenaCursor = p + n;
    arenaRemaining = ArenaCapacity(b) - n;
    return p;
}

void ArenaReset() {
    if (!arenaFirst) {
        arenaCursor = nullptr;
        arenaRemaining = 0;
        return;
    }
    ArenaBlock* b = arenaFirst->next;
    arenaFirst->next = nullptr;
    while (b) {
        ArenaBlock* next = b->next;
        CountedFree(b);
        b = next;
    }
    arenaCursor = ArenaData(arenaFirst);
    arenaRemaining = ArenaCapacity(arenaFirst);
}

void ArenaFreeAll() {
    ArenaReset();
    CountedFree(arenaFirst);
    arenaFirst = nullptr;
    arenaCursor = nullptr;
    arenaRemaining = 0;
}
