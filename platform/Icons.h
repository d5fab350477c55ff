#pragma once
// The pictures behind icon handles.
// Private to the layer.

#include "platform/WinTypes.h"

#include <QImage>

namespace win::detail {

QImage IconImage(HICON icon);
void ForgetAllIcons();

} // namespace win::detail
