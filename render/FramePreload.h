#pragma once
// Before a frame is traced: every image its figures can sample, brought to the frame.

class Figure;

// Starts the frame's images (FrameImages.h) and preloads the image of every projection map
// and decal of the figures' segments, sub-figures included, for the frame. The frame driver
// adds the background template (PreloadNamedFrameImage), brings the materials to the frame
// (UpdateMaterialsToFrame) and ends the frame's images once the frame is traced.
void PreloadFrameImages(Figure* figures, int frame);
