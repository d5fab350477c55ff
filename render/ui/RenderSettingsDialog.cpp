/*
 * Runs two settings dialogs, one for the rendered output and one for the quick preview. On
 * WM_INITDIALOG each fills its controls from the global settings, the render dialog also from the
 * choreography record; button commands then only change what is shown, and OK or closing the
 * window reads the controls back into those settings. The controls themselves hold most of the
 * pending state; the output name, its extension and the step text are kept beside them in
 * variables of file scope. Filling has to come before reading or saving defaults, because the step
 * is compared with the text that filling recorded.
 */
#include "render/ui/RenderSettingsDialog.h"

#include "app/Controls.h"
#include "app/DialogLibrary.h"
#include "app/DocumentView.h"
#include "app/FileDialogs.h"
#include "app/Help.h"
#include "app/MessageBoxes.h"
#include "app/ModalWindows.h"
#include "app/WindowHelp.h"
#include "base/CLocale.h"
#include "base/StringTable.h"
#include "base/ViewState.h"
#include "choreography/Choreography.h"
#include "choreography/Light.h"
#include "choreography/ui/RenderDriver.h"
#include "platform/Controls.h"
#include "platform/Dialog.h"
#include "platform/Window.h"
#include "render/RenderSettings.h"
#include "render/ui/AviCompressorChoice.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <strings.h>

// The working copy of the output name while the dialog is open: filled from the scene's name,
// changed by Browse, copied back to the scene when the settings are read, and emptied when the
// dialog is destroyed.
String RenderDialogOutputName;

