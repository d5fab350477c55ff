#include "base/Memory.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define ZENTOR_POISON_POOLS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZENTOR_POISON_POOLS 1
#endif
#endif
#if defined(ZENTOR_POISON_POOLS)
#include <sanitizer/asan_interface.h>
#endif

// A chunk header is 8 bytes: its size and the offset of the next free chunk from the
// block's start (0 for none); an allocated chunk has 0 there. The free list of a block runs
// from its highest free chunk down, and an allocation takes the first chunk on it that is
// large enough, in the newest block that has one.
//
// Walking long lists costs time in proportion to the free chunks. Beside the blocks the pool
// keeps an index that gives the same answers in logarithmic time:
// - per block, a bit per 8-byte granule telling where a free chunk starts, in levels of
//   64, so that the free chunks next to an address (the neighbours a release merges with,
//   and its place in the list) are found in a few word operations;
// - per block, the size class of the largest free chunk of every group of 64 granules, in
//   levels of 64, so the highest group that holds a fit is one descent;
// - per pool, the same levels over the blocks in the order they were added, so the newest
//   block that holds a fit is one descent;
// - for all pools, the blocks that meet each 32 KB frame of the address space, so that a
//   release finds its block in constant time.
// A size class is the chunk's size in granules below 128 granules; from there on a class
// holds an eighth of a doubling of sizes, so that a search for a large chunk still passes
// over the groups and blocks whose free chunks are all well below it (one class for every
// large size made it visit them all, for every large request); 255 stands for every size
// from 60 MB on.
// The classes are exact, so a search visits only groups and blocks that hold a fit, but
// for a request of a large class, which a chunk of the same class may not hold.
// A block whose list is short is simply walked, which is cheaper than keeping its tables;
// its largest class is kept all the same.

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
constexpr std::int64_t kNone = -1;

// ---- poisoning ----------------------------------------------------------------------
//
// Under AddressSanitizer the block headers, the chunk headers and the free chunks are
// poisoned, and only the bytes a caller asked for are open; the pool opens a header just
// for the moment it reads or writes it. Headers are whole shadow granules (8 bytes on an
// 8-byte boundary), so opening and closing one never touches its neighbours.

#if defined(ZENTOR_POISON_POOLS)
void Poison(const void* p, std::size_t n) {
    ASAN_POISON_MEMORY_REGION(p, n);
}
void Unpoison(const void* p, std::size_t n) {
    ASAN_UNPOISON_MEMORY_REGION(p, n);
}
#else
void Poison(const void*, std::size_t) {}
void Unpoison(const void*, std::size_t) {}
#endif

char* BlockBase(PoolBlock* b) {
    return reinterpret_cast<char*>(b);
}

ChunkHeader* ChunkAt(PoolBlock* b, std::uint32_t offset) {
    return reinterpret_cast<ChunkHeader*>(BlockBase(b) + offset);
}

ChunkHeader LoadChunk(PoolBlock* b, std::uint32_t offset) {
    ChunkHeader* c = ChunkAt(b, offset);
    Unpoison(c, sizeof *c);
    const ChunkHeader h = *c;
    Poison(c, sizeof *c);
    return h;
}

void StoreChunk(PoolBlock* b, std::uint32_t offset, ChunkHeader h) {
    ChunkHeader* c = ChunkAt(b, offset);
    Unpoison(c, sizeof *c);
    *c = h;
    Poison(c, sizeof *c);
}

constexpr std::uint32_t kClassLimit = 255;
constexpr std::uint32_t kExactClasses = 128;
constexpr std::uint32_t kExactBits = 7; // of the largest exact class
constexpr std::uint32_t kStepBits = 3;  // eight classes to a doubling

std::uint8_t SizeClass(std::uint32_t size) {
    const std::uint32_t granules = size / 8;
    if (granules < kExactClasses) [[likely]]
        return static_cast<std::uint8_t>(granules);
    const auto doublings = static_cast<std::uint32_t>(std::bit_width(granules)) - 1 - kExactBits;
    const std::uint32_t step = granules >> (doublings + kExactBits - kStepBits) & 7;
    return static_cast<std::uint8_t>(
        std::min(kExactClasses + (doublings << kStepBits) + step, kClassLimit));
}

// The largest size in bytes each class holds; the highest holds every size.
constexpr auto kClassBounds = [] {
    std::array<std::uint32_t, kClassLimit + 1> bounds{};
    for (std::uint32_t c = 0; c < kExactClasses; ++c)
        bounds[c] = c * 8;
    for (std::uint32_t c = kExactClasses; c < kClassLimit; ++c) {
        const std::uint32_t doublings = (c - kExactClasses) >> kStepBits;
        const std::uint32_t step = (c - kExactClasses) & 7;
        const std::uint64_t granules =
            (std::uint64_t{(1u << kStepBits) + step + 1} << (doublings + kExactBits - kStepBits)) -
            1;
        bounds[c] = static_cast<std::uint32_t>(granules * 8);
    }
    bounds[kClassLimit] = 0xFFFFFFFFu;
    return bounds;
}();

// The bound a class gives a block's largest free chunk: within the block's data.
std::uint32_t ClassBound(std::uint8_t c, std::uint32_t dataSize) {
    return std::min(kClassBounds[c], dataSize);
}

// ---- tables in levels of 64 -----------------------------------------------------------
//
// Both tables keep their levels in one array, the lowest first, each entry of a level
// standing for a run of 64 entries of the level below: a bit set whose higher levels have
// a bit per non-empty word, and a table of classes whose higher levels hold the largest
// class of each run.

constexpr std::uint32_t kRun = 64;
constexpr std::uint32_t kMaxLevels = 8;

struct Levels {
    std::uint32_t count = 0;
    std::uint32_t offset[kMaxLevels] = {};
    std::uint32_t total = 0; // entries of all levels

