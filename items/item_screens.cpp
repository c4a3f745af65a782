// Stand-ins until the item screens exist: nothing is shown, no time passes.
#include "items/item_screens.h"

#include "core/stand_in_trace.h"

int Player::showEquipment(int, int) {
    standInCalls().push_back("showEquipment");
    return 0;
}
