#include "material/SurfaceValues.h"

void InitSurfaceValues(SurfaceValues& values) {
    values = SurfaceValues{};
}
