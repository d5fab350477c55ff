#pragma once
// The control tables of the character window's button bar, Tools panel and Info panel, and
// the ids their handlers use.

#include "app/Window.h"

#include <cstdint>

// The button bar.
inline constexpr std::uint16_t kNewChoreographyTool = 10701;
inline constexpr std::uint16_t kOpenChoreographyTool = 10702;
inline constexpr std::uint16_t kSaveChoreographyTool = 10703;
inline constexpr std::uint16_t kZoomTool = 10511;
inline constexpr std::uint16_t kMoveTool = 10512;
inline constexpr std::uint16_t kTurnTool = 10513;
inline constexpr std::uint16_t kViewList = 10514;
inline constexpr std::uint16_t kPreviewTool = 10517;

// The Tools panel.
inline constexpr std::uint16_t kTranslateTool = 10519;
inline constexpr std::uint16_t kScaleTool = 10520;
inline constexpr std::uint16_t kEditTool = 10521;
inline constexpr std::uint16_t kAddSegmentTool = 10522;
inline constexpr std::uint16_t kGhostTool = 10523;
inline constexpr std::uint16_t kRotateTool = 10524;
inline constexpr std::uint16_t kFindSkinTool = 10525;
inline constexpr std::uint16_t kCogTool = 10526;
inline constexpr std::uint16_t kEditSegmentTool = 10527;
inline constexpr std::uint16_t kProjectionMapsTool = 10528;

// The Info panel.
inline constexpr std::uint16_t kTranslateLimitX = 10530;
inline constexpr std::uint16_t kPositionFieldX = 10533;
inline constexpr std::uint16_t kPositionFieldZ = 10535;
inline constexpr std::uint16_t kScaleLimitX = 10540;
inline constexpr std::uint16_t kScaleFieldX = 10543;
inline constexpr std::uint16_t kScaleFieldZ = 10545;
inline constexpr std::uint16_t kRotateLimitLatitude = 10550;
inline constexpr std::uint16_t kLatitudeField = 10553;
inline constexpr std::uint16_t kRollField = 10554;
inline constexpr std::uint16_t kLongitudeField = 10555;
inline constexpr std::uint16_t kSegmentList = 10560;
inline constexpr std::uint16_t kHiddenButton = 10565;
inline constexpr std::uint16_t kBoundButton = 10566;
inline constexpr std::uint16_t kVectorButton = 10567;
inline constexpr std::uint16_t kCurvedButton = 10568;

// The Constraints window's fields that typed angles widen, and its COG buttons and fields.
inline constexpr std::uint16_t kLongitudeMinField = 10576;
inline constexpr std::uint16_t kLongitudeMaxField = 10578;
inline constexpr std::uint16_t kLatitudeMinField = 10581;
inline constexpr std::uint16_t kLatitudeMaxField = 10583;
inline constexpr std::uint16_t kCogLimitLatitude = 10585;
inline constexpr std::uint16_t kCogLatitudeField = 10586;
inline constexpr std::uint16_t kCogLimitRoll = 10587;
inline constexpr std::uint16_t kCogRollField = 10588;
inline constexpr std::uint16_t kCogLimitLongitude = 10589;
inline constexpr std::uint16_t kCogLongitudeField = 10590;

// Made the first time they are asked for; every character window shares them.
ControlSpec* CharacterButtonBarTable();
ControlSpec* CharacterToolsTable();
ControlSpec* CharacterInfoTable();
