#pragma once
// The direction windows' Attributes panel: the item type and item lists, and the pages of
// the camera, the lights, the figures and the targets, whose boxes and scroll bars show and
// key the item's channels at the current frame, with the lights' type, shadow, name and
// colour and the figures' draw and tracking modes. The item is kept from one direction window
// to the next.

#include "app/ControlRows.h"
#include "app/Window.h"

#include <cstdint>
#include <span>

class DirectionWindow;

// The panel's controls in the order it makes them, and the ControlSpec list made from them.
std::span<const ControlRow> DirectionAttributesPanelRows();
ControlSpec* DirectionAttributesPanelControls();

// Each shows or hides its page's controls; shown, the panel takes the page's height and the
// scroll bars their ranges.
void ShowCameraPage(bool show);
void ShowTargetPage(bool show);
void ShowLightPage(bool show);
void ShowFigurePage(bool show);
// Every page hidden, the panel as high as its item lists.
void CollapseAttributesPanel();

// The type's page shown, the others hidden; the type kept and shown in the type list.
void SelectItemType(DirectionWindow* window, std::int16_t type);
// The item at the place of the type (the first when the place holds none) becomes the
// panel's, a light or a figure the selected one; the item list names the type's items.
void SelectItem(DirectionWindow* window, std::int16_t index);
// ] and [: the next item (past the last, the first), the previous one (before the first, the
// last), shown.
void NextItem(DirectionWindow* window);
void PreviousItem(DirectionWindow* window);
// The item's values at the current frame on its page; without an item the panel collapses.
void RefreshItemValues(DirectionWindow* window);
// After items went or came: the item list names the type's items as they are now, the kept
// item chosen again, and its values shown. The selection stays as it is.
void RefreshItemList(DirectionWindow* window);
// The panel follows the item SelectedPath belongs to; nothing changes when none does.
void FollowSelectedPath(DirectionWindow* window);
// The name typed for the light item, and its target's after it.
void RenameSelectedLight(DirectionWindow* window);
// A scroll bar of the panel: the value it moves to keys its channel; the end of a scroll
// draws the direction windows again.
void OnItemScroll(DirectionWindow* window, const WinMessage* message);
// The value, held in the bar's range, keys the bar's channel of the item at the current
// frame and shows in the box before it.
void KeyItemChannel(DirectionWindow* window, std::uint16_t bar, float value);
// The figure page's draw and tracking modes: on the selected figure and its sub-figures, or
// on every figure of the scene ("No Figure Selected" without one).
void SetSelectedFigureMode(DirectionWindow* window, std::uint16_t command);
void SetAllFiguresMode(DirectionWindow* window, std::uint16_t command);
// The colour chooser on the light's colour and on the camera's background.
void ChooseLightColour(DirectionWindow* window);
void ChooseBackgroundColour(DirectionWindow* window);
// The colour of the panel's light or background swatch (the Attributes panel draws its
// swatches in the active window's colours); false for another id or without the item.
bool DirectionSwatchColour(std::uint16_t id, std::uint32_t* colour);

// The panel's controls' commands and scroll messages; false for another control.
bool RunAttributesCommand(DirectionWindow* window, const WinMessage* message);
