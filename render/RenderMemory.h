#pragma once
// What the renderer lets go of when memory runs low.

// The low-memory purge, run when a pool cannot grow and on WM_COMPACTING: the pixels of the
// images not kept resident, the render tree's pieces with the render pool, the calling
// thread's search lists and the program's arena. Everything it frees is made again when it
// is next needed. While another thread traces, whose hits point at the pieces and whose
// shading reads the pixels, nothing is purged.
// A frame's workers purge nothing themselves: the image cache and the pools are the calling
// thread's, which halts every worker and purges when one of them runs out.
void PurgeRenderMemory();
// The purge as the calling thread of a frame runs it while its workers are halted: false when
// it could not run yet (another purge is running).
bool PurgeRenderMemoryNow();
// Marks the calling thread as a frame's worker for its lifetime.
void MarkFrameWorker();
