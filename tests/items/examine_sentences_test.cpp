// The examine sentences of prefixes and of potion, wand, ring and amulet
// kinds.
#include "items/examine_sentences.h"

#include <gtest/gtest.h>

#include "tests/support/item_kinds_fixture.h"

namespace {

class ExamineSentences : public ItemKindsTest {};

struct SentenceCase {
    const char* what;
    int itemClass;
    int primaryValue;
    int prefixOrWetness;
    const char* text;
};

TEST_F(ExamineSentences, EveryPrefixAndKindTellsItsEffect) {
    const SentenceCase cases[] = {
        {"prefix Deflecting", ClassWeapon, 0, 0, "It provides better protection against ranged attacks. "},
        {"prefix TargetPainted", ClassWeapon, 0, 1, "It provides less protection against ranged attacks. "},
        {"prefix Hygienic", ClassWeapon, 0, 2, "It grants immunity against sickening attacks and events. "},
        {"prefix PoisonProof", ClassWeapon, 0, 3, "It grants immunity against poisoning attacks and traps. "},
        {"prefix Stanching", ClassWeapon, 0, 4, "It grants immunity against bleeding attacks. "},
        {"prefix Spiky", ClassWeapon, 0, 5, "It cuts bleeding wounds on monsters that hit you in melee. "},
        {"prefix Putrid", ClassWeapon, 0, 6, "It harms monsters that are in melee with you, but makes you fall ill when you equip it. "},
        {"prefix Heavy", ClassWeapon, 0, 7, "It weighs more than a normal one. "},
        {"prefix AntiWeight", ClassWeapon, 0, 8, "It increases carrying capacity. "},
        {"prefix Sturdy", ClassWeapon, 0, 9, "It loses durability slower than a normal one. "},
        {"prefix Fragile", ClassWeapon, 0, 10, "It loses durability faster than a normal one. "},
        {"prefix HighQuality", ClassWeapon, 0, 11, "It provides a bigger bonus than a normal one. "},
        {"prefix PoorQuality", ClassWeapon, 0, 12, "It provides a smaller bonus than a normal one. "},
        {"prefix Unstable", ClassWeapon, 0, 13, "It causes you to teleport randomly. "},
        {"prefix Vaporizing", ClassWeapon, 0, 14, "It immediately destroys all iceblocks it sees. "},
        {"prefix Regenerating", ClassWeapon, 0, 15, "It increases the amount of regeneration. "},
        {"prefix Degenerating", ClassWeapon, 0, 16, "It decreases the amount of regeneration. "},
        {"prefix Accurate", ClassWeapon, 0, 17, "It increases your chance to hit. "},
        {"prefix Inaccurate", ClassWeapon, 0, 18, "It decreases your chance to hit. "},
        {"prefix Swift", ClassWeapon, 0, 19, "It increases your movement speed. "},
        {"prefix Slow", ClassWeapon, 0, 20, "It decreases your movement speed. "},
        {"prefix HeartSeeking", ClassWeapon, 0, 21, "It increases your critical strike chance. "},
        {"prefix Harmless", ClassWeapon, 0, 22, "It decreases your critical strike chance. "},
        {"prefix Possessed", ClassWeapon, 0, 23, "It occasionally summons a hostile monster. "},
        {"prefix Piercing", ClassWeapon, 0, 24, "It ignores some of the target's armor. "},
        {"prefix Frosty", ClassWeapon, 0, 25, "It deals more damage to hot monsters and less to cold ones. "},
        {"prefix Fiery", ClassWeapon, 0, 26, "It deals more damage to cold monsters and less to hot ones. "},
        {"prefix Stunning", ClassWeapon, 0, 27, "It occasionally stuns targets. "},
        {"prefix HeatDraining", ClassWeapon, 0, 28, "It drains heat from killed monsters. "},
        {"prefix ColdDraining", ClassWeapon, 0, 29, "It drains coldness from killed monsters. "},
        {"prefix SoullessBane", ClassWeapon, 0, 30, "It deals more damage to soulless monsters. "},
        {"prefix BloodBane", ClassWeapon, 0, 31, "It deals more damage to monsters that have blood in their veins, and makes you bleed when you equip it. "},
        {"accessory None", ClassAccessory, 0, -1, "It "},
        {"accessory ClearMind", ClassAccessory, 1, -1, "It makes you recover faster from confusion and fear. "},
        {"accessory Nimbleness", ClassAccessory, 2, -1, "It makes you recover faster from clumsiness and slow. "},
        {"accessory FreeAction", ClassAccessory, 3, -1, "It cures paralysis and immobilization. "},
        {"accessory Resurrection", ClassAccessory, 4, -1, "It grants you another chance. "},
        {"accessory Chill", ClassAccessory, 5, -1, "It makes warmth reduction per turn bigger. "},
        {"accessory Warmth", ClassAccessory, 6, -1, "It makes warmth reduction per turn smaller. "},
        {"accessory Durability", ClassAccessory, 7, -1, "It makes your equipment last longer. "},
        {"accessory Sleep", ClassAccessory, 8, -1, "It makes you fall asleep occasionally. "},
        {"accessory Confusion", ClassAccessory, 9, -1, "It confuses you occasionally. "},
        {"accessory TrapSight", ClassAccessory, 10, -1, "It reveals all traps around you every turn. "},
        {"accessory Carrying", ClassAccessory, 11, -1, "It increases your carrying capacity. "},
        {"accessory FastLearning", ClassAccessory, 12, -1, "It makes you learn weapon skills faster. "},
        {"accessory Stealth", ClassAccessory, 13, -1, "It decreases the range where monsters detect you. "},
        {"accessory Accuracy", ClassAccessory, 14, -1, "It increases your chance to hit. "},
        {"accessory ColdImmunity", ClassAccessory, 15, -1, "It grants immunity against cold attacks and traps. "},
        {"accessory HeatImmunity", ClassAccessory, 16, -1, "It grants immunity against hot attacks and traps. "},
        {"accessory Speed", ClassAccessory, 17, -1, "It increases your speed. "},
        {"accessory Dodge", ClassAccessory, 18, -1, "It increases your chance to dodge. "},
        {"accessory Damage", ClassAccessory, 19, -1, "It increases your melee and ranged damage. "},
        {"accessory Clumsiness", ClassAccessory, 20, -1, "It decreases your chance to hit and damage. "},
        {"accessory Protection", ClassAccessory, 21, -1, "It increases your armor. "},
        {"accessory Vulnerability", ClassAccessory, 22, -1, "It decreases your armor and chance to dodge. "},
        {"accessory IllnessCure", ClassAccessory, 23, -1, "It makes you recover faster from sickness and fever. "},
        {"accessory PoisonCure", ClassAccessory, 24, -1, "It makes you recover faster from poison. "},
        {"accessory Piety", ClassAccessory, 25, -1, "It increases your piety when you slay monsters. "},
        {"accessory FightingStyle", ClassAccessory, 26, -1, "It increases positive effects from fighting styles. "},
        {"accessory Regeneration", ClassAccessory, 27, -1, "It increases the amount of regeneration. "},
        {"accessory CritWeakness", ClassAccessory, 28, -1, "It makes critical strikes against you deal more damage. "},
        {"accessory SureFooting", ClassAccessory, 29, -1, "It grants immunity against slipping. "},
        {"accessory Greed", ClassAccessory, 30, -1, "It makes monsters drop more gold at the cost of item drops. "},
        {"accessory MeleeOnly", ClassAccessory, 31, -1, "It prevents you, and occasionally anyone in your sight range, from using ranged weapons. "},
        {"accessory ArrowKeeping", ClassAccessory, 32, -1, "It makes arrows last longer. "},
        {"accessory CritResistance", ClassAccessory, 33, -1, "It makes critical strikes against you deal less damage. "},
        {"accessory Degeneration", ClassAccessory, 34, -1, "It decreases the amount of regeneration. "},
        {"accessory QuickDrying", ClassAccessory, 35, -1, "It increases the speed at which your clothes dry. "},
        {"potion None", ClassPotion, 0, -1, "It "},
        {"potion Acid", ClassPotion, 1, -1, "It can be thrown when it's identified, otherwise explodes, damaging you and everything surrounding you. "},
        {"potion Weakness", ClassPotion, 2, -1, "It drops your HP to 1 and SP to 0. "},
        {"potion HealHalf", ClassPotion, 3, -1, "It heals 50% of your maximum HP. "},
        {"potion HealFull", ClassPotion, 4, -1, "It heals you to full health. "},
        {"potion EnergyHalf", ClassPotion, 5, -1, "It restores 50% of your maximum SP. "},
        {"potion EnergyFull", ClassPotion, 6, -1, "It recovers you to full energy. "},
        {"potion Restoration", ClassPotion, 7, -1, "It restores 50% of your maximum HP and SP. "},
        {"potion Attribute", ClassPotion, 8, -1, "It increases a random attribute. "},
        {"potion CureAilments", ClassPotion, 9, -1, "It heals all ailments. "},
        {"potion Paralysis", ClassPotion, 10, -1, "It paralyzes you. "},
        {"potion Speed", ClassPotion, 11, -1, "It gives a temporary speed boost, which weakens every turn. Also cures slow. "},
        {"potion Sickness", ClassPotion, 12, -1, "It makes you sick, feverous and poisoned. "},
        {"potion Vision", ClassPotion, 13, -1, "It reveals the dungeon around you and puts you asleep. "},
        {"potion Antidote", ClassPotion, 14, -1, "It heals poison, fever and sickness. "},
        {"potion Random", ClassPotion, 15, -1, "It does a random potion effect. "},
        {"potion HolyWater", ClassPotion, 16, -1, "It allows you to bless an item. "},
        {"potion Hot", ClassPotion, 17, -1, "It damages and warms you. "},
        {"potion Cold", ClassPotion, 18, -1, "It damages and cools you. "},
        {"potion TimeStop", ClassPotion, 19, -1, "It stops the time for a few turns. "},
        {"potion WeaponSkill", ClassPotion, 20, -1, "It increases your highest weapon skill further, or a random one if there are two highest skills. "},
        {"potion Bitter", ClassPotion, 21, -1, "It "},
        {"potion Oil", ClassPotion, 22, -1, "It allows you to repair an item. "},
        {"potion Strength", ClassPotion, 23, -1, "It gives a temporary strength boost, which weakens every turn. "},
        {"potion Dexterity", ClassPotion, 24, -1, "It gives a temporary dexterity boost, which weakens every turn. "},
        {"potion Agility", ClassPotion, 25, -1, "It gives a temporary agility boost, which weakens every turn. "},
        {"potion Mud", ClassPotion, 26, -1, "It increases your armor for a few turns, at the cost of speed and dodging. "},
        {"wand None", ClassWand, 0, -1, "It "},
        {"wand Lightning", ClassWand, 1, -1, "It shoots a bouncing and damaging bolt. "},
        {"wand Frost", ClassWand, 2, -1, "It shoots a bolt, which damages hot creatures more and cold ones less. Also decreases your temperature if shot at you. "},
        {"wand Fire", ClassWand, 3, -1, "It shoots a bolt, which damages cold creatures more and hot ones less. Also increases your temperature if shot at you. "},
        {"wand Fireball", ClassWand, 4, -1, "It summons a fireball around you, which damages cold creatures more and hot ones less. "},
        {"wand Snowstorm", ClassWand, 5, -1, "It summons a snowstorm around you, which damages hot creatures more and cold ones less. "},
        {"wand Random", ClassWand, 6, -1, "It invokes a random wand effect. "},
        {"wand AcidRain", ClassWand, 7, -1, "It damages everything around you. "},
        {"wand SummonVariant", ClassWand, 8, -1, "It summons a superior monster. "},
        {"wand Summon", ClassWand, 9, -1, "It summons a monster. "},
        {"wand Teleport", ClassWand, 10, -1, "It teleports the target to a random location. "},
        {"wand Detection", ClassWand, 11, -1, "It detects items, monsters and traps in the level. "},
        {"wand Digging", ClassWand, 12, -1, "It digs a corridor through walls. Also damages your equipment if shot at you. "},
        {"wand Iceblock", ClassWand, 13, -1, "It creates an iceblock if the target space is empty. Also cools you if shot at you. "},
        {"wand Wishing", ClassWand, 14, -1, "It allows you to wish for an item type. "},
        {"wand Drain", ClassWand, 15, -1, "It drains warmth from a monster or coldness if the monster is cold. Also steals warmth from you if shot at self. "},
        {"wand Haste", ClassWand, 16, -1, "It converts health into speed and energy. "},
        {"wand Quartering", ClassWand, 17, -1, "It removes a quarter of the target's current health. "},
        {"wand LifeDrain", ClassWand, 18, -1, "It damages the target and heals you. "},
        {"wand Campfire", ClassWand, 19, -1, "It creates a campfire if the target space is empty. Also summons burning wooden logs if shot at you. "},
        {"wand BloodRain", ClassWand, 20, -1, "It paints everything in blood and gives a small temporary strength, dexterity, agility and speed boost. "},
        {"wand Rays", ClassWand, 21, -1, "It shoots harmful bouncing bolts in 4 directions. "},
        {"wand Identify", ClassWand, 22, -1, "It allows you to identify unidentified items and their effects. "},
        {"wand Bargain", ClassWand, 23, -1, "It can be used to lower a Sage's prices. "},
        {"wand DetectCurse", ClassWand, 24, -1, "It allows you to detect cursed items. "},
        {"wand Slowing", ClassWand, 25, -1, "It shoots a bolt, which slows its victims down. "},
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
        SCOPED_TRACE(c.what);
        messageLog = MessageLog{};
        player.carriedItems.clear();
        defineKind(7, "thing", c.itemClass, 0, c.primaryValue, 0);
        carry(7, 0, c.prefixOrWetness);
        player.describeItemEffect(0);
        EXPECT_EQ(pendingMessage(), c.text);
    }
}

}  // namespace
