/*
 * Runs the system's font dialog on a template of its own and keeps a live preview inside it.
 * ChooseTextFont turns the saved record into a LOGFONT and writes the result back only when the
 * user confirms. While the dialog is up, TextFontHook copies the combo boxes' choice into the
 * variables below and invalidates the preview, and the paint that follows draws from them. As
 * these variables are shared by the whole file, only one such dialog can be up at a time.
 */
#include "sculpt/ui/TextFontDialog.h"

#include "app/Controls.h"
#include "app/DialogLibrary.h"
#include "app/ModalWindows.h"
#include "app/ProgramHandles.h"
#include "base/ErrorLog.h"
#include "sculpt/TextFont.h"

#include "platform/CommonDialogs.h"
#include "platform/Controls.h"
#include "platform/Dialog.h"
#include "platform/Message.h"
#include "platform/Window.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The numbers the system's font dialog itself uses for these combo boxes, so the template has to
// keep them.
constexpr std::uint16_t kFaceCombo = 1136;
constexpr std::uint16_t kStyleCombo = 1137;
constexpr std::uint16_t kSizeCombo = 1138;
// A '#' before digits names a resource by its number.
constexpr char kTemplate[] = "#1543";
// Screen fonts, help, the hook and the template, the font record and the style buffer,
// TrueType faces only.
constexpr win::DWORD kFontFlags = 0x000400DD;
constexpr float kPixelsPerPoint = 1.333f;
constexpr win::UINT kPreviewFormat = 0x25; // centred, single line, vertically centred

// Filled when the user presses OK and kept after the dialog closes. The other variables are set
// afresh each time the dialog opens.
char Text[kTextToImportSize] = {};
char FaceName[win::LF_FACESIZE] = {};
char StyleName[kTextFontStyleSize] = {};
int PointSize = 0;
win::RECT PreviewRect{};

// At most size - 1 bytes of the text, and the terminating zero.
void Copy(char* to, std::size_t size, const char* from) {
    // The size must be at least 1, since size - 1 would wrap round at 0. A source without a
    // terminating zero is read no further than size - 1 bytes.
    const std::size_t length = strnlen(from, size - 1);
    std::memmove(to, from, length);
    to[length] = '\0';
}

// The selected list entry is asked for first, because a combo box sends CBN_SELCHANGE before its
// edit field shows the new choice. A negative answer falls back on the text typed into the field.
std::string ComboText(win::HWND dialog, std::uint16_t id) {
    char text[256] = {};
    if (ComboGetSelectedTextBuffer(dialog, id, text, sizeof text) < 0)
        win::GetDlgItemText(dialog, id, text, sizeof text);
    return text;
}

// A size that is empty or no number becomes 0.
void ReadChoice(win::HWND dialog) {
    Copy(FaceName, sizeof FaceName, ComboText(dialog, kFaceCombo).c_str());
    Copy(StyleName, sizeof StyleName, ComboText(dialog, kStyleCombo).c_str());
    PointSize = std::atoi(ComboText(dialog, kSizeCombo).c_str());
}

// The counterpart of FromLogFont: a field carried in only one of the two would be lost between one
// use of the dialog and the next.
win::LOGFONT ToLogFont(const TextFontRecord& f) {
    win::LOGFONT l{};
    l.lfHeight = f.height;
    l.lfWidth = f.width;
    l.lfEscapement = f.escapement;
    l.lfOrientation = f.orientation;
    l.lfWeight = f.weight;
    l.lfItalic = f.italic;
    l.lfUnderline = f.underline;
    l.lfStrikeOut = f.strikeOut;
    l.lfCharSet = f.charSet;
    l.lfOutPrecision = f.outPrecision;
    l.lfClipPrecision = f.clipPrecision;
    l.lfQuality = f.quality;
    l.lfPitchAndFamily = f.pitchAndFamily;
    Copy(l.lfFaceName, sizeof l.lfFaceName, f.faceName);
    return l;
}

void FromLogFont(const win::LOGFONT& l, TextFontRecord& f) {
    f.height = l.lfHeight;
    f.width = l.lfWidth;
    f.escapement = l.lfEscapement;
    f.orientation = l.lfOrientation;
    f.weight = l.lfWeight;
    f.italic = l.lfItalic;
    f.underline = l.lfUnderline;
    f.strikeOut = l.lfStrikeOut;
    f.charSet = l.lfCharSet;
    f.outPrecision = l.lfOutPrecision;
    f.clipPrecision = l.lfClipPrecision;
    f.quality = l.lfQuality;
    f.pitchAndFamily = l.lfPitchAndFamily;
    Copy(f.faceName, sizeof f.faceName, l.lfFaceName);
}

