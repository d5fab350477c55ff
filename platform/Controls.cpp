// What the control classes share: their registration, notifications, fonts and input.

#include "platform/ControlClasses.h"

#include "platform/Cursor.h"
#include "platform/GdiObjects.h"
#include "platform/HostWidgets.h"
#include "platform/Message.h"
#include "platform/MessageQueue.h"
#include "platform/WindowClass.h"

#include <QFontMetrics>

namespace win::detail {

namespace {

void Register(const char* name, WNDPROC procedure, LPCSTR cursor, UINT style = 0) {
    WNDCLASS control{};
    control.style = style;
    control.lpfnWndProc = procedure;
    control.hCursor = LoadCursor(nullptr, cursor);
    control.lpszClassName = name;
    RegisterSystemClass(control);
}

} // namespace

void RegisterControlClasses() {
    Register("STATIC", StaticProc, IDC_ARROW);
    Register("BUTTON", ButtonProc, IDC_ARROW);
    Register("EDIT", EditProc, IDC_IBEAM);
    Register("LISTBOX", ListBoxProc, IDC_ARROW);
    Register("COMBOBOX", ComboBoxProc, IDC_ARROW);
    Register("SCROLLBAR", ScrollBarProc, IDC_ARROW);
}

void SendNotification(HWND control, WORD code) {
    const WindowRecord* record = Lookup(control);
    if (record == nullptr || !record->IsChild())
        return;
    SendMessage(record->parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(record->id), code),
                reinterpret_cast<LPARAM>(control));
}

void PostNotification(HWND control, WORD code) {
    NotifyFromLoop([control, code] { SendNotification(control, code); });
}

QFont WidgetFont(HFONT font) {
    std::shared_ptr<FontData> data = FontOf(font);
    if (data == nullptr)
        data = FontOf(LayerFont());
    QFont shown = data->font;
    shown.setStyleStrategy(QFont::PreferDefault);
    return shown;
}

QSize BaseUnitsOf(HFONT font) {
    std::shared_ptr<FontData> data = FontOf(font);
    if (data == nullptr)
        data = FontOf(LayerFont());
    QFontMetrics metrics(data->font);
    int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return QSize((letters / 26 + 1) / 2, metrics.ascent() + metrics.descent());
}

void InstallControlWidget(HWND control, QWidget* widget, std::shared_ptr<ControlState> state) {
    WindowRecord* record = Lookup(control);
    if (record == nullptr) {
        delete widget;
        return;
    }
    record->control = std::move(state);
    widget->setFont(WidgetFont(LayerFont()));
    widget->setEnabled(record->IsEnabled());
    SetWindowContent(control, widget);
}

std::string CreateText(LPARAM createStruct) {
    const auto* create = reinterpret_cast<const CREATESTRUCT*>(createStruct);
    if (create == nullptr || create->lpszName == nullptr || IS_INTRESOURCE(create->lpszName))
        return {};
    return create->lpszName;
}

bool IsKeyMessage(UINT message) {
    return message >= WM_KEYFIRST && message <= WM_KEYLAST;
}

bool IsInputMessage(UINT message) {
    return IsKeyMessage(message) || (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST);
}

LRESULT DefaultControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowRecord* record = Lookup(window);
    if (record == nullptr)
        return 0;
    switch (message) {
    case WM_SETFONT:
        if (record->control != nullptr)
            record->control->font = reinterpret_cast<HFONT>(wParam);
        if (record->content != nullptr)
            record->content->setFont(WidgetFont(reinterpret_cast<HFONT>(wParam)));
        return 0;
    case WM_GETFONT:
        return record->control != nullptr ? reinterpret_cast<LRESULT>(record->control->font) : 0;
    case WM_ENABLE:
        if (record->content != nullptr)
            record->content->setEnabled(wParam != 0);
        return 0;
    default:
        break;
    }
    if (IsInputMessage(message) && ReplayOriginalEvent(window, message, wParam, lParam))
        return 0;
    return DefWindowProc(window, message, wParam, lParam);
}

} // namespace win::detail
