#pragma once
// The installer's window code: its start, its backdrop, the install dialog and its steps.
//
// Its state is one instance's, in globals, as the program keeps it. Every name in it is in
// the stored form ("C:\..."); the core turns it into a host path at each file operation.

#include "platform/Dialog.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <string>

// Private messages of the main window: run the install dialog, close.
constexpr win::UINT kRunInstallDialog = win::WM_USER + 100;
constexpr win::UINT kCloseSetup = win::WM_USER + 101;

// The dialogs' controls.
enum SetupControl : int {
    kChoiceProgram = 102,
    kChoiceTutorials = 103,
    kChoiceLast = 104,
    kDestinationText = 105,
    kSetLocationButton = 106,
    kInstallButton = 107,
    kProgramSpace = 108,
    kTutorialSpace = 110,
    kTotalSpace = 111,
    kFreeSpace = 112,
    kLocationCancel = 200,
    kLocationOk = 201,
    kLocationEdit = 202,
    kStatusStep = 300,
    kStatusItem = 301,
    kStatusMeter = 302,
    kDiskLabel = 400,
    kDiskPath = 401,
    kCompleteText = 500,
};

struct SetupState {
    win::HINSTANCE instance = nullptr;
    // The module path the source directory comes from; tests set it, else the program's own.
    std::string modulePath;
    std::string sourceDirectory;
    std::string destination;
    bool program = true;
    bool tutorials = true;
    std::int64_t totalSpace = 0;
    std::uint64_t freeSpace = 0;
    win::HWND statusDialog = nullptr;
    win::HWND mainWindow = nullptr;
};

SetupState& Setup();
// The program's path in the stored form, or the one a test gave.
std::string SetupModulePath();

// The program's entry: 0 when a copy runs already or the window cannot be made, else the
// quit message's value.
int SetupWinMain(win::HINSTANCE instance, win::HINSTANCE previous, win::LPSTR commandLine,
                 int showCommand);
win::LRESULT SetupWndProc(win::HWND window, win::UINT message, win::WPARAM wParam,
                          win::LPARAM lParam);

win::LONG_PTR InstallDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                             win::LPARAM lParam);
win::LONG_PTR LocationDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                              win::LPARAM lParam);
win::LONG_PTR StatusDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                            win::LPARAM lParam);
win::LONG_PTR CompleteDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                              win::LPARAM lParam);
win::LONG_PTR InsertDiskDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                                win::LPARAM lParam);

// 1 when the meter and the script are there and the status dialog is made, else 0.
int LoadMeterAndInf(win::HWND installDialog);
void ShowSpaceFigures(win::HWND installDialog);
// 1 when the destination is given, its drive is there and has room, else 0 after a message.
int CheckDriveSpace();
// 1 when every step succeeded.
int RunInstall(win::HWND installDialog);
// Centres a window on the screen's full-screen area.
void CenterWindow(win::HWND window);
// Titles a dialog with the application's name and places it across the screen's middle, a
// third of the free height down.
void TitleAndPlaceHigh(win::HWND dialog);

// The install steps, with the status dialog shown.
int MakeDirectoryTree(win::HWND statusDialog);
int CopyAllFiles(win::HWND installDialog, win::HWND statusDialog);
int InstallFonts(win::HWND installDialog, win::HWND statusDialog, const std::string& source);
int UpdateProjectsStep(win::HWND statusDialog);
int CreateProgramGroup(const std::string& destination, win::HWND statusDialog);
int SendProgmanCommand(win::HINSTANCE instance, const std::string& commands);

// A copy attempt's status besides the core's: an archive that cannot be unpacked.
constexpr int kCopyUnpackFailed = 4;
// 1 for status 0; else the answer of what was shown: retry, or IDCANCEL.
int HandleCopyStatus(int status, win::HWND statusDialog, const std::string& diskLabel,
                     const std::string& fileName);

// The status dialog's lines and meter.
void ShowStep(win::HWND statusDialog, win::UINT textId);
void ShowItem(win::HWND statusDialog, const std::string& text);
void ShowProgress(win::HWND statusDialog, int position);
void ShowRange(win::HWND statusDialog, int range);
// Runs every waiting message; true when the user has confirmed an abort since.
bool PumpAndTestAbort(win::HWND statusDialog);
void PumpMessages(win::HWND statusDialog);
