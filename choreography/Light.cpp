#include "choreography/Light.h"

LightRecord DefaultLight;
