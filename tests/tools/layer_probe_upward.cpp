// Built by the layer test as a file of calc/: a header of a folder above it,
// which the build must refuse.
#include "screens/heading.h"

int layerProbe() { return 0; }
