// The character window's Attributes panel: the surface of the selected segment's first
// material layer with a slider and a field for each value, the segment's further material
// layers, and its render options.

#include "app/ColorChooser.h"
#include "app/Controls.h"
#include "app/Notifications.h"
#include "app/Panels.h"
#include "figure/Figure.h"
#include "figure/FigureEditState.h"
#include "figure/SurfaceAttributes.h"
#include "figure/ui/CharacterPanels.h"
#include "figure/ui/CharacterWindow.h"
#include "figure/ui/OpenMaterialDialog.h"
#include "geometry/Segment.h"
#include "material/MaterialLayer.h"
#include "material/MaterialRegistry.h"
#include "material/ui/MaterialWindow.h"

#include "platform/Gdi.h"
#include "platform/Window.h"

#include <iterator>

namespace {

constexpr win::COLORREF kNoSurfaceGrey = 0x808080;
constexpr char kValueFormat[] = "%.2f";
constexpr char kColourFormat[] = "%hd";
constexpr char kScaleFormat[] = "%.1f";
constexpr float kPercent = 100.0f;
constexpr float kLayerFrame = 1.0f;

struct Slider {
    std::uint16_t slider;
    std::uint16_t edit;
    SurfaceQuantity quantity;
};

constexpr Slider kSliders[] = {
    {kDiffuseRedSlider, kDiffuseRedEdit, SurfaceQuantity::kDiffuseRed},
    {kDiffuseGreenSlider, kDiffuseGreenEdit, SurfaceQuantity::kDiffuseGreen},
    {kDiffuseBlueSlider, kDiffuseBlueEdit, SurfaceQuantity::kDiffuseBlue},
    {kSpecularRedSlider, kSpecularRedEdit, SurfaceQuantity::kSpecularRed},
    {kSpecularGreenSlider, kSpecularGreenEdit, SurfaceQuantity::kSpecularGreen},
    {kSpecularBlueSlider, kSpecularBlueEdit, SurfaceQuantity::kSpecularBlue},
    {kAmbianceSlider, kAmbianceEdit, SurfaceQuantity::kAmbiance},
    {kTransparencySlider, kTransparencyEdit, SurfaceQuantity::kTransparency},
    {kRoughnessSlider, kRoughnessEdit, SurfaceQuantity::kRoughness},
    {kSpecularitySlider, kSpecularityEdit, SurfaceQuantity::kSpecularity},
    {kReflectivitySlider, kReflectivityEdit, SurfaceQuantity::kReflectivity},
    {kRefractionSlider, kRefractionEdit, SurfaceQuantity::kRefraction},
};

constexpr std::uint16_t kRefractionControls[] = {kRefractionLabel, kRefractionEdit,
                                                 kRefractionSlider};

struct FlagButton {
    std::uint16_t id;
    RenderOption option;
    // Shown checked when the option is off.
    bool checkedWhenClear;
};

constexpr FlagButton kFlagButtons[] = {
    {kInvisibleButton, RenderOption::kInvisible, false},
    {kCastsShadowButton, RenderOption::kCastsNoShadow, true},
    {kReceivesShadowButton, RenderOption::kReceivesNoShadow, true},
    {kBooleanButton, RenderOption::kBoolean, false},
};

const Slider* SliderOf(std::uint16_t id) {
    for (const Slider& s : kSliders)
        if (s.slider == id)
            return &s;
    return nullptr;
}

const Slider* SliderOfEdit(std::uint16_t id) {
    for (const Slider& s : kSliders)
        if (s.edit == id)
            return &s;
    return nullptr;
}

bool IsColour(SurfaceQuantity q) {
    return SurfaceSliderMaximum(q) > 100;
}

bool IsDiffuseColour(SurfaceQuantity q) {
    return q == SurfaceQuantity::kDiffuseRed || q == SurfaceQuantity::kDiffuseGreen ||
           q == SurfaceQuantity::kDiffuseBlue;
}

Segment* Selected(const CharacterWindow& window) {
    return window.editState != nullptr ? window.editState->selected : nullptr;
}

SurfaceValues* Surface(const CharacterWindow& window) {
    Segment* s = Selected(window);
    return s != nullptr ? FirstLayerSurface(*s) : nullptr;
}

win::HWND Panel() {
    return AttributesPanelWindow();
}

bool HasControl(std::uint16_t id) {
    return Panel() != nullptr && GetControl(Panel(), id) != nullptr;
}

// The field of a slider: a colour as a whole number, the refraction as its index.
void ShowSliderField(const Slider& slider, float value) {
    if (!HasControl(slider.edit))
        return;
    if (IsColour(slider.quantity))
        SetEditBoxValueShort(Panel(), slider.edit, kColourFormat,
                             static_cast<std::int16_t>(SliderPosition(value)));
    else if (slider.quantity == SurfaceQuantity::kRefraction)
        SetEditBoxValueFloat(Panel(), slider.edit, kValueFormat, value * 0.01f + 1.0f);
    else
        SetEditBoxValueFloat(Panel(), slider.edit, kValueFormat, value);
}

void EnableRefraction(bool enable) {
    for (const std::uint16_t id : kRefractionControls)
        if (HasControl(id))
            EnableControl(Panel(), id, enable);
}

void CheckMethod(std::uint16_t id) {
    if (HasControl(kAdditiveMethodButton))
        CheckRadioGroup(Panel(), kAdditiveMethodButton, kFilterMethodButton, id);
}

void SetButton(std::uint16_t id, bool checked) {
    if (HasControl(id))
        SetButtonCheck(Panel(), id, checked ? 1 : 0);
}

win::COLORREF SwatchColour(const CharacterWindow& window, bool specular) {
    const SurfaceValues* v = Surface(window);
    if (v == nullptr)
        return kNoSurfaceGrey;
    return SurfaceColourRgb(specular ? v->specularColor : v->color);
}

} // namespace

