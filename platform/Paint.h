#pragma once
// Invalid regions, from which the queue makes WM_PAINT.
// Private to the layer.

#include "platform/WindowRecord.h"

namespace win::detail {

// `region` in client coordinates; it is kept within the client area.
void Invalidate(WindowRecord& record, const QRegion& region, bool erase);
void InvalidateAll(WindowRecord& record, bool erase = true);
// After a size change: all of it when the class redraws on that change, else what is new.
void RepaintAfterResize(WindowRecord& record, int oldWidth, int oldHeight, bool stateChanged);

} // namespace win::detail
