#include "base/Memory.h"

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
