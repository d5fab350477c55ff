#include "platform/Program.h"

#include "platform/Activation.h"
#include "platform/KeyMap.h"
#include "platform/Layer.h"
#include "platform/Message.h"
#include "platform/MessageQueue.h"
#include "platform/NonClient.h"
#include "platform/Window.h"
#include "platform/WindowClass.h"
#include "platform/WindowRecord.h"

#include <QApplication>
#if QT_CONFIG(sessionmanager)
#include <QSessionManager>
#endif

#include <cstdio>
#include <exception>
#include <string>
#include <unistd.h>
#include <vector>

namespace win {

namespace {

HINSTANCE instance = nullptr;

std::string CommandLine(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            line += ' ';
        line += argv[i];
    }
    return line;
}

#if QT_CONFIG(sessionmanager)
// The end of the session asks every top-level window; one that answers FALSE keeps the
// session going.
bool SessionMayEnd() {
    std::vector<HWND> windows = detail::TopLevelWindows();
    for (HWND window : windows) {
        if (!IsWindowVisible(window))
            continue;
        try {
            if (!SendMessage(window, WM_QUERYENDSESSION, 0, 0))
                return false;
        } catch (...) {
            return false;
        }
    }
    return true;
}
#endif

void StartLayer() {
    // One look, and so one set of metrics, on every machine.
    QApplication::setStyle("Fusion");
    QApplication::setQuitOnLastWindowClosed(false);
    detail::MeasureNonClientMetrics();
    detail::InstallInputFilter();
    detail::RegisterMdiClientClass();
#if QT_CONFIG(sessionmanager)
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, qApp, [](QSessionManager& manager) {
        if (!SessionMayEnd())
            manager.cancel();
    });
#endif
}

void StopLayer() {
    detail::DiscardAllWindows();
    detail::RemoveInputFilter();
    detail::ResetQueue();
    detail::ResetActivation();
    detail::ResetKeyState();
    detail::ForgetAllMenus();
    detail::ForgetAllAccelerators();
    detail::ForgetAllCursors();
    detail::ForgetAllClasses();
}

} // namespace

HINSTANCE ProgramInstance() {
    return instance;
}

int RunProgram(int argc, char** argv, WinMainFunction winMain) {
    int qtArgc = argc;
    QApplication application(qtArgc, argv);
    instance = reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(getpid()));
    StartLayer();
    std::string commandLine = CommandLine(argc, argv);
    int result = 0;
    // An exception that escapes the program ends it here, with its windows and Qt taken
    // down in order.
    try {
        result = winMain(instance, nullptr, commandLine.data(), SW_SHOWDEFAULT);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        result = 1;
    } catch (...) {
        result = 1;
    }
    StopLayer();
    return result;
}

} // namespace win
