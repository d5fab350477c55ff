#pragma once
// The program's help: a help file beside the program, opened by topic, contents or help on
// help with the frame as owner, closed once when the frame goes; and the click help mode, in
// which the next command shows its own topic instead of running.

#include "base/String.h"
#include "platform/WinTypes.h"

#include <cstdint>

// True once any help call succeeded; cleared by CloseHelp.
extern bool HelpOpened;
// What help mode replaced, put back when it ends.
extern std::int16_t SavedHelpToolMode;
extern win::HCURSOR SavedHelpCursor;

// The help file beside the program file, named by the file-name part of the string.
String HelpFileName(std::uint16_t fileNameId);

// Each is true when the help viewer showed the file; a failure leaves HelpOpened as it was and
// the caller tells the user (ShowHelpFailure).
bool ShowHelpTopic(std::uint16_t fileNameId, std::uint16_t context);
bool ShowHelpContents(std::uint16_t fileNameId);
bool ShowHelpOnHelp(std::uint16_t fileNameId);
// Sends the quit command only when help was opened.
void CloseHelp(std::uint16_t fileNameId);

// Message 294: the help file could not be opened.
void ShowHelpFailure();
// A dialog's Help button: the topic of the context in the program's help file, else
// message 294.
void ShowDialogHelp(std::uint16_t context);

// Both act only while a document window is active; the help-mode flag is their last step.
void EnterHelpMode();
void LeaveHelpMode();

// What a document window's command handler does with a command while in help mode: the
// command's topic (message 294 when it cannot be shown), then help mode ends.
void ShowCommandHelp(std::uint16_t commandId);

// Installs the calls the windows make for F1 and Shift+F1; start-up calls it once.
void InstallHelp();
