/*
 * Fixes the numeric control ids of the character window's button bar, its Tools, Info and
 * Attributes panels and the Constraints window, and declares the functions that hand out their
 * control tables. InitCharacterWindow puts four of these tables into the window's panel specs, and
 * code that works on an open panel then finds a control by its id, as ViewChanged does with the
 * view list. The ids are distinct from one another, and several groups follow a number pattern
 * that is noted beside them.
 */
#pragma once
// The control tables of the character window's button bar, Tools panel and Info panel, and
// the ids their handlers use.

#include "app/Window.h"
#include "figure/ui/PanelTables.h"

#include <cstdint>

// The button bar.
inline constexpr std::uint16_t kNewChoreographyTool = 10701;
inline constexpr std::uint16_t kOpenChoreographyTool = 10702;
inline constexpr std::uint16_t kSaveChoreographyTool = 10703;
inline constexpr std::uint16_t kZoomTool = 10511;
inline constexpr std::uint16_t kMoveTool = 10512;
inline constexpr std::uint16_t kTurnTool = 10513;
// ViewChanged uses the view number itself as the index of the entry to select, so the entries of
// this list have to stand in the order of the view numbers.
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
// The three groups of this panel are laid out alike, ten ids apart: the limits start at 10530,
// 10540 and 10550, and the first field of each follows three above, at 10533, 10543 and 10553.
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
// Filled by position, so the order has to match the members of SegmentInfoIds. Two ids swapped
// here would still compile, because they share one type.
inline constexpr SegmentInfoIds kCharacterInfoIds = {
    kTranslateLimitX, kScaleLimitX, kRotateLimitLatitude, kSegmentList,
    kHiddenButton,    kBoundButton, kVectorButton,        kCurvedButton};

// The Constraints window: its joint-limit mode buttons and fields, which typed angles widen,
// and its COG buttons and fields.
inline constexpr std::uint16_t kMinLongitudeTool = 10575;
inline constexpr std::uint16_t kMaxLongitudeTool = 10577;
inline constexpr std::uint16_t kMinLatitudeTool = 10580;
inline constexpr std::uint16_t kMaxLatitudeTool = 10582;
// Each limit field is one above its mode button: 10575 goes with 10576, 10577 with 10578, 10580
// with 10581, and 10582 with 10583.
inline constexpr std::uint16_t kLongitudeMinField = 10576;
inline constexpr std::uint16_t kLongitudeMaxField = 10578;
inline constexpr std::uint16_t kLatitudeMinField = 10581;
inline constexpr std::uint16_t kLatitudeMaxField = 10583;
// The COG controls keep the same pairing of button and field: 10585 with 10586, 10587 with 10588,
// and 10589 with 10590.
inline constexpr std::uint16_t kCogLimitLatitude = 10585;
inline constexpr std::uint16_t kCogLatitudeField = 10586;
inline constexpr std::uint16_t kCogLimitRoll = 10587;
inline constexpr std::uint16_t kCogRollField = 10588;
inline constexpr std::uint16_t kCogLimitLongitude = 10589;
inline constexpr std::uint16_t kCogLongitudeField = 10590;

// The Attributes panel: the first layer's surface, the further material layers and the
// render options of the selected segment.
inline constexpr std::uint16_t kDiffuseSwatch = 11051;
inline constexpr std::uint16_t kDiffuseSet = 11052;
// In this panel a slider's id is one above that of its edit field, here 11053 and 11054. The pairs
// below keep to this, down to refraction with 11087 and 11088.
inline constexpr std::uint16_t kDiffuseRedEdit = 11053;
inline constexpr std::uint16_t kDiffuseRedSlider = 11054;
inline constexpr std::uint16_t kDiffuseGreenEdit = 11055;
inline constexpr std::uint16_t kDiffuseGreenSlider = 11056;
inline constexpr std::uint16_t kDiffuseBlueEdit = 11057;
inline constexpr std::uint16_t kDiffuseBlueSlider = 11058;
inline constexpr std::uint16_t kSpecularSwatch = 11060;
inline constexpr std::uint16_t kSpecularSet = 11061;
inline constexpr std::uint16_t kSpecularRedEdit = 11063;
inline constexpr std::uint16_t kSpecularRedSlider = 11064;
inline constexpr std::uint16_t kSpecularGreenEdit = 11066;
inline constexpr std::uint16_t kSpecularGreenSlider = 11067;
inline constexpr std::uint16_t kSpecularBlueEdit = 11069;
inline constexpr std::uint16_t kSpecularBlueSlider = 11070;
inline constexpr std::uint16_t kAmbianceEdit = 11072;
inline constexpr std::uint16_t kAmbianceSlider = 11073;
// Transparency and refraction also have an id for their label, one below the edit field: 11074
// before 11075, and 11086 before 11087.
inline constexpr std::uint16_t kTransparencyLabel = 11074;
inline constexpr std::uint16_t kTransparencyEdit = 11075;
inline constexpr std::uint16_t kTransparencySlider = 11076;
inline constexpr std::uint16_t kRoughnessEdit = 11078;
inline constexpr std::uint16_t kRoughnessSlider = 11079;
inline constexpr std::uint16_t kSpecularityEdit = 11081;
inline constexpr std::uint16_t kSpecularitySlider = 11082;
inline constexpr std::uint16_t kReflectivityEdit = 11084;
inline constexpr std::uint16_t kReflectivitySlider = 11085;
inline constexpr std::uint16_t kRefractionLabel = 11086;
inline constexpr std::uint16_t kRefractionEdit = 11087;
inline constexpr std::uint16_t kRefractionSlider = 11088;
inline constexpr std::uint16_t kMaterialsList = 11090;
inline constexpr std::uint16_t kAddMaterialButton = 11091;
inline constexpr std::uint16_t kRemoveMaterialButton = 11092;
inline constexpr std::uint16_t kEditMaterialButton = 11093;
inline constexpr std::uint16_t kTextureScaleEdit = 11095;
inline constexpr std::uint16_t kAttribButton = 11096;
inline constexpr std::uint16_t kInvisibleButton = 11097;
inline constexpr std::uint16_t kCastsShadowButton = 11098;
inline constexpr std::uint16_t kReceivesShadowButton = 11099;
inline constexpr std::uint16_t kBooleanButton = 11100;
inline constexpr std::uint16_t kAdditiveMethodButton = 11101;
inline constexpr std::uint16_t kFilterMethodButton = 11102;
// The two bounds enclose the panel's ids without naming a control above: 11050 is one below the
// first swatch and 11103 one above the last button. A control added to the panel needs an id
// between them to count as part of the range.
inline constexpr std::uint16_t kFirstAttributesControl = 11050;
inline constexpr std::uint16_t kLastAttributesControl = 11103;

// Made the first time they are asked for; every character window shares them.
ControlSpec* CharacterButtonBarTable();
// The pointers are not const and lead to shared tables, so a change made through one is seen by
// every window that uses the table, and no single window may free it.
ControlSpec* CharacterToolsTable();
ControlSpec* CharacterInfoTable();
ControlSpec* ConstraintsTable();
ControlSpec* CharacterAttributesTable();
