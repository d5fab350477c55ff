#include "choreography/ui/RenderDriver.h"

#include "app/DocumentView.h"

// The scene's frame driver and the output frame box come with the direction views; until
// then a preview draws nothing and there is no frame box to rescale.
bool PreviewInWindow(DocumentView*) {
    return true;
}

void LayoutCameraFrame(DocumentView*) {}

void RescaleCameraFrame(DocumentView*) {}
