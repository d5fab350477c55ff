#include "platform/Program.h"

#include "platform/Activation.h"
#include "platform/DesktopFolders.h"
#include "platform/ControlClasses.h"
#include "platform/Dialogs.h"
#include "platform/GdiObjects.h"
#include "platform/Icons.h"
#include "platform/KeyMap.h"
#include "platform/Layer.h"
#include "platform/Message.h"
#include "platform/MessageQueue.h"
#include "platform/NonClient.h"
#include "platform/ScriptedAnswers.h"
#include "platform/Window.h"
#include "platform/WindowClass.h"
#include "platform/WindowRecord.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>
#if QT_CONFIG(sessionmanager)
#include <QSessionManager>
#endif

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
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

// The layer's face, from Debian's fonts-dejavu-core, and its condensed width for the faces
// a machine lacks, from fonts-dejavu-extra, so that text measures alike everywhere.
void AddLayerFonts() {
    for (const char* file : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                             "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                             "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf",
                             "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf"})
        QFontDatabase::addApplicationFont(file);
}

void StartLayer() {
    // One look, and so one set of metrics, on every machine.
    QApplication::setStyle("Fusion");
    // Qt's own dialogs in the colour of the program's: the button face.
    QPalette palette = QApplication::palette();
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button})
        palette.setColor(role, QColor(192, 192, 192));
    // Disabled text in the system's grey text colour: Fusion's own hardly shows on the face.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        palette.setColor(QPalette::Disabled, role, QColor(128, 128, 128));
    QApplication::setPalette(palette);
    AddLayerFonts();
    QApplication::setQuitOnLastWindowClosed(false);
    detail::MeasureNonClientMetrics();
    detail::InstallInputFilter();
    detail::RegisterMdiClientClass();
    detail::RegisterControlClasses();
    detail::RegisterMeterClass();
    detail::RegisterDialogClass();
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
    detail::ForgetAllGdi();
    detail::ForgetAllIcons();
    detail::ForgetScriptedAnswers();
    detail::ForgetAllClasses();
}

} // namespace

HINSTANCE ProgramInstance() {
    return instance;
}

int RunProgram(int argc, char** argv, WinMainFunction winMain) {
    return RunProgram(argc, argv, winMain, nullptr);
}

HINSTANCE ClaimSingleInstance(const char* name) {
    const std::string path = detail::XdgRuntimeDir() + "/" + name + ".lock";
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return nullptr;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        char text[32] = {};
        const ssize_t n = pread(fd, text, sizeof text - 1, 0);
        close(fd);
        const long holder = n > 0 ? std::strtol(text, nullptr, 10) : 0;
        return reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(holder > 0 ? holder : 1));
    }
    // The descriptor stays open, and so the lock held, until the process ends.
    const std::string pid = std::to_string(getpid()) + "\n";
    if (ftruncate(fd, 0) == 0 && pwrite(fd, pid.data(), pid.size(), 0) < 0)
        return nullptr;
    return nullptr;
}

int RunProgram(int argc, char** argv, WinMainFunction winMain, const char* instanceLock) {
    int qtArgc = argc;
    QApplication application(qtArgc, argv);
    instance = reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(getpid()));
    StartLayer();
    std::string commandLine = CommandLine(argc, argv);
    HINSTANCE previous = instanceLock != nullptr ? ClaimSingleInstance(instanceLock) : nullptr;
    int result = 0;
    // An exception that escapes the program ends it here, with its windows and Qt taken
    // down in order.
    try {
        result = winMain(instance, previous, commandLine.data(), SW_SHOWDEFAULT);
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
