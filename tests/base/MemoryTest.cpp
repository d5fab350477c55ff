#include "base/Memory.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#define ZENTOR_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZENTOR_LEAK_CHECKED 1
#endif
#endif
#if defined(ZENTOR_LEAK_CHECKED)
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

namespace {

// Every test works on pools of its own, so the program's pools are untouched.
class PoolTest : public ::testing::Test {
protected:
    void TearDown() override {
        SetMemoryLimit(std::numeric_limits<std::uint64_t>::max());
        SetPurgeHook(nullptr);
        SetCountedHeapFilter(nullptr);
        DisarmMemoryRecovery();
    }
    MemPool pool;
};

bool AllZero(const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i)
        if (b[i] != 0)
            return false;
    return true;
}

TEST(PoolChunkSizeTest, RoundsRequestPlusHeaderToGranules) {
    const struct {
        std::size_t request, chunk;
    } cases[] = {{0, 8}, {1, 16}, {8, 16}, {9, 24}, {16, 24}, {17, 32}, {32744, 32752}};
    for (const auto& c : cases)
        EXPECT_EQ(PoolChunkSize(c.request), c.chunk) << "request " << c.request;
    EXPECT_EQ(PoolChunkSize(std::numeric_limits<std::size_t>::max()), 0u);
}

TEST_F(PoolTest, SmallRequestsShareOneBlockOfMinimumSize) {
    const std::uint64_t before = CountedTotal();
    char* a = static_cast<char*>(PoolAllocFrom(pool, 1));
    char* b = static_cast<char*>(PoolAllocFrom(pool, 9));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(CountedTotal() - before, kPoolBlockMinimum + 4);
    EXPECT_EQ(b - a, 16); // a's chunk is 16 bytes, first fit from the bottom of the block
    PoolFreeTo(pool, b);
    PoolFreeTo(pool, a);
    EXPECT_EQ(pool.head, nullptr);
    EXPECT_EQ(CountedTotal(), before);
}

TEST_F(PoolTest, OversizeRequestGetsAnExactBlockThatItFills) {
    const std::size_t n = 40000;
    const std::size_t chunk = PoolChunkSize(n);
    const std::uint64_t before = CountedTotal();
    void* p = PoolAllocFrom(pool, n);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(CountedTotal() - before, chunk + kPoolBlockHeader + 4);
    EXPECT_TRUE(AllZero(p, n));
    // The block has no room left: the next request needs a block of its own.
    const std::uint64_t afterFirst = CountedTotal();
    void* q = PoolAllocFrom(pool, 1);
    EXPECT_EQ(CountedTotal() - afterFirst, kPoolBlockMinimum + 4);
    PoolFreeTo(pool, p);
    PoolFreeTo(pool, q);
    EXPECT_EQ(pool.head, nullptr);
}

// The request that takes exactly what is left of a fresh block after `used` bytes of chunks.
std::size_t RestOfBlock(std::size_t used) {
    return kPoolBlockMinimum - kPoolBlockHeader - used - kPoolChunkHeader;
}

// A block added by hand for a size that is no whole number of granules holds whole granules
// only, so that no chunk carved from it can end past the block; a size no block can have is
// refused as the heap refusing would be.
TEST_F(PoolTest, BlocksAddedByHandHoldWholeGranules) {
    PoolBlock* b = AddPoolBlock(pool, 40001);
    ASSERT_NE(b, nullptr);
    const PoolBlock header = ReadPoolBlockHeader(b);
    EXPECT_EQ(header.dataSize % 8, 0u);
    EXPECT_GE(header.dataSize, 40001u);
    void* all = PoolAllocFrom(pool, header.dataSize - kPoolChunkHeader);
    EXPECT_EQ(static_cast<char*>(all),
              reinterpret_cast<char*>(b) + kPoolBlockHeader + kPoolChunkHeader)
        << "one chunk fills the block";
    PoolFreeTo(pool, all);
    EXPECT_EQ(pool.head, nullptr);
    EXPECT_EQ(AddPoolBlock(pool, std::numeric_limits<std::size_t>::max() / 2), nullptr);
}

