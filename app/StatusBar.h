#pragma once
// The status bar along the bottom of the frame's client area, from start-up until the frame
// goes: the help of what is under the cursor (a title and a text) and a meter for long
// operations. Its handle is StatusBarWindow (app/StatusHelp.h).

#include "app/Window.h"
#include "base/String.h"
#include "platform/WinTypes.h"

#include <cstdint>

class StatusBar : public Window {
public:
    void OnKeyDown(std::uint16_t virtualKey) override;
    void OnSize() override;
};

inline constexpr std::uint16_t kStatusMeter = 10052;
inline constexpr std::uint16_t kStatusHelpTextFrame = 10053;
inline constexpr int kStatusBarHeight = 20;

void CreateStatusBar();
// A blank title and the text.
void SetStatusHelp(const String& text);
// Value 0 with a caption for a plain read-out, a blank caption with -1 to clear the meter.
void SetStatusMeter(const String& caption, int value);
