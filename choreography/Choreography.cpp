#include "choreography/Choreography.h"

std::uint8_t ChoreographyChanged = 0;
float DirectionFrame = 1.0f;

namespace {

ChoreographyRecord Choreography;

} // namespace

ChoreographyRecord* GetChoreography() {
    return &Choreography;
}
