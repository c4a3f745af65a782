/*
 * Turns a carried item into one English sentence about its effect and adds it to the message log.
 * Four constant tables hold the sentences, each indexed by a number taken from the item or its
 * type. Player::describeItemEffect logs the subject "It ", checks the pack index and the item
 * type, picks the table by item class and reads it through sentenceOf. A null result means there
 * is nothing to say, so the log gets no more than the subject. Sentences start with a verb to
 * follow "It " and end in a space so that later text can follow.
 */
#include "items/examine_sentences.h"

#include "core/globals.h"
#include "core/message_words.h"

namespace {

// By prefix row (the ItemPrefixKind); rows past these have no sentence.
const char* const prefixSentences[32] = {
    "provides better protection against ranged attacks. ",  // PrefixDeflecting
    "provides less protection against ranged attacks. ",  // PrefixTargetPainted
    "grants immunity against sickening attacks and events. ",  // PrefixHygienic
    "grants immunity against poisoning attacks and traps. ",  // PrefixPoisonProof
    "grants immunity against bleeding attacks. ",  // PrefixStanching
    "cuts bleeding wounds on monsters that hit you in melee. ",  // PrefixSpiky
    "harms monsters that are in melee with you, but makes you fall ill when you equip it. ",  // PrefixPutrid
    "weighs more than a normal one. ",  // PrefixHeavy
    "increases carrying capacity. ",  // PrefixAntiWeight
    "loses durability slower than a normal one. ",  // PrefixSturdy
    "loses durability faster than a normal one. ",  // PrefixFragile
    "provides a bigger bonus than a normal one. ",  // PrefixHighQuality
    "provides a smaller bonus than a normal one. ",  // PrefixPoorQuality
    "causes you to teleport randomly. ",  // PrefixUnstable
    "immediately destroys all iceblocks it sees. ",  // PrefixVaporizing
    "increases the amount of regeneration. ",  // PrefixRegenerating
    "decreases the amount of regeneration. ",  // PrefixDegenerating
    "increases your chance to hit. ",  // PrefixAccurate
    "decreases your chance to hit. ",  // PrefixInaccurate
    "increases your movement speed. ",  // PrefixSwift
    "decreases your movement speed. ",  // PrefixSlow
    "increases your critical strike chance. ",  // PrefixHeartSeeking
    "decreases your critical strike chance. ",  // PrefixHarmless
    "occasionally summons a hostile monster. ",  // PrefixPossessed
    "ignores some of the target's armor. ",  // PrefixPiercing
    "deals more damage to hot monsters and less to cold ones. ",  // PrefixFrosty
    "deals more damage to cold monsters and less to hot ones. ",  // PrefixFiery
    "occasionally stuns targets. ",  // PrefixStunning
    "drains heat from killed monsters. ",  // PrefixHeatDraining
    "drains coldness from killed monsters. ",  // PrefixColdDraining
    "deals more damage to soulless monsters. ",  // PrefixSoullessBane
    "deals more damage to monsters that have blood in their veins, and makes you bleed when you equip it. ",  // PrefixBloodBane
};

// By effect kind; null where the kind has no sentence.
const char* const accessorySentences[36] = {
    nullptr,  // AccessoryNone
    "makes you recover faster from confusion and fear. ",  // AccessoryClearMind
    "makes you recover faster from clumsiness and slow. ",  // AccessoryNimbleness
    "cures paralysis and immobilization. ",  // AccessoryFreeAction
    "grants you another chance. ",  // AccessoryResurrection
    "makes warmth reduction per turn bigger. ",  // AccessoryChill
    "makes warmth reduction per turn smaller. ",  // AccessoryWarmth
    "makes your equipment last longer. ",  // AccessoryDurability
    "makes you fall asleep occasionally. ",  // AccessorySleep
    "confuses you occasionally. ",  // AccessoryConfusion
    "reveals all traps around you every turn. ",  // AccessoryTrapSight
    "increases your carrying capacity. ",  // AccessoryCarrying
    "makes you learn weapon skills faster. ",  // AccessoryFastLearning
    "decreases the range where monsters detect you. ",  // AccessoryStealth
    "increases your chance to hit. ",  // AccessoryAccuracy
    "grants immunity against cold attacks and traps. ",  // AccessoryColdImmunity
    "grants immunity against hot attacks and traps. ",  // AccessoryHeatImmunity
    "increases your speed. ",  // AccessorySpeed
    "increases your chance to dodge. ",  // AccessoryDodge
    "increases your melee and ranged damage. ",  // AccessoryDamage
    "decreases your chance to hit and damage. ",  // AccessoryClumsiness
    "increases your armor. ",  // AccessoryProtection
    "decreases your armor and chance to dodge. ",  // AccessoryVulnerability
    "makes you recover faster from sickness and fever. ",  // AccessoryIllnessCure
    "makes you recover faster from poison. ",  // AccessoryPoisonCure
    "increases your piety when you slay monsters. ",  // AccessoryPiety
    "increases positive effects from fighting styles. ",  // AccessoryFightingStyle
    "increases the amount of regeneration. ",  // AccessoryRegeneration
    "makes critical strikes against you deal more damage. ",  // AccessoryCritWeakness
    "grants immunity against slipping. ",  // AccessorySureFooting
    "makes monsters drop more gold at the cost of item drops. ",  // AccessoryGreed
    "prevents you, and occasionally anyone in your sight range, from using ranged weapons. ",  // AccessoryMeleeOnly
    "makes arrows last longer. ",  // AccessoryArrowKeeping
    "makes critical strikes against you deal less damage. ",  // AccessoryCritResistance
    "decreases the amount of regeneration. ",  // AccessoryDegeneration
    "increases the speed at which your clothes dry. ",  // AccessoryQuickDrying
};

// Row order is the contract here: the row number is the potion type's primaryValue, so inserting
// or swapping rows gives potions each other's text. Rows 0 and 21 are null and produce no
// sentence. A value of 3, for instance, reads "heals 50% of your maximum HP. ".
const char* const potionSentences[27] = {
    nullptr,  // PotionNone
    "can be thrown when it's identified, otherwise explodes, damaging you and everything surrounding you. ",  // PotionAcid
    "drops your HP to 1 and SP to 0. ",  // PotionWeakness
    "heals 50% of your maximum HP. ",  // PotionHealHalf
    "heals you to full health. ",  // PotionHealFull
    "restores 50% of your maximum SP. ",  // PotionEnergyHalf
    "recovers you to full energy. ",  // PotionEnergyFull
    "restores 50% of your maximum HP and SP. ",  // PotionRestoration
    "increases a random attribute. ",  // PotionAttribute
    "heals all ailments. ",  // PotionCureAilments
    "paralyzes you. ",  // PotionParalysis
    "gives a temporary speed boost, which weakens every turn. Also cures slow. ",  // PotionSpeed
    "makes you sick, feverous and poisoned. ",  // PotionSickness
    "reveals the dungeon around you and puts you asleep. ",  // PotionVision
    "heals poison, fever and sickness. ",  // PotionAntidote
    "does a random potion effect. ",  // PotionRandom
    "allows you to bless an item. ",  // PotionHolyWater
    "damages and warms you. ",  // PotionHot
    "damages and cools you. ",  // PotionCold
    "stops the time for a few turns. ",  // PotionTimeStop
    "increases your highest weapon skill further, or a random one if there are two highest skills. ",  // PotionWeaponSkill
    nullptr,  // PotionBitter
    "allows you to repair an item. ",  // PotionOil
    "gives a temporary strength boost, which weakens every turn. ",  // PotionStrength
    "gives a temporary dexterity boost, which weakens every turn. ",  // PotionDexterity
    "gives a temporary agility boost, which weakens every turn. ",  // PotionAgility
    "increases your armor for a few turns, at the cost of speed and dodging. ",  // PotionMud
};

// Indexed by the wand type's primaryValue, in the same way as the potions; only row 0 is null. The
// size is written out, so a new last row needs 27 raised as well, while a size larger than the
// list would fill the remaining rows with null, which reads as no sentence.
const char* const wandSentences[27] = {
    nullptr,  // WandNone
    "shoots a bouncing and damaging bolt. ",  // WandLightning
    "shoots a bolt, which damages hot creatures more and cold ones less. Also decreases your temperature if shot at you. ",  // WandFrost
    "shoots a bolt, which damages cold creatures more and hot ones less. Also increases your temperature if shot at you. ",  // WandFire
    "summons a fireball around you, which damages cold creatures more and hot ones less. ",  // WandFireball
    "summons a snowstorm around you, which damages hot creatures more and cold ones less. ",  // WandSnowstorm
    "invokes a random wand effect. ",  // WandRandom
    "damages everything around you. ",  // WandAcidRain
    "summons a superior monster. ",  // WandSummonVariant
    "summons a monster. ",  // WandSummon
    "teleports the target to a random location. ",  // WandTeleport
    "detects items, monsters and traps in the level. ",  // WandDetection
    "digs a corridor through walls. Also damages your equipment if shot at you. ",  // WandDigging
    "creates an iceblock if the target space is empty. Also cools you if shot at you. ",  // WandIceblock
    "allows you to wish for an item type. ",  // WandWishing
    "drains warmth from a monster or coldness if the monster is cold. Also steals warmth from you if shot at self. ",  // WandDrain
    "converts health into speed and energy. ",  // WandHaste
    "removes a quarter of the target's current health. ",  // WandQuartering
    "damages the target and heals you. ",  // WandLifeDrain
    "creates a campfire if the target space is empty. Also summons burning wooden logs if shot at you. ",  // WandCampfire
    "paints everything in blood and gives a small temporary strength, dexterity, agility and speed boost. ",  // WandBloodRain
    "shoots harmful bouncing bolts in 4 directions. ",  // WandRays
    "allows you to identify unidentified items and their effects. ",  // WandIdentify
    "can be used to lower a Sage's prices. ",  // WandBargain
    "allows you to detect cursed items. ",  // WandDetectCurse
    "shoots a bolt, which slows its victims down. ",  // WandSlowing
    "ignites all visible blood in the dungeon, damaging anyone that stands near. It doesn't ignite coursing blood. ",  // WandBloodIgnition
};
// Taking the array by reference lets the compiler deduce N from the table itself, so one function
// serves tables of 32, 36 and 27 rows and the bound follows when a table grows. A plain pointer
// parameter would lose that length.
template <int N>
const char* sentenceOf(const char* const (&table)[N], int kind) {
    // Both ends are checked before the table is read, since kind comes from item data. With 27
    // rows, 26 gives the last sentence, while 27 and -1 give null, the same answer as a row that
    // is itself null.
    return kind >= 0 && kind < N ? table[kind] : nullptr;
}

}  // namespace

