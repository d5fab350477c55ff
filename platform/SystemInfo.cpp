/*
 * Answers the program's questions about its surroundings from Qt, /proc and POSIX calls, and
 * starts two desktop helpers. Paths cross a boundary here: those handed to the program go through
 * StoredNameFromHostPath, and those it passes in go through HostPath before the system sees them.
 * Failure is reported by 0 or FALSE. The calls hold no state of their own, but OpenInMediaPlayer
 * follows the scripted-answers switch.
 */
#include "platform/SystemInfo.h"

#include "platform/DesktopFolders.h"
#include "platform/NonClient.h"
#include "platform/ScriptedAnswers.h"

#include "base/HostPath.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <spawn.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace win {

namespace {

constexpr int kDoubleClickExtent = 4;

// Without a screen both areas are 640 by 480, so callers get a usable size.
QRect ScreenArea(bool workArea) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return QRect(0, 0, 640, 480);
    return workArea ? screen->availableGeometry() : screen->geometry();
}

// A figure of /proc/meminfo in bytes; 0 when it is missing.
std::uint64_t MemoryFigure(const char* name) {
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    std::uint64_t kilobytes = 0;
    std::string unit;
    // The key is read with its colon, so callers must pass "MemTotal:" and not "MemTotal".
    while (meminfo >> key >> kilobytes) {
        // Takes the rest of the line, such as " kB"; left in place, it would be read as the next
        // key and the number after it would fail to parse, ending the loop.
        std::getline(meminfo, unit);
        if (key == name)
            return kilobytes * 1024;
    }
    return 0;
}

} // namespace

int GetSystemMetrics(int index) {
    const detail::NonClientMetrics& metrics = detail::Metrics();
    switch (index) {
    case SM_CXSCREEN:
        return ScreenArea(false).width();
    case SM_CYSCREEN:
        return ScreenArea(false).height();
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
        return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    case SM_CYCAPTION:
        return metrics.caption;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return metrics.border;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return metrics.dialogFrame;
    case SM_CYMENU:
        return metrics.menuBar;
    case SM_CXFULLSCREEN:
        return ScreenArea(true).width();
    case SM_CYFULLSCREEN:
        // The caption is taken off the work area: a height of 1040 with a caption of 20 gives
        // 1020.
        return ScreenArea(true).height() - metrics.caption;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return metrics.sizingFrame;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return kDoubleClickExtent;
    default:
        return 0;
    }
}