// Large records, such as the rows of a wide picture, each take a block whose rest is too
// small for the next. Once a request has found that out, the bound a block gives its
// largest free chunk must say so, or every large request searches every block again.
TEST_F(PoolTest, ABlockFoundTooFullForALargeRecordIsBoundBelowIt) {
    constexpr std::size_t kRow = 20000;
    std::vector<void*> rows;
    for (int i = 0; i < 4; ++i)
        rows.push_back(PoolAllocFrom(pool, kRow));
    int blocks = 0;
    // The newest block has met no request it could not serve.
    for (const PoolBlock* b = ReadPoolBlockHeader(pool.head).next; b != nullptr;
         b = ReadPoolBlockHeader(b).next, ++blocks) {
        const PoolBlock header = ReadPoolBlockHeader(b);
        EXPECT_GE(header.largestFree, header.dataSize - PoolChunkSize(kRow));
        EXPECT_LT(header.largestFree, PoolChunkSize(kRow));
    }
    EXPECT_EQ(blocks, 3);
    for (void* p : rows)
        PoolFreeTo(pool, p);
    EXPECT_EQ(pool.head, nullptr);
}

TEST_F(PoolTest, FreedNeighboursCoalesceInEitherOrder) {
    for (bool lowerFirst : {false, true}) {
        char* a = static_cast<char*>(PoolAllocFrom(pool, 40));
        char* b = static_cast<char*>(PoolAllocFrom(pool, 40));
        char* c = static_cast<char*>(PoolAllocFrom(pool, RestOfBlock(2 * PoolChunkSize(40))));
        ASSERT_TRUE(a && b && c);
        PoolFreeTo(pool, lowerFirst ? a : b);
        PoolFreeTo(pool, lowerFirst ? b : a);
        // One free chunk now covers a and b: a request of both sizes fits exactly there.
        char* ab = static_cast<char*>(PoolAllocFrom(pool, 2 * PoolChunkSize(40) - 8));
        EXPECT_EQ(ab, a) << (lowerFirst ? "a then b" : "b then a");
        EXPECT_EQ(ReadPoolBlockHeader(pool.head).next, nullptr);
        PoolFreeTo(pool, ab);
        PoolFreeTo(pool, c);
        EXPECT_EQ(pool.head, nullptr) << "the wholly free block goes back to the heap";
    }
}

TEST_F(PoolTest, ChunkBetweenTwoFreeChunksMergesWithBoth) {
    char* p[5];
    for (auto& x : p)
        x = static_cast<char*>(PoolAllocFrom(pool, 24));
    char* filler = static_cast<char*>(PoolAllocFrom(pool, RestOfBlock(5 * PoolChunkSize(24))));
    PoolFreeTo(pool, p[1]);
    PoolFreeTo(pool, p[3]);
    PoolFreeTo(pool, p[2]); // joins 1 and 3
    char* big = static_cast<char*>(PoolAllocFrom(pool, 3 * PoolChunkSize(24) - 8));
    EXPECT_EQ(big, p[1]);
    EXPECT_TRUE(AllZero(big, 3 * PoolChunkSize(24) - 8));
    EXPECT_EQ(ReadPoolBlockHeader(pool.head).next, nullptr)
        << "the merged chunk served it in the same block";
    for (char* x : {p[0], big, p[4], filler})
        PoolFreeTo(pool, x);
    EXPECT_EQ(pool.head, nullptr);
}

TEST_F(PoolTest, FirstFitTakesTheHighestFreeChunk) {
    char* p[5];
    for (auto& x : p)
        x = static_cast<char*>(PoolAllocFrom(pool, 24));
    PoolFreeTo(pool, p[1]);
    PoolFreeTo(pool, p[3]);
    // The free list runs from the top of the block: the rest of the block, then p[3], p[1].
    // A request that only the rest of the block and the two holes can hold lands at the top.
    char* q = static_cast<char*>(PoolAllocFrom(pool, 24));
    EXPECT_GT(q, p[4]);
    for (char* x : {p[0], p[2], p[4], q})
        PoolFreeTo(pool, x);
    EXPECT_EQ(pool.head, nullptr);
}

TEST_F(PoolTest, FreedMemoryReadsAsZeroWhenTakenAgain) {
    void* keep = PoolAllocFrom(pool, 8); // keeps the block alive
    char* p = static_cast<char*>(PoolAllocFrom(pool, 100));
    std::memset(p, 0xAB, 100);
    PoolFreeTo(pool, p);
    char* q = static_cast<char*>(PoolAllocFrom(pool, 100));
    ASSERT_EQ(q, p);
    EXPECT_TRUE(AllZero(q, 100));
    PoolFreeTo(pool, q);
    PoolFreeTo(pool, keep);
}

