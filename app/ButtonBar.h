#pragma once
// The button bar along the top of the frame's client area: the active document window's
// buttons, or the default New and Open buttons while no document window is open.

#include "app/DocumentView.h"
#include "app/Window.h"
#include "platform/WinTypes.h"

class ButtonBar : public Window {
public:
    void OnKeyDown(std::uint16_t virtualKey) override;
    void OnCommand(WinMessage* message) override;
    void OnSize() override;
};

// The default bar's buttons.
inline constexpr std::uint16_t kNewChoreographyButton = 10701;
inline constexpr std::uint16_t kOpenChoreographyButton = 10702;

inline constexpr int kButtonBarHeight = 30;

// True while the bar shows the default buttons; true at start.
extern bool DefaultButtonBarShown;

// 0 when there is none.
win::HWND ButtonBarWindow();
// The default New and Open bar, from a temporary empty document view.
void CreateDefaultButtonBar();
void CloseButtonBar();
