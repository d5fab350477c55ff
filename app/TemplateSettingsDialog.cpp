#include "app/TemplateSettingsDialog.h"

#include "app/Controls.h"
#include "app/DialogLibrary.h"
#include "app/DocumentView.h"
#include "app/FileDialogs.h"
#include "app/Help.h"
#include "app/ModalWindows.h"
#include "app/Notifications.h"
#include "app/WindowHelp.h"
#include "base/String.h"
#include "base/StringTable.h"
#include "platform/Dialog.h"
#include "platform/Message.h"

std::uint16_t SavedTemplateViewNumber = kViewFront;

namespace {

constexpr std::uint16_t kTemplateList = 13385;
constexpr std::uint16_t kClearButton = 13386;
constexpr std::uint16_t kFileNameText = 13387;
constexpr std::uint16_t kBrowseButton = 13388;
constexpr std::uint16_t kHelpButton = 1038;
constexpr std::uint16_t kHelpContext = 12011;

constexpr std::uint16_t kOpenTemplateTitle = 39;
constexpr std::uint16_t kTemplateFilter = 367;
constexpr std::uint16_t kFirstViewName = 308;
constexpr std::uint16_t kCameraName = 315;
constexpr std::uint16_t kNoTemplateText = 317;

constexpr int kListTabStop = 60;
constexpr int kCameraRow = 6;

// The sequence boxes, wait, start, end, step and hold, in id order.
constexpr std::uint16_t kFirstSequenceBox = 13390;
constexpr std::uint16_t kLastSequenceBox = 13394;

struct PlayModeButton {
    std::uint16_t mode;
    std::uint16_t id;
};
constexpr PlayModeButton kPlayModeButtons[] = {{0, 13397}, {1, 13395}, {2, 13396}, {3, 13398}};

bool HasCameraRow(const DocumentView& view) {
    return view.kind == kKindDirection || view.kind == kKindSkeletal;
}

// -1 for a view number the list has no row for.
int RowOfView(const DocumentView& view, std::uint16_t number) {
    if (number <= kViewBottom) {
        return number;
    }
    return number == kViewCamera && HasCameraRow(view) ? kCameraRow : -1;
}

std::uint16_t ViewOfRow(int row) {
    return row == kCameraRow ? kViewCamera : static_cast<std::uint16_t>(row);
}

std::int16_t* SequenceField(::TemplateImage* picture, std::uint16_t box) {
    std::int16_t* fields[] = {&picture->wait, &picture->start, &picture->end, &picture->step,
                              &picture->hold};
    return fields[box - kFirstSequenceBox];
}

// A new picture starts as a still: shown from frame 1 on, at its own size.
void StartTemplate(::TemplateImage* picture, const String& fileName) {
    picture->fileName = fileName;
    picture->wait = 0;
    picture->start = 1;
    picture->end = 1;
    picture->step = 1;
    picture->hold = 1;
    picture->playMode = 0;
    picture->scale = 1.0f;
}

void BrowseTemplate(DocumentView* view, win::HWND dialog) {
    String fileName;
    if (!PromptOpenFileName(dialog, kOpenTemplateTitle, kTemplateFilter, &fileName, "*", "TMP")) {
        return;
    }
    ::TemplateImage* picture = view->TemplateImage();
    if (picture == nullptr) {
        return;
    }
    StartTemplate(picture, fileName);
    if (!view->LoadTemplateFrame()) {
        picture->fileName = String();
    }
    FillTemplateList(view, dialog);
}

win::LONG_PTR TemplateSettingsCommand(DocumentView* view, const WinMessage& message) {
    const win::HWND dialog = message.window;
    const std::uint16_t id = win::LOWORD(static_cast<std::uintptr_t>(message.wParam));
    if (id >= kFirstSequenceBox && id <= kLastSequenceBox) {
        ::TemplateImage* picture = view->TemplateImage();
        if (message.IsKillFocus() && picture != nullptr) {
            GetEditBoxValueShort(dialog, id, SequenceField(picture, id));
        }
        return 1;
    }
    for (const PlayModeButton& button : kPlayModeButtons) {
        if (id == button.id) {
            if (::TemplateImage* picture = view->TemplateImage()) {
                picture->playMode = button.mode;
            }
            return 1;
        }
    }
    switch (id) {
    case win::IDOK:
        win::EndDialog(dialog, 1);
        view->viewNumber = SavedTemplateViewNumber;
        view->Draw(0);
        return 1;
    case kHelpButton:
        ShowDialogHelp(kHelpContext);
        return 1;
    case kTemplateList: {
        if (!message.IsSelChange()) {
            return 0;
        }
        const int row = ListGetSelection(dialog, kTemplateList);
        if (row >= 0) {
            view->viewNumber = ViewOfRow(row);
            FillTemplateFields(view, dialog);
        }
        return 1;
    }
    case kClearButton:
        view->ClearTemplateImage();
        FillTemplateList(view, dialog);
        return 1;
    case kBrowseButton:
        BrowseTemplate(view, dialog);
        return 1;
    default:
        return 0;
    }
}

} // namespace