namespace {

// ---- render settings: controls --------------------------------------------------------

constexpr std::uint16_t kFileNameText = 13615;
constexpr std::uint16_t kBrowseButton = 13616;
constexpr std::uint16_t kWireFrameButton = 13599;
constexpr std::uint16_t kFastButton = 13600;
constexpr std::uint16_t kPhotoButton = 13601;
constexpr std::uint16_t kWireFrameGroup = 13602;
constexpr std::uint16_t kFastGroup = 13603;
constexpr std::uint16_t kFlatButton = 13604;
constexpr std::uint16_t kHighlightsButton = 13605;
constexpr std::uint16_t kShadedButton = 13606;
constexpr std::uint16_t kPhotoGroup = 13607;
constexpr std::uint16_t kShadowsBox = 13608;
constexpr std::uint16_t kReflectionsBox = 13174;
constexpr std::uint16_t kAlphaBox = 13178;
constexpr std::uint16_t kAntiAliasGroup = 13175;
constexpr std::uint16_t kNoneButton = 13609;
constexpr std::uint16_t kAnimButton = 13176;
constexpr std::uint16_t kStillButton = 13177;
constexpr std::uint16_t kShowDecalsBox = 13611;
constexpr std::uint16_t kFrameNumberBox = 13173;
constexpr std::uint16_t kMonoButton = 13179;
constexpr std::uint16_t kLeftEyeButton = 13180;
constexpr std::uint16_t kRightEyeButton = 13181;
constexpr std::uint16_t kSelectionBox = 13617;
// Preset ids are consecutive, mode 1 at 13620 to mode 6 at 13625, and the width, height and aspect
// edits follow directly at 13626 to 13628. Several loops step through these ids, so the numbering
// has to stay contiguous.
constexpr std::uint16_t kFirstPreset = 13620; // Mini, Lo-Res, Targa, VGA, D1, Film
constexpr std::uint16_t kWidthBox = 13626;
constexpr std::uint16_t kHeightBox = 13627;
constexpr std::uint16_t kAspectBox = 13628;
constexpr std::uint16_t kFpsBox = 13630;
constexpr std::uint16_t kStepBox = 13631;
constexpr std::uint16_t kAviSettingsButton = 13172;
constexpr std::uint16_t kMakeDefaultButton = 13171;
constexpr std::uint16_t kHelpButton = 1038;
constexpr std::uint16_t kRenderHelpContext = 12002;

constexpr std::uint16_t kSaveRenderingsTitle = 156;
constexpr std::uint16_t kRenderingsFilter = 382;
constexpr std::uint16_t kAboutToSave = 296;
constexpr std::uint16_t kWithTheExtension = 297;
constexpr std::uint16_t kIsThisCorrect = 298;

constexpr std::uint16_t kFastOptions[] = {kFastGroup, kFlatButton, kShadedButton,
                                          kHighlightsButton};
constexpr std::uint16_t kPhotoOptions[] = {kPhotoGroup,     kShadowsBox,  kReflectionsBox,
                                           kAlphaBox,       kAntiAliasGroup, kNoneButton,
                                           kAnimButton,     kStillButton};

// The output type of the dialog, held as an extension. It is set from OutputFormat when the dialog
// fills, handed to the file prompt to change, and turned back into a format by ExtensionFormat.
// The "avi" initialiser means the buffer has at least four bytes, enough for the longest result of
// FormatExtension.
char renderFormatExtension[kFileExtensionBufferSize] = "avi";
// The Step edit's text as the dialog showed it: a fractional step from the settings file
// shows as its whole part and stays while the text is left alone.
char shownStep[32] = {};

// A check state other than 0 counts as checked.
bool IsChecked(win::HWND dialog, std::uint16_t id) {
    return GetButtonCheck(dialog, id) != 0;
}

void ShowControls(win::HWND dialog, const std::uint16_t* ids, int count, bool show) {
    for (int i = 0; i < count; ++i) {
        ShowControlIf(dialog, ids[i], show);
    }
}

// Takes the count from the array's type, so a control added to an option list is shown and hidden
// without a count to update.
template <int N> void ShowControls(win::HWND dialog, const std::uint16_t (&ids)[N], bool show) {
    ShowControls(dialog, ids, N, show);
}

// The option groups of the render mode; hidden controls keep their checks.
void ShowRenderModeGroups(win::HWND dialog, std::uint16_t mode) {
    // One group shows at a time, and the decals box stays visible but is enabled only for the
    // Z-buffer mode. Since the checks of hidden controls survive, switching the mode back and
    // forth loses no choice, and reading the settings includes the hidden ones.
    ShowControlIf(dialog, kWireFrameGroup, mode == kRenderWireframe);
    ShowControls(dialog, kFastOptions, mode == kRenderZBuffer);
    ShowControls(dialog, kPhotoOptions, mode == kRenderRayTrace);
    EnableControl(dialog, kShowDecalsBox, mode == kRenderZBuffer);
}

// Photo is tested first, then fast; wireframe is the result when neither is checked, so there is
// always a mode.
std::uint16_t CheckedRenderMode(win::HWND dialog) {
    if (IsChecked(dialog, kPhotoButton)) {
        return kRenderRayTrace;
    }
    return IsChecked(dialog, kFastButton) ? kRenderZBuffer : kRenderWireframe;
}

// The shading of the checked button; 0 when none is.
std::uint16_t CheckedShading(win::HWND dialog) {
    // The 0 is left to the caller: ReadRenderSettings puts Gouraud in its place, while
    // SaveRenderDefaults stores it as it is.
    if (IsChecked(dialog, kFlatButton)) {
        return kRenderFlat;
    }
    if (IsChecked(dialog, kHighlightsButton)) {
        return kRenderPhong;
    }
    return IsChecked(dialog, kShadedButton) ? kRenderGouraud : 0;
}

// Both dialogs use this with their own button ids. The None button is not asked, since neither of
// the other two being checked already means 0.
std::uint16_t CheckedAntiAlias(win::HWND dialog, std::uint16_t anim, std::uint16_t still) {
    if (IsChecked(dialog, anim)) {
        return kRenderAntiAliasLow;
    }
    return IsChecked(dialog, still) ? kRenderAntiAliasHigh : 0;
}

// The right eye is tested first; 0 stands for mono, so at most one eye flag comes back.
std::uint32_t CheckedEyes(win::HWND dialog) {
    if (IsChecked(dialog, kRightEyeButton)) {
        return kRenderRightEye;
    }
    return IsChecked(dialog, kLeftEyeButton) ? kRenderLeftEye : 0;
}

// The mode 1 to 6 of the checked preset; 0 for none.
std::uint16_t CheckedPreset(win::HWND dialog) {
    // The position in the id range gives the mode: with button 13622 checked, i is 2 and the
    // result is 3.
    for (std::uint16_t i = 0; i < kOutputSizePresets; ++i) {
        if (IsChecked(dialog, static_cast<std::uint16_t>(kFirstPreset + i))) {
            return static_cast<std::uint16_t>(i + 1);
        }
    }
    return 0;
}

// Runs over the presets and on through the width, height and aspect edits, 13620 to 13628. The
// frame rate and step edits lie beyond that range and stay enabled.
void EnableSizeControls(win::HWND dialog, bool enable) {
    for (std::uint16_t id = kFirstPreset; id <= kAspectBox; ++id) {
        EnableControl(dialog, id, enable);
    }
}

// Leaves no preset checked, so that CheckedPreset gives 0 and the size counts as the user's own.
void UncheckPresets(win::HWND dialog) {
    for (std::uint16_t i = 0; i < kOutputSizePresets; ++i) {
        UncheckButton(dialog, static_cast<std::uint16_t>(kFirstPreset + i));
    }
}

// Shows only the file part; the full name stays in RenderDialogOutputName. A part without text can
// give a null pointer, which is shown as an empty string.
void ShowOutputFileName(win::HWND dialog) {
    const String part = RenderDialogOutputName.FileNamePart();
    SetControlText(dialog, kFileNameText, part.CStr() != nullptr ? part.CStr() : "");
}

// The counterpart of ExtensionFormat. A format without a case of its own, AVI included, gives
// "avi".
const char* FormatExtension(std::uint16_t format) {
    switch (format) {
    case kOutputTga:
        return "tga";
    case kOutputDxf:
        return "dxf";
    case kOutputQtm:
        return "qtm";
    case kOutputQt:
        return "qt";
    default:
        return "avi";
    }
}

// Compares without regard to case, so "AVI" and "avi" are the same format. "tga" has no entry in
// the table: it gets its format from the fallback, as does an extension that is not listed.
std::uint16_t ExtensionFormat(const char* extension) {
    struct Format {
        const char* extension;
        std::uint16_t format;
    };
    constexpr Format kFormats[] = {
        {"avi", kOutputAvi}, {"dxf", kOutputDxf}, {"qtm", kOutputQtm}, {"qt", kOutputQt}};
    for (const Format& f : kFormats) {
        if (strcasecmp(extension, f.extension) == 0) {
            return f.format;
        }
    }
    return kOutputTga;
}

// Sets the checks and texts that ReadRenderSettings later reads, so a setting added here needs its
// counterpart there and in SaveRenderDefaults.
void FillRenderSettings(win::HWND dialog) {
    const ChoreographyRecord& scene = *GetChoreography();
    std::uint16_t mode = kRenderWireframe;
    // The first bit found in this order wins: with both the wireframe and the ray trace bits set,
    // the dialog shows wireframe. With none of the three set it shows wireframe as well.
    for (std::uint16_t bit : {kRenderWireframe, kRenderZBuffer, kRenderRayTrace}) {
        if (RenderOptions & bit) {
            mode = bit;
            break;
        }
    }
    SetButtonCheck(dialog,
                   mode == kRenderRayTrace  ? kPhotoButton
                   : mode == kRenderZBuffer ? kFastButton
                                            : kWireFrameButton,
                   1);
    ShowRenderModeGroups(dialog, mode);
    // Without a shading bit no button is checked, and reading the settings back then yields
    // Gouraud.
    if (RenderOptions & kRenderFlat) {
        SetButtonCheck(dialog, kFlatButton, 1);
    } else if (RenderOptions & kRenderGouraud) {
        SetButtonCheck(dialog, kShadedButton, 1);
    } else if (RenderOptions & kRenderPhong) {
        SetButtonCheck(dialog, kHighlightsButton, 1);
    }
    SetButtonCheck(dialog, kShadowsBox, (RenderOptions & kRenderShadows) != 0);
    SetButtonCheck(dialog, kReflectionsBox, (RenderOptions & kRenderReflections) != 0);
    SetButtonCheck(dialog, kAlphaBox, (scene.OutputBits & kOutputAlpha) != 0);
    SetButtonCheck(dialog,
                   (RenderOptions & kRenderAntiAliasLow)    ? kAnimButton
                   : (RenderOptions & kRenderAntiAliasHigh) ? kStillButton
                                                            : kNoneButton,
                   1);
    SetButtonCheck(dialog, kShowDecalsBox, (RenderOptions & kRenderShowDecals) != 0);

    // Browse works on this copy, so the scene's own name does not change until the settings are
    // read.
    RenderDialogOutputName = scene.OutputName;
    ShowOutputFileName(dialog);

    SetButtonCheck(dialog, kSelectionBox, 0);
    // Modes start at 1, so mode 3 checks button 13620 + 3 - 1 = 13622. A mode that is neither a
    // preset nor Selection leaves these buttons unchecked, and the size shows in the edits alone.
    if (OutputSizeMode >= 1 && OutputSizeMode <= kOutputSizePresets) {
        SetButtonCheck(dialog, static_cast<std::uint16_t>(kFirstPreset + OutputSizeMode - 1), 1);
    } else if (OutputSizeMode == kOutputSizeSelection) {
        SetButtonCheck(dialog, kSelectionBox, 1);
        EnableSizeControls(dialog, false);
    }
    // The edits show the size in use even with Selection on and the edits disabled, because
    // ReadShownNumbers reads them in that case too.
    SetEditBoxValueShort(dialog, kWidthBox, "%hd", RenderWidth);
    SetEditBoxValueShort(dialog, kHeightBox, "%hd", RenderHeight);
    SetEditBoxValueFloat(dialog, kAspectBox, "%.3f", PixelAspect);
    SetEditBoxValueShort(dialog, kFpsBox, "%hd", static_cast<std::int16_t>(RenderFrameRate));
    SetEditBoxValueShort(dialog, kStepBox, "%hd", static_cast<std::int16_t>(scene.RenderStep));
    // Has to follow the line that fills the edit. Taking the text back from the control gives
    // ReadShownNumbers exactly what an untouched edit will return.
    GetEditBoxText(dialog, kStepBox, shownStep, sizeof shownStep);
    SetButtonCheck(dialog, kFrameNumberBox, (RenderOptions & kRenderShowFrameNumber) != 0);

    std::strcpy(renderFormatExtension, FormatExtension(OutputFormat));
    SetButtonCheck(dialog,
                   (scene.RenderFlags & kRenderRightEye)  ? kRightEyeButton
                   : (scene.RenderFlags & kRenderLeftEye) ? kLeftEyeButton
                                                          : kMonoButton,
                   1);
}

// The numbers of the edits as the settings take them: what does not scan keeps the value
// in use, and every value stays usable (a size of at least one pixel, an aspect of at least
// 0.001, at least one frame a second, a step of at least one frame).
struct ShownNumbers {
    std::int16_t width;
    std::int16_t height;
    float aspect;
    std::int16_t frameRate;
    float step;
};

// Starts from the settings in use, so an edit that does not scan falls back on them. Both applying
// the settings and saving defaults go through here and so get the same limits.
ShownNumbers ReadShownNumbers(win::HWND dialog) {
    ShownNumbers n{RenderWidth, RenderHeight, PixelAspect,
                   static_cast<std::int16_t>(RenderFrameRate), GetChoreography()->RenderStep};
    GetEditBoxValueShort(dialog, kWidthBox, &n.width);
    GetEditBoxValueShort(dialog, kHeightBox, &n.height);
    GetEditBoxValueFloat(dialog, kAspectBox, &n.aspect);
    GetEditBoxValueShort(dialog, kFpsBox, &n.frameRate);
    char step[32] = {};
    GetEditBoxText(dialog, kStepBox, step, sizeof step);
    // With a step of 2.5 the edit shows "2". Left alone, the step stays 2.5; changed to "3" it
    // becomes 3; changed to text that is no number it stays 2.5 again. Scanning without this test
    // would cut 2.5 down to 2 on each OK.
    if (std::strcmp(step, shownStep) != 0) {
        std::int16_t whole = 0;
        if (CLocaleScan(step, "%hd", &whole) == 1) {
            n.step = whole;
        }
    }
    n.width = n.width < 1 ? 1 : n.width;
    n.height = n.height < 1 ? 1 : n.height;
    n.aspect = n.aspect >= 0.001f ? n.aspect : 0.001f; // NaN too
    n.frameRate = n.frameRate < 1 ? 1 : n.frameRate;
    // Written like the aspect test, so that NaN fails the comparison and becomes 1, as a step of
    // 0.5 does.
    n.step = n.step >= 1.0f ? n.step : 1.0f;
    return n;
}

// Applies the whole dialog, including controls hidden by the render mode: a shadows check is
// stored in fast mode too and is there when the mode changes back to photo.
void ReadRenderSettings(win::HWND dialog) {
    ChoreographyRecord& scene = *GetChoreography();
    std::uint16_t options = CheckedRenderMode(dialog);
    const std::uint16_t shading = CheckedShading(dialog);
    // Exactly one shading goes into the options, Gouraud when no button is checked.
    options |= shading != 0 ? shading : kRenderGouraud;
    if (IsChecked(dialog, kShadowsBox)) {
        options |= kRenderShadows;
    }
    if (IsChecked(dialog, kReflectionsBox)) {
        options |= kRenderReflections;
    }
    options |= CheckedAntiAlias(dialog, kAnimButton, kStillButton);
    if (IsChecked(dialog, kShowDecalsBox)) {
        options |= kRenderShowDecals;
    }
    if (IsChecked(dialog, kFrameNumberBox)) {
        options |= kRenderShowFrameNumber;
    }
    // Replaces the options as a whole: a bit that has no control above is dropped. The scene's
    // OutputBits and RenderFlags are shared with other settings, so there only the dialog's own
    // bits change.
    RenderOptions = options;
    if (IsChecked(dialog, kAlphaBox)) {
        scene.OutputBits |= kOutputAlpha;
    } else {
        scene.OutputBits &= static_cast<std::uint8_t>(~kOutputAlpha);
    }
    // Selection wins over a preset, whose button can still be checked while it is disabled.
    OutputSizeMode = IsChecked(dialog, kSelectionBox) ? kOutputSizeSelection : CheckedPreset(dialog);
    scene.OutputName = RenderDialogOutputName;
    // Read before the assignments below, while the globals and the scene still hold the old values
    // that serve as the fallback.
    const ShownNumbers n = ReadShownNumbers(dialog);
    RenderWidth = n.width;
    RenderHeight = n.height;
    PixelAspect = n.aspect;
    RenderFrameRate = static_cast<std::uint16_t>(n.frameRate);
    scene.RenderStep = n.step;
    OutputFormat = ExtensionFormat(renderFormatExtension);
    // Both eye bits are cleared first; otherwise changing from the right to the left eye would
    // leave both set.
    scene.RenderFlags = (scene.RenderFlags & ~(kRenderRightEye | kRenderLeftEye)) | CheckedEyes(dialog);
}

// The extension of the name's file part, without its '.'; "" for none.
const char* FileExtension(const String& name) {
    // Searching from the file part on keeps a dot in a folder name from being taken for the
    // extension. The last dot counts: "walk.v2.avi" gives "avi". The result points into the name,
    // or to a constant, and is valid only while the name is unchanged.
    const char* file = name.FindFileName();
    const char* dot = file != nullptr ? std::strrchr(file, '.') : nullptr;
    return dot != nullptr ? dot + 1 : "";
}

void ReplaceExtension(String* name, const char* extension) {
    const char* file = name->FindFileName();
    const char* dot = file != nullptr ? std::strrchr(file, '.') : nullptr;
    // Built in a separate string because file and dot point into *name. For "walk.tga" the dot is
    // at offset 4, so "walk" is kept and "walk.avi" results; a name without a dot is kept whole
    // and only added to.
    String replaced = dot != nullptr ? name->Left(static_cast<int>(dot - name->CStr())) : *name;
    replaced.Append(".");
    replaced.Append(extension);
    *name = replaced;
}

// Asks only when the name's extension differs from the type. The comparison is exact in case, so a
// name ending in "TGA" with the type "tga" brings up the question.
bool ConfirmExtension(const String& name, const char* type) {
    const char* extension = FileExtension(name);
    if (std::strcmp(extension, type) == 0) {
        return true;
    }
    String text = ResString(kAboutToSave);
    text.Append(type);
    text.Append(ResString(kWithTheExtension));
    text.Append(extension);
    text.Append(ResString(kIsThisCorrect));
    return MessageBoxText(kProductCaption, text, kBoxYesNo) == kAnswerYes;
}

void BrowseOutputName(win::HWND dialog) {
    win::EnableWindow(dialog, win::FALSE);
    // The prompt is given both the name and the extension to write to, so both are saved first and
    // put back together, whether the prompt is cancelled or the question answered with No.
    // Restoring only one would leave a name and a type that do not belong together.
    const String previousName = RenderDialogOutputName;
    char previousExtension[kFileExtensionBufferSize];
    std::memcpy(previousExtension, renderFormatExtension, sizeof previousExtension);
    const bool chosen = PromptSaveFileName(kSaveRenderingsTitle, kRenderingsFilter,
                                           &RenderDialogOutputName, renderFormatExtension, "ANM",
                                           kSaveRenderingsTitle) != 0;
    // Enabled before the focus is set, since a disabled window cannot take the keyboard focus.
    win::EnableWindow(dialog, win::TRUE);
    win::SetFocus(dialog);
    if (!chosen) {
        RenderDialogOutputName = previousName;
        std::memcpy(renderFormatExtension, previousExtension, sizeof previousExtension);
        return;
    }
    // For AVI the extension is replaced or added without a question: "walk.tga" and "walk" both
    // become "walk.avi". Other types keep the name as chosen and leave a mismatch to the question
    // below.
    if (strcasecmp(renderFormatExtension, "avi") == 0) {
        ReplaceExtension(&RenderDialogOutputName, "avi");
    }
    // No keeps the name and type the dialog shows, so that OK never takes one it did not.
    if (!ConfirmExtension(RenderDialogOutputName, renderFormatExtension)) {
        RenderDialogOutputName = previousName;
        std::memcpy(renderFormatExtension, previousExtension, sizeof previousExtension);
        return;
    }
    ShowOutputFileName(dialog);
    for (std::uint16_t id : {kFastButton, kPhotoButton, kSelectionBox, kFirstPreset,
                             static_cast<std::uint16_t>(kFirstPreset + 2),
                             static_cast<std::uint16_t>(kFirstPreset + 4),
                             static_cast<std::uint16_t>(kFirstPreset + 5), kWidthBox, kHeightBox,
                             kAspectBox}) {
        EnableControl(dialog, id, true);
    }
}

// Only fills the three edits; the settings change when the dialog is read. The preset found is
// used without a test, so the mode has to be one of the presets, as the range check in
// RenderSettingsCommand ensures.
void ApplyPreset(win::HWND dialog, std::uint16_t mode) {
    const OutputSizePreset* preset = FindOutputSizePreset(mode);
    SetEditBoxValueLong(dialog, kWidthBox, "%ld", preset->width);
    SetEditBoxValueLong(dialog, kHeightBox, "%ld", preset->height);
    SetEditBoxValueFloat(dialog, kAspectBox, "%.3f", preset->aspect);
}

void ShowHelpOrSaySo(std::uint16_t context) {
    ShowDialogHelp(context);
}

// After OK a camera view shows the frame of the new output size.
void RelayoutCameraView(DocumentView* window) {
    // Other views do not show the output frame, and a view without a window has nothing to lay out
    // or repaint.
    if (window->viewNumber == kViewCamera && window->window != nullptr) {
        LayoutCameraFrame(window);
        win::InvalidateRect(window->window, nullptr, win::TRUE);
    }
}

// Returns 1 for a command it has handled and 0 for the rest. The low word of wParam is the
// control's id; the notification code in the high word matters only for the size edits.
win::LONG_PTR RenderSettingsCommand(DocumentView* window, const WinMessage& message) {
    const win::HWND dialog = message.window;
    const auto id = win::LOWORD(static_cast<std::uintptr_t>(message.wParam));
    switch (id) {
    case win::IDOK:
        ReadRenderSettings(dialog);
        // EndDialog only marks the dialog to end, so the code after it still runs. The camera
        // frame is laid out after the settings are read, because it depends on the new size.
        win::EndDialog(dialog, 1);
        RelayoutCameraView(window);
        return 1;
    case win::IDCANCEL:
        // Nothing is read from the controls, so the render settings and the scene keep their
        // values.
        win::EndDialog(dialog, 0);
        return 1;
    case kBrowseButton:
        BrowseOutputName(dialog);
        return 1;
    case kWireFrameButton:
        ShowRenderModeGroups(dialog, kRenderWireframe);
        return 1;
    case kFastButton:
        ShowRenderModeGroups(dialog, kRenderZBuffer);
        return 1;
    case kPhotoButton:
        ShowRenderModeGroups(dialog, kRenderRayTrace);
        return 1;
    case kSelectionBox:
        // The size controls are usable only while Selection is off, as with it the window's render
        // rectangle gives the size.
        EnableSizeControls(dialog, !IsChecked(dialog, kSelectionBox));
        return 1;
    case kWidthBox:
    case kHeightBox:
    case kAspectBox:
        // Entering one of these edits means a size of the user's own, so the preset is let go.
        // Only the focus notification counts: reacting to changed text as well would uncheck a
        // preset as soon as ApplyPreset wrote its numbers.
        if (message.IsSetFocus()) {
            UncheckPresets(dialog);
        }
        return 1;
    case kAviSettingsButton:
        win::EnableWindow(dialog, win::FALSE);
        // The compressor options are passed directly and are not among the values that
        // ReadRenderSettings copies on OK.
        ChooseAviCompressor(&AviOptions, dialog);
        win::EnableWindow(dialog, win::TRUE);
        win::SetFocus(dialog);
        return 1;
    case kMakeDefaultButton:
        // Stores what the controls show at this moment; the dialog stays open and the current
        // settings are not changed.
        SaveRenderDefaults(dialog);
        return 1;
    case kHelpButton:
        ShowHelpOrSaySo(kRenderHelpContext);
        return 1;
    default:
        // Turns the id into a mode from 1 on: button 13624 gives 13624 - 13620 + 1 = 5.
        if (id >= kFirstPreset && id < kFirstPreset + kOutputSizePresets) {
            ApplyPreset(dialog, static_cast<std::uint16_t>(id - kFirstPreset + 1));
            return 1;
        }
        return 0;
    }
}

// ---- preview settings -----------------------------------------------------------------

constexpr std::uint16_t kQuickFastButton = 13580;
constexpr std::uint16_t kQuickPhotoButton = 13581;
constexpr std::uint16_t kQuickShowDecalsBox = 13590;
constexpr std::uint16_t kQuickFastGroup = 13582;
constexpr std::uint16_t kQuickFlatButton = 13583;
constexpr std::uint16_t kQuickShadedButton = 13584;
constexpr std::uint16_t kQuickHighlightsButton = 13585;
constexpr std::uint16_t kQuickPhotoGroup = 13586;
constexpr std::uint16_t kQuickShadowsBox = 13587;
// 13601 is also the photo button of the render settings, and other ids below recur there too. Ids
// are distinct only within one dialog, so these constants must be used with the preview dialog
// alone.
constexpr std::uint16_t kQuickReflectionsBox = 13601;
constexpr std::uint16_t kQuickAntiAliasGroup = 13589;
constexpr std::uint16_t kQuickNoneButton = 13588;
constexpr std::uint16_t kQuickAnimButton = 13602;
constexpr std::uint16_t kQuickStillButton = 13603;
constexpr std::uint16_t kQuickMakeDefaultButton = 13591;
constexpr std::uint16_t kQuickHelpContext = 12003;
// The light positions, top left first, row by row.
constexpr std::uint16_t kLightButtons[kLightSourceCount] = {13600, 13599, 13598, 13597, 13596,
                                                            13595, 13594, 13593, 13592};

constexpr std::uint16_t kQuickFastOptions[] = {kQuickFastGroup, kQuickFlatButton,
                                               kQuickShadedButton, kQuickHighlightsButton};
constexpr std::uint16_t kQuickPhotoOptions[] = {
    kQuickPhotoGroup, kQuickShadowsBox, kQuickReflectionsBox, kQuickAntiAliasGroup,
    kQuickNoneButton, kQuickAnimButton, kQuickStillButton};

// The preview has no wireframe mode, so one flag is enough to choose between the two groups. As in
// the render settings, decals can be changed only in the fast mode.
void ShowQuickModeGroups(win::HWND dialog, bool photo) {
    ShowControls(dialog, kQuickFastOptions, !photo);
    ShowControls(dialog, kQuickPhotoOptions, photo);
    EnableControl(dialog, kQuickShowDecalsBox, !photo);
}

std::uint16_t CheckedQuickShading(win::HWND dialog) {
    if (IsChecked(dialog, kQuickFlatButton)) {
        return kRenderFlat;
    }
    if (IsChecked(dialog, kQuickHighlightsButton)) {
        return kRenderPhong;
    }
    return IsChecked(dialog, kQuickShadedButton) ? kRenderGouraud : 0;
}

// The checked light position, or -1.
int CheckedLightSource(win::HWND dialog) {
    // The index in kLightButtons is the position's number, not the id: the ids run downwards, so
    // 13600 at the top left is 0 and 13592 is 8.
    for (int i = 0; i < kLightSourceCount; ++i) {
        if (IsChecked(dialog, kLightButtons[i])) {
            return i;
        }
    }
    return -1;
}

void FillQuickRenderSettings(win::HWND dialog) {
    // The Z-buffer bit takes precedence: with both bits set, or with neither, the dialog shows the
    // fast mode.
    const bool photo = (QuickRenderOptions & kRenderZBuffer) == 0 &&
                       (QuickRenderOptions & kRenderRayTrace) != 0;
    SetButtonCheck(dialog, photo ? kQuickPhotoButton : kQuickFastButton, 1);
    ShowQuickModeGroups(dialog, photo);
    if (QuickRenderOptions & kRenderFlat) {
        SetButtonCheck(dialog, kQuickFlatButton, 1);
    } else if (QuickRenderOptions & kRenderGouraud) {
        SetButtonCheck(dialog, kQuickShadedButton, 1);
    } else if (QuickRenderOptions & kRenderPhong) {
        SetButtonCheck(dialog, kQuickHighlightsButton, 1);
    }
    SetButtonCheck(dialog, kQuickShadowsBox, (QuickRenderOptions & kRenderShadows) != 0);
    SetButtonCheck(dialog, kQuickReflectionsBox, (QuickRenderOptions & kRenderReflections) != 0);
    SetButtonCheck(dialog,
                   (QuickRenderOptions & kRenderAntiAliasLow)    ? kQuickAnimButton
                   : (QuickRenderOptions & kRenderAntiAliasHigh) ? kQuickStillButton
                                                                 : kQuickNoneButton,
                   1);
    SetButtonCheck(dialog, kQuickShowDecalsBox, (QuickRenderOptions & kRenderShowDecals) != 0);
    // The result is used directly as an index, so LightSourceOf has to give a position from 0 to
    // kLightSourceCount - 1.
    SetButtonCheck(dialog, kLightButtons[LightSourceOf(DefaultLight.direction)], 1);
}

void ReadQuickRenderSettings(win::HWND dialog) {
    std::uint16_t options = IsChecked(dialog, kQuickPhotoButton) ? kRenderRayTrace : kRenderZBuffer;
    const std::uint16_t shading = CheckedQuickShading(dialog);
    // The same fallback as in the render settings, so the preview options also carry exactly one
    // shading.
    options |= shading != 0 ? shading : kRenderGouraud;
    if (IsChecked(dialog, kQuickShadowsBox)) {
        options |= kRenderShadows;
    }
    if (IsChecked(dialog, kQuickReflectionsBox)) {
        options |= kRenderReflections;
    }
    options |= CheckedAntiAlias(dialog, kQuickAnimButton, kQuickStillButton);
    if (IsChecked(dialog, kQuickShowDecalsBox)) {
        options |= kRenderShowDecals;
    }
    QuickRenderOptions = options;
    const int source = CheckedLightSource(dialog);
    if (source >= 0) {
        SetDefaultLightSource(source);
    } else {
        // With no position checked the light keeps its direction, and only its colour is set, to
        // 0.7 in each channel.
        DefaultLight.colour = Vector3{0.7f, 0.7f, 0.7f};
    }
}

// Works like RenderSettingsCommand but needs no view, because nothing in this dialog changes the
// output size that a camera frame follows.
win::LONG_PTR QuickRenderSettingsCommand(const WinMessage& message) {
    const win::HWND dialog = message.window;
    switch (win::LOWORD(static_cast<std::uintptr_t>(message.wParam))) {
    case win::IDOK:
        ReadQuickRenderSettings(dialog);
        win::EndDialog(dialog, 1);
        return 1;
    case win::IDCANCEL:
        win::EndDialog(dialog, 0);
        return 1;
    case kQuickFastButton:
        ShowQuickModeGroups(dialog, false);
        return 1;
    case kQuickPhotoButton:
        ShowQuickModeGroups(dialog, true);
        return 1;
    case kQuickMakeDefaultButton:
        SaveQuickRenderDefaults(dialog);
        return 1;
    case kHelpButton:
        ShowHelpOrSaySo(kQuickHelpContext);
        return 1;
    default:
        return 0;
    }
}

} // namespace

