/*
 * Drives the "avivideo" device with synchronous MCI commands, except for a play without wait, and
 * keeps the device ids in one shared state. A movie is opened into a slot, placed, given its
 * window and then played; the later calls find it by its slot number. The commands go through one
 * helper, which traces a failure and hands the error code back.
 */
#include "render/ui/MoviePlayer.h"

#include "base/ErrorLog.h"
#include "platform/Message.h"
#include "platform/Multimedia.h"
#include "platform/Window.h"

#include <cstdio>

namespace {

// An id of 0 means closed, for the bare device and for a slot alike. The movie window and the
// playing flag are single and shared by the slots.
struct MoviePlayerState {
    win::MCIDEVICEID device = 0;
    win::MCIDEVICEID slots[kMovieSlots] = {};
    win::HWND movieWindow = nullptr;
    bool playing = false;
};

MoviePlayerState player;

bool IsSlot(std::int16_t slot) {
    return slot >= 0 && slot < kMovieSlots;
}

// The error and its text go to the debug sink: the user is not troubled with them.
std::uint32_t Traced(win::MCIERROR error) {
    if (error == 0)
        return kMovieDone;
    char text[128];
    win::mciGetErrorString(error, text, sizeof text);
    char message[256];
    std::snprintf(message, sizeof message, "The following is MCI Error #%ld:\n%s",
                  static_cast<long>(error), text);
    DebugTrace(String(message));
    return error;
}

// MCI_OPEN is sent with device 0, because the id exists only after the open has filled it into its
// parameters.
std::uint32_t Send(win::MCIDEVICEID device, win::UINT message, win::DWORD_PTR flags,
                   void* parameters) {
    return Traced(
        win::mciSendCommand(device, message, flags, reinterpret_cast<win::DWORD_PTR>(parameters)));
}

} // namespace

std::uint32_t OpenMoviePlayer() {
    player.playing = false;
    // A second call keeps the open device; only the playing flag is reset.
    if (player.device != 0)
        return kMovieDone;
    win::MCI_DGV_OPEN_PARMS open{};
    open.lpstrDeviceType = "avivideo";
    const std::uint32_t result = Send(0, win::MCI_OPEN, win::MCI_OPEN_TYPE | win::MCI_WAIT, &open);
    if (result == kMovieDone)
        player.device = open.wDeviceID;
    return result;
}

std::uint32_t CloseMoviePlayer() {
    if (player.device == 0)
        return kMovieDone;
    win::MCI_GENERIC_PARMS close{};
    const std::uint32_t result = Send(player.device, win::MCI_CLOSE, win::MCI_WAIT, &close);
    // The id is dropped even when the close fails, so the next OpenMoviePlayer opens a new device.
    player.device = 0;
    return result;
}

std::uint32_t MciCloseAviDevice() {
    return CloseMoviePlayer();
}

std::uint32_t OpenMovie(const String& name, int left, int top, int right, int bottom,
                        std::int16_t slot, win::HWND window) {
    if (!IsSlot(slot) || name.Length() == 0)
        return win::MCIERR_MISSING_PARAMETER;
    if (player.slots[slot] != 0)
        CloseMovie(slot);
    win::MCI_DGV_OPEN_PARMS open{};
    open.lpstrDeviceType = "avivideo";
    open.lpstrElementName = name.CStr();
    std::uint32_t result =
        Send(0, win::MCI_OPEN, win::MCI_OPEN_TYPE | win::MCI_OPEN_ELEMENT | win::MCI_WAIT, &open);
    if (result != kMovieDone)
        return result;
    player.slots[slot] = open.wDeviceID;
    win::MCI_DGV_RECT_PARMS put{};
    // MCI takes a width and height in the right and bottom fields: left 10 and right 110 are sent
    // as 10 and 100.
    put.rc = {left, top, right - left, bottom - top};
    result = Send(open.wDeviceID, win::MCI_PUT,
                  win::MCI_DGV_PUT_DESTINATION | win::MCI_DGV_RECT | win::MCI_WAIT, &put);
    if (result == kMovieDone) {
        win::MCI_DGV_WINDOW_PARMS shown{};
        shown.hWnd = window;
        result =
            Send(open.wDeviceID, win::MCI_WINDOW, win::MCI_DGV_WINDOW_HWND | win::MCI_WAIT, &shown);
    }
    if (result != kMovieDone) {
        // Frees the slot of a movie that opened but could not be placed or shown; the result still
        // holds the error that caused it.
        CloseMovie(slot);
        return result;
    }
    player.movieWindow = window;
    return kMovieDone;
}

void CloseMovie(std::int16_t slot) {
    if (!IsSlot(slot) || player.slots[slot] == 0)
        return;
    win::MCI_GENERIC_PARMS close{};
    Send(player.slots[slot], win::MCI_CLOSE, win::MCI_WAIT, &close);
    player.slots[slot] = 0;
    player.movieWindow = nullptr;
}

std::uint32_t PlayMovie(std::int16_t slot, bool wait) {
    if (!IsSlot(slot) || player.slots[slot] == 0)
        return win::MCIERR_INVALID_DEVICE_ID;
    win::MCI_DGV_PLAY_PARMS play{};
    play.dwFrom = 0;
    win::DWORD_PTR flags = win::MCI_FROM;
    if (wait)
        flags |= win::MCI_WAIT;
    if (player.movieWindow != nullptr) {
        // The notification goes to the movie window's parent, here the dialog, which can then
        // start the movie again.
        flags |= win::MCI_NOTIFY;
        play.dwCallback = reinterpret_cast<win::DWORD_PTR>(win::GetParent(player.movieWindow));
    }
    const std::uint32_t result = Send(player.slots[slot], win::MCI_PLAY, flags, &play);
    // The flag records that a play was started, not that one is still running: a movie reaching
    // its end does not clear it.
    if (result == kMovieDone)
        player.playing = true;
    return result;
}

std::uint32_t StopMovie(std::int16_t slot) {
    if (!IsSlot(slot) || player.slots[slot] == 0)
        return win::MCIERR_INVALID_DEVICE_ID;
    win::MCI_GENERIC_PARMS stop{};
    const std::uint32_t result = Send(player.slots[slot], win::MCI_STOP, win::MCI_WAIT, &stop);
    if (result == kMovieDone)
        player.playing = false;
    return result;
}

std::uint32_t PlayMovieInRect(const String& fileName, int left, int top, int right, int bottom,
                              win::HWND window) {
    // The edges 0 and 100 become 1 and 99, which OpenMovie turns into a width of 98.
    std::uint32_t result = OpenMovie(fileName, left + 1, top + 1, right - 1, bottom - 1, 0, window);
    if (result == kMovieDone)
        result = PlayMovie(0, false);
    win::ValidateRect(window, nullptr);
    return result;
}

void StopMovieIfPlaying() {
    if (!player.playing)
        return;
    StopMovie(0);
    CloseMovie(0);
    // StopMovie clears the flag only when the stop succeeds; here it is cleared either way, as the
    // slot has been closed.
    player.playing = false;
}

bool IsMoviePlaying() {
    return player.playing;
}
