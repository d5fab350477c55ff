#include "material/MaterialNode.h"

int ConstantMaterial::Evaluate(Vector3, SurfaceValues& out, float) {
    out = surface;
    return 1;
}
