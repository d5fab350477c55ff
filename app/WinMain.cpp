/*
 * Starts the program, runs its message loop and cleans up after it. StartProgram goes from the
 * instance and window classes through hooks, settings and drawing resources to the frame and its
 * bars, each step using what earlier ones set up. A step that fails ends the start, and WinMain
 * then answers 0 without entering the loop. Otherwise RunMessageLoop passes each message to
 * ProcessMessage until WM_QUIT, and EndProgram detaches the hooks and frees what is left.
 */
#include "app/WinMain.h"

#include "action/ChannelSettings.h"
#include "app/ButtonBar.h"
#include "app/DrawButton.h"
#include "app/FrameWindow.h"
#include "app/Help.h"
#include "app/MdiClientWindow.h"
#include "app/MdiManagement.h"
#include "app/Meter.h"
#include "app/Palette.h"
#include "app/PanelPlacement.h"
#include "app/ProgramHandles.h"
#include "app/ProgramMessagePump.h"
#include "app/ProgramUserInteraction.h"
#include "app/StatusBar.h"
#include "app/Window.h"
#include "base/Ini.h"
#include "base/Memory.h"
#include "base/MessagePump.h"
#include "base/Projects.h"
#include "base/String.h"
#include "base/StringTable.h"
#include "choreography/DirectionPrefs.h"
#include "geometry/Noise.h"
#include "render/RenderMemory.h"
#include "render/RenderSettings.h"
#include "render/TgaFile.h"
#include "render/ui/RenderCommand.h"
#include "sculpt/SculptPrefs.h"

#include "platform/Accelerator.h"
#include "platform/Controls.h"
#include "platform/Cursor.h"
#include "platform/Gdi.h"
#include "platform/Mdi.h"
#include "platform/Menu.h"
#include "platform/Message.h"
#include "platform/Window.h"

#include <cstdint>
#include <cstring>

namespace {

// Loaded in StartProgram, before the frame whose commands it serves is created.
win::HACCEL accelerators = nullptr;

constexpr win::UINT kRedrawOwnDc = 0x23;
constexpr win::UINT kDocumentStyle = 0x2823;
constexpr win::UINT kRenderStyle = 0x2820;
constexpr win::DWORD kFrameStyle = 0x02CF0000; // overlapped window, clip-children
constexpr std::uint16_t kProductName = 301;

enum class Background { AppWorkspace, Black, LightGrey, None };

struct ClassEntry {
    // A function rather than a string: the name is asked for when the class is registered.
    const char* (*name)();
    win::UINT style;
    win::WNDPROC procedure;
    const char* icon;
    Background background;
};

win::HBRUSH BrushOf(Background background) {
    switch (background) {
    case Background::AppWorkspace:
        // Windows takes a system colour index plus one in place of a brush handle; the one added
        // keeps index 0 apart from a null brush. Neither this nor the stock brushes below need
        // deleting.
        return reinterpret_cast<win::HBRUSH>(std::uintptr_t{win::COLOR_APPWORKSPACE + 1});
    case Background::Black:
        return static_cast<win::HBRUSH>(win::GetStockObject(win::BLACK_BRUSH));
    case Background::LightGrey:
        return static_cast<win::HBRUSH>(win::GetStockObject(win::LTGRAY_BRUSH));
    // With a null brush Windows does not erase the background, so the window has to paint all of
    // itself.
    case Background::None:
        break;
    }
    return nullptr;
}

// The document classes share ChildWindowProc and differ only in name and icon. Registration
// follows this order and stops at the first failure.
const ClassEntry kClasses[] = {
    {FrameClassName, kRedrawOwnDc, FrameWndProc, "IconZentor", Background::AppWorkspace},
    {DirectClassName, kDocumentStyle, ChildWindowProc, "IconDirect", Background::Black},
    {CharactClassName, kDocumentStyle, ChildWindowProc, "IconCharact", Background::Black},
    {SculptClassName, kDocumentStyle, ChildWindowProc, "IconSculpt", Background::Black},
    {ActionClassName, kDocumentStyle, ChildWindowProc, "IconAction", Background::Black},
    {MaterialClassName, kDocumentStyle, ChildWindowProc, "IconMaterial", Background::Black},
    {WndClassName, kDocumentStyle, PanelWindowProc, nullptr, Background::LightGrey},
    {RenderClassName, kRenderStyle, RenderWndProc, nullptr, Background::Black},
    {DrawButtonClassName, kRedrawOwnDc, DrawButton, nullptr, Background::None},
    {MeterClassName, kRedrawOwnDc, Meter, nullptr, Background::LightGrey},
};

bool RegisterOne(const ClassEntry& entry) {
    // Zeroed first, so the fields not set here, such as the menu name and the extra bytes, mean
    // none.
    win::WNDCLASS windowClass{};
    windowClass.style = entry.style;
    windowClass.lpfnWndProc = entry.procedure;
    windowClass.hInstance = AppInstance();
    // Only classes with an icon name load one; the others register without an icon.
    windowClass.hIcon = entry.icon != nullptr ? win::LoadIcon(AppInstance(), entry.icon) : nullptr;
    windowClass.hCursor = win::LoadCursor(nullptr, win::IDC_ARROW);
    windowClass.hbrBackground = BrushOf(entry.background);
    windowClass.lpszClassName = entry.name();
    return win::RegisterClass(&windowClass) != 0;
}

void ReadSettings() {
    LoadSettings();
    LoadDirectionPrefs();
    LoadChannelSettings();
    LoadSculptPrefs();
}

bool CreateFrame(win::HMENU menu) {
    char title[kResStringBufferSize] = {};
    String name;
    LoadResString(kProductName, &name);
    if (name.CStr() != nullptr) {
        // Copies at most one character less than the buffer, whose zero fill then ends the text: a
        // longer name is cut, and a missing one leaves the title empty.
        std::strncpy(title, name.CStr(), sizeof title - 1);
    }
    // The style does not include the visible flag, so the frame stays hidden until
    // RestorePlacement. The handle is only tested here; later steps reach the window through
    // FrameWindow().
    const win::HWND frame = win::CreateWindow(
        FrameClassName(), title, kFrameStyle, win::CW_USEDEFAULT, win::CW_USEDEFAULT,
        win::CW_USEDEFAULT, win::CW_USEDEFAULT, nullptr, menu, AppInstance(), nullptr);
    return frame != nullptr;
}

void RestorePlacement() {
    // A restored placement may lie outside the present screen, so the frame is moved back onto it.
    // Without a stored one it opens maximized.
    if (RestoreWindowState()) {
        MoveFrameOntoScreen();
        return;
    }
    win::ShowWindow(FrameWindow(), win::SW_SHOWMAXIMIZED);
}

} // namespace

