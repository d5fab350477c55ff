/*
 * Finds the view of a numeric-pad key by walking a fixed table of key and view pairs.
 */
#include "app/ViewKeys.h"

#include "base/ViewState.h"
#include "platform/Keyboard.h"

namespace {

constexpr struct {
    std::uint16_t key;
    std::uint16_t view;
} kViewKeys[] = {{win::VK_NUMPAD0 + 2, kViewFront},   {win::VK_NUMPAD0 + 8, kViewBack},
                 {win::VK_NUMPAD0 + 4, kViewLeft},    {win::VK_NUMPAD0 + 6, kViewRight},
                 {win::VK_NUMPAD0 + 5, kViewTop},     {win::VK_NUMPAD0 + 0, kViewBottom},
                 {win::VK_NUMPAD0 + 7, kViewBirdsEye}};

} // namespace

// Windows sends the VK_NUMPAD codes only with Num Lock on; the pad's arrow and Home codes match no
// entry and give -1.
int KeypadView(std::uint16_t virtualKey) {
    for (const auto& view : kViewKeys)
        if (view.key == virtualKey)
            return view.view;
    return -1;
}
