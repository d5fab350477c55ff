#pragma once
// The control tables of the material window's button bar, Tools panel and Attributes panel,
// and the ids their handlers use. The value rows' edits and scroll bars are those of
// material/MaterialValueRows.h.

#include "app/Window.h"

#include <cstdint>

// The Tools panel: the view tools, the render tools and the preview tools, with the
// character window's translate and scale axis buttons (10530 to 10532, 10540 to 10542).
inline constexpr std::uint16_t kMaterialZoomTool = 10941;
inline constexpr std::uint16_t kMaterialMoveTool = 10942;
inline constexpr std::uint16_t kMaterialTurnTool = 10943;
inline constexpr std::uint16_t kMaterialQuickTool = 10945;
inline constexpr std::uint16_t kMaterialRenderTool = 10946;
inline constexpr std::uint16_t kMaterialEditTool = 10955;
inline constexpr std::uint16_t kMaterialScaleTool = 10957;
inline constexpr std::uint16_t kMaterialTranslateTool = 10958;

// The button bar.
inline constexpr std::uint16_t kMaterialViewList = 10944;
inline constexpr std::uint16_t kStartFrameEdit = 10947;
inline constexpr std::uint16_t kEndFrameEdit = 10948;
inline constexpr std::uint16_t kFrameBackButton = 10950;
inline constexpr std::uint16_t kFrameEdit = 10951;
inline constexpr std::uint16_t kFrameForwardButton = 10952;
inline constexpr std::uint16_t kNodeList = 10954;
inline constexpr std::uint16_t kMaterialChannelButton = 10956;

// The Attributes panel: the type and name of the selected node above its value group.
inline constexpr std::uint16_t kNodeTypeList = 10961;
inline constexpr std::uint16_t kNodeNameEdit = 10962;
// The frames around the colour groups.
inline constexpr std::uint16_t kColourFrame = 10965;
inline constexpr std::uint16_t kSpecularFrame = 10974;

// The status help of the spherical rows lies this far above their ids, which the character
// window's Attributes panel uses for its own controls.
inline constexpr std::uint16_t kSphericalHelpOffset = 100;

// Made the first time they are asked for; every material window shares them.
ControlSpec* MaterialButtonBarTable();
ControlSpec* MaterialToolsTable();
ControlSpec* MaterialAttributesTable();

// The client sizes of the Tools and Attributes panels; the Attributes panel's height is
// that of the value group shown.
inline constexpr std::int16_t kMaterialToolsWidth = 62;
inline constexpr std::int16_t kMaterialToolsHeight = 178;
inline constexpr std::int16_t kMaterialAttributesWidth = 188;
