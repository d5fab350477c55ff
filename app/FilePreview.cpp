/*
 * Paints a dialog's preview pane: a sunken frame with a still picture or a movie inside.
 * DrawFilePreview binds one shared Window and the bounds to the pane's control, tries the ".pre"
 * file beside the given name, then the file itself, and unbinds the pane again. DrawImagePreview
 * does the work for either name: it plays a movie, or loads a picture, converts it to a bitmap and
 * stretches it into place. The loaded picture is kept between calls, so a repaint need not read
 * the file again. The drawing helpers need the pane bound.
 */
#include "app/FilePreview.h"

#include "app/Controls.h"
#include "app/Polls.h"
#include "base/Files.h"
#include "base/Ini.h"
#include "material/ImageFileTypes.h"
#include "material/ui/ImageDib.h"
#include "platform/Dialog.h"
#include "platform/Gdi.h"
#include "platform/Window.h"
#include "render/ui/MoviePlayer.h"

#include <cmath>
#include <cstring>
#include <fcntl.h>

// The name of the last file DrawImagePreview set out to load. Pixels in PreviewImage() are reused
// only while this matches the wanted name.
String PreviewFileName;

namespace {

constexpr win::COLORREF kFrameShadow = 0x808080;
constexpr win::COLORREF kFrameLight = 0xFFFFFF;
constexpr win::COLORREF kPaneGrey = 0xC0C0C0;
// Aspect ratios closer than this fill the whole inside.
constexpr float kSameAspect = 0.1f;
constexpr std::uint16_t kPreviewLoadOptions = 2;

// Bound to the pane's control while it is drawn.
Window& PreviewPane() {
    static Window pane;
    return pane;
}

struct PaneBounds {
    std::int16_t left = 0;
    std::int16_t top = 0;
    std::int16_t right = 0;
    std::int16_t bottom = 0;
};

PaneBounds bounds; // of the pane bound now

// Without regard to case; a name without one has none of them.
bool ExtensionIs(const String& name, const char* extension) {
    const char* own = name.FindExtension();
    return own != nullptr && String(own).Equals(String(extension));
}

// The inside of the frame, which every clearing fills, so that the frame stays whole.
void ClearInside() {
    Window& pane = PreviewPane();
    pane.SelectPenColor(kPaneGrey);
    pane.FillRect(
        static_cast<std::int16_t>(bounds.left + 1), static_cast<std::int16_t>(bounds.top + 1),
        static_cast<std::int16_t>(bounds.right - 1), static_cast<std::int16_t>(bounds.bottom - 1));
}

void ShowProgress(const char* text) {
    // Wipes the previous text or picture, so that messages do not overlap.
    ClearInside();
    PreviewPane().DrawText(bounds.left, bounds.top, bounds.right, bounds.bottom, text,
                           kTextSingleLine);
}

// Shadow along the top and left with light along the right and bottom makes the pane look sunken.
// The grey pen is selected again at the end.
void DrawSunkenFrame() {
    Window& pane = PreviewPane();
    const auto right1 = static_cast<std::int16_t>(bounds.right - 1);
    const auto bottom1 = static_cast<std::int16_t>(bounds.bottom - 1);
    pane.SelectPenColor(kFrameShadow);
    pane.MoveTo(right1, bounds.top);
    pane.LineTo(bounds.left, bounds.top);
    pane.LineTo(bounds.left, bottom1);
    pane.SelectPenColor(kFrameLight);
    pane.MoveTo(right1, bounds.top);
    pane.LineTo(right1, bottom1);
    pane.LineTo(bounds.left, bottom1);
    pane.SelectPenColor(kPaneGrey);
}

// Where the picture goes inside the frame, its aspect kept unless it nearly matches the
// pane's.
win::RECT FitPicture(int imageWidth, int imageHeight) {
    // For bounds 0 to 101 both ways the inside is 100 by 100. A 200 by 100 picture is wider than
    // the pane, so its height is 100 * 100 / 200 = 50 and its top 0 + 50 - 25 = 25, with left 1
    // and width 99. The caller must make sure that both heights are above zero, as they are
    // divisors.
    const int insideWidth = bounds.right - bounds.left - 1;
    const int insideHeight = bounds.bottom - bounds.top - 1;
    const float imageAspect = static_cast<float>(imageWidth) / static_cast<float>(imageHeight);
    const float paneAspect = static_cast<float>(insideWidth) / static_cast<float>(insideHeight);
    win::RECT place{bounds.left + 1, bounds.top + 1, bounds.right - bounds.left - 2,
                    bounds.bottom - bounds.top - 2};
    if (std::fabs(imageAspect - paneAspect) < kSameAspect)
        return place;
    if (paneAspect > imageAspect) {
        const int width = insideHeight * imageWidth / imageHeight;
        place.left = bounds.left + insideWidth / 2 - width / 2;
        place.right = width;
    } else {
        const int height = insideWidth * imageHeight / imageWidth;
        place.top = bounds.top + insideHeight / 2 - height / 2;
        place.bottom = height;
    }
    return place;
}

// The picture on a memory DC stretched into its place (right and bottom hold the size).
void BlitPicture(const ImageDib& dib, const win::RECT& place, int imageWidth, int imageHeight) {
    Window& pane = PreviewPane();
    const win::HDC memory = win::CreateCompatibleDC(pane.dc);
    if (memory == nullptr)
        return;
    const win::HGDIOBJ previous = win::SelectObject(memory, dib.bitmap);
    win::StretchBlt(pane.dc, place.left, place.top, place.right, place.bottom, memory, 0, 0,
                    imageWidth - 1, imageHeight, win::SRCCOPY);
    // The bitmap has to leave the memory DC before FreeImageDib can delete it.
    win::SelectObject(memory, previous);
    win::DeleteDC(memory);
}

bool IsImageByHeader(const String& fileName) {
    // AVI is tested by name; the other formats are tested on an open handle.
    if (IsAviFile(fileName))
        return true;
    const int handle = FileOpen(fileName.CStr(), O_RDONLY);
    if (handle < 0)
        return false;
    // The first format that matches ends the tests, and the handle is closed whatever the result.
    const bool image =
        IsIlbmFile(handle) || IsPictFile(handle) || IsPcxFile(handle) || IsTgaFile(handle);
    FileClose(handle);
    return image;
}

String ReplaceExtension(const String& name, const char* extension) {
    String replaced = name;
    const char* fileName = replaced.FindFileName();
    // A period in a directory's name does not count: "wall.tga" becomes "wall.pre" and
    // "c:\v1.2\wall" becomes "c:\v1.2\wall.pre".
    if (fileName != nullptr && std::strchr(fileName, '.') != nullptr)
        replaced.StripExtension();
    replaced.Append(extension);
    return replaced;
}

} // namespace

