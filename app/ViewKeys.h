#pragma once
// The numeric pad's keys of the standard views, alike in every window that shows views.

#include <cstdint>

// The view of the key: 2 Front, 8 Back, 4 Left, 6 Right, 5 Top, 0 Bottom, 7 Bird's Eye; -1
// for any other key.
int KeypadView(std::uint16_t virtualKey);
