#include "base/Memory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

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

void ForgetByAddress(MemPool& pool) {
    std::free(pool.byAddress);
    pool.byAddress = nullptr;
    pool.blockCount = 0;
    pool.byAddressCapacity = 0;
}

void* AllocFromBlocks(MemPool& pool, std::uint32_t chunk) {
    if (pool.largestFree < chunk)
        return nullptr;
    std::uint32_t poolLargest = 0;
    for (PoolBlock* b = pool.head; b; b = b->next) {
        if (b->freeBytes < chunk || b->largestFree < chunk) {
            poolLargest = std::max(poolLargest, b->largestFree);
            continue;
        }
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
        poolLargest = std::max(poolLargest, largest);
    }
    pool.largestFree = poolLargest;
    return nullptr;
}

bool AddressBefore(const PoolBlock* a, const PoolBlock* b) {
    return reinterpret_cast<std::uintptr_t>(a) < reinterpret_cast<std::uintptr_t>(b);
}

bool InsertByAddress(MemPool& pool, PoolBlock* b) {
    if (pool.blockCount == pool.byAddressCapacity) {
        const std::uint32_t capacity = pool.byAddressCapacity ? pool.byAddressCapacity * 2 : 16;
        void* grown = std::realloc(pool.byAddress, capacity * sizeof(PoolBlock*));
        if (!grown)
            return false;
        pool.byAddress = static_cast<PoolBlock**>(grown);
        pool.byAddressCapacity = capacity;
    }
    PoolBlock** end = pool.byAddress + pool.blockCount;
    PoolBlock** at = std::lower_bound(pool.byAddress, end, b, AddressBefore);
    std::memmove(at + 1, at, static_cast<std::size_t>(end - at) * sizeof(PoolBlock*));
    *at = b;
    ++pool.blockCount;
    return true;
}

void RemoveByAddress(MemPool& pool, PoolBlock* b) {
    PoolBlock** end = pool.byAddress + pool.blockCount;
    PoolBlock** at = std::lower_bound(pool.byAddress, end, b, AddressBefore);
    std::memmove(at, at + 1, static_cast<std::size_t>(end - at - 1) * sizeof(PoolBlock*));
    if (--pool.blockCount == 0)
        ForgetByAddress(pool);
}

PoolBlock* AddBlock(MemPool& pool, std::size_t size, bool mayJump) {
    const std::size_t bytes = std::max(kPoolBlockMinimum, size + kPoolBlockHeader);
    void* p = CountedAlloc(bytes);
    if (p && !InsertByAddress(pool, static_cast<PoolBlock*>(p))) {
        CountedFree(p);
        p = nullptr;
    }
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
    pool.largestFree = std::max(pool.largestFree, b->largestFree);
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
    PoolBlock** end = pool.byAddress + pool.blockCount;
    // The last block that starts at or below the chunk.
    PoolBlock** after =
        std::upper_bound(pool.byAddress, end, at, [](std::uintptr_t a, PoolBlock* b) {
            return a < reinterpret_cast<std::uintptr_t>(b);
        });
    if (after == pool.byAddress)
        return nullptr;
    PoolBlock* b = after[-1];
    const auto base = reinterpret_cast<std::uintptr_t>(b);
    if (base + kDataStart <= at && at < base + kDataStart + b->dataSize)
        return b;
    return nullptr;
}

void ReleaseBlock(MemPool& pool, PoolBlock* b) {
    PoolBlock** link = &pool.head;
    while (*link != b)
        link = &(*link)->next;
    *link = b->next;
    RemoveByAddress(pool, b);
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
    pool.largestFree = std::max(pool.largestFree, b->largestFree);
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
    RenderPool.largestFree = 0;
    ForgetByAddress(RenderPool);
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
