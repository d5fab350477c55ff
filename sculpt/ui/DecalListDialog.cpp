#include "sculpt/ui/DecalListDialog.h"

#include "app/ColorChooser.h"
#include "app/Controls.h"
#include "app/DialogLibrary.h"
#include "app/FileDialogs.h"
#include "app/FilePreview.h"
#include "app/Help.h"
#include "app/MdiManagement.h"
#include "app/ModalWindows.h"
#include "app/Window.h"
#include "base/Ini.h"
#include "base/RecordList.h"
#include "base/StringTable.h"
#include "geometry/Segment.h"
#include "material/ImageCache.h"
#include "render/ui/MoviePlayer.h"
#include "sculpt/Decal.h"
#include "sculpt/EditState.h"
#include "sculpt/ui/DecalOverlay.h"
#include "sculpt/ui/ModelDialog.h"
#include "sculpt/ui/ModelWindow.h"
#include "sculpt/ui/Swatches.h"

#include "platform/Controls.h"
#include "platform/Dialog.h"
#include "platform/Message.h"
#include "platform/Window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iterator>

DecalListState DecalDialog;

namespace {

// The controls.
constexpr std::uint16_t kList = 13050;
constexpr std::uint16_t kRemove = 13051;
constexpr std::uint16_t kAdd = 13052;
constexpr std::uint16_t kType = 13053;
constexpr std::uint16_t kValue = 13054;
constexpr std::uint16_t kFileName = 13055;
constexpr std::uint16_t kInterfaceName = 13056;
constexpr std::uint16_t kBrowse = 13057;
constexpr std::uint16_t kSequenceRadio = 13058;
constexpr std::uint16_t kTempRadio = 13059;
constexpr std::uint16_t kNoneRadio = 13060;
constexpr std::uint16_t kWait = 13061;
constexpr std::uint16_t kStart = 13062;
constexpr std::uint16_t kEnd = 13063;
constexpr std::uint16_t kStep = 13064;
constexpr std::uint16_t kHold = 13065;
constexpr std::uint16_t kStopRadio = 13066;
constexpr std::uint16_t kHoldLastRadio = 13067;
constexpr std::uint16_t kRepeatRadio = 13068;
constexpr std::uint16_t kPingPongRadio = 13069;
constexpr std::uint16_t kSeeThrough = 13070;
constexpr std::uint16_t kCacheDecal = 13071;
constexpr std::uint16_t kShowPreview = 13072;
constexpr std::uint16_t kImageSize = 13073;
constexpr std::uint16_t kSetColour = 13075;
constexpr std::uint16_t kTransparentGroup = 13076;
constexpr std::uint16_t kEdit = 13006;
constexpr std::uint16_t kHelpButton = 1038;

constexpr std::uint16_t kHelpFile = 5;
constexpr std::uint16_t kHelpContext = 12010;
constexpr std::uint16_t kOpenDecalImage = 95;
constexpr std::uint16_t kImageFilter = 367;
constexpr std::uint16_t kFirstTypeName = 330;
constexpr int kListTabStop = 80;
constexpr char kSection[] = "SCULPTURE";
constexpr char kPreviewKey[] = "ShowDecalPreview";
constexpr std::uint16_t kLoadHeader = 3; // size and key colour, no pixels
constexpr win::COLORREF kDisabledGrey = 0xC0C0C0;
constexpr float kFromPercent = 0.01f;
constexpr float kToPercent = 100.0f;

// The type combo's entries: the decal type each stands for and the value's limits.
struct TypeEntry {
    std::uint8_t type;
    std::uint16_t name;
    float minimum;
    float maximum;
};
constexpr TypeEntry kTypes[] = {
    {0, 330, 0.0f, 100.0f},        {1, 331, -32000.0f, 32000.0f}, {2, 332, -32000.0f, 32000.0f},
    {9, 339, -32000.0f, 32000.0f}, {10, 340, 0.0f, 100.0f},       {11, 341, -32000.0f, 32000.0f},
    {16, 346, -32000.0f, 32000.0f}, {17, 347, 0.0f, 100.0f},
};

constexpr std::uint16_t kSequenceFields[] = {kWait, kStart, kEnd, kStep, kHold};
// The play modes 0 to 3 and the image-for-interface values 0 to 2, by their radio buttons.
constexpr std::uint16_t kPlayModeRadios[] = {kHoldLastRadio, kPingPongRadio, kRepeatRadio,
                                             kStopRadio};
constexpr std::uint16_t kInterfaceRadios[] = {kNoneRadio, kSequenceRadio, kTempRadio};

constexpr std::uint16_t kDecalControls[] = {
    kFileName,     kType,       kValue,      kStopRadio, kHoldLastRadio, kRepeatRadio,
    kPingPongRadio, kWait,      kStart,      kEnd,       kStep,          kHold,
    kSequenceRadio, kNoneRadio, kTempRadio,  kInterfaceName, kBrowse,    kRemove,
    kSeeThrough,   kCacheDecal};
constexpr std::uint16_t kTransparentControls[] = {kTransparentGroup, kDecalColorSwatch,
                                                  kSetColour};

String PreviewName;

std::int16_t* SequenceField(Decal& d, std::uint16_t id) {
    std::int16_t* fields[] = {&d.wait, &d.start, &d.end, &d.step, &d.hold};
    return fields[id - kWait];
}

Segment& SegmentOf(ModelWindow& window) {
    return *window.segment;
}

void MarkChanged(ModelWindow& window) {
    window.segment->dirty |= kDirtyDecals;
}

win::COLORREF KeyColour(const ImageRecord& image) {
    return win::RGB(image.keyColor[0], image.keyColor[1], image.keyColor[2]);
}

// The colour the transparent-colour swatch shows: grey without a decal and for an image
// with an alpha channel of its own, which has no key colour to set.
win::COLORREF SwatchColour(const Decal* decal) {
    if (decal == nullptr || decal->image == nullptr || decal->image->channelCount == 4)
        return kDisabledGrey;
    return KeyColour(*decal->image);
}

void CheckRadio(win::HWND dialog, std::uint16_t first, std::uint16_t last, std::uint16_t id) {
    CheckRadioGroup(dialog, first, last, id);
}

void SetShort(win::HWND dialog, std::uint16_t id, int value) {
    SetEditBoxValueShort(dialog, id, "%hd", static_cast<std::int16_t>(value));
}

// The name the user chose in the image dialog; false on Cancel. The movie player opens
// again in either case, as the file dialog's preview closed it.
bool ChooseImage(win::HWND dialog, String* name) {
    const bool chosen = PromptOpenFileName(dialog, kOpenDecalImage, kImageFilter, name, "*",
                                           "DEC") != 0;
    OpenMoviePlayer();
    return chosen;
}

} // namespace

