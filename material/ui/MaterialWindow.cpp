#include "material/ui/MaterialWindow.h"

std::int16_t OpenMaterialWindow(MaterialNode*) {
    return kMaterialWindowNotCreated;
}
