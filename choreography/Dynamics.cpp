#include "choreography/Dynamics.h"

#include "action/ChannelSet.h"

DynamicsRecord::~DynamicsRecord() {
    FreeChannelSet(&channels, PoolFreeScene);
}

bool DynamicsPlacementAt(const DynamicsRecord&, float, Matrix4x3&) {
    return false;
}