    // Levels over n entries whose lowest level has `perEntry` of them to an entry (64 for
    // bits kept in words, 1 for classes), each level padded to whole runs of `pad` entries.
    static Levels Over(std::uint32_t n, std::uint32_t perEntry, std::uint32_t pad) {
        Levels l;
        std::uint32_t entries = (std::max<std::uint32_t>(n, 1) + perEntry - 1) / perEntry;
        for (;;) {
            l.offset[l.count++] = l.total;
            l.total += (entries + pad - 1) / pad * pad;
            if (entries == 1)
                return l;
            entries = (entries + kRun - 1) / kRun;
        }
    }
};

std::uint32_t HighestBit(std::uint64_t w) {
    return static_cast<std::uint32_t>(63 - std::countl_zero(w));
}

std::uint32_t LowestBit(std::uint64_t w) {
    return static_cast<std::uint32_t>(std::countr_zero(w));
}

std::uint64_t BitsBelow(std::uint32_t bit) {
    return (std::uint64_t{1} << bit) - 1;
}

std::uint64_t BitsAbove(std::uint32_t bit) {
    return bit == kRun - 1 ? 0 : ~std::uint64_t{0} << (bit + 1);
}

class LevelBits {
public:
    LevelBits(std::uint64_t* words, const Levels& levels) : w(words), l(levels) {}

    bool Test(std::uint32_t i) const { return (w[i / kRun] >> (i % kRun) & 1) != 0; }
    std::uint64_t Word(std::uint32_t word) const { return w[word]; }

    void Set(std::uint32_t i) {
        for (std::uint32_t level = 0; level < l.count; ++level, i /= kRun) {
            std::uint64_t& word = w[l.offset[level] + i / kRun];
            const bool wasEmpty = word == 0;
            word |= std::uint64_t{1} << (i % kRun);
            if (!wasEmpty)
                return;
        }
    }

    void Clear(std::uint32_t i) {
        for (std::uint32_t level = 0; level < l.count; ++level, i /= kRun) {
            std::uint64_t& word = w[l.offset[level] + i / kRun];
            word &= ~(std::uint64_t{1} << (i % kRun));
            if (word != 0)
                return;
        }
    }

    // The highest set bit below bit i.
    std::int64_t Below(std::uint32_t i) const {
        for (std::uint32_t level = 0; level < l.count; ++level, i /= kRun) {
            const std::uint64_t word = w[l.offset[level] + i / kRun] & BitsBelow(i % kRun);
            if (word != 0)
                return Descend(level, i / kRun * kRun + HighestBit(word), true);
        }
        return kNone;
    }

    // The lowest set bit above bit i.
    std::int64_t Above(std::uint32_t i) const {
        for (std::uint32_t level = 0; level < l.count; ++level, i /= kRun) {
            const std::uint64_t word = w[l.offset[level] + i / kRun] & BitsAbove(i % kRun);
            if (word != 0)
                return Descend(level, i / kRun * kRun + LowestBit(word), false);
        }
        return kNone;
    }

private:
    // From set bit i of a level down to the highest or lowest set bit of level 0 under it.
    std::int64_t Descend(std::uint32_t level, std::uint32_t i, bool highest) const {
        while (level-- > 0) {
            const std::uint64_t word = w[l.offset[level] + i];
            i = i * kRun + (highest ? HighestBit(word) : LowestBit(word));
        }
        return i;
    }

    std::uint64_t* w;
    const Levels& l;
};

// Bit k set where run[k] >= x, for a run of 64 classes.
std::uint64_t AtLeast(const std::uint8_t* run, std::uint8_t x) {
#if defined(__SSE2__)
    const __m128i vx = _mm_set1_epi8(static_cast<char>(x));
    std::uint64_t mask = 0;
    for (std::uint32_t i = 0; i < kRun / 16; ++i) {
        const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(run + 16 * i));
        const __m128i atLeast = _mm_cmpeq_epi8(_mm_max_epu8(r, vx), r);
        mask |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(atLeast))} << (16 * i);
    }
    return mask;
#else
    std::uint64_t mask = 0;
    for (std::uint32_t k = 0; k < kRun; ++k)
        mask |= std::uint64_t{run[k] >= x} << k;
    return mask;
#endif
}

std::uint8_t LargestOf(const std::uint8_t* run) {
#if defined(__SSE2__)
    __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(run));
    for (std::uint32_t i = 1; i < kRun / 16; ++i)
        m = _mm_max_epu8(m, _mm_loadu_si128(reinterpret_cast<const __m128i*>(run + 16 * i)));
    m = _mm_max_epu8(m, _mm_srli_si128(m, 8));
    m = _mm_max_epu8(m, _mm_srli_si128(m, 4));
    m = _mm_max_epu8(m, _mm_srli_si128(m, 2));
    m = _mm_max_epu8(m, _mm_srli_si128(m, 1));
    return static_cast<std::uint8_t>(_mm_cvtsi128_si32(m));
#else
    return *std::max_element(run, run + kRun);
#endif
}

class LevelClasses {
public:
    LevelClasses(std::uint8_t* values, const Levels& levels) : v(values), l(levels) {}

    std::uint8_t Top() const { return v[l.offset[l.count - 1]]; }
    std::uint8_t Leaf(std::uint32_t i) const { return v[i]; }

    // Raises an entry to at least c; a higher level only ever needs the larger of the two.
    void Raise(std::uint32_t i, std::uint8_t c) {
        for (std::uint32_t level = 0; level < l.count; ++level, i /= kRun) {
            std::uint8_t& entry = v[l.offset[level] + i];
            if (entry >= c)
                return;
            entry = c;
        }
    }

    void Set(std::uint32_t i, std::uint8_t c) {
        for (std::uint32_t level = 0; level < l.count; ++level, i /= kRun) {
            std::uint8_t& entry = v[l.offset[level] + i];
            const std::uint8_t was = entry;
            entry = c;
            if (level + 1 == l.count || c == was)
                return;
            // The entry above is the largest of its run: it follows a rise, or a fall of
            // the entry that was the largest; the run is read only in that last case.
            const std::uint8_t above = v[l.offset[level + 1] + i / kRun];
            if (c > above)
                continue;
            if (c < was && was == above)
                c = LargestOf(v + l.offset[level] + i / kRun * kRun);
            else
                return;
            if (c == above)
                return;
        }
    }

