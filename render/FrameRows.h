#pragma once
// Running the rows of a frame on one thread or several, with the same result.
//
// A frame is rows of units (a pixel, or a sample of the preview). Units are computed by
// workers; everything else is done by the calling thread in scan order: the progress
// position before a unit, what the unit shows once it is done, and what a finished row
// writes, between polls of the message queue for Esc. On one thread the calling thread
// computes each unit between those steps, in that order. On several, rows go to the workers
// in order; with dependent rows, unit x of a row waits until the row above has done unit x,
// whose result it reads.

#include "render/TracePixel.h"

#include <cstdint>

class RowWork {
public:
    virtual int Units(int row) const = 0;
    // On a worker: 0, or the frame's result (107 when a sample gave up).
    virtual std::int16_t Compute(int worker, int row, int unit) = 0;
    // On the calling thread, in scan order: where the frame stands, before a unit is computed
    // on one thread and before it is shown on several; then the unit shown.
    virtual void Position(int row, int unit) = 0;
    virtual void Show(int row, int unit) = 0;
    // On the calling thread once every unit of the row is shown: 0, or the frame's result.
    virtual std::int16_t FinishRow(int row) = 0;

protected:
    ~RowWork() = default;
};

// Where the workers' samples come from: told how many workers sample and how a sample that
// ran out of memory gets it back, before the first sample.
class SampleWorkers {
public:
    virtual void Prepare(int workers, MemoryRecoveryHook* recovery) = 0;

protected:
    ~SampleWorkers() = default;
};

// 0 when every row is finished; 110 when the user pressed Esc (the rows finished before stay
// finished); else the first result in scan order that stopped a unit or a row. With several
// threads a sample that runs out of memory has every worker halted before its next unit
// while the render memory is purged, and is then traced again.
std::int16_t RunFrameRows(RowWork& work, SampleWorkers& samples, int rows, bool dependent,
                          int threads);
