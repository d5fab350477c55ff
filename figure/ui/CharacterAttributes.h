#pragma once
// The character window's Attributes panel: the surface of the selected segment's first
// material layer, its further material layers and its render options. The window fills it
// and handles its controls (CharacterWindow::RunAttributesCommand).

class CharacterWindow;

// Writes the selected segment's surface, layers and options into the open panel; without a
// panel nothing, without a selected segment only the swatches, grey.
void FillAttributesPanel(CharacterWindow& window);
// The swatches of the first layer's colour and specular colour, grey without a selection.
void ShowSegmentColorSwatch(CharacterWindow& window);
void ShowSpecularColorSwatch(CharacterWindow& window);
