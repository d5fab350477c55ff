#pragma once
// What the core asks of the user through the window code.
//
// The core shows no window itself. Where it must ask (a string, a project's directory, the
// Modify dialog), report (a message box) or show progress (the status text, the busy
// cursor), it calls the installed UserInteraction. The window code installs the real one;
// until then every question is answered Cancel and everything else goes nowhere.

#include "base/String.h"

#include <cstdint>

// Buttons of the Modify dialog.
inline constexpr std::int16_t kModifyButton = 1;
inline constexpr std::int16_t kModifyCancelButton = 2;
inline constexpr std::int16_t kModifyNewButton = 401;
inline constexpr std::int16_t kModifyDeleteButton = 402;

// Message box types: the beep, the buttons and the icon.
inline constexpr std::int16_t kBoxInformation = 0;      // OK
inline constexpr std::int16_t kBoxOkCancel = 1;         // OK, Cancel
inline constexpr std::int16_t kBoxRetryCancel = 2;      // Retry, Cancel
inline constexpr std::int16_t kBoxYesNo = 3;            // Yes, No
inline constexpr std::int16_t kBoxYesNoCancel = 4;      // Yes, No, Cancel; 6 is the same
inline constexpr std::int16_t kBoxAbortRetryIgnore = 5; // Abort, Retry, Ignore
inline constexpr std::int16_t kBoxExclamation = 7;      // OK

// Answers.
inline constexpr std::int16_t kAnswerYes = 1; // also OK and Retry
inline constexpr std::int16_t kAnswerNo = 0;  // also Abort, and every other case
inline constexpr std::int16_t kAnswerCancel = -1;
inline constexpr std::int16_t kAnswerIgnore = 2;

class UserInteraction {
public:
    virtual ~UserInteraction() = default;

    // A message box with caption and text from the string table; the answer: 1 for OK,
    // Retry or Yes, -1 for Cancel, 2 for Ignore, 0 otherwise.
    virtual std::int16_t MessageById(std::uint16_t captionId, std::uint16_t textId,
                                     std::int16_t type);
    // The same with a text composed by the caller.
    virtual std::int16_t MessageText(std::uint16_t captionId, const String& text,
                                     std::int16_t type);
    // The one-line string request: true on OK with *text replaced by the answer.
    virtual bool RequestString(const String& prompt, String* text);
    // The directory-selection dialog titled by a string id, starting with the project name
    // and directory given; true on OK with both replaced.
    virtual bool ChooseProjectDirectory(std::uint16_t titleId, String* projectName,
                                        String* directory);
    // The Modify dialog showing *name; the button pressed. Modify is disabled in mode 2 and
    // New in mode 3.
    virtual std::int16_t ShowModifyDialog(std::uint16_t titleId, String* name, std::int16_t mode);
    // The running file dialog's file-name field becomes ".".
    virtual void ResetFileNameField();
    virtual void SetStatusText(const String& text);
    // The status bar's meter: the caption with the value, "caption: value%"; a blank caption
    // with -1 clears it.
    virtual void SetStatusMeter(const String& caption, int value);
    virtual void SetBusyCursor(bool busy);
};

// Null puts back the silent default. The caller keeps the object alive while installed.
void SetUserInteraction(UserInteraction* interaction);
UserInteraction& GetUserInteraction();
