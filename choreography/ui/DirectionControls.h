#pragma once
// The controls of the direction window's panels: the button bar under the menu (the file,
// view and render tools, the render range and the frame), the floating Tools panel (the
// path tools and the scene-item tools) and the floating Info panel (the path's name, the axis
// limits with the current point's place, and the bias tools with its bias).

#include "app/ControlRows.h"
#include "app/Window.h"
#include "choreography/PathPointFields.h"

#include <cstdint>
#include <span>

// The menu's commands.
inline constexpr std::uint16_t kNewCommand = 1998;
inline constexpr std::uint16_t kOpenCommand = 1996;
inline constexpr std::uint16_t kSaveCommand = 1994;
inline constexpr std::uint16_t kSaveAsCommand = 1992;
inline constexpr std::uint16_t kImportCommand = 1600;
inline constexpr std::uint16_t kExportCommand = 1601;
inline constexpr std::uint16_t kPreferencesCommand = 1602;
inline constexpr std::uint16_t kGlobalCommand = 1968;
inline constexpr std::uint16_t kExitCommand = 1990;
inline constexpr std::uint16_t kUndoCommand = 1610;
inline constexpr std::uint16_t kDeleteCommand = 1612;
inline constexpr std::uint16_t kComplementPointCommand = 1614;
inline constexpr std::uint16_t kComplementSplineCommand = 1616;
inline constexpr std::uint16_t kGroupConnectedCommand = 1618;
inline constexpr std::uint16_t kComplementAllCommand = 1620;
inline constexpr std::uint16_t kDeselectAllCommand = 1622;
inline constexpr std::uint16_t kSelectAllCommand = 1624;
inline constexpr std::uint16_t kScriptCommand = 1626;
inline constexpr std::uint16_t kStretchCommand = 1628;
inline constexpr std::uint16_t kDynamicsCommand = 1629;
inline constexpr std::uint16_t kTemplateListCommand = 1970;
inline constexpr std::uint16_t kViewSettingsCommand = 1966;
inline constexpr std::uint16_t kNewWindowCommand = 1630;
inline constexpr std::uint16_t kCloseCommand = 1632;
inline constexpr std::uint16_t kToolsPanelCommand = 1978;
inline constexpr std::uint16_t kInfoPanelCommand = 1976;
inline constexpr std::uint16_t kAttributesPanelCommand = 1634;
inline constexpr std::uint16_t kCloseAllCommand = 1988;
inline constexpr std::uint16_t kSnapshotCommand = 1965;
inline constexpr std::uint16_t kTwinViewCommand = 1964;
inline constexpr std::uint16_t kQuadViewCommand = 1963;
inline constexpr std::uint16_t kContentsCommand = 1974;
inline constexpr std::uint16_t kTutorialsCommand = 1962;
inline constexpr std::uint16_t kHelpModeCommand = 9987;
inline constexpr std::uint16_t kUsingHelpCommand = 1972;
inline constexpr std::uint16_t kAboutCommand = 1980;


// The button bar.
inline constexpr std::uint16_t kDirectionNewTool = 10701;
inline constexpr std::uint16_t kDirectionOpenTool = 10702;
inline constexpr std::uint16_t kDirectionSaveTool = 10703;
inline constexpr std::uint16_t kDirectionZoomTool = 10711;
inline constexpr std::uint16_t kDirectionMoveTool = 10712;
inline constexpr std::uint16_t kDirectionTurnTool = 10713;
inline constexpr std::uint16_t kDirectionViewList = 10714;
inline constexpr std::uint16_t kDirectionPreviewTool = 10720;
inline constexpr std::uint16_t kDirectionRenderTool = 10721;
inline constexpr std::uint16_t kPlayAnimationTool = 10010;
inline constexpr std::uint16_t kRenderStartField = 10725;
inline constexpr std::uint16_t kRenderEndField = 10726;
inline constexpr std::uint16_t kPreviousFrameTool = 10732;
inline constexpr std::uint16_t kFrameField = 10733;
inline constexpr std::uint16_t kNextFrameTool = 10734;

// The Tools panel.
inline constexpr std::uint16_t kDirectionEditTool = 10750;
inline constexpr std::uint16_t kDirectionAddTool = 10751;
inline constexpr std::uint16_t kDirectionPeakTool = 10753;
inline constexpr std::uint16_t kDirectionSmoothTool = 10754;
inline constexpr std::uint16_t kDirectionHideTool = 10756;
inline constexpr std::uint16_t kDirectionFixTool = 10757;
inline constexpr std::uint16_t kEditFigureTool = 10760;
inline constexpr std::uint16_t kItemChannelTool = 10762;
inline constexpr std::uint16_t kCameraTool = 10770;
inline constexpr std::uint16_t kCameraTargetTool = 10771;
inline constexpr std::uint16_t kLightTool = 10772;
inline constexpr std::uint16_t kLightTargetTool = 10773;
inline constexpr std::uint16_t kFigureTool = 10774;
inline constexpr std::uint16_t kFigureTargetTool = 10775;

// The Info panel; its point and bias fields are the point fields'.
inline constexpr std::uint16_t kPathNameField = 10779;
inline constexpr std::uint16_t kLimitXTool = 10780;
inline constexpr std::uint16_t kLimitYTool = 10781;
inline constexpr std::uint16_t kLimitZTool = 10782;
inline constexpr std::uint16_t kAlphaTool = 10790;
inline constexpr std::uint16_t kGammaTool = 10791;
inline constexpr std::uint16_t kMagnitudeTool = 10792;

// The Attributes panel's controls, which the attribute pages answer.
inline constexpr std::uint16_t kFirstAttributeControl = 10820;
inline constexpr std::uint16_t kLastAttributeControl = 10932;

std::span<const ControlRow> DirectionButtonBarRows();
std::span<const ControlRow> DirectionToolsPanelRows();
std::span<const ControlRow> DirectionInfoPanelRows();

// The ControlSpec lists of the three panels, made from the rows; a button keeps the state it
// had the last time.
ControlSpec* DirectionButtonBarControls();
ControlSpec* DirectionToolsPanelControls();
ControlSpec* DirectionInfoPanelControls();

// The panel that holds the control: the button bar, the Tools or the Info panel, or the
// Attributes panel; 0 while that panel is closed.
win::HWND DirectionPanelOf(std::uint16_t id);
