// Choose colour on Qt's colour dialog.

#include "platform/CommonDialogs.h"
#include "platform/FileDialogs.h"
#include "platform/ModalLoop.h"
#include "platform/Window.h"
#include "platform/WindowRecord.h"

#include <QColorDialog>
#include <QPointer>

namespace win {

namespace {

using namespace detail;

constexpr int kCustomColours = 16;

QColor QtColour(COLORREF colour) {
    return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

COLORREF ColourOf(const QColor& colour) {
    return RGB(static_cast<BYTE>(colour.red()), static_cast<BYTE>(colour.green()),
               static_cast<BYTE>(colour.blue()));
}

QWidget* OwnerWidget(HWND owner) {
    const WindowRecord* record = Lookup(TopLevelOf(owner));
    return record != nullptr ? record->host.data() : nullptr;
}

} // namespace

BOOL ChooseColor(CHOOSECOLOR* request) {
    SetCommonDialogError(0);
    if (request == nullptr) {
        SetCommonDialogError(CDERR_DIALOGFAILURE);
        return FALSE;
    }
    if (request->lpCustColors != nullptr) {
        for (int i = 0; i < kCustomColours; ++i)
            QColorDialog::setCustomColor(i, QtColour(request->lpCustColors[i]));
    }
    QColor initial = (request->Flags & CC_RGBINIT) ? QtColour(request->rgbResult) : Qt::white;
    std::optional<QColor> chosen;
    if (AnswersScripted()) {
        std::optional<std::optional<COLORREF>> answer = TakeColourAnswer();
        if (!answer)
            NoteUnanswered("colour dialog");
        else if (*answer)
            chosen = QtColour(**answer);
    } else {
        QPointer<QColorDialog> dialog = new QColorDialog(initial, OwnerWidget(request->hwndOwner));
        dialog->setOption(QColorDialog::DontUseNativeDialog);
        bool finished = false;
        QObject::connect(dialog, &QColorDialog::finished, dialog, [&finished] {
            finished = true;
            WakeModalLoop();
        });
        HWND owner = request->hwndOwner;
        bool ownerEnabled = owner != nullptr && IsWindowEnabled(owner);
        if (ownerEnabled)
            EnableWindow(owner, FALSE);
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->show();
        RunModalLoop(
            nullptr, [&finished, &dialog] { return finished || dialog == nullptr; }, nullptr);
        if (dialog != nullptr && dialog->result() == QDialog::Accepted)
            chosen = dialog->selectedColor();
        if (ownerEnabled)
            EnableWindow(owner, TRUE);
        delete dialog.data();
    }
    if (!chosen)
        return FALSE;
    request->rgbResult = ColourOf(*chosen);
    if (request->lpCustColors != nullptr) {
        for (int i = 0; i < kCustomColours; ++i)
            request->lpCustColors[i] = ColourOf(QColorDialog::customColor(i));
    }
    return TRUE;
}

} // namespace win