DWORD GetTickCount() {
    // The steady clock does not jump when the wall clock is set. The cast keeps only what fits a
    // DWORD, so the count wraps, and times should be compared by unsigned subtraction.
    auto elapsed = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<DWORD>(
        std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

DWORD GetModuleFileName(HINSTANCE, LPSTR buffer, DWORD size) {
    if (buffer == nullptr || size == 0)
        return 0;
    char path[4096];
    // readlink writes no terminating zero, so one byte is held back for it.
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) {
        buffer[0] = 0;
        return 0;
    }
    path[length] = 0;
    String stored = StoredNameFromHostPath(path);
    const char* text = stored.CStr() != nullptr ? stored.CStr() : "";
    // A long path is cut to size - 1 bytes, and the count returned is that of the cut text.
    std::size_t count = std::min(std::strlen(text), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, text, count);
    buffer[count] = 0;
    return static_cast<DWORD>(count);
}

void GlobalMemoryStatus(MEMORYSTATUS* status) {
    if (status == nullptr)
        return;
    MEMORYSTATUS result{};
    result.dwLength = sizeof(MEMORYSTATUS);
    result.dwTotalPhys = MemoryFigure("MemTotal:");
    result.dwAvailPhys = MemoryFigure("MemAvailable:");
    // The page file figures are physical memory plus swap, and the virtual ones repeat them.
    result.dwTotalPageFile = result.dwTotalPhys + MemoryFigure("SwapTotal:");
    result.dwAvailPageFile = result.dwAvailPhys + MemoryFigure("SwapFree:");
    result.dwTotalVirtual = result.dwTotalPageFile;
    result.dwAvailVirtual = result.dwAvailPageFile;
    // Skips the division when /proc/meminfo gave no total, leaving the load at 0. With 8000 in
    // total and 3000 available, 300000 / 8000 is 37 and the load is 63.
    if (result.dwTotalPhys > 0)
        result.dwMemoryLoad =
            static_cast<DWORD>(100 - result.dwAvailPhys * 100 / result.dwTotalPhys);
    *status = result;
}

UINT GetFontsDirectory(LPSTR buffer, UINT size) {
    const String stored = StoredNameFromHostPath(detail::XdgDataHome() + "/fonts");
    const char* text = stored.CStr() != nullptr ? stored.CStr() : "";
    const std::size_t length = std::strlen(text);
    // Unlike GetModuleFileName this does not cut the path: a path of 10 bytes needs a size of 11,
    // and with less the buffer stays untouched and the answer is 0.
    if (buffer == nullptr || length + 1 > size)
        return 0;
    std::memcpy(buffer, text, length + 1);
    return static_cast<UINT>(length);
}

// Blocks until fc-cache has finished, so on TRUE the fonts folder has been scanned.
BOOL FlushFontCache() {
    std::string directory = detail::XdgDataHome() + "/fonts";
    char program[] = "fc-cache";
    char* arguments[] = {program, directory.data(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, program, nullptr, nullptr, arguments, environ) != 0)
        return FALSE;
    int status = 0;
    // A signal can interrupt the wait without the child having ended, so EINTR tries again.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return FALSE;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? TRUE : FALSE;
}

BOOL OpenInMediaPlayer(LPCSTR file) {
    if (file == nullptr)
        return FALSE;
    std::string path = HostPath(file);
    if (path.empty())
        return FALSE;
    char program[] = "xdg-open";
    // Under scripting nothing is started: the command is noted and reported as a success.
    if (detail::AnswersScripted()) {
        detail::NoteStartedProgram({program, path});
        return TRUE;
    }
    char* arguments[] = {program, path.data(), nullptr};
    pid_t child = 0;
    // Success means only that the helper was started; whether it could open the file is not known
    // here.
    if (posix_spawnp(&child, program, nullptr, nullptr, arguments, environ) != 0)
        return FALSE;
    // The player outlives the call; its end is collected so that it leaves no zombie.
    std::thread([child] {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return TRUE;
}

BOOL GetDiskFreeSpaceEx(LPCSTR directory, ULARGE_INTEGER* freeBytesAvailable,
                        ULARGE_INTEGER* totalBytes, ULARGE_INTEGER* totalFreeBytes) {
    // A null directory stands for the current one.
    std::string path = directory != nullptr ? HostPath(directory) : std::string(".");
    struct statvfs info;
    if (path.empty() || statvfs(path.c_str(), &info) != 0)
        return FALSE;
    // statvfs counts blocks in units of f_frsize; f_bsize stands in when that is 0. 1000 blocks of
    // 4096 make 4096000 bytes.
    std::uint64_t unit = info.f_frsize != 0 ? info.f_frsize : info.f_bsize;
    // f_bavail leaves out the blocks reserved for privileged users, which f_bfree below includes,
    // so the two free figures can differ.
    if (freeBytesAvailable != nullptr)
        freeBytesAvailable->QuadPart = static_cast<std::uint64_t>(info.f_bavail) * unit;
    if (totalBytes != nullptr)
        totalBytes->QuadPart = static_cast<std::uint64_t>(info.f_blocks) * unit;
    if (totalFreeBytes != nullptr)
        totalFreeBytes->QuadPart = static_cast<std::uint64_t>(info.f_bfree) * unit;
    return TRUE;
}

} // namespace win
