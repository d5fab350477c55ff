/*
 * Lets the user pick a colour in the system dialog, starting from the caller's.
 */
#include "app/ColorChooser.h"

#include "app/ProgramHandles.h"
#include "base/Ini.h"
#include "platform/CommonDialogs.h"

std::int16_t ChooseColorDialog(win::COLORREF* colour) {
    win::CHOOSECOLOR request{};
    request.lStructSize = sizeof request;
    request.hwndOwner = FrameWindow();
    request.rgbResult = *colour;
    request.lpCustColors = CustomColors();
    // Without CC_RGBINIT the dialog would ignore rgbResult as its starting colour.
    request.Flags = win::CC_RGBINIT | win::CC_FULLOPEN;
    if (!win::ChooseColor(&request))
        return 0;
    *colour = request.rgbResult;
    SaveCustomColors();
    return 1;
}