// The index is a position in carriedItems, not an equipment slot. The item's identified flag is
// not consulted, so the real effect is told in either case; whether the player may learn it has to
// be settled before the call.
void Player::describeItemEffect(int index) {
    // The subject goes in ahead of the checks, so every call logs it, including those that return
    // early or find no sentence. Together with a table row it reads, for example, "It heals all
    // ailments. ".
    messageLog.appendWord("It ");
    // The size is cast to int so that the comparison is signed. A slot value of -1, which stands
    // for an empty slot elsewhere, stops here, as does any index in an empty pack.
    if (index < 0 || index >= static_cast<int>(carriedItems.size())) return;
    const ItemData& item = carriedItems[index];
    // The type must be proved to lie within itemTypes before the next line indexes that array with
    // it.
    if (item.type < 0 || item.type >= ItemTypeCount) return;
    const ItemType& kind = itemTypes[item.type];
    // Stays null unless a case below finds a sentence, so classes without a table need no handling
    // of their own.
    const char* sentence = nullptr;
    // The item class decides both which table applies and where its row number comes from: the
    // single item for armour and weapons, the shared item type for accessories, potions and wands.
    switch (kind.itemClass) {
        case ClassArmour:
        // The prefix belongs to this one item, so two swords of the same type can read
        // differently. A negative value, or one of 32 and above, gives no sentence.
        case ClassWeapon: sentence = sentenceOf(prefixSentences, item.prefixOrWetness); break;
        case ClassAccessory: sentence = sentenceOf(accessorySentences, kind.primaryValue); break;
        case ClassPotion: sentence = sentenceOf(potionSentences, kind.primaryValue); break;
        case ClassWand: sentence = sentenceOf(wandSentences, kind.primaryValue); break;
        // Cloth ends up here too. Its prefixOrWetness is not a prefix, so sending cloth through
        // the prefix table would describe a wet shirt with an unrelated weapon or armour effect.
        default: break;
    }
    // The null check covers classes without a table, numbers outside a table and null rows alike,
    // so appendWords is only handed real text.
    if (sentence != nullptr) appendWords(sentence);
}
