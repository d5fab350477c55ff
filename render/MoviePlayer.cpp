/*
 * Stands in for a movie device that is never there: requests to open, play or close report no
 * device, and the playing flag is only ever cleared.
 */
#include "render/MoviePlayer.h"

namespace {

constinit bool moviePlaying = false;

} // namespace

std::uint32_t OpenMoviePlayer() {
    moviePlaying = false;
    return kMovieNoDevice;
}

std::uint32_t PlayMovie(std::int16_t, bool) {
    return kMovieNoDevice;
}

std::uint32_t PlayMovieInRect(const String&, int, int, int, int, MovieWindowHandle) {
    return kMovieNoDevice;
}

void StopMovieIfPlaying() {
    moviePlaying = false;
}

bool IsMoviePlaying() {
    return moviePlaying;
}

std::uint32_t MciCloseAviDevice() {
    moviePlaying = false;
    return kMovieNoDevice;
}
