#pragma once
// The one-line text request (DlgStringRequest) and the number request built on it.

#include "base/String.h"

#include <cstdint>

// The prompt of the request on screen.
extern String StringRequestPrompt;

// 1 on OK with *text replaced by what the user entered (an allocated empty text for an
// empty answer); 0 on Cancel with *text as it was.
int RunStringRequest(const String& prompt, String* text);
// The prompt from the string table.
int RequestString(std::uint16_t promptId, String* text);
// Shows the value "%f"; on OK scans the answer with "%f" and answers 1, leaving the value as
// it was when the answer is no number. 0 on Cancel.
int RequestFloat(std::uint16_t promptId, float* value);
