#pragma once
// The per-frame render driver that every document window's render and preview go through:
// begin a frame, draw or trace it, end it. Begin and end come in pairs around one frame; the
// scene is being rendered between them.

class DocumentView;

// Sets the frame up for the settings word in use: the z-buffer's back buffer (message 3 "Low
// Memory" when it cannot be had, and false), or the ray tracer's pass into the window.
bool BeginRenderFrame(DocumentView* window);
// The frame at CurrentFrame: the z-buffer draws it into the back buffer, the ray tracer
// traces it (building the render tree when told to, else moving the one it has) and reports
// its errors. False when it could not be drawn or traced.
bool RenderSceneFrame(DocumentView* window, bool build);
// Everything BeginRenderFrame and the frame changed put back.
void EndRenderFrame(DocumentView* window);

// The quick render of the current frame into the window's render rectangle; false when the
// frame could not be drawn, or its z-buffered picture shown (message 54).
bool PreviewInWindow(DocumentView* window);
// Lays out a camera view's output frame for the current output size.
void LayoutCameraFrame(DocumentView* window);
// Keeps a camera view's output frame attached to the scene after its zoom changed.
void RescaleCameraFrame(DocumentView* window);

// The direction view's background of a z-buffered frame in the back buffer: the camera's
// background colour, the template picture, the grid and, in the camera view, the safe
// frames. Nothing when no bitmap can be made.
void DrawZBufferBackground(DocumentView* window);
