#pragma once
// The render settings' choice of the movie compressor, in the system's compressor dialog.

#include "platform/WinTypes.h"
#include "render/RenderSettings.h"

// Runs "Compression Options" over `owner` on the handler, key frame interval, quality and
// data rate of the options; OK takes the choices and the dialog's flags into them, Cancel
// leaves them as they were. True on OK.
bool ChooseAviCompressor(AviOptionsRecord* options, win::HWND owner);