void PaintPreview(win::HWND dialog) {
    win::PAINTSTRUCT paint{};
    const win::HDC dc = win::BeginPaint(dialog, &paint);
    // A negative height asks for the height of the characters, not of the line's cell. The
    // fraction is cut: 12 points give -15.996 and so -15. A size of 0 gives 0, for which the
    // system picks a default height.
    const auto height = static_cast<int>(std::trunc(-(static_cast<float>(PointSize) * kPixelsPerPoint)));
    const win::HFONT font = win::CreateFont(height, 0, 0, 0, TextStyleWeight(StyleName),
                                            TextStyleItalic(StyleName) ? 1 : 0, 0, 0,
                                            win::ANSI_CHARSET, 3, 0x20, 1, 4, FaceName);
    if (dc != nullptr && font != nullptr) {
        char text[kTextToImportSize] = {};
        // Read from the field and not from Text, which does not have the user's typing until OK.
        win::GetDlgItemText(dialog, kTextToImportField, text, sizeof text);
        const win::HGDIOBJ previous = win::SelectObject(dc, font);
        const int mode = win::SetBkMode(dc, win::TRANSPARENT);
        win::RECT r = PreviewRect;
        win::DrawText(dc, text, -1, &r, kPreviewFormat);
        win::SetBkMode(dc, mode);
        // The font has to be out of the context before it is deleted.
        win::SelectObject(dc, previous);
    }
    if (font != nullptr)
        win::DeleteObject(font);
    // Reached even when no font could be made: without it the area would stay invalid and paint
    // messages would keep coming.
    win::EndPaint(dialog, &paint);
}

} // namespace

std::int32_t TextStyleWeight(const char* style) {
    return std::strcmp(style, "Regular") == 0 || std::strcmp(style, "Italic") == 0 ? win::FW_NORMAL
                                                                                   : win::FW_BOLD;
}

// "Bold Italic" is none of the names tested here or above, so it comes out as 700 and italic. So
// does an empty name, which is why ChooseTextFont puts "Regular" in its place.
bool TextStyleItalic(const char* style) {
    return std::strcmp(style, "Regular") != 0 && std::strcmp(style, "Bold") != 0;
}

// This is the buffer itself, so its contents change with the next confirmed dialog.
char* TextToImport() {
    return Text;
}

win::UINT_PTR TextFontHook(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM) {
    switch (message) {
    case win::WM_INITDIALOG:
        PreviewRect = kTextPreviewRect;
        ReadChoice(dialog);
        CenterDialog(dialog);
        // Undone at WM_DESTROY, which comes however the dialog is closed.
        DisableAllWindows();
        win::SetDlgItemText(dialog, kTextToImportField, Text);
        FocusControl(dialog, kTextToImportField);
        SelectAllEditText(dialog, kTextToImportField);
        // With 0 the system leaves the focus on the field chosen above.
        return 0;
    case win::WM_COMMAND: {
        const auto id = win::LOWORD(static_cast<std::uintptr_t>(wParam));
        const auto code = win::HIWORD(static_cast<std::uintptr_t>(wParam));
        // Only OK stores the text, so Cancel keeps the earlier one. The 0 lets the dialog go on to
        // handle the button and close.
        if (id == win::IDOK && code == win::BN_CLICKED) {
            win::GetDlgItemText(dialog, kTextToImportField, Text, sizeof Text);
            return 0;
        }
        const bool choice = (id == kFaceCombo || id == kStyleCombo || id == kSizeCombo) &&
                            (code == win::CBN_SELCHANGE || code == win::CBN_EDITCHANGE);
        if (choice) {
            ReadChoice(dialog);
            win::InvalidateRect(dialog, &PreviewRect, win::TRUE);
        } else if (id == kTextToImportField && code == win::EN_CHANGE) {
            win::InvalidateRect(dialog, &PreviewRect, win::TRUE);
        }
        return 0;
    }
    case win::WM_PAINT:
        PaintPreview(dialog);
        // Tells the dialog that the painting is done.
        return 1;
    case win::WM_DESTROY:
        EnableAllWindows();
        return 0;
    default:
        return 0;
    }
}

bool ChooseTextFont() {
    char* style = GetTextFontStyle();
    // The dialog writes the style into this copy, so a cancelled choice leaves the saved style
    // alone.
    char buffer[kTextFontStyleSize] = {};
    Copy(buffer, sizeof buffer, style[0] != '\0' ? style : "Regular");
    win::LOGFONT font = ToLogFont(*GetTextFont());
    win::CHOOSEFONT request{};
    request.lStructSize = sizeof request;
    request.hwndOwner = FrameWindow();
    request.lpLogFont = &font;
    request.Flags = kFontFlags;
    request.lpfnHook = TextFontHook;
    request.lpTemplateName = kTemplate;
    request.hInstance = AppInstance();
    request.lpszStyle = buffer;
    if (win::ChooseFont(&request) != win::FALSE) {
        Copy(style, kTextFontStyleSize, buffer);
        FromLogFont(font, *GetTextFont());
        return true;
    }
    // After a false result, an error of 0 means that the user cancelled.
    if (const win::DWORD error = win::CommDlgExtendedError(); error != 0) {
        char text[64];
        std::snprintf(text, sizeof text, "Error = %ld\n", static_cast<long>(error));
        DebugTrace(String(text));
    }
    return false;
}
