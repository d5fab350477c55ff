#include "base/Memory.h"

#include <algorithm>
#include <cstring>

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

namespace {

// Record i of the array, `link` leading to the chunk `steps` chunks before the one that
// holds it; chunks are appended as needed.
void* GrowFrom(RecordChunk** link, std::size_t steps, std::size_t i, std::size_t recordSize) {
    for (std::size_t k = steps;; --k) {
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

} // namespace

void* ChunkArrayGrow(RecordChunk** head, std::size_t i, std::size_t recordSize) {
    return GrowFrom(head, i / kChunkRecords, i, recordSize);
}

void ChunkArrayCursor::MoveTowards(std::size_t chunk) {
    while (chunkIndex < chunk && *link) {
        link = &(*link)->next;
        ++chunkIndex;
    }
}

void* ChunkArrayCursor::At(std::size_t i) {
    MoveTowards(i / kChunkRecords);
    RecordChunk* c = *link;
    if (chunkIndex != i / kChunkRecords || !c || i % kChunkRecords >= Capacity(c))
        return nullptr;
    return Records(c) + (i % kChunkRecords) * c->recordSize;
}

void* ChunkArrayCursor::Grow(std::size_t i, std::size_t recordSize) {
    MoveTowards(i / kChunkRecords);
    return GrowFrom(link, i / kChunkRecords - chunkIndex, i, recordSize);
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