// ---- the decals and the list ----------------------------------------------------------

bool AddDecal(win::HWND dialog, Decal** link) {
    String name;
    if (!ChooseImage(dialog, &name))
        return false;
    Decal* decal = AllocDecal();
    if (decal == nullptr)
        return false;
    decal->image = FindOrLoadImage(name, 0, kLoadHeader);
    if (decal->image == nullptr) {
        FreeDecal(decal);
        return false;
    }
    decal->next = *link;
    *link = decal;
    decal->type = 0;
    decal->value = 1.0f;
    decal->wait = 0;
    decal->start = decal->end = decal->step = decal->hold = 1;
    decal->playMode = 0;
    decal->imageForInterface = 1;
    decal->interfaceImage = nullptr;
    DecalDialog.decal = decal;
    return true;
}

void RemoveDecal(Decal** head, SculptEditState& state) {
    Decal* removed = DecalDialog.decal;
    if (removed != nullptr && UnlinkRecord(head, removed)) {
        if (state.currentDecal == removed)
            state.currentDecal = nullptr;
        FreeDecalAndMaps(removed);
        // The overlay and the mask showed it.
        FreeDecalBitmaps();
    }
    DecalDialog.index = 0;
    DecalDialog.decal = *head;
}

void SelectDialogDecal(Decal* head, int index) {
    DecalDialog.decal = RecordAt(head, index);
}

void EnableDecalControls(win::HWND dialog, bool enable) {
    for (const std::uint16_t id : kDecalControls)
        EnableControl(dialog, id, enable);
    if (enable)
        return;
    for (const std::uint16_t id : kTransparentControls)
        EnableControl(dialog, id, false);
    DrawDecalColorSwatch(dialog, kDisabledGrey);
}

