#include "base/Angles.h"

#include <cmath>

double SafeAtan2(double y, double x) {
    if (y == 0.0 && x == 0.0)
        return 0.0;
    return std::atan2(y, x);
}
