#pragma once
// The text tool's font dialog: the system's choose-font dialog with the program's template
// 1543, which adds the text to import and a preview of it in the chosen face, style and size.
// The text is kept between uses; a confirmed choice becomes the saved font and style.

#include "platform/Gdi.h"
#include "platform/WinTypes.h"

#include <cstdint>

inline constexpr std::uint16_t kTextToImportField = 13000;
inline constexpr int kTextToImportSize = 256;
// Where the preview is drawn, in the dialog's client pixels.
inline constexpr win::RECT kTextPreviewRect{15, 180, 365, 240};

// True when the user confirmed; false on Cancel or when the dialog could not be run.
bool ChooseTextFont();
// The text to import, at most 255 characters.
char* TextToImport();

// The preview's font for a style name: 400 for "Regular" and "Italic", else 700; italic but
// for "Regular" and "Bold". The names are compared exactly.
std::int32_t TextStyleWeight(const char* style);
bool TextStyleItalic(const char* style);

win::UINT_PTR TextFontHook(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                           win::LPARAM lParam);