bool CharacterWindow::AttributeSwatchColour(std::uint16_t id, std::uint32_t* colour) {
    if (id != kDiffuseSwatch && id != kSpecularSwatch)
        return false;
    *colour = SwatchColour(*this, id == kSpecularSwatch);
    return true;
}

void ShowSegmentColorSwatch(CharacterWindow& window) {
    if (HasControl(kDiffuseSwatch))
        DrawColorSwatch(Panel(), kDiffuseSwatch, SwatchColour(window, false));
}

void ShowSpecularColorSwatch(CharacterWindow& window) {
    if (HasControl(kSpecularSwatch))
        DrawColorSwatch(Panel(), kSpecularSwatch, SwatchColour(window, true));
}

void FillAttributesPanel(CharacterWindow& window) {
    if (Panel() == nullptr)
        return;
    ShowSegmentColorSwatch(window);
    ShowSpecularColorSwatch(window);
    Segment* s = Selected(window);
    const SurfaceValues* v = Surface(window);
    if (s == nullptr || v == nullptr)
        return;
    for (const Slider& slider : kSliders) {
        const float value = SurfaceSliderValue(*v, slider.quantity);
        ShowSliderField(slider, value);
        if (HasControl(slider.slider))
            SetScrollBarPos(Panel(), slider.slider, SliderPosition(value), true);
    }
    CheckMethod(v->transparency[0] < 0.0f ? kFilterMethodButton : kAdditiveMethodButton);
    EnableRefraction(SliderPosition(SurfaceSliderValue(*v, SurfaceQuantity::kTransparency)) != 0);
    if (HasControl(kTextureScaleEdit))
        SetEditBoxValueFloat(Panel(), kTextureScaleEdit, kScaleFormat, s->layers->scale * kPercent);
    if (HasControl(kMaterialsList)) {
        ListReset(Panel(), kMaterialsList);
        for (const MaterialLayer* l = s->layers; l != nullptr; l = l->next)
            if (IsListedLayer(*l, LayerNames::kBaseName))
                ListAddString(Panel(), kMaterialsList, ListedLayerName(*l, LayerNames::kBaseName));
        const int line = ListLineOfLayer(s->layers, s->currentLayer, LayerNames::kBaseName);
        if (line >= 0)
            ListSetSelection(Panel(), kMaterialsList, line);
    }
    for (const FlagButton& b : kFlagButtons)
        SetButton(b.id, HasRenderOption(*s, b.option) != b.checkedWhenClear);
}

void CharacterWindow::FillAttributesPanel() {
    if (Panel() == nullptr)
        return;
    for (const Slider& slider : kSliders)
        if (HasControl(slider.slider))
            SetScrollBarRange(Panel(), slider.slider, 0, SurfaceSliderMaximum(slider.quantity),
                              false);
    ::FillAttributesPanel(*this);
}

// ---- the panel's commands -------------------------------------------------------------

void CharacterWindow::SetSurfaceSlider(std::uint16_t sliderId, float value) {
    const Slider* slider = SliderOf(sliderId);
    SurfaceValues* v = Surface(*this);
    if (slider == nullptr || v == nullptr)
        return;
    const bool negative =
        HasControl(kFilterMethodButton) && GetButtonCheck(Panel(), kFilterMethodButton) != 0;
    value = SetSurfaceFromSlider(*v, slider->quantity, value, negative);
    const int position = SliderPosition(value);
    ShowSliderField(*slider, value);
    if (IsColour(slider->quantity)) {
        if (IsDiffuseColour(slider->quantity))
            ShowSegmentColorSwatch(*this);
        else
            ShowSpecularColorSwatch(*this);
    }
    if (slider->quantity == SurfaceQuantity::kTransparency) {
        EnableRefraction(position != 0);
        if (value == 0.0f)
            CheckMethod(kAdditiveMethodButton);
    }
    if (HasControl(sliderId))
        SetScrollBarPos(Panel(), sliderId, position, true);
    figure->changeBits |= kFigureAttributesChanged;
}

