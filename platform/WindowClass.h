#pragma once
// The class table behind RegisterClass and GetClassInfo.
// Private to the layer.

#include "platform/WindowRecord.h"

#include <memory>

namespace win::detail {

// The instance's own class of that name, else the system class; null when neither exists.
std::shared_ptr<ClassRecord> FindClass(HINSTANCE instance, LPCSTR name);
// A class of the layer itself, found from every instance.
void RegisterSystemClass(const WNDCLASS& windowClass);
void ForgetAllClasses();

} // namespace win::detail
