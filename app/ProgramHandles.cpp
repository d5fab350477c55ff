#include "app/ProgramHandles.h"

namespace {

win::HWND frameWindow = nullptr;
win::HFONT programFont = nullptr;

// Variable pitch in the low bits, the Swiss family above them.
constexpr win::DWORD kVariablePitchSwiss = 0x22;

} // namespace

win::HWND FrameWindow() {
    return frameWindow;
}

void SetFrameWindow(win::HWND frame) {
    frameWindow = frame;
}

win::HFONT ProgramFont() {
    return programFont;
}

void CreateProgramFont() {
    if (programFont != nullptr) {
        return;
    }
    programFont =
        win::CreateFont(-12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, kVariablePitchSwiss, "Modern");
}

void DeleteProgramFont() {
    if (programFont != nullptr) {
        win::DeleteObject(programFont);
        programFont = nullptr;
    }
}