bool CharacterWindow::RunAttributesCommand(std::uint16_t command, std::uint16_t code,
                                           win::LPARAM lParam) {
    if (command < kFirstAttributesControl || command > kLastAttributesControl)
        return false;
    Segment* s = Selected(*this);
    if (s == nullptr)
        return true;
    if (const Slider* slider = SliderOf(command)) {
        const auto halves = static_cast<std::uintptr_t>(lParam);
        int minimum = 0;
        int maximum = 0;
        GetScrollBarRange(Panel(), command, &minimum, &maximum);
        const int position =
            ScrolledPosition(win::HIWORD(halves), static_cast<std::int16_t>(win::LOWORD(halves)),
                             GetScrollBarPos(Panel(), command), minimum, maximum);
        SetSurfaceSlider(slider->slider, static_cast<float>(position));
        return true;
    }
    if (const Slider* slider = SliderOfEdit(command)) {
        if (code != EditCommitCode)
            return true;
        float typed = 0.0f;
        GetEditBoxValueFloat(Panel(), command, &typed);
        if (slider->quantity == SurfaceQuantity::kRefraction)
            typed = (typed - 1.0f) * kPercent;
        SetSurfaceSlider(slider->slider, typed);
        RefreshSiblingViews(0);
        ::FillAttributesPanel(*this);
        figure->changeBits |= kFigureAttributesChanged;
        return true;
    }
    for (const FlagButton& b : kFlagButtons) {
        if (b.id == command) {
            ToggleRenderOption(*s, b.option);
            figure->changeBits |= kFigureFileChanged | kFigureRepose;
            return true;
        }
    }
    SurfaceValues* v = Surface(*this);
    switch (command) {
    case kDiffuseSet:
    case kSpecularSet: {
        if (v == nullptr)
            return true;
        float(&colour)[3] = command == kDiffuseSet ? v->color : v->specularColor;
        win::COLORREF chosen = SurfaceColourRgb(colour);
        if (ChooseColorDialog(&chosen) == 0)
            return true;
        SetSurfaceColourRgb(colour, chosen);
        ::FillAttributesPanel(*this);
        figure->changeBits |= kFigureAttributesChanged;
        return true;
    }
    case kMaterialsList:
        if (code == SelChangeCode)
            s->currentLayer = CurrentLayerOfLine(*s, ListGetSelection(Panel(), kMaterialsList),
                                                 LayerNames::kBaseName);
        return true;
    case kAddMaterialButton: {
        const String name = RunOpenMaterialDialog(*this);
        if (name.Length() == 0)
            return true;
        MaterialLayer* layer = FindOrLoadMaterial(name, nullptr, kLayerFrame);
        if (layer == nullptr)
            return true;
        layer->scale = 1.0f;
        layer->flag |= kLayerUntransformed;
        InsertLayerAfterCurrent(*s, layer);
        ::FillAttributesPanel(*this);
        figure->changeBits |= kFigureAttributesChanged;
        return true;
    }
    case kRemoveMaterialButton:
        if (!RemoveCurrentLayer(*s))
            return true;
        ::FillAttributesPanel(*this);
        figure->changeBits |= kFigureAttributesChanged;
        return true;
    case kEditMaterialButton:
        if (s->currentLayer != nullptr && OpenMaterialWindow(s->currentLayer->material) != 0)
            BackToEdit();
        return true;
    case kTextureScaleEdit:
        if (code != EditCommitCode || s->layers == nullptr)
            return true;
        {
            float typed = 0.0f;
            GetEditBoxValueFloat(Panel(), command, &typed);
            s->layers->scale = typed * 0.01f;
            SetEditBoxValueFloat(Panel(), command, kScaleFormat, s->layers->scale * kPercent);
        }
        figure->changeBits |= kFigureAttributesChanged;
        return true;
    case kAdditiveMethodButton:
        if (v != nullptr && v->transparency[0] < 0.0f)
            for (float& t : v->transparency)
                t = -t;
        figure->changeBits |= kFigureAttributesChanged;
        return true;
    case kFilterMethodButton:
        if (v != nullptr && v->transparency[0] == 0.0f)
            CheckMethod(kAdditiveMethodButton);
        else if (v != nullptr && v->transparency[0] > 0.0f)
            for (float& t : v->transparency)
                t = -t;
        figure->changeBits |= kFigureAttributesChanged;
        return true;
    default:
        // The labels, the frames and Attrib do nothing here.
        return true;
    }
}
