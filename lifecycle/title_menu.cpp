#include "lifecycle/title_menu.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <initializer_list>

#include "character/skill_table.h"
#include "core/globals.h"
#include "lifecycle/save_game.h"

namespace {

// Adds one item of the named kind to the pack; answers its pack index.
int giveItem(const char* name, int quantity) {
    int type = findItemType(name);
    if (type < 0) return -1;
    ItemData item;
    item.type = type;
    item.durability = itemTypes[type].maxDurability;
    item.quantity = quantity;
    item.identified = 1;
    player.carriedItems.push_back(item);
    player.identifiedTypes[type] = 1;
    return static_cast<int>(player.carriedItems.size()) - 1;
}

}  // namespace

// Until the real title screen exists, every start is a new adventure.
bool runTitleMenu() {
    createCharacter();
    return true;
}

// Until character creation exists: the default character with a small kit,
// enough to walk, fight and shoot.
void createCharacter() {
    initSkillTable();
    const std::string name = namedPlayerMode() ? saveName : "Wanderer";
    std::snprintf(player.name, sizeof player.name, "%s", name.c_str());
    player.mainWeapon = giveItem("crude copper sword", 1);
    player.mainHandSwap = giveItem("crude willow bow", 1);
    giveItem("arrow", 30);
    // Every proficiency starts at 1, so that each can grow by use.
    for (std::int32_t* proficiency : {&player.oneHandedProficiency, &player.twoHandedProficiency,
                                      &player.shieldProficiency, &player.throwingProficiency,
                                      &player.rangedProficiency, &player.twoWeaponProficiency}) {
        *proficiency = 1;
    }
    player.sortInventory();
}
