#pragma once
// The small dialog of the file dialogs' Modify command: a name and what to do with it.

#include "base/String.h"

#include <cstdint>

// Shows *name under the title; Modify is disabled in mode 2 and New in mode 3. The button
// pressed: 1 Modify, 401 New, 402 Delete, 2 Cancel.
std::int16_t RunDlgModify(std::uint16_t titleId, String* name, std::int16_t mode);
