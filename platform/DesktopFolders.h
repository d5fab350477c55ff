#pragma once
// The user's folders by the XDG base directory rules, as host paths: the variable when it
// holds an absolute path, else the default below the home directory.
// Private to the layer.

#include <string>

namespace win::detail {

std::string XdgDataHome();
std::string XdgConfigHome();
// For locks and sockets of the session; the temporary directory when the session has none.
std::string XdgRuntimeDir();

} // namespace win::detail
