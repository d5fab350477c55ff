#pragma once
// The window block of a choreography file: every open document window of kinds 3 to 8
// writes its own lines, each block starting with the window's kind, and reading the block
// reopens the windows.
//
// The core knows no window: the window code hands the reader and the writer its side of the
// block. Blocks of a kind the program has no window for yet are read past by their twelve
// lines and kept, so that the next save writes them back.

#include "base/Memory.h"
#include "base/String.h"

#include <cstdint>
#include <cstdio>

inline constexpr std::int16_t kFirstWindowBlockKind = 3;
inline constexpr std::int16_t kLastWindowBlockKind = 8;
// The lines of every block after its kind line.
inline constexpr int kWindowBlockLines = 12;

// The window code's side of the block.
class ChoreographyWindows {
public:
    // Whether the program has windows of the kind.
    virtual bool HasWindowKind(std::int16_t kind) = 0;
    // Reopens a window from the lines after its kind line; false when none was made.
    virtual bool RestoreWindow(std::int16_t kind, std::FILE* file) = 0;
    // After the blocks, restored or not: the last window of the block that was maximized is
    // maximized again.
    virtual void EndRestore() = 0;
    // The active window shows its panels.
    virtual void ShowActivePanels() = 0;
    // The open document windows of kinds 3 to 8, and their blocks in registry order.
    virtual int OpenWindowCount() = 0;
    virtual void WriteOpenWindows(std::FILE* file) = 0;

protected:
    ~ChoreographyWindows() = default;
};

// A block of a kind without windows, as it was read.
struct KeptWindowBlock : PoolRecord {
    KeptWindowBlock* next = nullptr;
    std::int16_t kind = 0;
    String lines[kWindowBlockLines];
};

extern KeptWindowBlock* KeptWindowBlocks;
void FreeKeptWindowBlocks();

// The count of the windows and the kept blocks, then their blocks.
void WriteWindowBlocks(std::FILE* file, ChoreographyWindows* windows);
// Reads the count and every block; a kind outside 3 to 8, a short block or a window that
// is not made ends the read with false (the windows made stay open). The windows' EndRestore
// runs either way.
bool RestoreWindowsFromFile(std::FILE* file, ChoreographyWindows& windows);
