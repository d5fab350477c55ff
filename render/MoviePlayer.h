#pragma once
// Movie playback for the dialogs' preview panes: one "avivideo" device and one movie slot
// that plays inside a window.
//
// No movie player is built in yet: the device never opens, so every call that asks the
// device for something answers kMovieNoDevice and no movie ever plays.

#include "base/String.h"

#include <cstdint>

// The window a movie plays in, as the window code hands it over.
using MovieWindowHandle = void*;

// Device results: 0 success.
inline constexpr std::uint32_t kMovieDone = 0;
inline constexpr std::uint32_t kMovieNoDevice = 1;

// Opens the device and clears the playing flag.
std::uint32_t OpenMoviePlayer();
// Plays the slot's movie from its start; the playing flag is set when the play starts.
std::uint32_t PlayMovie(std::int16_t slot, bool wait);
// Opens the movie in slot 0 as a child of the window inside the rectangle inset by one
// pixel and plays it without waiting.
std::uint32_t PlayMovieInRect(const String& fileName, int left, int top, int right, int bottom,
                              MovieWindowHandle window);
// When a movie plays: stops and closes slot 0.
void StopMovieIfPlaying();
bool IsMoviePlaying();
std::uint32_t MciCloseAviDevice();
