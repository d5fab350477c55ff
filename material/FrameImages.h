#pragma once
// The images of one rendered frame, brought to the frame before it is traced.
//
// Every user of an image (a projection map, a decal, the background template) names the
// image and the sequence timing it plays it with. Before the frame each user's image is
// brought to its image number for the frame with unpacked rows and kept from the purges until
// the frame ends, so that sampling never loads and several threads can sample at once. The
// first user of a cache record gets the record itself; a later user of the same file that
// wants another image number gets a copy of its own for the frame.

#include "material/ImagePixel.h"

// Starts a frame: forgets what the last frame kept.
void BeginFrameImages(int frame);
// Brings the user's image to its number for the frame and keeps it; the pixels the user will
// sample, or null when there are none this frame (no image number, or a file that cannot be
// read).
const ImageRecord* PreloadFrameImage(ImageRecord* image, const ImageSequenceSettings& sequence);
// The same for an image known by its file name (the background template): the cache's record,
// or null when it cannot be had.
ImageRecord* PreloadNamedFrameImage(const String& name, const ImageSequenceSettings& sequence);
// Ends the frame: the kept records may be purged again, the copies are freed.
void EndFrameImages();

// True between BeginFrameImages and EndFrameImages.
bool FrameImagesActive();
// During a frame: the pixels that the preload gave this user of the image at this frame, or
// null. A still image that has its pixels is its own answer.
const ImageRecord* FrameImagePixels(const ImageRecord& image, int frame,
                                    const ImageSequenceSettings& sequence);

// Keeps the frame's images on the way out of a scope however it ends.
class FrameImagesScope {
public:
    explicit FrameImagesScope(int frame) { BeginFrameImages(frame); }
    ~FrameImagesScope() { EndFrameImages(); }
    FrameImagesScope(const FrameImagesScope&) = delete;
    FrameImagesScope& operator=(const FrameImagesScope&) = delete;
};
