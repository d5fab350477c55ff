#pragma once
// The direction window's way into the channel editor: the Channel tool (F3) opens it on the
// selected item's set, with the scene's six item types to switch between.

class DirectionWindow;

// The first set that follows the selected path of the camera target, the selected light, its
// target, the selected figure and its target, else the camera's; the scene is marked
// changed. A window that cannot be opened says so.
void ShowItemChannel(DirectionWindow* window);
