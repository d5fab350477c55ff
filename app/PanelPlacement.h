#pragma once
// Where the floating panels go and whether they show, remembered between uses, and the frame
// and panel placement kept in the settings section STATE between runs.

#include <cstdint>

// A panel's remembered screen position (0 means none is remembered) and whether it is to be
// shown when a window that uses it becomes active.
struct PanelPlacement {
    std::int16_t x = 0;
    std::int16_t y = 0;
    bool visible = false;
};

PanelPlacement& ToolsPanelPlacement();
PanelPlacement& InfoPanelPlacement();
PanelPlacement& AttributesPanelPlacement();
PanelPlacement& ConstraintsPanelPlacement();

void GetToolsPanelPosition(std::int16_t* x, std::int16_t* y);
void SetToolsPanelPosition(std::int16_t x, std::int16_t y);
bool ToolsPanelVisible();
void SetToolsPanelVisible(bool visible);
void GetInfoPanelPosition(std::int16_t* x, std::int16_t* y);
void SetInfoPanelPosition(std::int16_t x, std::int16_t y);
bool InfoPanelVisible();
void SetInfoPanelVisible(bool visible);
void GetAttributesPanelPosition(std::int16_t* x, std::int16_t* y);
void SetAttributesPanelPosition(std::int16_t x, std::int16_t y);
bool AttributesPanelVisible();
void SetAttributesPanelVisible(bool visible);
void GetConstraintsPanelPosition(std::int16_t* x, std::int16_t* y);
void SetConstraintsPanelPosition(std::int16_t x, std::int16_t y);
bool ConstraintsPanelVisible();
void SetConstraintsPanelVisible(bool visible);

// Where a panel of the window size opens: the remembered position pulled in so the whole
// panel fits the screen's width and height, or centred when none is remembered or the
// remembered one lies off every screen. The result is remembered.
void PlacePanel(PanelPlacement* placement, int width, int height, int* x, int* y);

// The four panels and the frame's placement.
void SaveWindowState();
// False when no usable frame placement was stored; the panels are read in any case.
bool RestoreWindowState();
