// Stand-in until the demons' tricks exist: they simply attack.
#include "monsters/demon_tricks.h"

void Monster::performDemonTrick() {}
