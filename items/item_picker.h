#pragma once
// The pickers that choose one carried item for an effect or a service: the
// pack as a paged list under the picker's own key rows, the list keys, a
// choice key (and Enter) that takes only the items the picker accepts, and
// 'z', 'Z', Esc or '`' to leave, after a yes to the picker's question when
// it has one. Choosing and leaving both put the remembered floor back on a
// cleared screen.

#include <functional>

#include "core/player.h"
#include "items/list_cursor.h"

// What a picker's own key did: nothing more to do, or the list closes with
// the index (or -1).
inline constexpr int PickerKeepGoing = -2;

struct ItemPicker {
    const char* firstTitleRow;
    const char* secondTitleRow;
    int chooseKey;
    std::function<bool(const ItemData&)> accepts;
    // Asked on row 24 before leaving; null leaves at once.
    const char* leaveQuestion = nullptr;
    // Asked first about every key that is not a list key; PickerKeepGoing
    // lets the picker's own rules run, anything else closes the list with
    // that answer.
    std::function<int(Player&, ListCursor&, int key)> ownKey = nullptr;
};

// The pack index chosen, or -1 when the player left. An empty pack gives
// "Your inventory is empty! " with the cursor on the player, and -1.
int pickCarriedItem(Player& p, const ItemPicker& picker);

// The question of the pickers that an item's spent charge opened.
inline constexpr const char* WastedChargeQuestion =
    "Exiting will waste the charge. Do you really want to do this? (y/n)";
