// Stand-in until the hit effects exist: a landed blow or shot has no effect
// beyond its damage.
#include "monsters/hit_effects.h"

void Monster::applyHitEffect() {}