TEST_F(PoolTest, ForeignAndNullPointersAreIgnored) {
    void* keep = PoolAllocFrom(pool, 8);
    MemPool other;
    void* elsewhere = PoolAllocFrom(other, 8);
    int onStack = 0;
    PoolFreeTo(pool, nullptr);
    PoolFreeTo(pool, &onStack);
    PoolFreeTo(pool, elsewhere);
    PoolFreeTo(pool, keep);
    PoolFreeTo(pool, keep); // a second release of the same chunk changes nothing
    EXPECT_EQ(pool.head, nullptr);
    PoolFreeTo(other, elsewhere);
    EXPECT_EQ(other.head, nullptr);
}

int purges = 0;
void CountPurge() {
    ++purges;
}
void CountPurgeAndLift() {
    ++purges;
    SetMemoryLimit(std::numeric_limits<std::uint64_t>::max());
}

TEST_F(PoolTest, AtTheLimitThePurgeRunsAndTheRequestFails) {
    purges = 0;
    SetPurgeHook(CountPurgeAndLift);
    SetMemoryLimit(CountedTotal() + 100);
    EXPECT_EQ(PoolAllocFrom(pool, 200), nullptr) << "the request is not retried after the purge";
    EXPECT_EQ(purges, 1);
    void* p = PoolAllocFrom(pool, 200); // the purge made room for the next one
    EXPECT_NE(p, nullptr);
    PoolFreeTo(pool, p);
}

TEST_F(PoolTest, ARequestThatFitsAnExistingBlockIgnoresTheLimit) {
    void* a = PoolAllocFrom(pool, 8);
    SetMemoryLimit(0);
    void* b = PoolAllocFrom(pool, 8);
    EXPECT_NE(b, nullptr);
    PoolFreeTo(pool, a);
    PoolFreeTo(pool, b);
}

bool RefuseAll(std::size_t) {
    return true;
}

TEST_F(PoolTest, HeapRefusalPurgesAndReturnsNull) {
    purges = 0;
    SetPurgeHook(CountPurge);
    SetCountedHeapFilter(RefuseAll);
    EXPECT_EQ(PoolAllocFrom(pool, 8), nullptr);
    EXPECT_EQ(AddPoolBlock(pool, 8), nullptr);
    EXPECT_EQ(purges, 2);
}

TEST_F(PoolTest, ArmedOperationRestartsOnceThenGivesUpAndDisarms) {
    purges = 0;
    SetPurgeHook(CountPurge);
    SetMemoryLimit(CountedTotal());
    int runs = 0;
    const int result = RunWithMemoryRecovery(-1, [&] {
        ++runs;
        EXPECT_TRUE(IsMemoryRecoveryArmed());
        void* p = PoolAllocFrom(pool, 64);
        ADD_FAILURE() << "the allocation returned " << p << " instead of recovering";
        return 1;
    });
    EXPECT_EQ(result, -1);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(purges, 2);
    EXPECT_FALSE(IsMemoryRecoveryArmed());
}

TEST_F(PoolTest, ArmedOperationSucceedsWhenThePurgeMadeRoom) {
    purges = 0;
    SetPurgeHook(CountPurgeAndLift);
    SetMemoryLimit(CountedTotal());
    int runs = 0;
    void* got = RunWithMemoryRecovery<void*>(nullptr, [&] {
        ++runs;
        return PoolAllocFrom(pool, 64);
    });
    EXPECT_NE(got, nullptr);
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(IsMemoryRecoveryArmed());
    PoolFreeTo(pool, got);
}

TEST_F(PoolTest, RecoveryIsDisarmedOnEveryWayOut) {
    EXPECT_THROW(RunWithMemoryRecovery(0, []() -> int { throw std::runtime_error("x"); }),
                 std::runtime_error);
    EXPECT_FALSE(IsMemoryRecoveryArmed());
    EXPECT_EQ(RunWithMemoryRecovery(0, [] { return 7; }), 7);
    EXPECT_FALSE(IsMemoryRecoveryArmed());
}

struct Record : PoolRecord {
    int values[4];
};

