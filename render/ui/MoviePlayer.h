#pragma once
// Movies played inside a window through the media control interface's "avivideo" device:
// the file dialogs' preview panes play one in slot 0 and play it again whenever the device
// tells the dialog that it ended, so that it loops. The dialogs keep the device open while
// they are open. Every failure is silent to the user: the pane simply shows no movie.

#include "base/String.h"
#include "platform/WinTypes.h"

#include <cstdint>

// Results: 0 success, else the device's error code.
inline constexpr std::uint32_t kMovieDone = 0;
inline constexpr std::int16_t kMovieSlots = 4;

// Opens the device alone (which keeps it ready while a dialog is open) and clears the
// playing flag; CloseMoviePlayer and MciCloseAviDevice close it again.
std::uint32_t OpenMoviePlayer();
std::uint32_t CloseMoviePlayer();
std::uint32_t MciCloseAviDevice();

// Opens the movie into the slot (a movie in it is closed first), drawn into the rectangle of
// the window; the window becomes the movie window, whose parent is told when a play ends.
std::uint32_t OpenMovie(const String& name, int left, int top, int right, int bottom,
                        std::int16_t slot, win::HWND window);
// Forgets the movie window as well.
void CloseMovie(std::int16_t slot);
// Plays the slot's movie from its start, to its end first with `wait`; the playing flag is
// set when the play starts.
std::uint32_t PlayMovie(std::int16_t slot, bool wait);
std::uint32_t StopMovie(std::int16_t slot);

// Opens the movie in slot 0 inside the rectangle inset by one pixel and plays it without
// waiting; the window is validated, so that its painting does not cover the movie.
std::uint32_t PlayMovieInRect(const String& fileName, int left, int top, int right, int bottom,
                              win::HWND window);
// When a movie plays: stops and closes slot 0.
void StopMovieIfPlaying();
bool IsMoviePlaying();
