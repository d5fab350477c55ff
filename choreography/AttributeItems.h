#pragma once
// The one scene item the direction windows' Attributes panel shows, kept from one direction
// window to the next: its type, a row of DirectionItemTypes, and its place among the items of
// that type. The item is found again by type and place whenever it is asked for, so it never
// outlives the set it stands for: once a light, a figure or a target is removed, or the scene
// is replaced, the same place holds another item of the type, or the first one, or none.
//
// Also the figure draw and tracking modes the panel's figure page sets.

#include "base/String.h"

#include <cstdint>
#include <optional>
#include <vector>

class Figure;
struct ChannelSet;
struct ChoreographyRecord;
struct LightRecord;

// The item types, in the order of their rows.
inline constexpr std::int16_t kItemCamera = 0;
inline constexpr std::int16_t kItemCameraTarget = 1;
inline constexpr std::int16_t kItemLight = 2;
inline constexpr std::int16_t kItemLightTarget = 3;
inline constexpr std::int16_t kItemFigure = 4;
inline constexpr std::int16_t kItemFigureTarget = 5;

// Both 0 at start.
extern std::int16_t AttributeItemType;
extern std::int16_t AttributeItemIndex;

// The items of the type that have a set, in the order of the type's walk: a LightRecord, a
// Figure, or for the camera and its target the set itself.
std::vector<void*> AttributeItemsOf(std::int16_t type);
// The kept type, or the camera for a type out of range.
std::int16_t CurrentAttributeType();
// The item of the kept type at the kept place, or the type's first when that place holds
// none; null when the type has no item.
void* CurrentAttributeItem();
ChannelSet* CurrentAttributeSet();
// The place of CurrentAttributeItem.
std::int16_t CurrentAttributeIndex();
// The item's set: the camera's or a target's, a light's own, a figure's.
ChannelSet* AttributeItemSet(std::int16_t type, void* item);
// The base names of the sets of every item of the type, for the item list.
std::vector<String> AttributeItemNames(std::int16_t type);

struct AttributeItemChoice {
    // The place kept: the one asked for, or 0 when it holds no item.
    std::int16_t index = 0;
    // The item's set; null when the type has no item.
    ChannelSet* set = nullptr;
    // AttributeItemNames of the type.
    std::vector<String> names;
};

// The item at the place of the kept type becomes the panel's, the first when the place holds
// none. A light or a figure chosen becomes the selected one.
AttributeItemChoice SelectAttributeItem(std::int16_t index);
// The place after the kept one, and the one before (below the first, the last of the count).
std::int16_t NextAttributeIndex();
std::int16_t PreviousAttributeIndex(int itemCount);

struct AttributeItemPlace {
    std::int16_t type = 0;
    std::int16_t index = 0;
};
// The item that SelectedPath belongs to, asked in this order: the camera, its target, the
// selected light, the selected figure, any light's target, any figure's target. None when
// nothing follows the path.
std::optional<AttributeItemPlace> ItemOnSelectedPath(const ChoreographyRecord& record);

// The n-th top-level figure from 0 becomes the selected figure; past the last nothing changes.
void SelectFigureByIndex(int n);

// The light's set takes the name, and its target set, when it has one, the name followed by
// " Target". False for no light.
bool RenameLightItem(LightRecord* light, const String& name);

// ---- figure draw and tracking modes -------------------------------------------------

// The figure page's mode buttons.
inline constexpr std::uint16_t kFigureHideButton = 10890;
inline constexpr std::uint16_t kFigureBoundButton = 10891;
inline constexpr std::uint16_t kFigureVectorButton = 10892;
inline constexpr std::uint16_t kFigureCurvedButton = 10893;
inline constexpr std::uint16_t kFigureNormalButton = 10895;
inline constexpr std::uint16_t kFigureBendButton = 10896;
inline constexpr std::uint16_t kFigureTrackTargetButton = 10897;
inline constexpr std::uint16_t kFigureNoTrackingButton = 10898;

bool IsFigureModeButton(std::uint16_t command);
bool IsTrackingModeButton(std::uint16_t command);
// The button's mode on the figure: hiding flips the hidden bit, a draw mode is set (or
// cleared when the figure has it already) and shows the figure, a tracking mode is set.
void ApplyFigureMode(Figure* figure, std::uint16_t command);
// The same on every figure of the list and, below each, of its sub-figures.
void ApplyFigureModeToTree(Figure* first, std::uint16_t command);
// The mode on SelectedFigure and its sub-figures, or on every figure of the scene; each
// top-level figure changed is posed again. False without a selected figure (for the first).
bool ApplyModeToSelectedFigure(std::uint16_t command);
void ApplyModeToAllFigures(ChoreographyRecord& record, std::uint16_t command);
