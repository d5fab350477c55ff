// The installer's start, its full-screen backdrop window and the placing of its dialogs.

#include "setup/ui/Setup.h"
#include "setup/ui/SetupTexts.h"

#include "setup/PaletteFile.h"
#include "setup/SetupInf.h"
#include "setup/SetupPaths.h"

#include "platform/Cursor.h"
#include "platform/Gdi.h"
#include "platform/Controls.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "platform/SystemInfo.h"
#include "platform/Window.h"

#include <vector>

namespace {

constexpr int kBackdropWidth = 320;
constexpr int kBackdropHeight = 240;
constexpr win::WORD kPaletteVersion = 0x300;

win::HBITMAP backdrop = nullptr;
win::HPALETTE palette = nullptr;

// PALETTE.PAL beside the program, when it is one: without it the picture keeps its own
// colours, which the layer shows exactly anyway.
win::HPALETTE LoadPaletteFile() {
    PaletteColours colours;
    if (!ReadPaletteFile(JoinPath(ModuleDirectory(SetupModulePath()), "PALETTE.PAL"), &colours))
        return nullptr;
    std::vector<unsigned char> logical(sizeof(win::LOGPALETTE) +
                                       colours.size() * sizeof(win::PALETTEENTRY));
    auto* description = reinterpret_cast<win::LOGPALETTE*>(logical.data());
    description->palVersion = kPaletteVersion;
    description->palNumEntries = static_cast<win::WORD>(colours.size());
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const PaletteColour& c = colours[i];
        description->palPalEntry[i] = {c.red, c.green, c.blue, c.flags};
    }
    return win::CreatePalette(description);
}

// Realizes the palette in the window's context; the entries that changed.
win::UINT RealizeInWindow(win::HWND window) {
    if (palette == nullptr)
        return 0;
    const win::HDC dc = win::GetDC(window);
    const win::HPALETTE old = win::SelectPalette(dc, palette, win::FALSE);
    const win::UINT changed = win::RealizePalette(dc);
    win::SelectPalette(dc, old, win::FALSE);
    win::ReleaseDC(window, dc);
    if (changed > 0)
        win::InvalidateRect(window, nullptr, win::TRUE);
    return changed;
}

void PaintBackdrop(win::HWND window) {
    win::PAINTSTRUCT paint{};
    const win::HDC dc = win::BeginPaint(window, &paint);
    const win::HPALETTE old = palette != nullptr ? win::SelectPalette(dc, palette, win::FALSE) : nullptr;
    if (palette != nullptr)
        win::RealizePalette(dc);
    if (backdrop != nullptr) {
        win::RECT client{};
        win::GetClientRect(window, &client);
        const win::HDC source = win::CreateCompatibleDC(dc);
        const win::HGDIOBJ oldBitmap = win::SelectObject(source, backdrop);
        win::StretchBlt(dc, 0, 0, client.right, client.bottom, source, 0, 0, kBackdropWidth,
                        kBackdropHeight, win::SRCCOPY);
        win::SelectObject(source, oldBitmap);
        win::DeleteDC(source);
    }
    if (old != nullptr)
        win::SelectPalette(dc, old, win::FALSE);
    win::EndPaint(window, &paint);
}

void RunTheInstall(win::HWND window) {
    SetupState& state = Setup();
    const win::LONG_PTR result =
        win::DialogBox(state.instance, "DLGINSTALLNT", window, InstallDlgProc);
    const std::string text = Text(result == 1 ? kTextCompleted : kTextPartFailed);
    win::DialogBoxParam(state.instance, "DLGCOMPLETE", window, CompleteDlgProc,
                        reinterpret_cast<win::LPARAM>(text.c_str()));
    win::SendMessage(window, kCloseSetup, 0, 0);
}

} // namespace

SetupState& Setup() {
    static SetupState state;
    return state;
}

std::string SetupModulePath() {
    SetupState& state = Setup();
    if (!state.modulePath.empty())
        return state.modulePath;
    char path[4096];
    const win::DWORD length = win::GetModuleFileName(state.instance, path, sizeof path);
    return std::string(path, length);
}

std::string Text(win::UINT id) {
    char text[512];
    const int length = win::LoadString(Setup().instance, id, text, sizeof text);
    return std::string(text, static_cast<std::size_t>(length > 0 ? length : 0));
}

std::string TextWith(win::UINT id, const std::string& argument) {
    std::string text = Text(id);
    const std::size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, argument);
    return text;
}

