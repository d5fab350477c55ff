#pragma once
// The render command's movie output: the frames of a render run as one AVI stream, written
// uncompressed or with the compressor of the AVI settings.
//
// The stream opens at the run's start frame and closes after its last frame, when a write
// fails, or when the render window closes early; the frames written so far always make a
// valid file, which takes the old file's place only then.

#include "base/String.h"
#include "render/RenderSettings.h"
#include "render/avi/AviResult.h"

#include <cstdint>

// One finished frame (a frame DIB): opens the stream at the start frame, appends the frame
// as the stream's next one whatever the step, and closes the stream when the next step
// would pass the end frame. A step or a rate at or below 0 counts as 1. False when the
// stream cannot be opened or the frame (or, after the last, the file) cannot be written.
bool WriteAviFrame(int frame, int startFrame, int endFrame, int step, int framesPerSecond,
                   const String& name, const std::uint8_t* dib);

// Opens the stream for the DIB's size with the AVI settings; an open stream is closed first.
AviResult OpenAVI(const String& name, const std::uint8_t* dib, int framesPerSecond);
// The DIB's pixel bits (its header's image size of them) as stream frame n, from 1.
AviResult WriteOneFrame(const std::uint8_t* dib, int n);
// Closes the stream and completes its file.
AviResult CloseAviOutput();
bool IsAviOpen();

// A handler without an installed encoder is named to the user and makes no file.
AviResult OpenAviFile(const String& name, int width, int height, int framesPerSecond,
                      const AviOptionsRecord& options);
AviResult WriteAviStreamFrame(const std::uint8_t* bits, int n, std::uint32_t size);
AviResult CloseAviFile();

// Whether the movie can be written with the compressor of the options; when it cannot, the
// user is told which compressor is missing.
bool CheckAviCompressor(const AviOptionsRecord& options);

// The largest RIFF part of uncompressed movies (1 GiB unless changed, as tests do).
void SetAviRiffLimit(std::uint64_t bytes);
