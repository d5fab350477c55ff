#pragma once
// The owner-drawn swatches of the Material List and Decal List dialogs: a colour group's
// colour, a material group's material evaluated pixel by pixel, and a decal image's
// transparent colour; and the dialogs' owner-draw requests that end in them.

#include "base/String.h"
#include "platform/Controls.h"
#include "platform/Gdi.h"
#include "platform/WinTypes.h"

#include <cstdint>

struct ColorGroup;

inline constexpr std::uint16_t kMaterialSwatch = 13274;
inline constexpr std::uint16_t kGroupColorSwatch = 13278;
inline constexpr std::uint16_t kDecalColorSwatch = 13074;
inline constexpr std::uint16_t kDecalPreview = 13005;
// What a swatch shows when it has nothing to show.
inline constexpr win::COLORREF kSwatchGrey = 0x808080;

// Control 13278: a grey top and left edge, inside the group's colour (grey for none or a
// material group).
void DrawGroupColorSwatch(win::HWND dialog, const ColorGroup* group);
// Control 13274: a grey top and left edge, inside the group's material evaluated at every
// pixel around the swatch's centre (grey for none, a colour group, or a material that
// cannot be loaded).
void DrawMaterialSwatch(win::HWND dialog, const ColorGroup* group);
// Control 13074: grey top and left edges, white bottom and right edges, inside the colour.
void DrawDecalColorSwatch(win::HWND dialog, win::COLORREF colour);

// The owner-draw requests for the whole item: the Material List's two swatches, and the
// Decal List's colour swatch and image preview. True when the request was one of them.
bool DrawMaterialListItem(win::HWND dialog, const win::DRAWITEMSTRUCT* item,
                          const ColorGroup* group);
bool DrawDecalListItem(win::HWND dialog, const win::DRAWITEMSTRUCT* item, bool preview,
                       const String& previewName, win::COLORREF colour);
