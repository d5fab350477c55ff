/*
 * Fills a dialog's combo by walking the figure tree and turns a chosen item back into its figure
 * by the same index, so the combo must keep the order of the walk.
 */
#include "choreography/ui/FigureCombo.h"

#include "app/Controls.h"
#include "choreography/Choreography.h"
#include "choreography/FigureList.h"
#include "choreography/SceneObjects.h"
#include "figure/Figure.h"

void AddFigureToCombo(void* dialog, Figure* figure, int depth, int comboId) {
    String name = String::FromRepeatedChar(' ', 2 * depth);
    name.Append(figure->fileName.BaseName());
    ComboAddString(static_cast<win::HWND>(dialog), static_cast<std::uint16_t>(comboId), name);
}

void FillFigureCombo(win::HWND dialog, std::uint16_t comboId, const Figure* selected) {
    ComboReset(dialog, comboId);
    Figure* figures = GetChoreography()->Figures;
    ForEachFigure(dialog, figures, 0, comboId, AddFigureToCombo);
    // Must follow the filling, since the index refers to items that have to exist by then.
    ComboSetSelection(dialog, comboId, FigureIndexOf(figures, selected));
}

Figure* FillFigureComboForDialog(win::HWND dialog, std::uint16_t comboId) {
    // The selected figure wins; the first one is the fallback.
    Figure* figure = SelectedFigure != nullptr ? SelectedFigure : GetChoreography()->Figures;
    FillFigureCombo(dialog, comboId, figure);
    return figure;
}

Figure* ComboFigure(win::HWND dialog, std::uint16_t comboId) {
    return FigureAtIndex(GetChoreography()->Figures, ComboGetSelection(dialog, comboId));
}
