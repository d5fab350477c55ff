#pragma once
// The dialog "DlgDecalList": the decals of the segment of the active Sculpt window, added
// from image files and removed, and each decal's type and value, image sequence, image for
// interface, see-through gluing, caching and transparent colour, with a preview of its image.
// Every change is made on the decals at once; Close and Cancel differ only in the result.

#include "platform/WinTypes.h"

#include <cstdint>

class Segment;
class ModelWindow;
struct Decal;
struct SculptEditState;
struct WinMessage;

// What the dialog keeps between openings.
struct DecalListState {
    Decal* decal = nullptr;     // the decal it shows
    std::uint16_t index = 0;    // its line
    float minimum = 0.0f;       // the value's limits in percent for the decal's type
    float maximum = 100.0f;
    std::uint16_t typeEntry = 0;
    bool preview = false;
};
extern DecalListState DecalDialog;

// The image the user chooses becomes a new decal at the link (before the decal it pointed
// to), and the dialog's decal; false on Cancel, without memory, or when the image cache has
// no record for the file.
bool AddDecal(win::HWND dialog, Decal** link);
// The dialog's decal leaves the list with its maps, and stops being current anywhere; the
// first decal is the dialog's then.
void RemoveDecal(Decal** head, SculptEditState& state);
void SelectDialogDecal(Decal* head, int index);
// One line a decal, its image's file name and its type; the line of the dialog's index is
// chosen (the last one of a shorter list) as the user would choose it.
void FillDecalListBox(win::HWND dialog, ModelWindow& window, const Decal* first);
void FillDecalDialog(win::HWND dialog, ModelWindow& window);
void ShowDecalFields(win::HWND dialog);
void EnableDecalControls(win::HWND dialog, bool enable);

// Runs DecalListDialog for the active document window; 0 (not handled) without one.
win::LONG_PTR DecalListDialogProc(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                                  win::LPARAM lParam);
win::LONG_PTR DecalListDialog(ModelWindow& window, WinMessage* message);
