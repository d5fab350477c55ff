#pragma once
// The material window, the document window that edits one material: so far only the way in,
// which the figure windows' surface editors take.

#include <cstdint>

struct MaterialNode;

// Result codes: 0 opened, 106 the window could not be made, 107 out of memory.
inline constexpr std::int16_t kMaterialWindowNotCreated = 106;
inline constexpr std::int16_t kMaterialWindowOutOfMemory = 107;

// Opens a material window on the material. There is no material window yet, so none can
// be made.
std::int16_t OpenMaterialWindow(MaterialNode* material);