TEST_F(PoolTest, RecordsComeFromTheMainPoolAndNewYieldsNullWhenFull) {
    Record* r = new Record;
    ASSERT_NE(r, nullptr);
    EXPECT_NE(MainPool.head, nullptr);
    delete r;

    // Fill the main pool's blocks so the next record needs a new block, then forbid one.
    SetMemoryLimit(0);
    ArmMemoryRecovery();
    Record* none = nullptr;
    for (int i = 0; i < 10000 && (none = new Record); ++i)
        ;
    EXPECT_EQ(none, nullptr) << "new returns null rather than jumping";
    DisarmMemoryRecovery();
    SetMemoryLimit(std::numeric_limits<std::uint64_t>::max());
}

TEST(RenderPoolTest, FreeAllEmptiesThePool) {
    const std::uint64_t before = CountedTotal();
    for (int i = 0; i < 1000; ++i)
        ASSERT_NE(RenderPoolAlloc(100), nullptr);
    EXPECT_GT(CountedTotal(), before);
    RenderPoolFreeAll();
    EXPECT_EQ(RenderPool.head, nullptr);
    EXPECT_EQ(CountedTotal(), before);
}

TEST(CountedHeapTest, SizeWordAndTotal) {
    const std::uint64_t before = CountedTotal();
    void* p = CountedAlloc(100);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(CountedSize(p), 104u);
    EXPECT_EQ(CountedTotal() - before, 104u);
    EXPECT_TRUE(AllZero(p, 100));
    CountedFree(p);
    EXPECT_EQ(CountedTotal(), before);
}

// Freed blocks of the pools' size are kept for the next request; they must come back
// cleared and counted like any other.
TEST(CountedHeapTest, AReusedBlockIsClearedAndCounted) {
    const std::uint64_t before = CountedTotal();
    std::vector<char*> blocks;
    for (int i = 0; i < 8; ++i) {
        auto* p = static_cast<char*>(CountedAlloc(kPoolBlockMinimum));
        ASSERT_NE(p, nullptr);
        std::memset(p, 0x77, kPoolBlockMinimum);
        blocks.push_back(p);
    }
    for (char* p : blocks)
        CountedFree(p);
    EXPECT_EQ(CountedTotal(), before);
    for (int i = 0; i < 8; ++i) {
        auto* p = static_cast<char*>(CountedAlloc(kPoolBlockMinimum));
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(AllZero(p, kPoolBlockMinimum));
        EXPECT_EQ(CountedSize(p), kPoolBlockMinimum + 4);
        blocks[static_cast<std::size_t>(i)] = p;
    }
    EXPECT_EQ(CountedTotal() - before, 8 * (kPoolBlockMinimum + 4));
    for (char* p : blocks)
        CountedFree(p);
}

// The kept blocks are poisoned, and the leak checker follows no pointer it finds in
// poisoned memory: what keeps them must lie where it looks, or every kept block but the
// last freed shows as a leak.
TEST(CountedHeapTest, KeptBlocksAreNoLeak) {
#if defined(ZENTOR_LEAK_CHECKED)
    std::vector<void*> blocks;
    for (int i = 0; i < 8; ++i)
        blocks.push_back(CountedAlloc(kPoolBlockMinimum));
    for (void* p : blocks)
        CountedFree(p);
    blocks.clear();
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#else
    GTEST_SKIP() << "no leak checker in this build";
#endif
}

