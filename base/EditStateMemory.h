#pragma once
// The memory of the records that windows share and point to: the edit states of a segment,
// a figure and a figure's action, the records shared between windows of one kind, the
// snapshots and the saved window states. Like window objects they come from the main pool,
// zero-filled, and return to it; each has its own pair so that a record's kind shows at its
// allocation.

#include "base/Memory.h"

#include <cstddef>

inline void* AllocActionEditState(std::size_t size) {
    return PoolAlloc(size);
}
inline void FreeActionEditState(void* record) {
    PoolFree(record);
}
inline void* AllocFigureEditState(std::size_t size) {
    return PoolAlloc(size);
}
inline void FreeFigureEditState(void* record) {
    PoolFree(record);
}
inline void* AllocSharedWindowRecord(std::size_t size) {
    return PoolAlloc(size);
}
inline void FreeSharedWindowRecord(void* record) {
    PoolFree(record);
}
inline void* AllocSculptEditState(std::size_t size) {
    return PoolAlloc(size);
}
inline void FreeSculptEditState(void* record) {
    PoolFree(record);
}
inline void* AllocSnapshot(std::size_t size) {
    return PoolAlloc(size);
}
inline void FreeSnapshot(void* record) {
    PoolFree(record);
}
inline void* AllocWindowStateRecord(std::size_t size) {
    return PoolAlloc(size);
}
inline void FreeWindowStateRecord(void* record) {
    PoolFree(record);
}
