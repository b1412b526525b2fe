// Built by the layer test as a file of calc/: a header of a folder that calc/ uses.
#include "design/state.h"

int layerProbe() { return 0; }