ImageRecord& PreviewImage() {
    static ImageRecord image;
    return image;
}

// Returns 1 when something was shown and 0 otherwise, which makes DrawFilePreview try the next
// name or clear the pane. It draws through the shared pane, so it may run only while
// DrawFilePreview has that bound.
int DrawImagePreview(ImageRecord* image) {
    const String& name = image->fileName;
    if (IsAviFile(name)) {
        const win::HWND window = PreviewPane().window;
        return PlayMovieInRect(name, bounds.left, bounds.top, bounds.right, bounds.bottom,
                               window) == kMovieDone
                   ? 1
                   : 0;
    }
    const bool previewFile = ExtensionIs(name, "pre");
    if (!image->HasPixels() || !PreviewFileName.Equals(name)) {
        // A file that is not there has nothing to show: the picture loaded before stays, so
        // that the probe for a ".pre" file does not cost every repaint a new load.
        if (!FileExists(name.CStr()))
            return 0;
        // Noted before the load. If the load fails there are no pixels, so the next draw tries
        // again although the name matches.
        PreviewFileName = name;
        FreeImagePixels(image);
        // A ".pre" file is loaded and converted without progress texts.
        if (!previewFile)
            ShowProgress("Loading...");
        // Switched on around the load alone, and again around the conversion, so that a key press
        // can end either one but nothing else.
        SetAnyKeyAborts(true);
        LoadImageFile(image, 0, kPreviewLoadOptions);
        SetAnyKeyAborts(false);
        if (!previewFile)
            ClearInside();
    }
    if (!image->HasPixels())
        return 0;
    // A picture without width or height has no aspect to keep.
    const int width = image->width;
    const int height = image->height;
    // Also guards FitPicture, which divides by the picture's height and the inside's height.
    if (width <= 0 || height <= 0 || bounds.right - bounds.left - 1 <= 0 ||
        bounds.bottom - bounds.top - 1 <= 0)
        return 0;
    if (!previewFile)
        ShowProgress("Converting...");
    ImageDib dib;
    SetAnyKeyAborts(true);
    const bool converted = ImageToDib(image, &dib, false);
    SetAnyKeyAborts(false);
    if (!previewFile)
        ClearInside();
    if (!converted)
        return 0;
    const win::RECT place = FitPicture(width, height);
    ClearInside();
    BlitPicture(dib, place, width, height);
    FreeImageDib(&dib);
    PreviewPane().SelectPenColor(kPaneGrey);
    return 1;
}

