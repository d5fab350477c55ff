#pragma once
// Starting and stopping the layer's parts, in RunProgram.
// Private to the layer.

namespace win::detail {

void InstallInputFilter();
void RemoveInputFilter();
void RegisterMdiClientClass();
// At exit: every window that is left goes without a message, as the process ends.
void DiscardAllWindows();
void ForgetAllMenus();
void ForgetAllAccelerators();
void ForgetAllCursors();

} // namespace win::detail
