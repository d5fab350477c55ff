#pragma once
// The Segment Attributes dialog (template "DlgSegmentAttributes") of the character window: the
// surface of the segment chosen at its top (the first layer's values, the further material
// layers with a preview, the texture scale), its projection maps and its render options,
// copied to and pasted from the surface paste buffer. Every handler does nothing while the
// dialog has no segment.

#include "platform/Gdi.h"
#include "platform/WinTypes.h"

#include <cstdint>

class CharacterWindow;
class Segment;
struct ImageRecord;

win::LONG_PTR RunSegmentAttributesDialog(CharacterWindow& window);
win::LONG_PTR SegmentAttributesDialogProc(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                                          win::LPARAM lParam);

// The operations of the dialog on its segment.
void InitSegmentAttributes(win::HWND dialog);
void ShowSegmentAttributes(win::HWND dialog);
void ShowSurfaceValues(win::HWND dialog);
// The scroll bar's value held in its range, stored in the first layer's surface and shown.
void SetSurfaceFromScroll(win::HWND dialog, std::uint16_t scrollId, float value);
void FillMapList(win::HWND dialog);
void ShowProjectionMap(win::HWND dialog);
void EnableMapControls(win::HWND dialog, bool enable);
void SelectProjectionMap(win::HWND dialog, int index);
// A map of the image chosen after the current one; nothing without an image record.
void AddProjectionMap(win::HWND dialog, ImageRecord* image);
void RemoveProjectionMap(win::HWND dialog);
// A grey outline along the top and left edges, the rest filled with the colour.
void DrawSwatch(win::HDC dc, const win::RECT& rect, win::COLORREF fill);
void DrawSegmentColorSwatch(win::HWND dialog);
void DrawSpecularSwatch(win::HWND dialog);
void DrawMaterialPreview(win::HWND dialog);