    // The highest entry below entry i with a class of at least c; all entries for i = -1.
    std::int64_t Below(std::int64_t i, std::uint8_t c) const {
        if (i < 0)
            return Top() >= c ? Descend(l.count - 1, 0, c) : kNone;
        auto at = static_cast<std::uint32_t>(i);
        for (std::uint32_t level = 0; level + 1 < l.count; ++level, at /= kRun) {
            const std::uint32_t run = at / kRun * kRun;
            const std::uint64_t mask = AtLeast(v + l.offset[level] + run, c) & BitsBelow(at % kRun);
            if (mask != 0)
                return Descend(level, run + HighestBit(mask), c);
        }
        return kNone;
    }

    // Rebuilds every level above the lowest.
    void Rebuild() {
        for (std::uint32_t level = 0; level + 1 < l.count; ++level)
            for (std::uint32_t above = 0; l.offset[level] + above * kRun < l.offset[level + 1];
                 ++above)
                v[l.offset[level + 1] + above] = LargestOf(v + l.offset[level] + above * kRun);
    }

private:
    // From entry i of a level (whose class is at least c) down to the highest entry of the
    // lowest level under it with a class of at least c.
    std::int64_t Descend(std::uint32_t level, std::uint32_t i, std::uint8_t c) const {
        while (level-- > 0)
            i = i * kRun + HighestBit(AtLeast(v + l.offset[level] + i * kRun, c));
        return i;
    }

    std::uint8_t* v;
    const Levels& l;
};

// The same two tables for a block of the minimum size: 64 words of bits under one word,
// and 64 classes under their largest, where the loops over levels fall away.
constexpr std::uint32_t kSmallGranules = kRun * kRun;

class SmallBits {
public:
    explicit SmallBits(std::uint64_t* words) : w(words), summary(words[kRun]) {}

    bool Test(std::uint32_t i) const { return (w[i / kRun] >> (i % kRun) & 1) != 0; }
    std::uint64_t Word(std::uint32_t word) const { return w[word]; }

    void Set(std::uint32_t i) {
        std::uint64_t& word = w[i / kRun];
        if (word == 0)
            summary |= std::uint64_t{1} << (i / kRun);
        word |= std::uint64_t{1} << (i % kRun);
    }

    void Clear(std::uint32_t i) {
        std::uint64_t& word = w[i / kRun];
        word &= ~(std::uint64_t{1} << (i % kRun));
        if (word == 0)
            summary &= ~(std::uint64_t{1} << (i / kRun));
    }

    std::int64_t Below(std::uint32_t i) const {
        if (const std::uint64_t word = w[i / kRun] & BitsBelow(i % kRun); word != 0)
            return i / kRun * kRun + HighestBit(word);
        const std::uint64_t words = summary & BitsBelow(i / kRun);
        if (words == 0)
            return kNone;
        const std::uint32_t at = HighestBit(words);
        return at * kRun + HighestBit(w[at]);
    }

    std::int64_t Above(std::uint32_t i) const {
        if (const std::uint64_t word = w[i / kRun] & BitsAbove(i % kRun); word != 0)
            return i / kRun * kRun + LowestBit(word);
        const std::uint64_t words = summary & BitsAbove(i / kRun);
        if (words == 0)
            return kNone;
        const std::uint32_t at = LowestBit(words);
        return at * kRun + LowestBit(w[at]);
    }

private:
    std::uint64_t* w;
    std::uint64_t& summary;
};

class SmallClasses {
public:
    explicit SmallClasses(std::uint8_t* values) : v(values), top(values[kRun]) {}

    std::uint8_t Top() const { return top; }
    std::uint8_t Leaf(std::uint32_t i) const { return v[i]; }

    void Raise(std::uint32_t i, std::uint8_t c) {
        if (v[i] >= c)
            return;
        v[i] = c;
        top = std::max(top, c);
    }

    void Set(std::uint32_t i, std::uint8_t c) {
        const std::uint8_t was = v[i];
        v[i] = c;
        if (c >= top)
            top = c;
        else if (was == top)
            top = LargestOf(v);
    }

    std::int64_t Below(std::int64_t i, std::uint8_t c) const {
        if (top < c)
            return kNone;
        std::uint64_t mask = AtLeast(v, c);
        if (i >= 0)
            mask &= BitsBelow(static_cast<std::uint32_t>(i));
        return mask != 0 ? HighestBit(mask) : kNone;
    }

private:
    std::uint8_t* v;
    std::uint8_t& top;
};

} // namespace

// ---- the index of a block -------------------------------------------------------------

struct BlockIndex {
    PoolBlock* block;
    const MemPool* pool;
    BlockIndex* newer; // the neighbours in the pool's list: newer is nearer its head
    BlockIndex* older;
    std::uint32_t slot; // place in the pool's table of blocks, rising with the age order
    std::uint32_t firstFree;
    std::uint32_t freeBytes;
    std::uint32_t dataSize;
    std::uint64_t* startWords;
    std::uint8_t* classValues;
    std::uint8_t* top; // the largest class of the block
    bool small;        // of the minimum size: the tables take their short form
    // A block with a short free list is searched by walking it; its tables are built when
    // the list grows long and are not kept up while it is short again. The top is kept
    // in both forms.
    bool indexed;
    std::uint32_t freeChunks;
    Levels startLevels; // level 0: a bit per granule where a free chunk starts
    Levels classLevels; // level 0: a class per group of 64 granules

    LevelBits Starts() const { return LevelBits(startWords, startLevels); }
    LevelClasses Classes() const { return LevelClasses(classValues, classLevels); }
};

// The tables of a block in the form its size allows; both forms share one layout.
template <bool kSmall> auto StartsOf(const BlockIndex* bi) {
    if constexpr (kSmall)
        return SmallBits(bi->startWords);
    else
        return bi->Starts();
}

template <bool kSmall> auto ClassesOf(const BlockIndex* bi) {
    if constexpr (kSmall)
        return SmallClasses(bi->classValues);
    else
        return bi->Classes();
}

struct PoolIndex {
    std::uint32_t blockCount;
    BlockIndex** slots; // by age, oldest first; released blocks leave null
    std::uint8_t* slotValues;
    Levels slotLevels;
    std::uint32_t slotCapacity;
    std::uint32_t nextSlot;
    BlockIndex* newest;