bool RegisterProgramClasses() {
    for (const ClassEntry& entry : kClasses) {
        if (!RegisterOne(entry)) {
            return false;
        }
    }
    return RegisterMdiClientClass();
}

bool StartProgram(win::HINSTANCE instance) {
    // Has to come first: the classes, accelerators, menu and frame below are all made with
    // AppInstance().
    SetAppInstance(instance);
    if (!RegisterProgramClasses()) {
        return false;
    }
    InstallProgramUserInteraction();
    InstallProgramMessagePump();
    SetPurgeHook(PurgeRenderMemory);
    InstallHelp();
    accelerators = win::LoadAccelerators(AppInstance(), "INITACCEL");
    // The layer draws every dialog control with the 3-D look already: nothing to register.
    LoadProjectList();
    SetMemoryLimitFromSettings(ReadIniFloatValue);
    if (!InitNoise()) {
        return false;
    }
    InstallTgaReader();
    ReadSettings();
    // The menu is passed to the frame at its creation, so it is loaded before it.
    const win::HMENU menu = win::LoadMenu(AppInstance(), "MenuInit");
    CreateProgramPalette();
    CreateProgramFont();
    if (!CreateFrame(menu)) {
        return false;
    }
    // The bars are made after the frame and before it is placed and shown, so that it first
    // appears with them.
    CreateStatusBar();
    CreateDefaultButtonBar();
    RestorePlacement();
    // Paints the frame at once instead of waiting for the loop to reach its paint message.
    win::UpdateWindow(FrameWindow());
    return true;
}

int RunMessageLoop() {
    win::MSG message{};
    // The null window takes the messages of every window of this thread; GetMessage answers 0 at
    // WM_QUIT, which ends the loop.
    while (win::GetMessage(&message, nullptr, 0, 0)) {
        ProcessMessage(&message);
    }
    return static_cast<int>(message.wParam);
}

void ProcessMessage(win::MSG* message) {
    // The MDI keys are tried first, then the program's own. A message either of them takes must
    // not be dispatched as well, or the key would act twice.
    if (win::TranslateMDISysAccel(MdiClientWindow(), message) ||
        win::TranslateAccelerator(FrameWindow(), accelerators, message)) {
        return;
    }
    // Turns key presses into character messages, which are queued and come through the loop by
    // themselves.
    win::TranslateMessage(message);
    win::DispatchMessage(message);
}

void EndProgram() {
    // The pump and the purge hook are detached first, so that no purge reaches PurgeRenderMemory
    // during the cleanup.
    SetMessagePump(nullptr);
    SetPurgeHook(nullptr);
    FreeProjectList();
    DeleteProgramPalette();
    DeleteProgramFont();
    // The frame and its client are gone with the loop.
    SetFrameWindow(nullptr);
    // Leaves no stored handle to a window that was already destroyed.
    SetMdiClientWindow(nullptr);
}

int WinMain(win::HINSTANCE instance, win::HINSTANCE, win::LPSTR, int) {
    if (!StartProgram(instance)) {
        return 0;
    }
    const int result = RunMessageLoop();
    EndProgram();
    return result;
}
