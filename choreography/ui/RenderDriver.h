#pragma once
// The per-frame render driver that every document window's render and preview go through.

class DocumentView;

// The quick render of the current frame into the window's render rectangle; false when the
// frame could not be drawn.
bool PreviewInWindow(DocumentView* window);
// Lays out a camera view's output frame for the current output size.
void LayoutCameraFrame(DocumentView* window);
// Keeps a camera view's output frame attached to the scene after its zoom changed.
void RescaleCameraFrame(DocumentView* window);