void DrawFilePreview(win::HWND dialog, const String& fileName, bool show, std::uint16_t controlId) {
    // A playing movie draws in the pane itself, and a repaint would go over it.
    if (IsMoviePlaying())
        return;
    Window& pane = PreviewPane();
    pane.window = win::GetDlgItem(dialog, controlId);
    if (pane.window == nullptr)
        return;
    pane.dc = win::GetDC(pane.window);
    win::RECT client{};
    win::GetClientRect(pane.window, &client);
    bounds = {static_cast<std::int16_t>(client.left), static_cast<std::int16_t>(client.top),
              static_cast<std::int16_t>(client.right), static_cast<std::int16_t>(client.bottom)};
    DrawSunkenFrame();
    if (show && !ExtensionIs(fileName, "FLC") && !ExtensionIs(fileName, "CHL")) {
        ImageRecord& image = PreviewImage();
        // For "wall.tga" without a "wall.pre" the first attempt returns 0 and leaves the kept
        // pixels and PreviewFileName alone. The second attempt then finds "wall.tga" still loaded
        // and only converts it again.
        image.fileName = ReplaceExtension(fileName, ".pre");
        bool drawn = DrawImagePreview(&image) != 0;
        if (!drawn) {
            image.fileName = fileName;
            // The header test comes before the load, so a file of another kind is not read as a
            // picture.
            drawn =
                fileName.Length() > 0 && IsImageByHeader(fileName) && DrawImagePreview(&image) != 0;
        }
        if (!drawn)
            ClearInside();
    } else {
        StopMovieIfPlaying();
        ClearInside();
    }
    // The pen leaves the DC before the DC is released. The handles are then cleared, so the shared
    // pane keeps none that are no longer valid.
    pane.SelectNullPen();
    win::ReleaseDC(pane.window, pane.dc);
    pane.dc = nullptr;
    pane.window = nullptr;
}

int DrawPreviewItem(const win::DRAWITEMSTRUCT* item, bool show, const String& previewName) {
    // Only a request to draw the whole control is answered; changes of focus or selection give 0.
    if (item == nullptr || item->CtlID != kPreviewPane ||
        (item->itemAction & win::ODA_DRAWENTIRE) == 0)
        return 0;
    DrawFilePreview(win::GetParent(item->hwndItem), previewName, show, kPreviewPane);
    return 1;
}

void StopPreviewMovie() {
    StopMovieIfPlaying();
}

// Returns the stored switch, on by default, so the caller can start its own flag in step with the
// box.
bool CheckShowPreviewBox(win::HWND dialog, std::uint16_t boxId) {
    const bool show = ReadIniSwitch("GLOBAL", "ShowPreviewFiles", true);
    SetButtonCheck(dialog, boxId, show ? 1 : 0);
    return show;
}

void ToggleShowPreview(win::HWND dialog, bool* show, const String& previewName,
                       std::uint16_t controlId) {
    *show = !*show;
    WriteIniSwitch("GLOBAL", "ShowPreviewFiles", *show);
    // Must come before the redraw, which would return at once while a movie plays and leave the
    // pane uncleared.
    if (!*show)
        StopMovieIfPlaying();
    DrawFilePreview(dialog, previewName, *show, controlId);
}
