/*
 * Saves and restores the window section of a choreography file: one count, then a kind line and
 * the lines of each block. Reading sends each block either to the window code or, for a kind it
 * has no window for, into KeptWindowBlocks, and writing puts both back under a common count.
 */
#include "choreography/WindowBlocks.h"

#include "base/CLocale.h"
#include "base/TextFile.h"
#include "geometry/DocumentLines.h"

KeptWindowBlock* KeptWindowBlocks = nullptr;

namespace {

bool ReadLine(std::FILE* file, char* line) {
    return ReadTextLine(line, kTextLineSize, file) != nullptr;
}

int KeptCount() {
    int count = 0;
    for (const KeptWindowBlock* b = KeptWindowBlocks; b != nullptr; b = b->next)
        ++count;
    return count;
}

bool KeepBlock(std::FILE* file, std::int16_t kind) {
    auto* block = new KeptWindowBlock;
    if (block == nullptr)
        return false;
    block->kind = kind;
    char line[kTextLineSize];
    // The lines are stored unparsed, and the block joins the list only when all were read.
    for (String& text : block->lines) {
        if (!ReadLine(file, line)) {
            delete block;
            return false;
        }
        text = String(line);
    }
    AppendList(&KeptWindowBlocks, block);
    return true;
}

bool ReadBlocks(std::FILE* file, ChoreographyWindows& windows) {
    char line[kTextLineSize];
    std::int16_t count = 0;
    if (!ReadLine(file, line) || CLocaleScan(line, "%hd", &count) != 1)
        return false;
    for (std::int16_t i = 0; i < count; ++i) {
        std::int16_t kind = 0;
        if (!ReadLine(file, line) || CLocaleScan(line, "%hd", &kind) != 1 ||
            kind < kFirstWindowBlockKind || kind > kLastWindowBlockKind)
            return false;
        // Whichever side takes the block must consume exactly its lines, because the next pass
        // reads a kind line from where the file then stands.
        const bool read =
            windows.HasWindowKind(kind) ? windows.RestoreWindow(kind, file) : KeepBlock(file, kind);
        if (!read)
            return false;
    }
    return true;
}

} // namespace

void FreeKeptWindowBlocks() {
    while (KeptWindowBlocks != nullptr) {
        KeptWindowBlock* block = KeptWindowBlocks;
        KeptWindowBlocks = block->next;
        delete block;
    }
}

void WriteWindowBlocks(std::FILE* file, ChoreographyWindows* windows) {
    // Two open windows and one kept block write 3, the single count that ReadBlocks loops over.
    WriteLine(file, "%d", (windows != nullptr ? windows->OpenWindowCount() : 0) + KeptCount());
    if (windows != nullptr)
        windows->WriteOpenWindows(file);
    for (const KeptWindowBlock* b = KeptWindowBlocks; b != nullptr; b = b->next) {
        WriteLine(file, "%d", b->kind);
        for (const String& text : b->lines)
            WriteLine(file, "%s", text.CStr() != nullptr ? text.CStr() : "");
    }
}

bool RestoreWindowsFromFile(std::FILE* file, ChoreographyWindows& windows) {
    // The result is held so that EndRestore also runs after a failed read.
    const bool read = ReadBlocks(file, windows);
    windows.EndRestore();
    return read;
}
