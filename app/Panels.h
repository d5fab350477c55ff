#pragma once
// The floating Tools, Info and Attributes panels over the frame, at most one of each. Their
// controls are the active document window's, described in its PanelSpecs and filled by it;
// the panels forward their commands and keys to it.

#include "app/DocumentView.h"
#include "app/Window.h"
#include "platform/WinTypes.h"

class ToolsPanel : public Window {
public:
    void OnKeyDown(std::uint16_t virtualKey) override;
    void OnCommand(WinMessage* message) override;
    void OnClose() override;
};

class InfoPanel : public Window {
public:
    void OnKeyDown(std::uint16_t virtualKey) override;
    void OnCommand(WinMessage* message) override;
    void OnClose() override;
};

class AttributesPanel : public Window {
public:
    void OnKeyDown(std::uint16_t virtualKey) override;
    void OnCommand(WinMessage* message) override;
    void OnClose() override;
};

// 0 while the panel is closed.
win::HWND ToolsPanelWindow();
win::HWND InfoPanelWindow();
win::HWND AttributesPanelWindow();

void CloseToolsPanel();
void CloseInfoPanel();
void CloseAttributesPanel();
