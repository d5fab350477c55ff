#pragma once
// The preview pane of the file dialogs and the other list dialogs: a small picture of the
// selected file in a sunken frame. A ".pre" file of the same base name is shown when there
// is one, else the image itself when the file is one the program reads, else the movie of
// an AVI file; anything else leaves the pane light grey.

#include "app/Window.h"
#include "base/String.h"
#include "material/ImageCache.h"
#include "platform/Controls.h"
#include "platform/WinTypes.h"

#include <cstdint>

// The pane's control in the file dialogs.
inline constexpr std::uint16_t kPreviewPane = 13005;

// The file whose image the pane holds now, and that image: repainting the same preview
// does not load it again.
extern String PreviewFileName;
ImageRecord& PreviewImage();

// Draws the pane of the dialog's control for the file; nothing while a movie plays.
void DrawFilePreview(win::HWND dialog, const String& fileName, bool show, std::uint16_t controlId);
// Draws the record's file fitted into the pane bound for drawing; 1 when drawn, 0 when
// there is nothing to show (no pixels, an image without width or height, a movie that
// does not play).
int DrawImagePreview(ImageRecord* image);
// The owner-draw step of the pane: draws on a request for the whole item; 1 when handled.
int DrawPreviewItem(const win::DRAWITEMSTRUCT* item, bool show, const String& previewName);
void StopPreviewMovie();
// Whether previews show (GLOBAL ShowPreviewFiles, on when the settings do not say), with the
// dialog's "Show Preview" box checked to match.
bool CheckShowPreviewBox(win::HWND dialog, std::uint16_t boxId);
// The "Show Preview" box of a dialog: previews go on or off, the settings remember it at
// once (GLOBAL ShowPreviewFiles), a playing movie stops when they go off, and the pane is
// drawn again.
void ToggleShowPreview(win::HWND dialog, bool* show, const String& previewName,
                       std::uint16_t controlId);
