// The examine sentences of prefixes and of potion, wand, ring and amulet
// kinds.
#include "items/examine_sentences.h"

#include <gtest/gtest.h>

#include "tests/support/item_kinds_fixture.h"

namespace {

// Checks the complete text that describeItemEffect leaves in the pending message for one item at a
// time. A single test walks a list of SentenceCase records. Each pass redefines item kind 7, puts
// one item of it in the pack and has index 0 described. The message log and the pack are shared by
// all passes, so both are emptied before the next item is made.
class ExamineSentences : public ItemKindsTest {};

// Two columns can choose the sentence, and the item class decides which one counts. Accessories,
// potions and wands go by primaryValue; weapons and armour go by prefixOrWetness.
struct SentenceCase {
    const char* what;
    int itemClass;
    // Weapon and armour cases leave this at 0, so a sentence found for them can only come from the
    // prefix row.
    int primaryValue;
    // Here -1 stands for no prefix, while 0 is already a real row (Deflecting).
    int prefixOrWetness;
    // The trailing space belongs to the text, as the comparison is for equality. A bare "It "
    // means that the row has no sentence.
    const char* text;
};

TEST_F(ExamineSentences, EachTableTellsTheEffectOfItsRow) {
    // A sample of each table: its first and last rows, rows without a
    // sentence, and rows whose neighbours read differently, so that a shifted
    // index shows.
    const SentenceCase cases[] = {
        {"prefix Deflecting", ClassWeapon, 0, 0, "It provides better protection against ranged attacks. "},
        {"prefix TargetPainted", ClassWeapon, 0, 1, "It provides less protection against ranged attacks. "},
        {"prefix Putrid", ClassWeapon, 0, 6, "It harms monsters that are in melee with you, but makes you fall ill when you equip it. "},
        {"prefix Accurate", ClassWeapon, 0, 17, "It increases your chance to hit. "},
        {"prefix ColdDraining", ClassWeapon, 0, 29, "It drains coldness from killed monsters. "},
        {"prefix BloodBane", ClassWeapon, 0, 31, "It deals more damage to monsters that have blood in their veins, and makes you bleed when you equip it. "},
        {"accessory None", ClassAccessory, 0, -1, "It "},
        {"accessory ClearMind", ClassAccessory, 1, -1, "It makes you recover faster from confusion and fear. "},
        {"accessory HeatImmunity", ClassAccessory, 16, -1, "It grants immunity against hot attacks and traps. "},
        {"accessory Greed", ClassAccessory, 30, -1, "It makes monsters drop more gold at the cost of item drops. "},
        {"accessory QuickDrying", ClassAccessory, 35, -1, "It increases the speed at which your clothes dry. "},
        {"potion None", ClassPotion, 0, -1, "It "},
        {"potion Acid", ClassPotion, 1, -1, "It can be thrown when it's identified, otherwise explodes, damaging you and everything surrounding you. "},
        {"potion Vision", ClassPotion, 13, -1, "It reveals the dungeon around you and puts you asleep. "},
        {"potion Bitter", ClassPotion, 21, -1, "It "},
        {"potion Oil", ClassPotion, 22, -1, "It allows you to repair an item. "},
        {"potion Mud", ClassPotion, 26, -1, "It increases your armor for a few turns, at the cost of speed and dodging. "},
        {"wand None", ClassWand, 0, -1, "It "},
        {"wand Lightning", ClassWand, 1, -1, "It shoots a bouncing and damaging bolt. "},
        {"wand Wishing", ClassWand, 14, -1, "It allows you to wish for an item type. "},
        {"wand Rays", ClassWand, 21, -1, "It shoots harmful bouncing bolts in 4 directions. "},
        {"wand BloodIgnition", ClassWand, 26, -1, "It ignites all visible blood in the dungeon, damaging anyone that stands near. It doesn't ignite coursing blood. "},
        // Armour reads the same prefix table as weapons.
        {"armour, deflecting", ClassArmour, 0, 0, "It provides better protection against ranged attacks. "},
        // Nothing follows "It " without a prefix row or a kind with a sentence.
        {"armour without prefix", ClassArmour, 0, -1, "It "},
        {"weapon, prefix row 32", ClassWeapon, 0, 32, "It "},
        {"weapon, prefix row 35", ClassWeapon, 0, 35, "It "},
        {"ring of kind 36", ClassAccessory, 36, -1, "It "},
        {"potion of kind 27", ClassPotion, 27, -1, "It "},
        {"wand of kind -1", ClassWand, -1, -1, "It "},
        {"food", ClassFood, 3, 3, "It "},
        {"wet cloth", ClassCloth, 3, 3, "It "},
        {"ammunition", ClassAmmunition, 3, 3, "It "},
        {"valuable", ClassValuable, 3, 3, "It "},
        {"material", ClassMaterial, 3, 3, "It "},
    };
    for (const SentenceCase& c : cases) {
        // Names the case in a failure, since all cases share the one EXPECT_EQ below.
        SCOPED_TRACE(c.what);
        // A sentence left over from the previous case would otherwise stand in front of the new
        // one and break the equality.
        messageLog = MessageLog{};
        // The new item must be the only one, because index 0 is what gets described.
        player.carriedItems.clear();
        defineKind(7, "thing", c.itemClass, 0, c.primaryValue, 0);
        carry(7, 0, c.prefixOrWetness);
        player.describeItemEffect(0);
        EXPECT_EQ(pendingMessage(), c.text);
    }
}

}  // namespace
