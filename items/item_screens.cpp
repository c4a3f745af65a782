// Stand-ins until the item screens exist: nothing is shown, no time passes.
#include "items/item_screens.h"

#include "core/stand_in_trace.h"

int Player::showInventory() {
    standInCalls().push_back("showInventory");
    return 0;
}
