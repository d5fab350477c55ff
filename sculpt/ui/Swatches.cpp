/*
 * Paints small coloured controls straight onto their own device contexts. The two list-item
 * functions answer a dialog's owner-draw request: they turn it down unless the whole item is to be
 * drawn, then choose a painter by the control's number. Each swatch painter opens a ControlDc for
 * its control, returns without drawing when there is none, and lays the edges before the inside.
 * Nothing is remembered between calls, so the group or colour has to be passed in again for each
 * repaint.
 */
#include "sculpt/ui/Swatches.h"

#include "app/CustomCursor.h"
#include "app/FilePreview.h"
#include "material/MaterialLayer.h"
#include "material/MaterialNode.h"
#include "material/MaterialRegistry.h"
#include "material/SurfaceValues.h"
#include "sculpt/ColorList.h"

#include "platform/Dialog.h"
#include "platform/Window.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr win::COLORREF kWhite = 0xFFFFFF;
constexpr float kSwatchFrame = 1.0f;

// The control's device context, given back when the drawing is done.
class ControlDc {
public:
    // The control is declared before the context, so it is already set when the context's
    // initialiser uses it. For a control the dialog lacks, both stay null and the client rectangle
    // stays all zero.
    ControlDc(win::HWND dialog, std::uint16_t id)
        : control(win::GetDlgItem(dialog, id)),
          dc(control != nullptr ? win::GetDC(control) : nullptr) {
        if (control != nullptr)
            win::GetClientRect(control, &client);
    }
    ~ControlDc() {
        if (dc != nullptr)
            win::ReleaseDC(control, dc);
    }
    ControlDc(const ControlDc&) = delete;
    ControlDc& operator=(const ControlDc&) = delete;

    explicit operator bool() const { return dc != nullptr; }

    // The rectangle, right and bottom left out, in the colour.
    void Fill(int left, int top, int right, int bottom, win::COLORREF colour) const {
        // The brush is never selected into the context, so it can be deleted as soon as the fill
        // is done.
        const win::HBRUSH brush = win::CreateSolidBrush(colour);
        const win::RECT r{left, top, right, bottom};
        win::FillRect(dc, &r, brush);
        win::DeleteObject(brush);
    }
    // The grey top and left edges.
    void GreyEdges() const {
        Fill(0, 0, client.right, 1, kSwatchGrey);
        Fill(0, 0, 1, client.bottom, kSwatchGrey);
    }

    win::HWND control;
    win::HDC dc;
    win::RECT client{};
};

// Channels run from 0 to 1 and are cut, not rounded: 0.5 gives 127.5 and so 127. The clamp comes
// before the cast, so that 1.2, which gives 306, ends as 255 and does not leave the byte's range.
win::COLORREF GroupColour(const ColorGroup& group) {
    const auto byte = [](float c) {
        return static_cast<win::BYTE>(std::clamp(std::trunc(c * 255.0f), 0.0f, 255.0f));
    };
    return win::RGB(byte(group.color[0]), byte(group.color[1]), byte(group.color[2]));
}

// A surface colour (blue, green, red) as a pixel.
win::COLORREF SurfaceColour(const SurfaceValues& s) {
    const auto byte = [](float c) {
        return static_cast<win::BYTE>(std::clamp(std::trunc(c * 255.0f), 0.0f, 255.0f));
    };
    return win::RGB(byte(s.color[2]), byte(s.color[1]), byte(s.color[0]));
}

} // namespace

void DrawGroupColorSwatch(win::HWND dialog, const ColorGroup* group) {
    const ControlDc swatch(dialog, kGroupColorSwatch);
    if (!swatch)
        return;
    const bool colour = group != nullptr && !group->IsMaterialGroup();
    swatch.GreyEdges();
    swatch.Fill(1, 1, swatch.client.right, swatch.client.bottom,
                colour ? GroupColour(*group) : kSwatchGrey);
}

void DrawMaterialSwatch(win::HWND dialog, const ColorGroup* group) {
    const ControlDc swatch(dialog, kMaterialSwatch);
    if (!swatch)
        return;
    // Set only after the early return, so that each change of cursor here is matched by the one at
    // the end.
    SetCursorByName("Snooze");
    swatch.GreyEdges();
    const win::RECT& c = swatch.client;
    // The material is reached through this layer, so the layer is given to FreeLayerList only
    // after the last pixel.
    MaterialLayer* layer = group != nullptr && group->IsMaterialGroup()
                               ? FindOrLoadMaterialFile(group->materialFile, kSwatchFrame)
                               : nullptr;
    MaterialNode* material = layer != nullptr ? layer->material : nullptr;
    if (material == nullptr) {
        swatch.Fill(1, 1, c.right - 1, c.bottom - 1, kSwatchGrey);
    } else {
        // Pixel offsets are counted from here. In a control 40 wide the centre is 19 and x runs
        // from 1 to 38, so the material sees -18 to 19.
        const int centreX = c.left + (c.right - c.left) / 2 - 1;
        const int centreY = c.top + (c.bottom - c.top) / 2 - 1;
        SurfaceValues surface;
        InitSurfaceValues(surface);
        // A material of another kind is not evaluated: the surface keeps its initial values and
        // the whole inside gets that one colour.
        const bool evaluated = IsSurfaceMaterialKind(material->Kind());
        for (int y = 1; y < c.bottom - 1; ++y) {
            for (int x = 1; x < c.right - 1; ++x) {
                if (evaluated)
                    material->Evaluate(Vector3{static_cast<float>(x - centreX),
                                               static_cast<float>(y - centreY), 0.0f},
                                       surface, 1.0f);
                win::SetPixel(swatch.dc, x, y, SurfaceColour(surface));
            }
        }
    }
    FreeLayerList(layer);
    SetCursorByName("WakeUp");
}

void DrawDecalColorSwatch(win::HWND dialog, win::COLORREF colour) {
    const ControlDc swatch(dialog, kDecalColorSwatch);
    if (!swatch)
        return;
    const int w = swatch.client.right;
    const int h = swatch.client.bottom;
    swatch.GreyEdges();
    // The white edges go over the grey ones. The bottom edge starts at x = 1 and spares the grey
    // corner at the left, while the right edge starts at y = 0 and takes over the top corner.
    swatch.Fill(1, h - 1, w, h, kWhite);
    swatch.Fill(w - 1, 0, w, h, kWhite);
    swatch.Fill(1, 1, w - 1, h - 1, colour);
}

bool DrawMaterialListItem(win::HWND dialog, const win::DRAWITEMSTRUCT* item,
                          const ColorGroup* group) {
    // Requests that only report a change of focus or selection stop here.
    if (item == nullptr || (item->itemAction & win::ODA_DRAWENTIRE) == 0)
        return false;
    if (item->CtlID == kMaterialSwatch) {
        DrawMaterialSwatch(dialog, group);
        return true;
    }
    if (item->CtlID == kGroupColorSwatch) {
        DrawGroupColorSwatch(dialog, group);
        return true;
    }
    return false;
}

bool DrawDecalListItem(win::HWND dialog, const win::DRAWITEMSTRUCT* item, bool preview,
                       const String& previewName, win::COLORREF colour) {
    if (item == nullptr || (item->itemAction & win::ODA_DRAWENTIRE) == 0)
        return false;
    if (item->CtlID == kDecalColorSwatch) {
        DrawDecalColorSwatch(dialog, colour);
        return true;
    }
    return DrawPreviewItem(item, preview, previewName) != 0;
}
