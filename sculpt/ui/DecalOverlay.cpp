/*
 * Draws a colour-keyed image over a window and takes it off again by putting back a saved copy of
 * what lay beneath. CreateDecal builds the bitmaps through CreateDecalOverlay; DrawDecalOverlay
 * first erases, then either saves the background and combines mask and image on the screen, or
 * draws an exclusive-or frame when input waits. Where and how it drew is recorded in the window's
 * edit state, and EraseDecalOverlay undoes exactly that record. The sizing functions at the end
 * get their rectangles from overloads working on the decal and add the erasing, drawing and status
 * display.
 */
#include "sculpt/ui/DecalOverlay.h"

#include "app/CustomCursor.h"
#include "app/MessageBoxes.h"
#include "app/Polls.h"
#include "geometry/Segment.h"
#include "material/ImageCache.h"
#include "material/ImageSequence.h"
#include "sculpt/Decal.h"
#include "sculpt/DecalSizing.h"
#include "sculpt/EditState.h"
#include "sculpt/ui/ModelWindow.h"

#include "platform/SystemInfo.h"
#include "platform/Window.h"

#include <chrono>
#include <cstdint>
#include <thread>

DecalOverlay Overlay;

namespace {

constexpr std::uint16_t kMsgTroubleCreatingDecal = 82;
constexpr std::int32_t kOverlayPacing = 100; // milliseconds between two drawings
constexpr std::uint16_t kLoadNow = 0;
constexpr win::COLORREF kBlack = 0x000000;
constexpr win::COLORREF kWhite = 0xFFFFFF;

// The window the overlay was last set up for, and whether moves in other windows have
// erased it already.
win::HWND OverlayWindow = nullptr;
bool ErasedElsewhere = false;

// The result is false in every case, so a caller can report and fail in one statement. The cursor
// is changed back because CreateDecal has put up another one by then.
bool FailCreatingDecal() {
    SetCursorByName("WakeUp");
    MessageBoxById(kProductCaption, kMsgTroubleCreatingDecal, kBoxInformation);
    return false;
}

win::COLORREF KeyColour(const ImageRecord& image) {
    return win::RGB(image.keyColor[0], image.keyColor[1], image.keyColor[2]);
}

// A memory device context holding a new one-bit bitmap; false, with neither made, when one
// cannot be had.
bool MakeMonoDc(win::HDC like, int width, int height, win::HDC* dc, win::HBITMAP* bitmap,
                win::HGDIOBJ* previous) {
    *dc = win::CreateCompatibleDC(like);
    *bitmap = *dc != nullptr ? win::CreateBitmap(width, height, 1, 1, nullptr) : nullptr;
    // One test covers both failures, since no bitmap is asked for without a device context. A
    // context made alone is deleted here, because the caller receives null for both handles.
    if (*bitmap == nullptr) {
        if (*dc != nullptr)
            win::DeleteDC(*dc);
        *dc = nullptr;
        return false;
    }
    *previous = win::SelectObject(*dc, *bitmap);
    return true;
}

// Null handles are accepted, so a half-made pair can be passed. The previous object is selected
// back first because GDI does not delete a bitmap that is still selected into a device context.
void DeleteMonoDc(win::HDC dc, win::HBITMAP bitmap, win::HGDIOBJ previous) {
    if (dc != nullptr) {
        win::SelectObject(dc, previous);
        win::DeleteDC(dc);
    }
    if (bitmap != nullptr)
        win::DeleteObject(bitmap);
}

// The image's key-coloured pixels become 1 in the mask, and black in the image.
void MakeMaskAndCutOut(DecalOverlay& o, const ImageRecord& image, win::HDC temporary) {
    const int w = o.width;
    const int h = o.height;
    // A blit from colour to one bit turns pixels equal to the source's background colour into 1
    // and the others into 0, so the key colour is the background for just this copy.
    const win::COLORREF background = win::SetBkColor(o.imageDc, KeyColour(image));
    win::BitBlt(o.maskDc, 0, 0, w, h, o.imageDc, 0, 0, win::SRCCOPY);
    win::SetBkColor(o.imageDc, background);
    // The inverted mask is 0 at key-coloured pixels and 1 elsewhere. Expanded to black and white,
    // it blackens the key pixels under AND and leaves the others alone: 0x102030 AND 0xFFFFFF
    // stays 0x102030.
    win::BitBlt(temporary, 0, 0, w, h, o.maskDc, 0, 0, win::NOTSRCCOPY);
    // One bit onto colour: 0 takes the text colour, 1 the background colour.
    const win::COLORREF text = win::SetTextColor(o.imageDc, kBlack);
    const win::COLORREF back = win::SetBkColor(o.imageDc, kWhite);
    win::BitBlt(o.imageDc, 0, 0, w, h, temporary, 0, 0, win::SRCAND);
    win::SetTextColor(o.imageDc, text);
    win::SetBkColor(o.imageDc, back);
}

// The cast gives null for an object of another class and for a null pointer alike, so callers need
// one test.
ModelWindow* OverlayWindowObject() {
    return dynamic_cast<ModelWindow*>(FindWindowObject(OverlayWindow));
}

// The input that ends the wait stays in the queue: the key, click or move comes next, and
// the overlay follows it.
void WaitForPacing(const ModelWindow& window, win::DWORD* now) {
    for (;;) {
        *now = win::GetTickCount();
        // Subtracting unsigned ticks first keeps a short interval right when the counter wraps:
        // from 0xFFFFFFF0 to 0x00000054 is 100, and the wait ends.
        if (static_cast<std::int32_t>(*now - window.overlayTime) >= kOverlayPacing ||
            InputWaiting())
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace

bool CreateDecal(ModelWindow& window, Segment& segment, Decal* decal) {
    SetCursorByName("Snooze");
    SculptEditState& state = *segment.editState;
    // The decal becomes current before anything can fail, so it stays current after a failure,
    // even when it is null.
    state.currentDecal = decal;
    ImageRecord* image = decal != nullptr ? decal->image : nullptr;
    if (image == nullptr)
        return FailCreatingDecal();
    if (!image->HasPixels()) {
        image->frameNumber = 0;
        const std::uint16_t number =
            SequenceImageNumber(1, decal->start, decal->end, decal->wait, decal->step, decal->hold,
                                static_cast<std::uint16_t>(decal->playMode));
        // The returned record is tested only for null; the pixels must turn up in the decal's own
        // record, or the load counts as failed.
        if (FindOrLoadImage(image->fileName, number, kLoadNow) == nullptr || !image->HasPixels())
            return FailCreatingDecal();
    }
    if (!CreateDecalOverlay(window, image, Overlay, (decal->glueFlags & kDecalSeeThrough) != 0))
        return FailCreatingDecal();
    // The new background bitmap holds nothing of the screen yet. Clearing the record keeps the
    // next erase from copying it over the picture.
    state.decalOverlay.shown = false;
    state.decalOverlay.frame = false;
    // A decal that already has a scale keeps it, so making its bitmaps again does not undo the
    // user's sizing.
    if (decal->scale == kDecalNotSized)
        SetDecalScale(*decal, 1.0f);
    ShowGluePlacement(window);
    SetCursorByName("WakeUp");
    return true;
}

bool CreateDecalOverlay(ModelWindow& window, const ImageRecord* image, DecalOverlay& o,
                        bool seeThrough) {
    // This also sets every handle to null, so the cleanup after a failure further down meets only
    // handles made in this call or null ones.
    FreeDecalOverlay(o);
    o.target = window.dc;
    o.width = image->width;
    o.height = image->height;
    if (!ImageToDib(image, &o.image, seeThrough))
        return false;
    o.imageDc = win::CreateCompatibleDC(o.target);
    if (o.imageDc == nullptr) {
        FreeDecalOverlay(o);
        return false;
    }
    o.imageDcBitmap = win::SelectObject(o.imageDc, o.image.bitmap);
    win::SetMapMode(o.imageDc, win::GetMapMode(o.target));

    win::HDC temporary = nullptr;
    win::HBITMAP temporaryBitmap = nullptr;
    win::HGDIOBJ temporaryPrevious = nullptr;
    if (!MakeMonoDc(o.target, o.width, o.height, &temporary, &temporaryBitmap,
                    &temporaryPrevious) ||
        !MakeMonoDc(o.target, o.width, o.height, &o.maskDc, &o.maskBitmap, &o.maskDcBitmap)) {
        // The second pair is tried only after the first was made. If the first failed, its handles
        // are null and this call does nothing.
        DeleteMonoDc(temporary, temporaryBitmap, temporaryPrevious);
        FreeDecalOverlay(o);
        return false;
    }
    MakeMaskAndCutOut(o, *image, temporary);
    DeleteMonoDc(temporary, temporaryBitmap, temporaryPrevious);

    win::RECT client{};
    win::GetClientRect(window.window, &client);
    o.backgroundDc = win::CreateCompatibleDC(o.target);
    // The background is kept in client coordinates, so the same x and y serve both contexts. It is
    // one pixel larger each way: a client area of 640 by 480 gives 641 by 481. It is made to match
    // the target, because a new memory context would yield a one-bit bitmap.
    o.backgroundBitmap =
        o.backgroundDc != nullptr
            ? win::CreateCompatibleBitmap(o.target, client.right - client.left + 1,
                                          client.bottom - client.top + 1)
            : nullptr;
    if (o.backgroundBitmap == nullptr) {
        FreeDecalOverlay(o);
        return false;
    }
    o.backgroundDcBitmap = win::SelectObject(o.backgroundDc, o.backgroundBitmap);
    return true;
}

void FreeDecalOverlay(DecalOverlay& o) {
    DeleteMonoDc(o.maskDc, o.maskBitmap, o.maskDcBitmap);
    DeleteMonoDc(o.backgroundDc, o.backgroundBitmap, o.backgroundDcBitmap);
    if (o.imageDc != nullptr) {
        // The image's bitmap belongs to o.image, so the context has to let go of it before
        // FreeImageDib runs.
        win::SelectObject(o.imageDc, o.imageDcBitmap);
        win::DeleteDC(o.imageDc);
    }
    FreeImageDib(&o.image);
    // The target becomes null too, so IsOverlayWindow answers false for every window until a
    // target is set again.
    o = DecalOverlay{};
}

// The mask is made from the overlay's bitmaps and has to go with them; BuildDecalMask would
// otherwise keep returning the old one.
void FreeDecalBitmaps() {
    FreeDecalMask();
    FreeDecalOverlay(Overlay);
}

bool BuildDecalMask(ModelWindow&, SculptEditState& state) {
    // An existing mask is taken without comparing its size, so code that changes the decal's size
    // must free the mask first.
    if (DecalMaskExists())
        return true;
    const Decal* decal = state.currentDecal;
    if (decal == nullptr || Overlay.maskDc == nullptr ||
        !AllocBitPlanes(&DecalMask, decal->width, decal->height, 1))
        return false;
    win::HDC dc = nullptr;
    win::HBITMAP bitmap = nullptr;
    win::HGDIOBJ previous = nullptr;
    if (!MakeMonoDc(Overlay.target, decal->width, decal->height, &dc, &bitmap, &previous)) {
        FreeDecalMask();
        return false;
    }
    // Inverted: 1 now means opaque.
    win::StretchBlt(dc, 0, 0, decal->width, decal->height, Overlay.maskDc, 0, 0, Overlay.width,
                    Overlay.height, win::NOTSRCCOPY);
    // The bitmap's rows are whole 16-bit words, as the planes' are.
    const auto size = static_cast<win::LONG>(DecalMask.rowBytes) * DecalMask.rowCount;
    // The call returns the number of bytes copied, and anything short of the whole mask is a
    // failure. A decal 20 wide and 10 high has rows of 4 bytes, so 40 are expected.
    const bool copied = win::GetBitmapBits(bitmap, size, DecalMask.planes[0]) == size;
    DeleteMonoDc(dc, bitmap, previous);
    if (!copied)
        FreeDecalMask();
    return copied;
}

// Both values must change together: drawing goes through the target, while erasing finds the
// window by its handle. CreateDecalOverlay sets only the target, so this call has to follow it
// before drawing.
void SetOverlayWindow(ModelWindow& window) {
    Overlay.target = window.dc;
    OverlayWindow = window.window;
}

bool IsOverlayWindow(const ModelWindow& window) {
    // The null test keeps a freed overlay from matching a window whose device context is null.
    return Overlay.target != nullptr && window.dc == Overlay.target;
}

win::HWND OverlayWindowHandle() {
    return OverlayWindow;
}

void DrawDecalOverlay(ModelWindow& window, int x, int y, int width, int height) {
    // The old overlay must be gone before the background is saved, or it would be saved as part of
    // the picture.
    EraseDecalOverlay(window);
    win::DWORD now = 0;
    WaitForPacing(window, &now);
    SculptEditState& state = *window.editState;
    const DecalOverlay& o = Overlay;
    // Input is asked for again because the wait ends either by time or by input. The frame also
    // stands in when there is no background bitmap.
    if (!InputWaiting() && o.backgroundDc != nullptr) {
        win::BitBlt(o.backgroundDc, x, y, width, height, o.target, x, y, win::SRCCOPY);
        // Key pixels are 1 in the mask, turn white and keep the screen under AND; the others turn
        // black and clear it. ORing the image then fills the cleared pixels, while its black key
        // pixels add nothing. A screen pixel 0x123456 survives under a key pixel and becomes
        // 0x0000FF under an image pixel 0x0000FF.
        const win::COLORREF text = win::SetTextColor(o.target, kBlack);
        const win::COLORREF back = win::SetBkColor(o.target, kWhite);
        win::StretchBlt(o.target, x, y, width, height, o.maskDc, 0, 0, o.width, o.height,
                        win::SRCAND);
        win::SetTextColor(o.target, text);
        win::SetBkColor(o.target, back);
        win::StretchBlt(o.target, x, y, width, height, o.imageDc, 0, 0, o.width, o.height,
                        win::SRCPAINT);
        state.decalOverlay.frame = false;
    } else {
        DrawOverlayFrame(window, x, y, width, height);
        state.decalOverlay.frame = true;
    }
    state.decalOverlay.x = static_cast<std::int16_t>(x);
    state.decalOverlay.y = static_cast<std::int16_t>(y);
    state.decalOverlay.width = static_cast<std::int16_t>(width);
    state.decalOverlay.height = static_cast<std::int16_t>(height);
    state.decalOverlay.window = window.window;
    state.decalOverlay.shown = true;
    // This tick was read before the drawing, so the time spent drawing counts towards the next
    // interval.
    window.overlayTime = now;
}

// Drawing the same frame twice restores the screen, which is how EraseDecalOverlay removes it. The
// corners are cut to 16 bits, as the recorded place is, so the second pass meets the same pixels.
void DrawOverlayFrame(ModelWindow& window, int x, int y, int width, int height) {
    const int rop = window.GetRop2();
    window.SetRop2(win::R2_XORPEN);
    const auto left = static_cast<std::int16_t>(x);
    const auto top = static_cast<std::int16_t>(y);
    const auto right = static_cast<std::int16_t>(x + width);
    const auto bottom = static_cast<std::int16_t>(y + height);
    window.Rectangle(left, top, right, bottom);
    window.MoveTo(left, top);
    window.LineTo(right, bottom);
    window.MoveTo(left, bottom);
    window.LineTo(right, top);
    window.SetRop2(rop);
}

void EraseDecalOverlay(ModelWindow& window) {
    if (OverlayWindow == window.window)
        ErasedElsewhere = false;
    if (ErasedElsewhere)
        return;
    ModelWindow* shown = OverlayWindowObject();
    if (shown == nullptr || shown->editState == nullptr)
        return;
    // The place is read from the window that shows the overlay, which need not be the window
    // passed in.
    DecalOverlayPlace& place = shown->editState->decalOverlay;
    if (place.shown) {
        if (place.frame)
            DrawOverlayFrame(*shown, place.x, place.y, place.width, place.height);
        else if (Overlay.backgroundDc != nullptr)
            win::BitBlt(Overlay.target, place.x, place.y, place.width, place.height,
                        Overlay.backgroundDc, place.x, place.y, win::SRCCOPY);
        // A second erase must find nothing to do, since another exclusive-or pass would bring the
        // frame back.
        place.shown = false;
    }
    if (shown != &window)
        ErasedElsewhere = true;
}

// ---- sizing and placing ------------------------------------------------------------

namespace {

void Draw(ModelWindow& window, const DecalRect& r) {
    DrawDecalOverlay(window, r.x, r.y, r.width, r.height);
}

} // namespace

void StartGlueOverlay(ModelWindow& window) {
    SetMouseAbortArmed(true);
    const DecalRect r =
        StartGlueOverlay(DecalDrag, *window.editState->currentDecal, window.mouseX, window.mouseY);
    ShowGluePlacement(window);
    Draw(window, r);
}

void ResizeDecalByStep(ModelWindow& window, int delta) {
    EraseDecalOverlay(window);
    // The mask no longer fits the size.
    FreeDecalMask();
    // The glue offsets are included so that a decal moved with the arrow keys is resized where it
    // is shown.
    const DecalRect r = ResizeDecalByStep(*window.editState->currentDecal, delta,
                                          window.mouseX + window.glueOffsetX,
                                          window.mouseY + window.glueOffsetY);
    ShowGluePlacement(window);
    Draw(window, r);
}

void ShowSizeOverlay(ModelWindow& window) {
    ShowGluePlacement(window);
    Draw(window,
         ShowSizeOverlay(DecalDrag, *window.editState->currentDecal, window.mouseX, window.mouseY));
}

void StartDecalSizeDrag(ModelWindow& window) {
    StartDecalSizeDrag(DecalDrag, *window.editState->currentDecal, window.mouseX, window.mouseY);
    ShowGluePlacement(window);
    // Nothing is drawn on the press itself. Naming the window here lets SizeDragMove accept the
    // moves that follow.
    SetOverlayWindow(window);
}

void DragDecalSize(ModelWindow& window) {
    EraseDecalOverlay(window);
    // Only the horizontal mouse position is passed on, so vertical movement has no part in the new
    // size.
    const DecalRect r = DragDecalSize(DecalDrag, *window.editState->currentDecal, window.mouseX);
    ShowGluePlacement(window);
    Draw(window, r);
}

void EndDecalSizeDrag(ModelWindow& window) {
    ClearStatusMeter();
    EraseDecalOverlay(window);
}
