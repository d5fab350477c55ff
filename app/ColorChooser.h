#pragma once
// The system colour chooser with the program's sixteen custom colours.

#include "platform/Gdi.h"

#include <cstdint>

// Owned by the frame, started on *colour with the custom colours open. Nonzero on OK with
// the chosen colour, the custom colours saved at once; 0 on Cancel, nothing changed.
std::int16_t ChooseColorDialog(win::COLORREF* colour);