void ShowDecalFields(win::HWND dialog) {
    Decal* decal = DecalDialog.decal;
    if (decal == nullptr || decal->image == nullptr) {
        SetControlText(dialog, kImageSize, " ");
        EnableDecalControls(dialog, false);
        return;
    }
    const ImageRecord& image = *decal->image;
    // 1. The image.
    EnableDecalControls(dialog, true);
    SetWindowTextString(win::GetDlgItem(dialog, kFileName), image.fileName);
    char size[64];
    std::snprintf(size, sizeof size, "%hdx%hd %hd-Bit", image.width, image.height,
                  static_cast<std::int16_t>(image.channelCount * 8));
    SetControlText(dialog, kImageSize, size);
    // 2. Its transparent colour.
    const bool keyed = image.channelCount != 4;
    for (const std::uint16_t id : kTransparentControls)
        EnableControl(dialog, id, keyed);
    DrawDecalColorSwatch(dialog, SwatchColour(decal));
    // 3. The check boxes.
    win::CheckDlgButton(dialog, kSeeThrough, (decal->glueFlags & kDecalSeeThrough) != 0 ? 1 : 0);
    win::CheckDlgButton(dialog, kCacheDecal, (image.flags & kImageNotResident) == 0 ? 1 : 0);
    // 4. The type; one the combo does not list keeps the entry and limits shown before.
    for (std::uint16_t e = 0; e < std::size(kTypes); ++e) {
        if (kTypes[e].type == decal->type) {
            DecalDialog.typeEntry = e;
            DecalDialog.minimum = kTypes[e].minimum;
            DecalDialog.maximum = kTypes[e].maximum;
        }
    }
    ComboSetSelection(dialog, kType, DecalDialog.typeEntry);
    // 5. The value in percent, within the type's limits.
    const float percent =
        std::min(std::max(decal->value * kToPercent, DecalDialog.minimum), DecalDialog.maximum);
    decal->value = percent * kFromPercent;
    SetShort(dialog, kValue, static_cast<int>(std::trunc(percent)));
    // 6. The interface image and the sequence.
    CheckRadio(dialog, kSequenceRadio, kNoneRadio,
               kInterfaceRadios[std::min<std::uint8_t>(decal->imageForInterface, 2)]);
    SetWindowTextString(win::GetDlgItem(dialog, kInterfaceName),
                        decal->interfaceImage != nullptr ? decal->interfaceImage->fileName
                                                         : String(""));
    for (const std::uint16_t id : kSequenceFields)
        SetShort(dialog, id, *SequenceField(*decal, id));
    CheckRadio(dialog, kStopRadio, kPingPongRadio,
               kPlayModeRadios[std::clamp<std::int16_t>(decal->playMode, 0, 3)]);
}

namespace {

// The user's choice of a line, and the program's after it filled the list.
void DecalLineChosen(win::HWND dialog, ModelWindow& window) {
    const std::int16_t line = ListGetSelection(dialog, kList);
    DecalDialog.index = static_cast<std::uint16_t>(line > 0 ? line : 0);
    SelectDialogDecal(SegmentOf(window).decals, DecalDialog.index);
    window.editState->currentDecal = DecalDialog.decal;
    ShowDecalFields(dialog);
    FreeDecalBitmaps();
    StopMovieIfPlaying();
    const Decal* decal = DecalDialog.decal;
    PreviewName = decal != nullptr && decal->image != nullptr ? decal->image->fileName : String(" ");
    DrawFilePreview(dialog, PreviewName, DecalDialog.preview, kDecalPreview);
}

} // namespace

void FillDecalListBox(win::HWND dialog, ModelWindow& window, const Decal* first) {
    ListReset(dialog, kList);
    int count = 0;
    for (const Decal* d = first; d != nullptr; d = d->next, ++count) {
        String line = d->image != nullptr ? d->image->fileName.FileNamePart() : String("");
        line.Append("\t");
        line.Append(ResString(static_cast<std::uint16_t>(kFirstTypeName + d->type)));
        ListAddString(dialog, kList, line);
    }
    // A list shorter than when the line was chosen selects its last line.
    if (DecalDialog.index >= count)
        DecalDialog.index = static_cast<std::uint16_t>(count > 0 ? count - 1 : 0);
    ListSetSelection(dialog, kList, count > 0 ? DecalDialog.index : -1);
    DecalLineChosen(dialog, window);
}

