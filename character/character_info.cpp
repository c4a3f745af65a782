// Stand-in until the character pages exist.
#include "character/character_info.h"

#include "core/stand_in_trace.h"

void Player::showCharacterInfo() { standInCalls().push_back("showCharacterInfo"); }