// Returns the live buffer, whose content changes when the dialog is filled or a file is chosen; a
// caller that needs the value for longer has to copy it.
const char* RenderFormatExtension() {
    return renderFormatExtension;
}

// Reads the controls and not the settings in use, so choices that have not been confirmed with OK
// are saved too. It needs the open, filled dialog, as the name, extension and shown step come from
// the variables beside it.
void SaveRenderDefaults(win::HWND dialog) {
    RenderDefaults d;
    d.fileName = RenderDialogOutputName;
    d.mode = CheckedRenderMode(dialog);
    d.shading = CheckedShading(dialog);
    d.shadows = IsChecked(dialog, kShadowsBox);
    d.reflections = IsChecked(dialog, kReflectionsBox);
    d.alphaBuffer = IsChecked(dialog, kAlphaBox);
    d.antiAlias = CheckedAntiAlias(dialog, kAnimButton, kStillButton);
    d.showDecals = IsChecked(dialog, kShowDecalsBox);
    d.selection = IsChecked(dialog, kSelectionBox);
    d.sizePreset = CheckedPreset(dialog);
    // Goes through the same limits as OK, so a size of 0 is stored as 1 and an untouched
    // fractional step keeps its fraction.
    const ShownNumbers n = ReadShownNumbers(dialog);
    d.width = n.width;
    d.height = n.height;
    d.aspect = n.aspect;
    d.frameRate = n.frameRate;
    d.step = n.step;
    d.showFrameNumber = IsChecked(dialog, kFrameNumberBox);
    d.format = String(renderFormatExtension);
    d.eyes = CheckedEyes(dialog);
    WriteRenderDefaults(d);
}

