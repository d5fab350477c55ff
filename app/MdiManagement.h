#pragma once
// The document windows as MDI children of the frame: making and destroying them, the active
// one, the frame's menu and panels as activation passes between kinds, walks over every
// document window, menu items by command, and the dialog procedures that hand their messages
// to the active document window.

#include "app/Window.h"
#include "platform/Dialog.h"
#include "platform/WinTypes.h"

#include <cstdint>

// 0 when no document window is active.
win::HWND ActiveMdiChild();
void SetActiveMdiChild(win::HWND child);
// The window object of the active MDI child, or null.
Window* ActiveWindowObject();

// The window submenu of the menu last put on the frame; null while the frame still shows
// "MenuInit" from start-up.
extern win::HMENU CurrentFrameMenu;

// Show mode 6 or 2 makes the child minimized, 3 maximizes it once made. 0 on failure.
win::HWND CreateMdiChild(const char* className, const char* title, int x, int y, int width,
                         int height, int showMode);
// Maximized (3) while the active document window is, else 0: new windows follow it.
int NewMdiChildShowMode();
void DestroyMdiChild(win::HWND child);
// Answers the frame menu shown before.
win::HMENU SetMdiMenu(win::HMENU frameMenu, win::HMENU windowMenu);
void TileMdiChildrenVertically();
// The Window menu's Arrange Icons, Cascade, Tile Vertically and Tile (1982, 1984, 1985,
// 1986); false for any other command.
bool ArrangeMdiChildrenByCommand(std::uint16_t command);
// The settings dialogs every document window's menu opens on the frame: Snapshot, View
// Settings, Global Settings and Template Settings (1965, 1966, 1968, 1970); false for any
// other command.
bool RunSettingsDialogByCommand(std::uint16_t command);
void TileMdiChildrenHorizontally();
void CascadeMdiChildren();
void ArrangeMdiIcons();

bool IsDocumentKind(std::uint16_t kind);
// function(object, argument) for every registered document window of the kind (0: any) but
// the excluded one, until a call answers 0 or closes the window that came next.
void ForEachDocumentWindow(std::uint16_t kind, const Window* excluded, void* argument,
                           WindowVisitor function);
// Spine, muscle, Sculpt, skeletal, character, then direction windows; channel and material
// windows stay.
void CloseAllDocumentWindows();
void DisableDocumentWindows();
void EnableDocumentWindows();
void SetDocumentWindowsCursor(std::uint16_t kind, const char* cursorName);
// Releases every sticky tool button of the panels, the bar and the channel windows but the
// one with the id.
void UncheckToolButtons(std::uint16_t keepId);

// Items of a window's menu, by command id.
void SetMenuItemText(win::HWND window, std::uint16_t commandId, const char* text);
void DisableMenuCommand(win::HWND window, std::uint16_t commandId);
void EnableMenuCommand(win::HWND window, std::uint16_t commandId);

// Each hands the message to the active document window's method; the first three use a
// temporary document view when none is active, the others need a window.
win::LONG_PTR RenderSettingsDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                                    win::LPARAM lParam);
win::LONG_PTR QuickRenderSettingsDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                                         win::LPARAM lParam);
win::LONG_PTR GlobalSettingsDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                                    win::LPARAM lParam);
win::LONG_PTR SnapshotDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                              win::LPARAM lParam);
win::LONG_PTR PreferencesDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                                 win::LPARAM lParam);
win::LONG_PTR TemplateSettingsDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                                      win::LPARAM lParam);
win::LONG_PTR ViewSettingsDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                                  win::LPARAM lParam);
