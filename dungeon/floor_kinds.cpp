#include "dungeon/floor_kinds.h"

// Floor kinds say nothing yet.
void announceFloorKind() {}
