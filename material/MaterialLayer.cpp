#include "material/MaterialLayer.h"

namespace {

// The layers alive, most recently made first.
constinit MaterialLayer* firstAlive = nullptr;

} // namespace

void* AllocMaterialRecord(std::size_t size) {
    return PoolAllocMaterial(size);
}

void FreeMaterialRecord(void* record) {
    PoolFreeMaterial(record);
}

MaterialLayer::MaterialLayer(MaterialNode* material) : material(material), nextAlive(firstAlive) {
    if (firstAlive != nullptr)
        firstAlive->previousAlive = this;
    firstAlive = this;
}

MaterialLayer::~MaterialLayer() {
    if (previousAlive != nullptr)
        previousAlive->nextAlive = nextAlive;
    else
        firstAlive = nextAlive;
    if (nextAlive != nullptr)
        nextAlive->previousAlive = previousAlive;
}

void FreeLayerList(MaterialLayer* list) {
    while (list != nullptr) {
        MaterialLayer* next = list->next;
        delete list;
        list = next;
    }
}

void RepointMaterialLayers(const MaterialNode* from, MaterialNode* to) {
    for (MaterialLayer* layer = firstAlive; layer != nullptr; layer = layer->nextAlive)
        if (layer->material == from)
            layer->material = to;
}

int CountLayersOn(const MaterialNode* material) {
    int count = 0;
    for (const MaterialLayer* layer = firstAlive; layer != nullptr; layer = layer->nextAlive)
        count += layer->material == material ? 1 : 0;
    return count;
}
