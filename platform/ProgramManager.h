#pragma once
// The Program Manager's side of its DDE commands, which the layer carries out as the
// desktop's menu entries (platform/Dde.h).
// Private to the layer.

#include <string_view>

namespace win::detail {

// Carries out the command text; false, with nothing written, when a command is not
// understood, and false when any of the entries could not be written.
bool ExecuteProgmanCommands(std::string_view text);

} // namespace win::detail