void CenterWindow(win::HWND window) {
    win::RECT rect{};
    win::GetWindowRect(window, &rect);
    const int width = rect.right - rect.left + 1;
    const int height = rect.bottom - rect.top + 1;
    const int screenWidth = win::GetSystemMetrics(win::SM_CXFULLSCREEN);
    const int screenHeight = win::GetSystemMetrics(win::SM_CYFULLSCREEN);
    win::MoveWindow(window, (screenWidth - width) / 2, (screenHeight - height) / 2,
                    rect.right - rect.left, rect.bottom - rect.top, win::FALSE);
}

void TitleAndPlaceHigh(win::HWND dialog) {
    std::string name;
    QuerySetupInf(kQueryAppName, 0, &name);
    win::SetWindowText(dialog, name.c_str());
    win::RECT rect{};
    win::GetWindowRect(dialog, &rect);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    win::MoveWindow(dialog, (win::GetSystemMetrics(win::SM_CXSCREEN) - width) / 2,
                    (win::GetSystemMetrics(win::SM_CYSCREEN) - height) / 3, width, height,
                    win::FALSE);
}

int SetupWinMain(win::HINSTANCE instance, win::HINSTANCE previous, win::LPSTR, int) {
    SetupState& state = Setup();
    state.instance = instance;
    if (previous != nullptr) {
        win::MessageBox(nullptr, Text(kTextAlreadyRunning).c_str(), Text(kCaptionSetupLower).c_str(),
                        win::MB_ICONSTOP | win::MB_TASKMODAL);
        return 0;
    }
    const std::string product = Text(kTextProduct);
    const std::string className = product + Text(kTextInstallerClass);
    win::WNDCLASS windowClass{};
    windowClass.style = win::CS_HREDRAW | win::CS_VREDRAW;
    windowClass.lpfnWndProc = SetupWndProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = win::LoadIcon(instance, "Setup");
    windowClass.hCursor = win::LoadCursor(nullptr, win::IDC_ARROW);
    windowClass.hbrBackground = static_cast<win::HBRUSH>(win::GetStockObject(win::BLACK_BRUSH));
    windowClass.lpszClassName = className.c_str();
    if (win::RegisterClass(&windowClass) == 0)
        return 0;
    const win::HWND window = win::CreateWindow(
        className.c_str(), (product + Text(kTextSetupTitle)).c_str(), win::WS_POPUP,
        win::CW_USEDEFAULT, win::CW_USEDEFAULT, kBackdropWidth, kBackdropHeight, nullptr, nullptr,
        instance, nullptr);
    if (window == nullptr) {
        win::UnregisterClass(className.c_str(), instance);
        return 0;
    }
    state.mainWindow = window;
    win::ShowWindow(window, win::SW_SHOWMAXIMIZED);
    win::UpdateWindow(window);
    win::SendMessage(window, kRunInstallDialog, 0, 0);
    win::MSG message{};
    while (win::GetMessage(&message, nullptr, 0, 0)) {
        win::TranslateMessage(&message);
        win::DispatchMessage(&message);
    }
    state.mainWindow = nullptr;
    win::UnregisterClass(className.c_str(), instance);
    return static_cast<int>(message.wParam);
}

win::LRESULT SetupWndProc(win::HWND window, win::UINT message, win::WPARAM wParam,
                          win::LPARAM lParam) {
    switch (message) {
    case win::WM_CREATE:
        palette = LoadPaletteFile();
        backdrop = win::LoadBitmap(Setup().instance, "BackDrop");
        return 0;
    case win::WM_PAINT:
        PaintBackdrop(window);
        return 0;
    case win::WM_QUERYNEWPALETTE:
        return static_cast<win::LRESULT>(RealizeInWindow(window));
    case win::WM_PALETTECHANGED:
        if (reinterpret_cast<win::HWND>(wParam) == window)
            return 0;
        return static_cast<win::LRESULT>(RealizeInWindow(window));
    case kRunInstallDialog:
        RunTheInstall(window);
        return 0;
    case kCloseSetup:
        win::DestroyWindow(window);
        return 0;
    case win::WM_DESTROY:
        if (backdrop != nullptr)
            win::DeleteObject(backdrop);
        if (palette != nullptr)
            win::DeleteObject(palette);
        backdrop = nullptr;
        palette = nullptr;
        win::PostQuitMessage(0);
        return 0;
    default:
        return win::DefWindowProc(window, message, wParam, lParam);
    }
}
