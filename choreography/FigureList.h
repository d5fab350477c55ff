#pragma once
// The scene's figure tree: the top-level figures linked by their next-figure link, each
// with its sub-figures below it. What the scene asks of its figures as a whole.

class Figure;

// Whether the figure has anything to save: its figure, attribute or skin file, an action of
// its script, a model of its tree, or any of its sub-figures.
bool IsFigureChanged(const Figure* figure);
// Forgets all of that; the stale pose stays.
void ClearFigureChanged(Figure* figure);
// The same over a list, following each figure's next-figure link.
bool AnyFigureChanged(const Figure* first);
void ClearFiguresChanged(Figure* first);

// Gives every figure of the list and of their sub-figure lists (those first) that has none
// a figure channel set named after its file. False when a set cannot be made; the walk
// stops there.
bool EnsureFigureChannelSets(Figure* first);
// Reads the figure's skin file; the skin reader's result.
int LoadFigureSkin(Figure* figure);

// A figure's place in the depth-first order of the tree (a figure, its sub-figures, then
// the next figure), counted from 0; -1 when it is not there.
int FigureIndexOf(const Figure* root, const Figure* figure);
// The figure at that place; null past the end.
Figure* FigureAtIndex(Figure* root, int index);
