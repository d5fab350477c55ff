#pragma once
// RECT arithmetic and the conversions to and from Qt's rectangles.
// Private to the layer.

#include "platform/WinTypes.h"

#include <QRect>

namespace win::detail {

inline int Width(const RECT& r) {
    return r.right - r.left;
}
inline int Height(const RECT& r) {
    return r.bottom - r.top;
}
inline bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline QRect ToQRect(const RECT& r) {
    return QRect(r.left, r.top, Width(r), Height(r));
}
inline RECT ToRect(const QRect& r) {
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

} // namespace win::detail