    LevelClasses SlotClasses() const { return LevelClasses(slotValues, slotLevels); }
};

namespace {

std::uint32_t Granule(std::uint32_t offset) {
    return (offset - kDataStart) >> 3;
}

std::uint32_t OffsetOf(std::uint64_t granule) {
    return static_cast<std::uint32_t>(kDataStart + (granule << 3));
}

std::uint32_t GroupOf(std::uint32_t granule) {
    return granule / kRun;
}

// The class of the largest free chunk that starts in a group, from the chunks' headers.
std::uint8_t GroupClass(const BlockIndex* bi, std::uint32_t group) {
    std::uint32_t largest = 0;
    for (std::uint64_t w = bi->Starts().Word(group); w != 0; w &= w - 1) {
        const std::uint64_t g = std::uint64_t{group} * kRun + LowestBit(w);
        largest = std::max(largest, LoadChunk(bi->block, OffsetOf(g)).size);
    }
    return SizeClass(largest);
}

// Points the link kept in the free chunk at `owner` (0: the head of the list) at `offset`.
void SetLink(BlockIndex* bi, std::uint32_t owner, std::uint32_t offset) {
    if (owner == 0) {
        bi->firstFree = offset;
        return;
    }
    ChunkHeader* c = ChunkAt(bi->block, owner);
    Unpoison(&c->nextFree, sizeof c->nextFree);
    c->nextFree = offset;
    Poison(&c->nextFree, sizeof c->nextFree);
}

// The free chunk whose link leads to a chunk at granule g: the lowest free chunk above it,
// 0 when the link is the head of the list.
template <class Bits> std::uint32_t OwnerAbove(const Bits& starts, std::uint32_t g) {
    const std::int64_t above = starts.Above(g);
    return above == kNone ? 0 : OffsetOf(static_cast<std::uint64_t>(above));
}

std::uint8_t BlockBound(const BlockIndex* bi) {
    return *bi->top;
}

// The header as the rest of the program sees it: its free list, its free bytes, and as its
// largest free chunk a bound, the size of the class the index gives the block. What links
// it into the pool's list changes only with the blocks around it.
void StoreBlockHeader(BlockIndex* bi) {
    PoolBlock* b = bi->block;
    const std::uint8_t bound = BlockBound(bi);
    Unpoison(b, sizeof *b);
    b->firstFree = bi->firstFree;
    b->largestFree = ClassBound(bound, bi->dataSize);
    b->freeBytes = bi->freeBytes;
    Poison(b, sizeof *b);
}

void StoreBlockLinks(BlockIndex* bi) {
    PoolBlock* b = bi->block;
    Unpoison(b, sizeof *b);
    b->next = bi->older != nullptr ? bi->older->block : nullptr;
    b->dataSize = bi->dataSize;
    Poison(b, sizeof *b);
    StoreBlockHeader(bi);
}
std::size_t AlignUp(std::size_t n, std::size_t to) {
    return (n + to - 1) / to * to;
}

// The index of a new block whose data is one free chunk; null when it cannot be had.
BlockIndex* NewBlockIndex(MemPool& pool, PoolBlock* b, std::uint32_t dataSize) {
    const std::uint32_t granules = dataSize / 8;
    const Levels starts = Levels::Over(granules, kRun, 1);
    const Levels classes = Levels::Over((granules + kRun - 1) / kRun, 1, kRun);
    const std::size_t head = AlignUp(sizeof(BlockIndex), sizeof(std::uint64_t));
    const std::size_t bytes = head + starts.total * sizeof(std::uint64_t) + classes.total;
    auto* bi = static_cast<BlockIndex*>(std::calloc(1, bytes));
    if (bi == nullptr)
        return nullptr;
    bi->block = b;
    bi->pool = &pool;
    bi->dataSize = dataSize;
    bi->freeBytes = dataSize;
    bi->firstFree = kDataStart;
    bi->startLevels = starts;
    bi->classLevels = classes;
    bi->startWords = reinterpret_cast<std::uint64_t*>(reinterpret_cast<char*>(bi) + head);
    bi->classValues = reinterpret_cast<std::uint8_t*>(bi->startWords + starts.total);
    bi->top = bi->classValues + classes.offset[classes.count - 1];
    // Exactly 64 words of bits and 64 classes, as in a block of the minimum size.
    bi->small = granules > kSmallGranules - kRun && granules <= kSmallGranules;
    bi->freeChunks = 1;
    *bi->top = SizeClass(dataSize);
    return bi;
}

// ---- which block holds an address ------------------------------------------------------
//
// The address space is cut into frames of 32 KB. A block is at least that large, so a frame
// meets at most two blocks, whichever pools they belong to; a table per 2 GB of addresses
// names them, so that a release finds its block in constant time.

constexpr unsigned kFrameBits = 15;
constexpr unsigned kLeafBits = 16;
constexpr std::uintptr_t kLeafFrames = std::uintptr_t{1} << kLeafBits;

struct FrameOwners {
    BlockIndex* blocks[2];
};

struct FrameLeaf {
    std::uintptr_t key;
    FrameOwners* owners; // kLeafFrames of them
};

// Few leaves exist (the heap keeps to a few regions); the last one used is tried first.
FrameLeaf* frameLeaves = nullptr;
std::size_t frameLeafCount = 0;
std::size_t frameLeafCapacity = 0;
std::size_t lastLeaf = 0;

FrameOwners* FindLeaf(std::uintptr_t key) {
    if (lastLeaf < frameLeafCount && frameLeaves[lastLeaf].key == key) [[likely]]
        return frameLeaves[lastLeaf].owners;
    for (std::size_t i = 0; i < frameLeafCount; ++i) {
        if (frameLeaves[i].key == key) {
            lastLeaf = i;
            return frameLeaves[i].owners;
        }
    }
    return nullptr;
}

FrameOwners* MakeLeaf(std::uintptr_t key) {
    if (FrameOwners* leaf = FindLeaf(key))
        return leaf;
    if (frameLeafCount == frameLeafCapacity) {
        const std::size_t capacity = frameLeafCapacity != 0 ? frameLeafCapacity * 2 : 4;
        void* grown = std::realloc(frameLeaves, capacity * sizeof(FrameLeaf));
        if (grown == nullptr)
            return nullptr;
        frameLeaves = static_cast<FrameLeaf*>(grown);
        frameLeafCapacity = capacity;
    }
    auto* owners = static_cast<FrameOwners*>(std::calloc(kLeafFrames, sizeof(FrameOwners)));
    if (owners == nullptr)
        return nullptr;
    frameLeaves[frameLeafCount++] = {key, owners};
    return owners;
}

struct FrameRange {
    std::uintptr_t first;
    std::uintptr_t last;
};

FrameRange FramesOf(const BlockIndex* bi) {
    const auto base = reinterpret_cast<std::uintptr_t>(bi->block);
    return {base >> kFrameBits, (base + kDataStart + bi->dataSize - 1) >> kFrameBits};
}

void ForgetFrames(const BlockIndex* bi) {
    const FrameRange r = FramesOf(bi);
    for (std::uintptr_t f = r.first; f <= r.last; ++f) {
        if (FrameOwners* leaf = FindLeaf(f >> kLeafBits)) {
            for (BlockIndex*& owner : leaf[f & (kLeafFrames - 1)].blocks)
                if (owner == bi)
                    owner = nullptr;
        }
    }
}

bool NoteFrames(BlockIndex* bi) {
    const FrameRange r = FramesOf(bi);
    for (std::uintptr_t f = r.first; f <= r.last; ++f) {
        FrameOwners* leaf = MakeLeaf(f >> kLeafBits);
        BlockIndex** owners = leaf != nullptr ? leaf[f & (kLeafFrames - 1)].blocks : nullptr;
        BlockIndex** free = owners == nullptr     ? nullptr
                            : owners[0] == nullptr ? &owners[0]
                            : owners[1] == nullptr ? &owners[1]
                                                   : nullptr;
        if (free == nullptr) {
            ForgetFrames(bi);
            return false;
        }
        *free = bi;
    }
    return true;
}

BlockIndex* OwningBlock(const MemPool& pool, const char* chunk) {
    const auto at = reinterpret_cast<std::uintptr_t>(chunk);
    const std::uintptr_t frame = at >> kFrameBits;
    const FrameOwners* leaf = FindLeaf(frame >> kLeafBits);
    if (leaf == nullptr)
        return nullptr;
    for (BlockIndex* bi : leaf[frame & (kLeafFrames - 1)].blocks) {
        if (bi == nullptr || bi->pool != &pool)
            continue;
        const auto base = reinterpret_cast<std::uintptr_t>(bi->block);
        if (base + kDataStart <= at && at < base + kDataStart + bi->dataSize)
            return bi;
    }
    return nullptr;
}

// ---- taking and returning chunks within a block ------------------------------------------
//
// The classes of the index are kept exact: a group's class is that of its largest free
// chunk, a block's that of its largest group. Taking a chunk of its group's class reads the
// group's few other chunks again; a release only ever raises a class, but for the group of
// an upper neighbour that merges into a chunk starting in another group.

// A free chunk that serves a request, and the free chunk whose link leads to it (0: the
// head of the list).
struct Fit {
    std::uint32_t offset = 0;
    std::uint32_t owner = 0;
};

// The first fit in a block: the highest free chunk of at least `chunk` bytes. Every chunk of
// a group whose class is above the request's fits; in a group of the request's own class
// only some may, for a class of large chunks holds a range of sizes.
template <bool kSmall> Fit IndexFirstFit(const BlockIndex* bi, std::uint32_t chunk) {
    const std::uint8_t c = SizeClass(chunk);
    const auto classes = ClassesOf<kSmall>(bi);
    const auto starts = StartsOf<kSmall>(bi);
    for (std::int64_t group = classes.Below(kNone, c); group != kNone;
         group = classes.Below(group, c)) {
        const auto at = static_cast<std::uint32_t>(group);
        std::uint32_t owner = 0; // the chunk passed over last, if any, links to the next
        for (std::uint64_t w = starts.Word(at); w != 0;) {
            const std::uint32_t bit = HighestBit(w);
            const std::uint32_t g = at * kRun + bit;
            const std::uint32_t offset = OffsetOf(g);
            if (LoadChunk(bi->block, offset).size >= chunk) {
                if (owner == 0 && offset != bi->firstFree)
                    owner = OwnerAbove(starts, g);
                return {offset, owner};
            }
            owner = offset;
            w &= ~(std::uint64_t{1} << bit);
        }
    }
    return {};
}

// The first fit in a block that is not indexed: the walk of its list.
Fit WalkFirstFit(const BlockIndex* bi, std::uint32_t chunk) {
    std::uint32_t owner = 0;
    for (std::uint32_t off = bi->firstFree; off != 0;) {
        const ChunkHeader h = LoadChunk(bi->block, off);
        if (h.size >= chunk)
            return {off, owner};
        owner = off;
        off = h.nextFree;
    }
    return {};
}

Fit IndexFirstFit(const BlockIndex* bi, std::uint32_t chunk) {
    if (!bi->indexed)
        return WalkFirstFit(bi, chunk);
    return bi->small ? IndexFirstFit<true>(bi, chunk) : IndexFirstFit<false>(bi, chunk);
}

// The first fit in a block; an offset of 0 when it has none.
Fit FirstFit(const BlockIndex* bi, std::uint32_t chunk) {
    // The head of the list is the highest free chunk: when it fits, nothing else matters.
    if (bi->firstFree != 0 && LoadChunk(bi->block, bi->firstFree).size >= chunk)
        return {bi->firstFree, 0};
    return IndexFirstFit(bi, chunk);
}

// The class of the largest chunk of a block that is not indexed, from its list.
std::uint8_t ListClass(const BlockIndex* bi) {
    std::uint32_t largest = 0;
    for (std::uint32_t off = bi->firstFree; off != 0;) {
        const ChunkHeader h = LoadChunk(bi->block, off);
        largest = std::max(largest, h.size);
        off = h.nextFree;
    }
    return SizeClass(largest);
}

// The tables from the list, which is long enough now for walking it to cost more.
[[gnu::noinline]] void BuildTables(BlockIndex* bi) {
    std::memset(bi->startWords, 0, bi->startLevels.total * sizeof(std::uint64_t));
    std::memset(bi->classValues, 0, bi->classLevels.total);
    LevelBits starts = bi->Starts();
    LevelClasses classes = bi->Classes();
    for (std::uint32_t off = bi->firstFree; off != 0;) {
        const ChunkHeader h = LoadChunk(bi->block, off);
        starts.Set(Granule(off));
        classes.Raise(GroupOf(Granule(off)), SizeClass(h.size));
        off = h.nextFree;
    }
    bi->indexed = true;
}

// Free lists longer than this are indexed; indexed ones shorter than the second are walked.
constexpr std::uint32_t kIndexFrom = 16;
constexpr std::uint32_t kWalkBelow = 8;

inline void ChooseSearch(BlockIndex* bi) {
    if (!bi->indexed) {
        if (bi->freeChunks > kIndexFrom) [[unlikely]]
            BuildTables(bi);
    } else if (bi->freeChunks < kWalkBelow) [[unlikely]] {
        bi->indexed = false; // the top keeps the largest class
    }
}

// Takes `chunk` bytes from the free chunk of a fit.
template <bool kIndexed, bool kSmall>
void* TakeChunk(BlockIndex* bi, Fit fit, std::uint32_t chunk) {
    PoolBlock* b = bi->block;
    const ChunkHeader c = LoadChunk(b, fit.offset);
    StoreChunk(b, fit.offset, {chunk, 0});
    bi->freeBytes -= chunk;
    std::uint32_t rest = 0;
    if (c.size > chunk) {
        // The upper part stays free and takes the old chunk's place in the list.
        rest = fit.offset + chunk;
        StoreChunk(b, rest, {c.size - chunk, c.nextFree});
        SetLink(bi, fit.owner, rest);
    } else {
        SetLink(bi, fit.owner, c.nextFree);
        --bi->freeChunks;
    }
    if constexpr (kIndexed) {
        const std::uint8_t taken = SizeClass(c.size);
        const std::uint8_t left = rest != 0 ? SizeClass(c.size - chunk) : 0;
        auto starts = StartsOf<kSmall>(bi);
        auto classes = ClassesOf<kSmall>(bi);
        const std::uint32_t g = Granule(fit.offset);
        starts.Clear(g);
        if (rest != 0)
            starts.Set(Granule(rest));
        const std::uint32_t group = GroupOf(g);
        if (rest != 0 && GroupOf(Granule(rest)) == group) {
            if (left != taken && taken == classes.Leaf(group))
                classes.Set(group, GroupClass(bi, group));
        } else {
            if (taken == classes.Leaf(group))
                classes.Set(group, GroupClass(bi, group));
            if (rest != 0)
                classes.Raise(GroupOf(Granule(rest)), left);
        }
    } else if (const std::uint8_t top = *bi->top;
               top > 0 && c.size > kClassBounds[top - 1] && c.size - chunk <= kClassBounds[top - 1]) {
        // The chunk was of the block's largest class and what is left of it is not.
        *bi->top = ListClass(bi);
    }
    return BlockBase(b) + fit.offset + kPoolChunkHeader;
}

void* TakeChunk(BlockIndex* bi, Fit fit, std::uint32_t chunk) {
    void* p = !bi->indexed ? TakeChunk<false, false>(bi, fit, chunk)
              : bi->small  ? TakeChunk<true, true>(bi, fit, chunk)
                           : TakeChunk<true, false>(bi, fit, chunk);
    ChooseSearch(bi);
    return p;
}

// Where a released chunk goes in its block's list: the lowest free chunk above it (upper,
// 0 for none), and the highest free chunk below it (lower, 0 for none). The free chunk whose
// link leads to upper is looked for only when upper merges.
struct Neighbours {
    std::uint32_t upper = 0;
    std::uint32_t lower = 0;
    std::uint32_t upperOwner = 0; // found by the walk, which passes it anyway
};

// The neighbours of a block that is not indexed: the walk past every free chunk above.
// Lower is the chunk itself when it is free already.
Neighbours WalkNeighbours(const BlockIndex* bi, std::uint32_t offset) {
    Neighbours n;
    n.lower = bi->firstFree;
    while (n.lower != 0 && n.lower > offset) {
        n.upperOwner = n.upper;
        n.upper = n.lower;
        n.lower = LoadChunk(bi->block, n.lower).nextFree;
    }
    return n;
}

template <bool kSmall> Neighbours IndexNeighbours(const BlockIndex* bi, std::uint32_t offset) {
    const auto starts = StartsOf<kSmall>(bi);
    const std::uint32_t g = Granule(offset);
    Neighbours n;
    if (starts.Test(g)) {
        n.lower = offset;
        return n;
    }
    const std::int64_t lower = starts.Below(g);
    n.lower = lower == kNone ? 0 : OffsetOf(static_cast<std::uint64_t>(lower));
    n.upper = OwnerAbove(starts, g);
    return n;
}

// Returns the allocated chunk at `offset` to the block's free list, merged with the free
// chunks on either side of it; the list stays in descending order. False, and nothing
// changes, when the chunk is free already.
template <bool kIndexed, bool kSmall>
bool ReturnChunk(BlockIndex* bi, std::uint32_t offset, std::uint32_t size) {
    PoolBlock* b = bi->block;
    const Neighbours n =
        kIndexed ? IndexNeighbours<kSmall>(bi, offset) : WalkNeighbours(bi, offset);
    if (n.lower == offset)
        return false;
    const ChunkHeader low = n.lower != 0 ? LoadChunk(b, n.lower) : ChunkHeader{};
    const bool mergeLow = n.lower != 0 && n.lower + low.size == offset;
    const bool mergeUp = n.upper != 0 && offset + size == n.upper;

    std::uint32_t merged = offset;
    std::uint32_t mergedSize = size;
    std::uint32_t mergedNext = n.lower;
    if (mergeLow) {
        merged = n.lower;
        mergedSize += low.size;
        mergedNext = low.nextFree;
        StoreChunk(b, offset, {0, 0});
    }
    std::uint32_t upperSize = 0;
    if (mergeUp) {
        // The link that led to upper now leads to the merged chunk, which takes its place.
        std::uint32_t upperOwner = n.upperOwner;
        if constexpr (kIndexed)
            upperOwner =
                n.upper == bi->firstFree ? 0 : OwnerAbove(StartsOf<kSmall>(bi), Granule(n.upper));
        SetLink(bi, upperOwner, merged);
        upperSize = LoadChunk(b, n.upper).size;
        mergedSize += upperSize;
        StoreChunk(b, n.upper, {0, 0});
    } else if (!mergeLow) {
        SetLink(bi, n.upper, offset);
    }
    StoreChunk(b, merged, {mergedSize, mergedNext});
    bi->freeChunks = bi->freeChunks + 1 - mergeLow - mergeUp;
    bi->freeBytes += size;
    if constexpr (kIndexed) {
        const std::uint8_t mergedClass = SizeClass(mergedSize);
        auto starts = StartsOf<kSmall>(bi);
        auto classes = ClassesOf<kSmall>(bi);
        if (!mergeLow)
            starts.Set(Granule(offset));
        const std::uint32_t mergedGroup = GroupOf(Granule(merged));
        if (mergeUp) {
            const std::uint32_t upperGroup = GroupOf(Granule(n.upper));
            starts.Clear(Granule(n.upper));
            if (upperGroup != mergedGroup && SizeClass(upperSize) == classes.Leaf(upperGroup))
                classes.Set(upperGroup, GroupClass(bi, upperGroup));
        }
        classes.Raise(mergedGroup, mergedClass);
    } else {
        if (mergedSize > kClassBounds[*bi->top])
            *bi->top = SizeClass(mergedSize);
    }
    return true;
}

bool ReturnChunk(BlockIndex* bi, std::uint32_t offset, std::uint32_t size) {
    const bool returned = !bi->indexed ? ReturnChunk<false, false>(bi, offset, size)
                          : bi->small  ? ReturnChunk<true, true>(bi, offset, size)
                                       : ReturnChunk<true, false>(bi, offset, size);
    ChooseSearch(bi);
    return returned;
}

// ---- the pool's index ---------------------------------------------------------------

constexpr std::uint32_t kFirstSlots = 64;

PoolIndex* IndexOf(MemPool& pool) {
    if (pool.index == nullptr)
        pool.index = static_cast<PoolIndex*>(std::calloc(1, sizeof(PoolIndex)));
    return pool.index;
}

void FreePoolIndex(MemPool& pool) {
    if (PoolIndex* pi = pool.index) {
        std::free(pi->slots);
        std::free(pi->slotValues);
        std::free(pi);
    }
    pool.index = nullptr;
}

// Room for one more slot: the live blocks renumbered in age order, in a table of twice
// their number (so that renumbering stays rare).
bool MakeSlotRoom(PoolIndex* pi) {
    if (pi->nextSlot < pi->slotCapacity)
        return true;
    const std::uint32_t capacity = std::max(kFirstSlots, std::bit_ceil(2 * (pi->blockCount + 1)));
    const Levels levels = Levels::Over(capacity, 1, kRun);
    auto* slots = static_cast<BlockIndex**>(std::calloc(capacity, sizeof(BlockIndex*)));
    auto* values = static_cast<std::uint8_t*>(std::calloc(levels.total, 1));
    if (slots == nullptr || values == nullptr) {
        std::free(slots);
        std::free(values);
        return false;
    }
    std::uint32_t n = 0;
    for (std::uint32_t i = 0; i < pi->nextSlot; ++i) {
        if (BlockIndex* bi = pi->slots[i]) {
            bi->slot = n;
            slots[n] = bi;
            values[n] = pi->slotValues[i];
            ++n;
        }
    }
    std::free(pi->slots);
    std::free(pi->slotValues);
    pi->slots = slots;
    pi->slotValues = values;
    pi->slotLevels = levels;
    pi->slotCapacity = capacity;
    pi->nextSlot = n;
    pi->SlotClasses().Rebuild();
    return true;
}

// Files a new block as the newest of the pool; false when the bookkeeping cannot grow.
bool FileBlock(MemPool& pool, BlockIndex* bi) {
    PoolIndex* pi = IndexOf(pool);
    if (pi == nullptr || !MakeSlotRoom(pi) || !NoteFrames(bi)) {
        if (pi != nullptr && pi->blockCount == 0)
            FreePoolIndex(pool);
        return false;
    }
    ++pi->blockCount;
    bi->slot = pi->nextSlot++;
    pi->slots[bi->slot] = bi;
    pi->SlotClasses().Raise(bi->slot, BlockBound(bi));
    bi->older = pi->newest;
    if (pi->newest != nullptr)
        pi->newest->newer = bi;
    pi->newest = bi;
    pool.head = bi->block;
    return true;
}

PoolBlock* AddBlock(MemPool& pool, std::size_t size, bool mayJump) {
    // Whole granules, so that every chunk carved from the block ends inside it.
    if (size > kMaxChunk) {
        RunPurge();
        if (mayJump && IsMemoryRecoveryArmed())
            throw MemoryRecovery();
        return nullptr;
    }
    const std::size_t bytes = std::max(kPoolBlockMinimum, AlignUp(size, 8) + kPoolBlockHeader);
    void* p = CountedAlloc(bytes);
    BlockIndex* bi = nullptr;
    if (p != nullptr) {
        bi = NewBlockIndex(pool, static_cast<PoolBlock*>(p),
                           static_cast<std::uint32_t>(bytes - kDataStart));
        if (bi == nullptr || !FileBlock(pool, bi)) {
            std::free(bi);
            CountedFree(p);
            p = nullptr;
        }
    }
    if (p == nullptr) {
        RunPurge();
        if (mayJump && IsMemoryRecoveryArmed())
            throw MemoryRecovery();
        return nullptr;
    }
    Poison(p, bytes);
    StoreChunk(bi->block, kDataStart, {bi->dataSize, 0});
    StoreBlockLinks(bi);
    return bi->block;
}

// The first fit of the pool: in the newest block with a free chunk of at least `chunk`
// bytes, its highest such chunk. Null when no block has one. Kept out of line, so that the
// common case below is not slowed by what the search sets up.
[[gnu::noinline]] BlockIndex* SearchFirstFit(PoolIndex* pi, std::uint32_t chunk, Fit* fit) {
    const std::uint8_t c = SizeClass(chunk);
    const LevelClasses slots = pi->SlotClasses();
    // The newest block, whose slot is the highest, serves most requests; its list's head
    // was tried already.
    std::int64_t slot = kNone;
    if (BlockIndex* newest = pi->newest; slots.Leaf(newest->slot) >= c) {
        if ((*fit = IndexFirstFit(newest, chunk)).offset != 0)
            return newest;
        slot = newest->slot;
    }
    for (slot = slots.Below(slot, c); slot != kNone; slot = slots.Below(slot, c)) {
        BlockIndex* bi = pi->slots[slot];
        if ((*fit = FirstFit(bi, chunk)).offset != 0)
            return bi;
    }
    return nullptr;
}

BlockIndex* FindFirstFit(PoolIndex* pi, std::uint32_t chunk, Fit* fit) {
    if (pi == nullptr)
        return nullptr;
    // Most requests are served by the highest free chunk of the newest block, which is
    // their first fit whatever the other blocks hold.
    if (BlockIndex* newest = pi->newest;
        newest != nullptr && newest->firstFree != 0 &&
        LoadChunk(newest->block, newest->firstFree).size >= chunk) {
        *fit = {newest->firstFree, 0};
        return newest;
    }
    return SearchFirstFit(pi, chunk, fit);
}

void* PoolAllocImpl(MemPool& pool, std::size_t n, bool mayJump) {
    const std::size_t chunkSize = PoolChunkSize(n);
    if (chunkSize == 0)
        return nullptr;
    const auto chunk = static_cast<std::uint32_t>(chunkSize);
    Fit fit;
    BlockIndex* bi = FindFirstFit(pool.index, chunk, &fit);
    if (bi == nullptr) {
        // The request that meets the limit is not retried after the purge.
        if (CountedTotal() + chunk > GetMemoryLimit()) {
            RunPurge();
            if (mayJump && IsMemoryRecoveryArmed())
                throw MemoryRecovery();
            return nullptr;
        }
        if (AddBlock(pool, chunk, mayJump) == nullptr)
            return nullptr;
        bi = pool.index->newest;
        fit = {kDataStart, 0};
    }
    void* p = TakeChunk(bi, fit, chunk);
    if (LevelClasses slots = pool.index->SlotClasses(); slots.Leaf(bi->slot) != *bi->top)
        slots.Set(bi->slot, *bi->top);
    StoreBlockHeader(bi);
    Unpoison(p, n);
    return p;
}

void ReleaseBlock(MemPool& pool, BlockIndex* bi) {
    PoolIndex* pi = pool.index;
    if (bi->newer != nullptr) {
        bi->newer->older = bi->older;
        StoreBlockLinks(bi->newer);
    } else {
        pi->newest = bi->older;
        pool.head = bi->older != nullptr ? bi->older->block : nullptr;
    }
    if (bi->older != nullptr)
        bi->older->newer = bi->newer;
    ForgetFrames(bi);
    --pi->blockCount;
    pi->slots[bi->slot] = nullptr;
    pi->SlotClasses().Set(bi->slot, 0);
    Unpoison(bi->block, kDataStart + bi->dataSize);
    CountedFree(bi->block);
    std::free(bi);
    if (pi->blockCount == 0)
        FreePoolIndex(pool);
}

// Freed memory reads as zero when it is taken again. (A loop of stores here is turned into
// string instructions, which cost more than the call for a record's few words.)
void ClearFreed(void* p, std::size_t n) {
    Unpoison(p, n);
    std::memset(p, 0, n);
    Poison(p, n);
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
    if (p == nullptr)
        return;
    char* chunkAddr = static_cast<char*>(p) - kPoolChunkHeader;
    BlockIndex* bi = OwningBlock(pool, chunkAddr);
    if (bi == nullptr)
        return;
    const auto offset = static_cast<std::uint32_t>(chunkAddr - BlockBase(bi->block));
    if (offset % 8 != 0)
        return;
    const ChunkHeader released = LoadChunk(bi->block, offset);
    const std::uint32_t size = released.size;
    // Refuse what is plainly not an allocated chunk of this block.
    if (size < kPoolChunkHeader || size % 8 != 0 || size > kDataStart + bi->dataSize - offset ||
        released.nextFree != 0)
        return;

    if (!ReturnChunk(bi, offset, size)) // free already
        return;
    if (bi->freeBytes == bi->dataSize) {
        ReleaseBlock(pool, bi);
        return;
    }
    ClearFreed(p, size - kPoolChunkHeader);
    pool.index->SlotClasses().Raise(bi->slot, BlockBound(bi));
    StoreBlockHeader(bi);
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
    if (PoolIndex* pi = RenderPool.index) {
        for (BlockIndex* bi = pi->newest; bi != nullptr;) {
            BlockIndex* older = bi->older;
            ForgetFrames(bi);
            Unpoison(bi->block, kDataStart + bi->dataSize);
            CountedFree(bi->block);
            std::free(bi);
            bi = older;
        }
    }
    FreePoolIndex(RenderPool);
    RenderPool.head = nullptr;
}

void* ParticlePoolAlloc(std::size_t n) {
    return PoolAllocFrom(ParticlePool, n);
}
void ParticlePoolFree(void* p) {
    PoolFreeTo(ParticlePool, p);
}

PoolBlock ReadPoolBlockHeader(const PoolBlock* block) {
    Unpoison(block, sizeof *block);
    const PoolBlock copy = *block;
    Poison(block, sizeof *block);
    return copy;
}

PoolChunkWords ReadPoolChunkHeader(const PoolBlock* block, std::uint32_t offset) {
    const ChunkHeader h = LoadChunk(const_cast<PoolBlock*>(block), offset);
    return {h.size, h.nextFree};
}
