#pragma once
// Adding a figure to the scene: the "Add Character To Path" dialog (template "DlgAdd"),
// which lists the figure files of the folders beside the scene, makes a new one or takes any
// figure file, and the operation that reads the figure file into a new figure of the scene.

#include "base/String.h"
#include "platform/WinTypes.h"

class DirectionWindow;
class Figure;

// The figure the dialog added, or null when it added none.
Figure* RunAddCharacterDialog(DirectionWindow* window);
win::LONG_PTR AddCharacterDialog(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                                 win::LPARAM lParam);

// A new figure at the end of the scene's figure list, its file the path with the extension
// fig. An existing file is read with its sub-figures; a file that does not exist yet gives
// an empty figure, on which a character window opens to build it. Null, with the scene as it
// was and the user told, when the file cannot be read or memory runs out.
Figure* AddFigureFromFile(DirectionWindow* window, const String& path);