void FillDecalDialog(win::HWND dialog, ModelWindow& window) {
    const int stops[] = {kListTabStop};
    ListSetTabStops(dialog, kList, 1, stops);
    ComboReset(dialog, kType);
    for (const TypeEntry& e : kTypes)
        ComboAddString(dialog, kType, ResString(e.name));
    FillDecalListBox(dialog, window, SegmentOf(window).decals);
}

// ---- the dialog -------------------------------------------------------------------------

namespace {

void ValueEntered(win::HWND dialog, Decal& decal) {
    float percent = decal.value * kToPercent;
    GetEditBoxValueFloat(dialog, kValue, &percent);
    percent = std::min(std::max(percent, DecalDialog.minimum), DecalDialog.maximum);
    SetShort(dialog, kValue, static_cast<int>(std::trunc(percent)));
    decal.value = percent * kFromPercent;
}

void TypeChosen(win::HWND dialog, ModelWindow& window, Decal& decal) {
    const std::int16_t e = ComboGetSelection(dialog, kType);
    if (e < 0 || e >= static_cast<std::int16_t>(std::size(kTypes)))
        return;
    decal.type = kTypes[e].type;
    DecalDialog.typeEntry = static_cast<std::uint16_t>(e);
    DecalDialog.minimum = kTypes[e].minimum;
    DecalDialog.maximum = kTypes[e].maximum;
    FillDecalListBox(dialog, window, SegmentOf(window).decals);
}

void BrowseInterfaceImage(win::HWND dialog, Decal& decal) {
    String name;
    if (!ChooseImage(dialog, &name))
        return;
    ImageRecord* image = FindOrLoadImage(name, 0, kLoadHeader);
    if (image == nullptr)
        return;
    decal.interfaceImage = image;
    SetWindowTextString(win::GetDlgItem(dialog, kInterfaceName), image->fileName);
    CheckRadio(dialog, kSequenceRadio, kNoneRadio, kTempRadio);
    decal.imageForInterface = 2;
    OpenMoviePlayer();
}

void SetTransparentColour(win::HWND dialog, Decal& decal) {
    if (decal.image == nullptr)
        return;
    ImageRecord& image = *decal.image;
    win::EnableWindow(dialog, win::FALSE);
    win::COLORREF colour = KeyColour(image);
    if (ChooseColorDialog(&colour) != 0) {
        image.keyColor[0] = win::GetRValue(colour);
        image.keyColor[1] = win::GetGValue(colour);
        image.keyColor[2] = win::GetBValue(colour);
        image.keyColor[3] = 0;
    }
    win::EnableWindow(dialog, win::TRUE);
    win::SetFocus(dialog);
    DrawDecalColorSwatch(dialog, SwatchColour(&decal));
    FreeDecalBitmaps();
}

void TogglePreview(win::HWND dialog) {
    DecalDialog.preview = !DecalDialog.preview;
    WriteIniString(kSection, kPreviewKey, DecalDialog.preview ? "ON" : "OFF");
    if (!DecalDialog.preview)
        StopMovieIfPlaying();
    DrawFilePreview(dialog, PreviewName, DecalDialog.preview, kDecalPreview);
}

// A field left without leaving it first (Close, Enter, Esc) still counts.
bool EditLeft(win::HWND dialog, Decal* decal, std::uint16_t id) {
    if (decal == nullptr)
        return false;
    if (id == kValue) {
        ValueEntered(dialog, *decal);
        return true;
    }
    if (id >= kWait && id <= kHold) {
        GetEditBoxValueShort(dialog, id, SequenceField(*decal, id));
        return true;
    }
    return false;
}

void TakeFocusedField(win::HWND dialog, ModelWindow& window) {
    const win::HWND focus = win::GetFocus();
    if (focus == nullptr || win::GetParent(focus) != dialog)
        return;
    if (EditLeft(dialog, DecalDialog.decal, static_cast<std::uint16_t>(win::GetDlgCtrlID(focus))))
        MarkChanged(window);
}

bool Command(win::HWND dialog, ModelWindow& window, const WinMessage& message) {
    const auto id = static_cast<std::uint16_t>(win::LOWORD(static_cast<std::uintptr_t>(message.wParam)));
    Decal* decal = DecalDialog.decal;
    Segment& segment = SegmentOf(window);
    if (message.IsKillFocus() && EditLeft(dialog, decal, id)) {
        MarkChanged(window);
        return true;
    }
    if (id == kList || id == kType) {
        if (message.IsSelChange() && id == kList)
            DecalLineChosen(dialog, window);
        if (message.IsSelChange() && id == kType && decal != nullptr) {
            TypeChosen(dialog, window, *decal);
            MarkChanged(window);
        }
        return true;
    }
    // The buttons act on their clicks alone.
    if (!message.IsClicked())
        return false;
    switch (id) {
    case kRemove:
        RemoveDecal(&segment.decals, *window.editState);
        FillDecalListBox(dialog, window, segment.decals);
        MarkChanged(window);
        return true;
    case kAdd: {
        // After the decal shown, or at the end when none is.
        Decal** link = &segment.decals;
        if (decal != nullptr && RecordIndex<Decal>(segment.decals, decal) >= 0)
            link = &decal->next;
        else
            while (*link != nullptr)
                link = &(*link)->next;
        if (AddDecal(dialog, link)) {
            DecalDialog.index = static_cast<std::uint16_t>(
                std::max(0, RecordIndex<Decal>(segment.decals, DecalDialog.decal)));
            FillDecalListBox(dialog, window, segment.decals);
            MarkChanged(window);
        }
        return true;
    }
    case kEdit:
        ReturnZeroStub();
        return true;
    case win::IDOK:
    case win::IDCANCEL:
        TakeFocusedField(dialog, window);
        win::EndDialog(dialog, id == win::IDOK ? 1 : 0);
        return true;
    case kHelpButton:
        if (!ShowHelpTopic(kHelpFile, kHelpContext))
            ShowHelpFailure();
        return true;
    case kShowPreview:
        TogglePreview(dialog);
        return true;
    default:
        break;
    }
    if (decal == nullptr)
        return false;
    switch (id) {
    case kBrowse:
        BrowseInterfaceImage(dialog, *decal);
        MarkChanged(window);
        return true;
    case kSeeThrough:
        decal->glueFlags ^= kDecalSeeThrough;
        FreeDecalBitmaps();
        MarkChanged(window);
        return true;
    case kCacheDecal:
        if (decal->image != nullptr)
            decal->image->flags ^= kImageNotResident;
        MarkChanged(window);
        return true;
    case kSetColour:
        SetTransparentColour(dialog, *decal);
        MarkChanged(window);
        return true;
    default:
        break;
    }
    for (std::uint8_t v = 0; v < std::size(kInterfaceRadios); ++v) {
        if (id == kInterfaceRadios[v]) {
            decal->imageForInterface = v;
            MarkChanged(window);
            return true;
        }
    }
    for (std::int16_t mode = 0; mode < static_cast<std::int16_t>(std::size(kPlayModeRadios));
         ++mode) {
        if (id == kPlayModeRadios[mode]) {
            decal->playMode = mode;
            MarkChanged(window);
            return true;
        }
    }
    return false;
}

} // namespace

