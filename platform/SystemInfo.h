#pragma once
// What the program asks of the system: metrics, time, its own file name, memory and disk
// space.

#include "platform/WinTypes.h"

namespace win {

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXDLGFRAME = 7;
constexpr int SM_CYDLGFRAME = 8;
constexpr int SM_CYMENU = 15;
constexpr int SM_CXFULLSCREEN = 16;
constexpr int SM_CYFULLSCREEN = 17;
constexpr int SM_CXFRAME = 32;
constexpr int SM_CYFRAME = 33;
constexpr int SM_CXDOUBLECLK = 36;
constexpr int SM_CYDOUBLECLK = 37;

// The full-screen client area (16, 17) is the work area less a caption. Unknown indices
// answer 0.
int GetSystemMetrics(int index);

// Milliseconds on a clock that never goes back; wraps after 49.7 days.
DWORD GetTickCount();

// The program file's full name in the stored form ("C:\..."), at most size - 1 bytes and
// the terminating zero; answers the number of bytes written before it.
DWORD GetModuleFileName(HINSTANCE instance, LPSTR buffer, DWORD size);

struct MEMORYSTATUS {
    DWORD dwLength;
    DWORD dwMemoryLoad;
    SIZE_T dwTotalPhys;
    SIZE_T dwAvailPhys;
    SIZE_T dwTotalPageFile;
    SIZE_T dwAvailPageFile;
    SIZE_T dwTotalVirtual;
    SIZE_T dwAvailVirtual;
};
void GlobalMemoryStatus(MEMORYSTATUS* status);

struct ULARGE_INTEGER {
    std::uint64_t QuadPart;
};
// `directory` in the stored form; null for the current directory. Any out pointer may be
// null.
BOOL GetDiskFreeSpaceEx(LPCSTR directory, ULARGE_INTEGER* freeBytesAvailable,
                        ULARGE_INTEGER* totalBytes, ULARGE_INTEGER* totalFreeBytes);

// The directory of the user's own fonts ($XDG_DATA_HOME/fonts), in the stored form; answers
// the bytes written before the terminating zero, 0 when the buffer is too small.
UINT GetFontsDirectory(LPSTR buffer, UINT size);
// Has the font cache take in new fonts of that directory: one run of fc-cache on it, without
// a shell. FALSE when it could not run or failed.
BOOL FlushFontCache();

// Starts the desktop's media player on the file (a stored name), without a shell: the
// desktop's opener with the file as its one argument; it is not waited for. FALSE when it
// could not be started. While a test scripts its answers nothing is started: the argument
// vector is noted among the started programs.
BOOL OpenInMediaPlayer(LPCSTR file);

} // namespace win
