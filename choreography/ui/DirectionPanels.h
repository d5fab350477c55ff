#pragma once
// The direction window's frame and render-range fields on the button bar: the frame the
// direction windows show, stepped or typed, and the scene's render range.

#include <cstdint>

class DirectionWindow;

// The previous-frame and next-frame tools (one frame down to 1, or up) and the frame field
// (the frame typed; below 1 it is 1 and shown again, and what is not a number keeps the
// frame). The scene is posed again for the new frame.
void StepDirectionFrame(DirectionWindow* window, std::uint16_t control);
// The frame field's number: DirectionFrame when it is not a number.
float ReadFrameField();
// CurrentFrame becomes DirectionFrame, which the frame field shows.
void ShowFrame();
// The render range from its two fields; a field that is not a number keeps its value.
void ReadRenderRange();
void ShowRenderRange();
