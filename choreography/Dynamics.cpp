#include "choreography/Dynamics.h"

#include "action/ChannelSet.h"

DynamicsRecord::~DynamicsRecord() {
    while (ranges != nullptr) {
        DynamicsRange* range = ranges;
        ranges = range->next;
        delete range;
    }
    FreeChannelSet(&channels, PoolFreeScene);
}

bool DynamicsPlacementAt(const DynamicsRecord&, float, Matrix4x3&) {
    return false;
}