TEST(MemoryLimitTest, KilobytesFromSettings) {
    const struct {
        float kilobytes;
        std::uint64_t bytes;
    } cases[] = {
        {8192.0f, 8192ull * 1024},
        {0.5f, 512},
        {-1.0f, 0}, // absent
        {0.0f, 0},
        {-20.0f, 0},
        {std::nanf(""), 0},
        {1e30f, std::numeric_limits<std::uint64_t>::max()},
        {std::numeric_limits<float>::infinity(), std::numeric_limits<std::uint64_t>::max()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MemoryLimitFromKilobytes(c.kilobytes), c.bytes) << c.kilobytes;
}

float Setting8192(const char*, const char*, float) {
    return 8192.0f;
}
float SettingAbsent(const char*, const char*, float fallback) {
    return fallback;
}
float SettingNegative(const char*, const char*, float) {
    return -3.0f;
}

TEST(MemoryLimitTest, StartUpTakesTheSettingElsePhysicalMemory) {
    const std::uint64_t saved = GetMemoryLimit();
    SetMemoryLimitFromSettings(Setting8192);
    EXPECT_EQ(GetMemoryLimit(), 8192ull * 1024);
    for (ReadSettingFloat read : {SettingAbsent, SettingNegative}) {
        SetMemoryLimitFromSettings(read);
        EXPECT_GT(GetMemoryLimit(), 0u);
        EXPECT_NE(GetMemoryLimit(), 8192ull * 1024);
    }
    SetMemoryLimit(saved);
}

TEST(ChunkArrayTest, RecordsAreIndexedAcrossChunks) {
    RecordChunk* head = nullptr;
    RecordChunk* firstChunk = nullptr;
    for (std::size_t i = 0; i < 1000; ++i) {
        auto* r = static_cast<std::uint32_t*>(ChunkArrayGrow(&head, i));
        ASSERT_NE(r, nullptr);
        if (i == 0)
            firstChunk = head;
        EXPECT_TRUE(AllZero(r, kChunkRecordSize));
        *r = static_cast<std::uint32_t>(i);
    }
    // 455 is the first record of the second chunk: 454 and 455 are not neighbours.
    EXPECT_NE(static_cast<char*>(ChunkArrayAt(head, 455)) -
                  static_cast<char*>(ChunkArrayAt(head, 454)),
              static_cast<std::ptrdiff_t>(kChunkRecordSize));
    EXPECT_EQ(static_cast<char*>(ChunkArrayAt(head, 456)) -
                  static_cast<char*>(ChunkArrayAt(head, 455)),
              static_cast<std::ptrdiff_t>(kChunkRecordSize));
    for (std::size_t i = 0; i < 1000; ++i)
        EXPECT_EQ(*static_cast<std::uint32_t*>(ChunkArrayAt(head, i)), i);
    EXPECT_EQ(head, firstChunk) << "chunks are appended, the head stays";
    ChunkArrayFree(head);
}

TEST(ChunkArrayTest, ShrunkLastChunkKeepsItsRecordsAndGrowsAgainSafely) {
    RecordChunk* head = nullptr;
    for (std::size_t i = 0; i < 460; ++i)
        *static_cast<std::uint32_t*>(ChunkArrayGrow(&head, i)) = static_cast<std::uint32_t>(i);
    const std::uint64_t before = CountedTotal();
    ChunkArrayShrink(&head, 460);
    EXPECT_LT(CountedTotal(), before) << "the last chunk holds 5 records now";
    for (std::size_t i = 0; i < 460; ++i)
        ASSERT_EQ(*static_cast<std::uint32_t*>(ChunkArrayAt(head, i)), i);
    EXPECT_EQ(ChunkArrayAt(head, 460), nullptr);

    // Growing past the shrunk chunk must not write beyond it.
    for (std::size_t i = 460; i < 1000; ++i) {
        auto* r = static_cast<std::uint32_t*>(ChunkArrayGrow(&head, i));
        ASSERT_NE(r, nullptr);
        std::memset(r, 0xEE, kChunkRecordSize);
        *r = static_cast<std::uint32_t>(i);
    }
    for (std::size_t i = 0; i < 1000; ++i)
        ASSERT_EQ(*static_cast<std::uint32_t*>(ChunkArrayAt(head, i)), i);
    ChunkArrayFree(head);
}

TEST(ChunkArrayTest, ShrinkOfNothingOrOfHugeCountsChangesNothing) {
    RecordChunk* head = nullptr;
    ChunkArrayShrink(&head, 10);
    EXPECT_EQ(head, nullptr);
    for (std::size_t i = 0; i < 455; ++i)
        ChunkArrayGrow(&head, i);
    const std::uint64_t before = CountedTotal();
    ChunkArrayShrink(&head, 455); // already full
    ChunkArrayShrink(&head, std::numeric_limits<std::size_t>::max());
    EXPECT_EQ(CountedTotal(), before);
    ChunkArrayGrow(&head, 455);
    ChunkArrayShrink(&head, 455); // no record in the last chunk
    EXPECT_NE(ChunkArrayAt(head, 0), nullptr);
    ChunkArrayFree(head);
}

// The cursor walks the chunks once; it must reach the records the walk from the head does,
// also growing past a shrunk last chunk.
TEST(ChunkArrayTest, ACursorReachesTheRecordsOfTheWalkFromTheHead) {
    RecordChunk* head = nullptr;
    ChunkArrayCursor grow(&head);
    for (std::size_t i = 0; i < 1000; ++i) {
        auto* r = static_cast<std::uint32_t*>(grow.Grow(i));
        ASSERT_NE(r, nullptr);
        *r = static_cast<std::uint32_t>(i);
        ASSERT_EQ(r, ChunkArrayAt(head, i));
    }
    ChunkArrayShrink(&head, 1000);
    ChunkArrayCursor more(&head);
    for (std::size_t i = 0; i < 2000; ++i) {
        void* r = i < 1000 ? more.At(i) : more.Grow(i);
        ASSERT_EQ(r, ChunkArrayAt(head, i)) << i;
        if (i >= 1000)
            *static_cast<std::uint32_t*>(r) = static_cast<std::uint32_t>(i);
    }
    ChunkArrayCursor read(&head);
    for (std::size_t i = 0; i < 2000; ++i)
        ASSERT_EQ(*static_cast<std::uint32_t*>(read.At(i)), i);
    EXPECT_EQ(read.At(5 * kChunkRecords), nullptr) << "past the last chunk";
    ChunkArrayFree(head);
}

TEST(ChunkArrayTest, ImpossibleRecordSizeFails) {
    RecordChunk* head = nullptr;
    EXPECT_EQ(ChunkArrayGrow(&head, 0, std::numeric_limits<std::size_t>::max() / 2), nullptr);
    EXPECT_EQ(head, nullptr);
}

std::size_t refusedAbove = 0;
bool RefuseAbove(std::size_t n) {
    return n > refusedAbove;
}

class ArenaTest : public ::testing::Test {
protected:
    void SetUp() override { ArenaFreeAll(); }
    void TearDown() override {
        SetCountedHeapFilter(nullptr);
        ArenaFreeAll();
    }
};

TEST_F(ArenaTest, BumpsThroughABlockThenChainsAnother) {
    const std::uint64_t before = CountedTotal();
    char* a = static_cast<char*>(ArenaAlloc(3));
    char* b = static_cast<char*>(ArenaAlloc(5));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(b, a + 3) << "no alignment between arena records";
    EXPECT_EQ(CountedTotal() - before, 32768u + 4);
    char* big = static_cast<char*>(ArenaAlloc(32760));
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(CountedTotal() - before, 2 * (32768u + 4));
    ArenaReset();
    EXPECT_EQ(CountedTotal() - before, 32768u + 4);
    EXPECT_EQ(ArenaAlloc(3), a) << "the first block is current and free again";
}

TEST_F(ArenaTest, RefusedBlocksAreRetried23BytesSmaller) {
    refusedAbove = 32768 - 2 * 23;
    SetCountedHeapFilter(RefuseAbove);
    const std::uint64_t before = CountedTotal();
    ASSERT_NE(ArenaAlloc(10), nullptr);
    EXPECT_EQ(CountedTotal() - before, 32768u - 2 * 23 + 4);
}

TEST_F(ArenaTest, NoBlockMeansNullAndTheNextRequestTriesAgain) {
    SetCountedHeapFilter(RefuseAll);
    EXPECT_EQ(ArenaAlloc(10), nullptr);
    EXPECT_EQ(ArenaAlloc(40000), nullptr);
    SetCountedHeapFilter(nullptr);
    EXPECT_NE(ArenaAlloc(10), nullptr);
}

} // namespace

