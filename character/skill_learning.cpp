// Stand-in until skill learning exists: nothing is shown or learned.
#include "character/skill_learning.h"

#include "core/stand_in_trace.h"

int Player::learnSkills(int) {
    standInCalls().push_back("learnSkills");
    return 0;
}
