#include "base/Memory.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define ZENTOR_POISON_RESERVE 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZENTOR_POISON_RESERVE 1
#endif
#endif
#if defined(ZENTOR_POISON_RESERVE)
#include <sanitizer/asan_interface.h>
#endif

// ---- counted heap -------------------------------------------------------------------
//
// The size word is kept in a 16-byte prefix so that the caller's bytes stay aligned for
// any record; the total still counts the requested size plus 4, as
// the limit expects.
//
// Freed blocks of the size pools take are kept, up to 16 MB of them, for the next request
// of that size instead of going back to the general heap: memory the system has to map
// and clear afresh costs several times more than clearing it here, and a program that
// frees one large model and loads another would otherwise pay that for every block.

namespace {

constexpr std::size_t kCountedPrefix = 16;
constexpr std::size_t kReservedSize = kPoolBlockMinimum;
constexpr std::size_t kReserveBlocks = 512;

std::uint64_t countedTotal = 0;
CountedHeapFilter countedHeapFilter = nullptr;

// The kept blocks are listed here rather than linked through themselves: a kept block is
// poisoned, and the leak checker does not follow pointers that lie in poisoned memory.
char* reserve[kReserveBlocks] = {};
std::size_t reserved = 0;

std::uint64_t& SizeWord(void* p) {
    return *reinterpret_cast<std::uint64_t*>(static_cast<char*>(p) - kCountedPrefix);
}

// A reserved block is poisoned, so that a stray access to freed memory is still reported.
void PoisonReserved(void* raw, bool poison) {
#if defined(ZENTOR_POISON_RESERVE)
    if (poison)
        __asan_poison_memory_region(raw, kReservedSize + kCountedPrefix);
    else
        __asan_unpoison_memory_region(raw, kReservedSize + kCountedPrefix);
#else
    (void)raw;
    (void)poison;
#endif
}

char* TakeReserved() {
    if (reserved == 0)
        return nullptr;
    char* raw = reserve[--reserved];
    reserve[reserved] = nullptr;
    PoisonReserved(raw, false);
    std::memset(raw, 0, kReservedSize + kCountedPrefix);
    return raw;
}

// True when there was something to give back.
bool ReleaseReserve() {
    const bool any = reserved != 0;
    while (reserved != 0) {
        char* raw = reserve[--reserved];
        reserve[reserved] = nullptr;
        PoisonReserved(raw, false);
        std::free(raw);
    }
    return any;
}

} // namespace

void* CountedAlloc(std::size_t n) {
    if (n > std::numeric_limits<std::size_t>::max() - kCountedPrefix)
        return nullptr;
    if (countedHeapFilter && countedHeapFilter(n))
        return nullptr;
    char* raw = n == kReservedSize ? TakeReserved() : nullptr;
    if (raw == nullptr)
        raw = static_cast<char*>(std::calloc(1, n + kCountedPrefix));
    if (raw == nullptr && ReleaseReserve()) // what the reserve holds may make room
        raw = static_cast<char*>(std::calloc(1, n + kCountedPrefix));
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
    const std::uint64_t size = SizeWord(p);
    countedTotal -= size;
    auto* raw = static_cast<char*>(p) - kCountedPrefix;
    if (size == kReservedSize + kCountedSizeExtra && reserved < kReserveBlocks) {
        reserve[reserved++] = raw;
        PoisonReserved(raw, true);
        return;
    }
    std::free(raw);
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
thread_local bool recoveryArmed = false;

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