void EnableTemplateSequenceControls(win::HWND dialog, bool on) {
    for (std::uint16_t id = kFirstSequenceBox; id <= kLastSequenceBox; ++id) {
        EnableControl(dialog, id, on);
    }
    for (const PlayModeButton& button : kPlayModeButtons) {
        EnableControl(dialog, button.id, on);
    }
}

void AddTemplateListEntry(DocumentView* view, win::HWND dialog, std::uint16_t nameId) {
    String row = ResString(nameId);
    row.Append("\t");
    row.Append(view->HasTemplateImage() ? view->TemplateImage()->fileName.FileNamePart()
                                        : ResString(kNoTemplateText));
    ListAddString(dialog, kTemplateList, row);
}

void SetupTemplateList(DocumentView* view, win::HWND dialog) {
    const int stops[] = {kListTabStop};
    ListSetTabStops(dialog, kTemplateList, 1, stops);
    FillTemplateList(view, dialog);
}

void FillTemplateFields(DocumentView* view, win::HWND dialog) {
    ::TemplateImage* picture = view->TemplateImage();
    if (picture != nullptr) {
        for (std::uint16_t id = kFirstSequenceBox; id <= kLastSequenceBox; ++id) {
            SetEditBoxValueShort(dialog, id, "%hd", *SequenceField(picture, id));
        }
        for (const PlayModeButton& button : kPlayModeButtons) {
            SetButtonCheck(dialog, button.id, picture->playMode == button.mode);
        }
    }
    const bool shown = view->HasTemplateImage();
    EnableTemplateSequenceControls(dialog, shown);
    SetWindowTextString(win::GetDlgItem(dialog, kFileNameText),
                        shown ? picture->fileName : ResString(kNoTemplateText));
}

void FillTemplateList(DocumentView* view, win::HWND dialog) {
    const std::uint16_t current = view->viewNumber;
    ListReset(dialog, kTemplateList);
    for (std::uint16_t number = kViewFront; number <= kViewBottom; ++number) {
        view->viewNumber = number;
        AddTemplateListEntry(view, dialog, static_cast<std::uint16_t>(kFirstViewName + number));
    }
    if (HasCameraRow(*view)) {
        view->viewNumber = kViewCamera;
        AddTemplateListEntry(view, dialog, kCameraName);
    }
    view->viewNumber = current;
    FillTemplateFields(view, dialog);
    ListSetSelection(dialog, kTemplateList, RowOfView(*view, current));
}

win::LONG_PTR DocumentView::TemplateSettingsDialog(WinMessage* message) {
    const win::HWND dialog = message->window;
    switch (message->message) {
    case win::WM_INITDIALOG:
        SavedTemplateViewNumber = viewNumber;
        // The Bird's Eye view and the views without a template of their own have no row.
        if (RowOfView(*this, viewNumber) < 0) {
            viewNumber = kViewFront;
        }
        DisableAllWindows();
        CenterDialog(dialog);
        SetupTemplateList(this, dialog);
        return 1;
    case win::WM_COMMAND:
        return TemplateSettingsCommand(this, *message);
    case win::WM_CLOSE:
        win::EndDialog(dialog, 1);
        viewNumber = SavedTemplateViewNumber;
        RefreshSiblingViews(0);
        return 1;
    case win::WM_DESTROY:
        EnableAllWindows();
        return 0;
    default:
        return 0;
    }
}
