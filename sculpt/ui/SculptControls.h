#pragma once
// The controls of the Sculpt window's three panels: the button bar under the menu, the
// floating Tools panel and the floating Info panel. Each is a table of rows in the order
// the panel makes them; the ControlSpec lists the panels are made from come from the rows,
// and keep the drawn buttons' states while the program runs.

#include "app/ControlRows.h"
#include "app/Window.h"

#include <cstdint>
#include <span>

// ---- command ids of the controls ----------------------------------------------------

// The button bar.
inline constexpr std::uint16_t kNewChoreographyTool = 10701;
inline constexpr std::uint16_t kOpenChoreographyTool = 10702;
inline constexpr std::uint16_t kSaveChoreographyTool = 10703;
inline constexpr std::uint16_t kZoomTool = 10211;
inline constexpr std::uint16_t kMoveTool = 10212;
inline constexpr std::uint16_t kTurnTool = 10213;
inline constexpr std::uint16_t kViewList = 10214;
inline constexpr std::uint16_t kAddGroupTool = 10220;
inline constexpr std::uint16_t kRemoveGroupTool = 10221;
inline constexpr std::uint16_t kGroupList = 10222;
inline constexpr std::uint16_t kDecalList = 10232;
inline constexpr std::uint16_t kMaterialList = 10242;
inline constexpr std::uint16_t kPreviewTool = 10245;

// The Tools panel.
inline constexpr std::uint16_t kEditTool = 10251;
inline constexpr std::uint16_t kAddTool = 10252;
inline constexpr std::uint16_t kBreakTool = 10253;
inline constexpr std::uint16_t kPeakTool = 10254;
inline constexpr std::uint16_t kSmoothTool = 10255;
inline constexpr std::uint16_t kGroupTool = 10256;
inline constexpr std::uint16_t kHideTool = 10257;
inline constexpr std::uint16_t kPivotTool = 10258;
inline constexpr std::uint16_t kExtrudeTool = 10260;
inline constexpr std::uint16_t kLatheTool = 10262;
inline constexpr std::uint16_t kColorTool = 10263;
inline constexpr std::uint16_t kGlueDecalTool = 10264;
inline constexpr std::uint16_t kSizeDecalTool = 10265;
inline constexpr std::uint16_t kInsertTool = 10266;
inline constexpr std::uint16_t kScaleTool = 10267;
inline constexpr std::uint16_t kRotateTool = 10268;
inline constexpr std::uint16_t kTextTool = 10269;

// The Info panel.
inline constexpr std::uint16_t kPreviousSplineTool = 10270;
inline constexpr std::uint16_t kPointNumberField = 10271;
inline constexpr std::uint16_t kNextSplineTool = 10272;
inline constexpr std::uint16_t kTranslateLimitX = 10273;
inline constexpr std::uint16_t kPositionFieldX = 10276;
inline constexpr std::uint16_t kAlphaTool = 10280;
inline constexpr std::uint16_t kGammaTool = 10281;
inline constexpr std::uint16_t kMagnitudeTool = 10282;
inline constexpr std::uint16_t kAlphaField = 10283;
inline constexpr std::uint16_t kGammaField = 10284;
inline constexpr std::uint16_t kMagnitudeField = 10285;
inline constexpr std::uint16_t kScaleLimitX = 10288;
inline constexpr std::uint16_t kScaleFieldX = 10291;
inline constexpr std::uint16_t kRotateLimitX = 10295;
inline constexpr std::uint16_t kRotateFieldX = 10298;
inline constexpr std::uint16_t kSegmentList = 10301;

// A decoration without a command.
inline constexpr std::uint16_t kNoCommand = 65535;

// ---- the tables ---------------------------------------------------------------------

std::span<const ControlRow> SculptButtonBarRows();
std::span<const ControlRow> SculptToolsPanelRows();
std::span<const ControlRow> SculptInfoPanelRows();

// The ControlSpec lists of the three panels, made from the rows; a button keeps the state
// it had the last time.
ControlSpec* SculptButtonBarControls();
ControlSpec* SculptToolsPanelControls();
ControlSpec* SculptInfoPanelControls();
