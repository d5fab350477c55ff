#pragma once
// Message boxes worded from the string table, in the program's few kinds, with a
// three-valued answer. Every box of the program is captioned with kProductCaption.

#include "base/String.h"

#include <cstdint>

// The product name, the caption of every message box.
inline constexpr std::uint16_t kProductCaption = 301;

// Box types: the beep, the buttons and the icon.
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

std::int16_t MessageBoxById(std::uint16_t captionId, std::uint16_t textId, std::int16_t type);
std::int16_t MessageBoxText(std::uint16_t captionId, const String& text, std::int16_t type);
// Owned by the frame window, with every program window disabled while it is up. An unknown
// type shows nothing and answers 0.
std::int16_t ShowMessageBox(const String& caption, const String& text, std::int16_t type);