void SaveQuickRenderDefaults(win::HWND dialog) {
    QuickRenderDefaults d;
    d.photo = IsChecked(dialog, kQuickPhotoButton);
    d.shading = CheckedQuickShading(dialog);
    d.shadows = IsChecked(dialog, kQuickShadowsBox);
    d.reflections = IsChecked(dialog, kQuickReflectionsBox);
    d.antiAlias = CheckedAntiAlias(dialog, kQuickAnimButton, kQuickStillButton);
    d.showDecals = IsChecked(dialog, kQuickShowDecalsBox);
    // Stored as -1 when no position is checked.
    d.lightSource = CheckedLightSource(dialog);
    WriteQuickRenderDefaults(d);
}

win::LONG_PTR DocumentView::RenderSettingsDialog(WinMessage* message) {
    const win::HWND dialog = message->window;
    switch (message->message) {
    case win::WM_INITDIALOG:
        // Paired with EnableAllWindows on WM_DESTROY and not with the single buttons, so the other
        // windows come back whichever way the dialog ends.
        DisableAllWindows();
        CenterDialog(dialog);
        FillRenderSettings(dialog);
        return 1;
    case win::WM_COMMAND:
        return RenderSettingsCommand(this, *message);
    case win::WM_CLOSE:
        // Closing the window applies the settings just as OK does; only Cancel leaves them alone.
        ReadRenderSettings(dialog);
        win::EndDialog(dialog, 1);
        RelayoutCameraView(this);
        return 1;
    case win::WM_DESTROY:
        EnableAllWindows();
        // The scene got its own assignment of the name when the settings were read, and the next
        // opening fills this one again, so it can be emptied here.
        RenderDialogOutputName = String();
        return 0;
    default:
        return 0;
    }
}

// Follows the same sequence as the render settings dialog, but without an output name to empty or
// a camera view to lay out.
win::LONG_PTR DocumentView::QuickRenderSettingsDialog(WinMessage* message) {
    const win::HWND dialog = message->window;
    switch (message->message) {
    case win::WM_INITDIALOG:
        DisableAllWindows();
        CenterDialog(dialog);
        FillQuickRenderSettings(dialog);
        return 1;
    case win::WM_COMMAND:
        return QuickRenderSettingsCommand(*message);
    case win::WM_CLOSE:
        // Here too, closing the window counts as OK, and the preview options and the light are
        // taken over.
        ReadQuickRenderSettings(dialog);
        win::EndDialog(dialog, 1);
        return 1;
    case win::WM_DESTROY:
        EnableAllWindows();
        return 0;
    default:
        return 0;
    }
}
