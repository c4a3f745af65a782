#include "core/fov.h"

// Stand-in until the shadowcasting exists: nothing is marked yet.
void FieldOfView::compute(Floor&, int, int, int) {}
