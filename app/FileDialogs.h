#pragma once
// The one Open/Save dialog through which the user picks every file name: the system's file
// controls with the projects list, Modify and the preview pane of the program's template,
// and the prompts built on it that remember the last name of each file type (section
// FILES, "Last" + type + "Name").

#include "base/String.h"
#include "platform/WinTypes.h"

#include <cstdint>

// The extension buffers the dialogs fill hold this many bytes, the NUL included.
inline constexpr int kFileExtensionBufferSize = 8;

// Nonzero on OK with *name the chosen path in lower case; 0 on Cancel or error. The OK
// button shows the OK text with its first letter as the accelerator (a text beginning with
// 'C' is left alone). The default extension picks the first file type listing it; a Save
// with an extension buffer gets back the extension of the type the user chose, unless that
// type lists every file.
std::int16_t RunFileDialog(win::HWND owner, std::uint16_t titleId, std::uint16_t okTextId,
                           std::uint16_t filterId, String* name, char* extension, bool save);
win::UINT_PTR FileDialogHook(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                             win::LPARAM lParam);

// The projects' names in list order, into the dialog's projects list.
void FillProjectListBox(win::HWND dialog);
// The running dialog's file-name field becomes ".".
void ResetFileNameField();
// The file dialog that runs now, or 0.
win::HWND RunningFileDialog();

// With a type, the name starts as the type's last one ("*." + extension when there is
// none); 1 on OK, with the chosen name remembered under the type; 0 on Cancel.
std::int16_t PromptOpenFileName(win::HWND owner, std::uint16_t titleId, std::uint16_t filterId,
                                String* name, const char* extension, const char* type);
std::int16_t PromptOpenFileNameFromFrame(std::uint16_t titleId, std::uint16_t filterId,
                                         String* name, const char* extension, const char* type);
// Owned by the frame. A chosen name without an extension gets the one in the buffer (which
// the dialog may have changed, kFileExtensionBufferSize bytes); the name's directories are
// made. 1 with the name remembered under the type when one is given; 0 on Cancel and when
// a directory cannot be made.
std::int16_t PromptSaveFileName(std::uint16_t titleId, std::uint16_t filterId, String* name,
                                char* extension, const char* type, std::uint16_t okTextId);
