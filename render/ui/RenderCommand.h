#pragma once
// The render command of the document windows that render: the window's frame range rendered
// through a private copy of the window, framed for the output, into a top-level render window
// that shows each frame as it is made, and written to the output of the render settings; the
// per-frame DXF and QTM exports; the render window; and playing what was rendered.

#include "base/String.h"
#include "platform/Gdi.h"
#include "platform/WinTypes.h"

#include <cstdint>

class DocumentView;
struct ViewState;

// Renders the window's range from its start to its end frame in steps of the scene's render
// step. True when a frame was completed, or a DXF or QTM export ran; false when nothing was
// rendered, on a failure ("Trouble Rendering!"), and for window kinds that do not render.
bool RenderAnimation(DocumentView* window);
// The document windows of other kinds than the direction window's render through a copy of
// their own making: a new object of the window's class, never registered, on the window's
// document, which the render command deletes. The command gives it the window's view.
using RenderCopyMaker = DocumentView* (*)(DocumentView* window);
void SetRenderCopyMaker(std::uint16_t kind, RenderCopyMaker make);

// The window's scene drawn once for the open export writers: in the preview mode with the
// export's options and the render flags given, posed as for a render when asked; the modes,
// options and flags come back afterwards.
void DrawSceneForExport(DocumentView* window, std::uint32_t renderFlags, bool rendering);

// What the output shows, framed from the window's view: the output size and the copy's view.
struct OutputFraming {
    int width = 0;
    int height = 0;
};
// The copy's rectangle, centre, pan, zoom and pixel aspect for the output of the render
// settings (or the window's render rectangle with Selection), so that the output shows what
// the window shows. A camera view keeps its output frame's scale; a zoom that a band or
// client without extent would divide by stays as it is.
OutputFraming FrameRenderCopy(const ViewState& window, ViewState& copy, bool wireframe,
                              std::int16_t toolMode);

// Opens the render window of the output size for the copy, which draws into it (into a bitmap
// of its own in wireframe); false when it cannot be made. The document windows are disabled
// until CloseRenderWindow.
bool RenderWindow(DocumentView* copy, const String& name, int width, int height);
void CloseRenderWindow(DocumentView* copy);
win::LRESULT RenderWndProc(win::HWND window, win::UINT message, win::WPARAM wParam,
                           win::LPARAM lParam);
// The output name of the open render window.
const String& RenderFileName();

// The frame number and file name drawn white on black at the frame's top left.
void StampFrameNumber(win::HDC dc, std::uint8_t* dib, int frame);

// Plays a rendered movie with the desktop's media player: true when one was started, which
// only an AVI file can be.
bool PlayRenderedAnimation(const String& name, std::uint16_t format);
bool PlayAviFile(const String& name);