namespace {

// The allocation the pool's rules call for: the first free chunk large enough, visiting the
// blocks newest first and each block's free list from its highest chunk. Null when no block
// has one. Also checks each block's list and header: descending, no two chunks adjacent, the
// free bytes, and the largest free chunk the pool keeps for skipping blocks.
unsigned char* ExpectedFirstFit(const MemPool& pool, std::size_t n) {
    const std::size_t chunk = PoolChunkSize(n);
    unsigned char* found = nullptr;
    for (const PoolBlock* b = pool.head; b != nullptr;) {
        const PoolBlock header = ReadPoolBlockHeader(b);
        std::uint32_t total = 0;
        std::uint32_t largest = 0;
        std::uint32_t previous = 0;
        for (std::uint32_t off = header.firstFree; off != 0;) {
            const PoolChunkWords c = ReadPoolChunkHeader(b, off);
            EXPECT_TRUE(previous == 0 || off + c.size < previous) << "list order or adjacency";
            EXPECT_LE(off + c.size, kPoolBlockHeader + header.dataSize);
            EXPECT_EQ(c.size % 8, 0u) << "whole granules, also in a block added by hand";
            total += c.size;
            largest = std::max(largest, c.size);
            if (found == nullptr && c.size >= chunk && header.freeBytes >= chunk)
                found = reinterpret_cast<unsigned char*>(const_cast<PoolBlock*>(b)) + off +
                        kPoolChunkHeader;
            previous = off;
            off = c.nextFree;
        }
        EXPECT_EQ(total, header.freeBytes);
        EXPECT_GE(header.largestFree, largest) << "the bound that lets a search skip the block";
        b = header.next;
    }
    return found;
}

struct LiveRecord {
    unsigned char* p;
    std::size_t n;
    unsigned char fill;
};

// Random churn on a pool, every allocation checked against the walk of the free lists:
// mostly small records, now and then one larger than a block, a block added by hand, a
// request under a limit that forbids new blocks (the purge runs and the request fails, or
// with the recovery point armed it jumps), and for the render pool a purge of the whole
// pool. Every record keeps its own bytes and new records read as zero.
class FirstFitChurn {
public:
    explicit FirstFitChurn(MemPool& pool) : pool(pool) {}

