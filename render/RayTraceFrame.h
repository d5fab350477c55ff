#pragma once
// One frame of the scene rendered with the ray tracer: into the work file, into a numbered
// TGA file of its own, or into the view.
//
// The render tree must have been built for the frame. The frame's pixels are traced on as
// many threads as the caller asks, with the same files and pixels as one thread gives: each
// thread traces with a context of its own, the images and materials are brought to the frame
// before the first sample, and only the calling thread writes files, draws and polls.

#include "base/Matrix4x3.h"
#include "base/String.h"
#include "base/Vector3.h"
#include "material/ImagePixel.h"

#include <cstdint>

struct ChoreographyRecord;

// The work file: the frame as it is traced, 32 bits, in the current project path. The render
// command reads it back for movie output.
inline constexpr const char* kWorkFileName = "temp.tga";
String WorkFilePath();
// The work file's handle while a frame is traced into it, for the render window's repaint,
// which reads the rows done so far (GetProgressPosition) and puts the file position back;
// -1 otherwise.
int RenderWorkFile();

// RayTraceFrame's modes.
inline constexpr int kRenderToWorkFile = 1;
inline constexpr int kRenderToNumberedFile = 2;
inline constexpr int kRenderIntoView = 4;

// The picture a frame is traced over: the view's template by file name, with its sequence.
struct RenderTemplate {
    String fileName;
    ImageSequenceSettings sequence;
};

// The numbered file's developer area begins with this tag (bytes "VORN" from the most
// significant down) and version.
inline constexpr std::uint32_t kDeveloperAreaTag = 0x564F524E;
inline constexpr std::uint32_t kDeveloperAreaVersion = 2;

// Renders the scene's RenderRegion at its FrameNumber. width and height are the view's, which
// the template spans; aspect becomes the scene's FrameAspect. The camera matrix turns the
// scene into the camera's frame; perspective rays start at the camera position, orthographic
// ones are spread by the scale. Results: 0; 107 when a sample gave up for want of memory, 108
// when a file cannot be written, 110 on Esc, 111 when the work file cannot be made, 802 when
// there is no memory for the rows. A region without pixels renders nothing and gives 0.
std::int16_t RayTraceFrame(ChoreographyRecord& scene, int mode, const String& outputName,
                           int width, int height, float aspect, const Vector3& cameraPosition,
                           const Matrix4x3& cameraMatrix, float orthoScale,
                           const RenderTemplate* templateImage, int threads);