win::LONG_PTR DecalListDialog(ModelWindow& window, WinMessage* message) {
    const win::HWND dialog = message->window;
    switch (message->message) {
    case win::WM_INITDIALOG: {
        PreviewName = String("");
        char shown[kIniBufferSize] = {};
        ReadIniBuffer(kSection, kPreviewKey, "ON", shown);
        DecalDialog.preview = std::strcmp(shown, "ON") == 0;
        if (DecalDialog.preview)
            win::CheckDlgButton(dialog, kShowPreview, 1);
        DisableAllWindows();
        CenterDialog(dialog);
        DecalDialog.decal = SegmentOf(window).decals;
        FillDecalDialog(dialog, window);
        OpenMoviePlayer();
        return 1;
    }
    case win::WM_DRAWITEM:
        return DrawDecalListItem(dialog, reinterpret_cast<const win::DRAWITEMSTRUCT*>(message->lParam),
                                 DecalDialog.preview, PreviewName,
                                 SwatchColour(DecalDialog.decal))
                   ? 1
                   : 0;
    case win::WM_COMMAND:
        return Command(dialog, window, *message) ? 1 : 0;
    case win::WM_CLOSE:
        TakeFocusedField(dialog, window);
        win::EndDialog(dialog, 1);
        return 1;
    case win::WM_DESTROY:
        StopMovieIfPlaying();
        MciCloseAviDevice();
        EnableAllWindows();
        return 0;
    default:
        return 0;
    }
}

win::LONG_PTR DecalListDialogProc(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                                  win::LPARAM lParam) {
    return ForwardToModelWindow(DecalListDialog, dialog, message, wParam, lParam);
}