    void Run(int steps, bool renderPool) {
        for (int step = 0; step < steps && !::testing::Test::HasFatalFailure(); ++step) {
            // Now and then many small records with every other one freed, so that free
            // lists grow long and shrink again.
            if (step % 10000 == 0)
                Fragment(step);
            const std::uint32_t action = Next() % 100;
            if (live.empty() || action < 60)
                Allocate(step);
            else if (action < 96)
                FreeOne(step);
            else if (action < 98)
                AllocateAtTheLimit(step, action == 97);
            else if (renderPool && Next() % 8 == 0)
                FreeWholeRenderPool();
            else
                ASSERT_NE(AddPoolBlock(pool, 40000 + Next() % 80000), nullptr);
        }
        for (const LiveRecord& r : live) {
            ExpectIntact(r, -1);
            PoolFreeTo(pool, r.p);
        }
        live.clear();
    }

private:
    std::uint32_t Next() { return (seed = seed * 1664525u + 1013904223u) >> 8; }

    std::size_t RequestSize() {
        return Next() % 50 == 0 ? 33000 + Next() % 5000 : 1 + Next() % 300;
    }

    void Keep(unsigned char* p, std::size_t n, int step) {
        ASSERT_TRUE(AllZero(p, n)) << "step " << step;
        const auto fill = static_cast<unsigned char>(1 + Next() % 255);
        std::memset(p, fill, n);
        live.push_back({p, n, fill});
    }

    void Allocate(int step) {
        const std::size_t n = RequestSize();
        unsigned char* expected = ExpectedFirstFit(pool, n);
        const PoolBlock* headBefore = pool.head;
        auto* p = static_cast<unsigned char*>(PoolAllocFrom(pool, n));
        ASSERT_NE(p, nullptr);
        if (expected != nullptr)
            ASSERT_EQ(p, expected) << "step " << step;
        else
            ASSERT_NE(pool.head, headBefore) << "a new block serves it, step " << step;
        Keep(p, n, step);
    }

    void Fragment(int step) {
        const std::size_t first = live.size();
        for (int i = 0; i < 3000 && !::testing::Test::HasFatalFailure(); ++i) {
            const std::size_t n = 1 + Next() % 40;
            unsigned char* expected = ExpectedFirstFit(pool, n);
            auto* p = static_cast<unsigned char*>(PoolAllocFrom(pool, n));
            ASSERT_NE(p, nullptr);
            if (expected != nullptr) {
                ASSERT_EQ(p, expected) << "step " << step;
            }
            Keep(p, n, step);
        }
        for (std::size_t i = live.size(); i-- > first;) {
            if (i % 2 == 0) {
                PoolFreeTo(pool, live[i].p);
                live[i] = live.back();
                live.pop_back();
            }
        }
    }

