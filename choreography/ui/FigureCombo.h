#pragma once
// The figure combos of the scene's dialogs: the figure tree in depth-first order, each name
// indented two blanks per level, so that an item's index is the figure's depth-first index.

#include "platform/WinTypes.h"

#include <cstdint>

class Figure;

// The ForEachFigure visitor that adds the figure's base name to the combo of the dialog.
void AddFigureToCombo(void* dialog, Figure* figure, int depth, int comboId);
// The scene's figures into the combo, the figure selected.
void FillFigureCombo(win::HWND dialog, std::uint16_t comboId, const Figure* selected);
// The figure a figure's dialog opens on: the selected figure, else the scene's first (null
// without figures), chosen in the filled combo.
Figure* FillFigureComboForDialog(win::HWND dialog, std::uint16_t comboId);
// The figure the combo's item names; null for no item.
Figure* ComboFigure(win::HWND dialog, std::uint16_t comboId);