    // With the limit at the counted total, only a chunk that fits an existing block can be had.
    void AllocateAtTheLimit(int step, bool armed) {
        const std::size_t n = RequestSize();
        unsigned char* expected = ExpectedFirstFit(pool, n);
        const PoolBlock* headBefore = pool.head;
        SetMemoryLimit(CountedTotal());
        void* p = nullptr;
        bool jumped = false;
        if (armed) {
            ArmMemoryRecovery();
            try {
                p = PoolAllocFrom(pool, n);
            } catch (const MemoryRecovery&) {
                jumped = true;
            }
            DisarmMemoryRecovery();
        } else {
            p = PoolAllocFrom(pool, n);
        }
        SetMemoryLimit(std::numeric_limits<std::uint64_t>::max());
        ASSERT_EQ(p, expected) << "step " << step;
        ASSERT_EQ(jumped, armed && expected == nullptr) << "step " << step;
        ASSERT_EQ(pool.head, headBefore) << "no block was added, step " << step;
        if (p != nullptr)
            Keep(static_cast<unsigned char*>(p), n, step);
    }

    void FreeOne(int step) {
        const std::size_t i = Next() % live.size();
        const LiveRecord r = live[i];
        ExpectIntact(r, step);
        PoolFreeTo(pool, r.p);
        live[i] = live.back();
        live.pop_back();
    }

    void FreeWholeRenderPool() {
        RenderPoolFreeAll();
        live.clear();
        EXPECT_EQ(pool.head, nullptr);
    }

    static void ExpectIntact(const LiveRecord& r, int step) {
        for (std::size_t k = 0; k < r.n; ++k)
            ASSERT_EQ(r.p[k], r.fill) << "step " << step;
    }

    MemPool& pool;
    std::vector<LiveRecord> live;
    std::uint32_t seed = 99;
};

TEST_F(PoolTest, EveryAllocationOfARandomChurnIsTheFirstFitOfTheFreeLists) {
    FirstFitChurn churn(pool);
    churn.Run(30000, false);
    // Only blocks added by hand and never used are left; each goes once a release empties it.
    while (pool.head != nullptr) {
        void* p = PoolAllocFrom(pool, 8);
        PoolFreeTo(pool, p);
    }
}

TEST(RenderPoolTest, ChurnWithWholePurgesKeepsTheFirstFit) {
    FirstFitChurn churn(RenderPool);
    churn.Run(20000, true);
    RenderPoolFreeAll();
    EXPECT_EQ(RenderPool.head, nullptr);
}

} // namespace

#if defined(__SANITIZE_ADDRESS__)
#define ZENTOR_TEST_POISONING 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZENTOR_TEST_POISONING 1
#endif
#endif

#if defined(ZENTOR_TEST_POISONING)
namespace {

// Under AddressSanitizer a stray access inside a pool block is reported as one on the heap:
// past the bytes asked for, into the next chunk's header, into a freed record, into the
// block's header.
TEST(PoolPoisonDeathTest, StrayAccessesInsideABlockAreReported) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* what;
        void (*access)(MemPool& pool);
    } cases[] = {
        {"one byte past a record",
         [](MemPool& pool) {
             auto* p = static_cast<volatile char*>(PoolAllocFrom(pool, 20));
             PoolAllocFrom(pool, 20);
             p[20] = 1;
         }},
        {"into the next chunk's header",
         [](MemPool& pool) {
             auto* p = static_cast<volatile char*>(PoolAllocFrom(pool, 24));
             PoolAllocFrom(pool, 24);
             p[24] = 1;
         }},
        {"a freed record",
         [](MemPool& pool) {
             auto* p = static_cast<volatile char*>(PoolAllocFrom(pool, 40));
             PoolAllocFrom(pool, 40);
             PoolFreeTo(pool, const_cast<char*>(p));
             p[0] = 1;
         }},
        {"the block's header",
         [](MemPool& pool) {
             PoolAllocFrom(pool, 8);
             const PoolBlock* volatile b = pool.head;
             [[maybe_unused]] volatile std::uint32_t n = b->freeBytes;
         }},
    };
    for (const auto& c : cases) {
        EXPECT_DEATH(
            {
                MemPool pool;
                c.access(pool);
            },
            "AddressSanitizer: use-after-poison")
            << c.what;
    }
}

} // namespace
#endif
