#include "lifecycle/save_ranges.h"

#include "core/item_type.h"
#include "world/piety.h"

namespace {

// Numbers that stay far below any game's counters but may be worked out
// from them (derived values, a feature's contents, a sage's price): two of
// them added still fit in an int.
constexpr std::int64_t Count = 1'000'000'000;
// Counters that play keeps raising: turns, saves, kills, prayers and
// resurrections, gold and what is paid of it, piety. A long game counts
// some hundred thousand turns and gold; the range stops a hundred times
// above that, and the room on top lets a game loaded there play on as long
// again and more, still within Count.
constexpr std::int64_t LongGame = 100'000'000;
constexpr std::int64_t LongGameRoom = Count - LongGame;
// A pedestal's raise of piety stops at its ceiling, which a save may hold.
static_assert(LongGame + LongGameRoom >= PietyCeiling);
// Hit and special points and the statistics of monsters: the deepest
// monster kinds have some thousands. Play multiplies the player's hit points
// by 100 for the odds of a desperate strike.
constexpr std::int64_t Points = 10'000'000;
// Turns of an ailment, a stun or a taunt, which an event lengthens by a few
// hundred at most; and the other numbers that stay in the thousands or tens
// of thousands: warmth, energy, speeds and action costs, chances per mille,
// wear and charges.
constexpr std::int64_t Turns = 1'000'000;
// Attributes and proficiencies move by one a level, potion or mirror.
constexpr std::int64_t Attribute = 10'000;
// A timed boost counts its turns and is its size at once: a potion adds 20,
// a rage at most 31. The speed boost multiplies the energy gained by a
// fifteenth of itself.
constexpr std::int64_t Boost = 1'000;
// A sleep or a paralysis is at most a few hundred turns and does not grow
// while it lasts; the game runs without the player's keys until it ends.
constexpr std::int64_t HelplessTurns = 10'000;
// Experience doubles its need with each level from 42. The deepest kinds
// pay some hundred thousand a kill, and the kinds file allows no more than
// 10^12 (twice that for a variant), so a game stays far below the need of
// level 40, 42 << 39. A game loaded at the range's end plays on in the
// room above it, and its sums stay far from the end of an eight-byte
// number.
constexpr std::int64_t Experience = 100'000'000'000'000'000;
constexpr std::int64_t ExperienceRoom = 900'000'000'000'000'000;
// Freezing starts below 0 and boiling above 10000, and either kills within
// some dozens of turns: what a boiling character adds before he dies stays
// far below the range's end. The room above it is for a game loaded at its
// end, which boils on to death (or is saved) within the room. A freezing one
// loses some dozens of warmth a turn, some hundreds to a frost bolt or an
// icy trap; his range goes ten times as far below 0 as it goes up, and the
// same room below its end is for a game loaded there, which freezes on to
// death (or is saved) within it.
constexpr std::int64_t Warmth = 100'000;
constexpr std::int64_t WarmthRoom = 900'000;
constexpr std::int64_t Freezing = Turns;
// Stacks of missiles are the largest: an Archer starts with 200 arrows and
// buys fifty at a time at a price that grows a third of itself each time.
// A quantity multiplies a price or a weight, so its end stays low.
constexpr std::int64_t Quantity = 50'000;
constexpr std::int64_t MonsterExperience = 1'000'000'000'000'000;

}  // namespace

const std::vector<NumberRange<Player>>& playerNumberRanges() {
    static const std::vector<NumberRange<Player>> ranges = {
        {"gold", &Player::gold, 0, LongGame, LongGameRoom},
        // Derived from the others, and worked out afresh before play uses them.
        {"carryCapacity", &Player::carryCapacity, -Count, Count},
        {"carriedWeight", &Player::carriedWeight, -Count, Count},
        {"dodgeChance", &Player::dodgeChance, -Count, Count},
        {"speed", &Player::speed, -Count, Count},
        {"hpRegenAmount", &Player::hpRegenAmount, -Count, Count},
        {"spRegenAmount", &Player::spRegenAmount, -Count, Count},
        {"hitThreshold", &Player::hitThreshold, -Count, Count},
        {"naturalArmour", &Player::naturalArmour, -Count, Count},

        {"turnCount", &Player::turnCount, 0, LongGame, LongGameRoom},
        {"level", &Player::level, 1, 1000},
        // A living character: a death is never saved, and a comeback is saved
        // standing.
        {"hitPoints", &Player::hitPoints, 1, Points},
        {"maxHitPoints", &Player::maxHitPoints, 1, Points},
        {"specialPoints", &Player::specialPoints, -Points, Points},
        {"maxSpecialPoints", &Player::maxSpecialPoints, 0, Points},
        // The lighting of a floor gives 2, 6 or 9.
        {"sightRadius", &Player::sightRadius, 0, MapWidth},
        {"warmth", &Player::warmth, -Freezing, Warmth, WarmthRoom, WarmthRoom},
        // Kills and gifts raise it; a pedestal's scroll may take a third of
        // it away, or a third of a prayer's cost (some hundreds) below 0,
        // again and again: room below as above, so that a game loaded at low
        // reads as many scrolls as a long game and more.
        {"piety", &Player::piety, -LongGame, LongGame, LongGameRoom, LongGameRoom},
        // The proficiencies and bonuses of one blow.
        {"pendingDamageBonus", &Player::pendingDamageBonus, -Turns, Turns},
        {"strength", &Player::strength, -Attribute, Attribute},
        {"dexterity", &Player::dexterity, -Attribute, Attribute},
        {"stamina", &Player::stamina, -Attribute, Attribute},
        {"agility", &Player::agility, -Attribute, Attribute},
        {"vitality", &Player::vitality, -Attribute, Attribute},
        // Every action costs 10000.
        {"actionCost", &Player::actionCost, 1, Turns},
        // Paid in whole actions, and a potion's haste gives seven. A save
        // holds it an action lower than the game does (the load gives that
        // action back), so below 0 by one action at most; from below it only
        // rises, by the player's speed a tick.
        {"energy", &Player::energy, -Turns, Count},
        // Count up to a period of 20 or 33 actions.
        {"hpRegenCounter", &Player::hpRegenCounter, -Turns, Turns},
        {"hpRegenPeriod", &Player::hpRegenPeriod, 1, Turns},
        {"spRegenCounter", &Player::spRegenCounter, -Turns, Turns},
        {"spRegenPeriod", &Player::spRegenPeriod, 1, Turns},
        {"experience", &Player::experience, 0, Experience, ExperienceRoom},
        // Counts up to 50 while a quick rest lasts.
        {"quickRestTurns", &Player::quickRestTurns, 0, Count},
        {"poisonTurns", &Player::poisonTurns, -Turns, Turns},
        {"bleedingTurns", &Player::bleedingTurns, -Turns, Turns},
        {"feverTurns", &Player::feverTurns, -Turns, Turns},
        {"sicknessTurns", &Player::sicknessTurns, -Turns, Turns},
        {"confusionTurns", &Player::confusionTurns, -Turns, Turns},
        // Below 0 the character would never wake.
        {"sleepTurns", &Player::sleepTurns, 0, HelplessTurns},
        {"paralysisTurns", &Player::paralysisTurns, 0, HelplessTurns},
        {"clumsinessTurns", &Player::clumsinessTurns, -Turns, Turns},
        {"frostbite", &Player::frostbite, -Turns, Turns},
        {"slownessTurns", &Player::slownessTurns, -Turns, Turns},
        {"immobilisedTurns", &Player::immobilisedTurns, -Turns, Turns},
        {"horrorTurns", &Player::horrorTurns, -Turns, Turns},
        {"berserkTurns", &Player::berserkTurns, -Turns, Turns},
        {"oneHandedProficiency", &Player::oneHandedProficiency, -Attribute, Attribute},
        {"twoHandedProficiency", &Player::twoHandedProficiency, -Attribute, Attribute},
        {"shieldProficiency", &Player::shieldProficiency, -Attribute, Attribute},
        {"throwingProficiency", &Player::throwingProficiency, -Attribute, Attribute},
        {"rangedProficiency", &Player::rangedProficiency, -Attribute, Attribute},
        {"twoWeaponProficiency", &Player::twoWeaponProficiency, -Attribute, Attribute},
        {"monstersSlain", &Player::monstersSlain, 0, LongGame, LongGameRoom},
        {"timesSaved", &Player::timesSaved, 0, LongGame, LongGameRoom},
        {"skillPoints", &Player::skillPoints, -Attribute, Attribute},
        {"strengthBoost", &Player::strengthBoost, -Boost, Boost},
        {"dexterityBoost", &Player::dexterityBoost, -Boost, Boost},
        {"agilityBoost", &Player::agilityBoost, -Boost, Boost},
        {"speedBoost", &Player::speedBoost, -Boost, Boost},
        {"stoneSkin", &Player::stoneSkin, -Boost, Boost},
        {"prayersMade", &Player::prayersMade, 0, LongGame, LongGameRoom},
        {"goldPaidToSages", &Player::goldPaidToSages, 0, LongGame, LongGameRoom},
        // '-' or the letter of a monster's shape.
        {"resurrectionBet", &Player::resurrectionBet, 0, 255},
        // What a frostbite takes of the points, given back when it ends.
        {"frostbiteMaxHpLoss", &Player::frostbiteMaxHpLoss, 0, Points},
        {"frostbiteHpLoss", &Player::frostbiteHpLoss, 0, Points},
        {"resurrections", &Player::resurrections, 0, LongGame, LongGameRoom},
        {"goldPaidToSmiths", &Player::goldPaidToSmiths, 0, LongGame, LongGameRoom},
        // Traits are trained up to 5 steps.
        {"extraHp", &Player::extraHp, 0, 100},
        {"extraSp", &Player::extraSp, 0, 100},
        {"extraDodge", &Player::extraDodge, 0, 100},
        {"extraSpeed", &Player::extraSpeed, 0, 100},
        {"extraSpRegeneration", &Player::extraSpRegeneration, 0, 100},
        {"extraHpRegeneration", &Player::extraHpRegeneration, 0, 100},
        {"extraSkillPoint", &Player::extraSkillPoint, 0, 100},
        {"extraCarryingCapacity", &Player::extraCarryingCapacity, 0, 100},
        {"extraMeleeCritical", &Player::extraMeleeCritical, 0, 100},
        {"extraRangedCritical", &Player::extraRangedCritical, 0, 100},
        {"extraMeleeToHit", &Player::extraMeleeToHit, 0, 100},
        {"extraRangedToHit", &Player::extraRangedToHit, 0, 100},
        {"extraThrownDamage", &Player::extraThrownDamage, 0, 100},
    };
    return ranges;
}

const std::vector<NumberRange<ItemData>>& itemNumberRanges() {
    static const std::vector<NumberRange<ItemData>> ranges = {
        // Wear of a wearable, charges of a wand; -1 for a missile.
        {"durability", &ItemData::durability, -Turns, Turns},
        {"blessState", &ItemData::blessState, BlessCursed, BlessBlessed},
        {"quantity", &ItemData::quantity, 1, Quantity, Quantity},
        // -1, a row of the prefixes, or the wetness of a cloth piece.
        {"prefixOrWetness", &ItemData::prefixOrWetness, -1, Turns},
    };
    return ranges;
}

const std::vector<NumberRange<Cell>>& cellNumberRanges() {
    static const std::vector<NumberRange<Cell>> ranges = {
        {"coins", &Cell::coins, 0, Count},
        // A campfire's fuel, a pool's depth, a pedestal's scroll.
        {"featureState", &Cell::featureState, -Count, Count},
    };
    return ranges;
}

const std::vector<NumberRange<cSage>>& sageNumberRanges() {
    // A sage's price grows by a sixth with each service, which takes half
    // of it at most.
    static const std::vector<NumberRange<cSage>> ranges = {
        {"price", &cSage::price, 0, Count},
    };
    return ranges;
}

const std::vector<NumberRange<Monster>>& monsterNumberRanges() {
    static const std::vector<NumberRange<Monster>> ranges = {
        // The level a monster was made for, up to 51 for a named demon.
        {"dangerRating", &Monster::dangerRating, -1000, 1000},
        // Where it stood before its last step; 0 before the first.
        {"previousX", &Monster::previousX, 0, MapWidth - 1},
        {"previousY", &Monster::previousY, 0, MapHeight - 1},
        {"experience", &Monster::experience, 0, MonsterExperience},
        // Dead below 1, and gone at the next death pass (at the load, for
        // the player's floor). A blow takes the damage less the armour, and
        // an armour worn to the bottom of its room adds twice Points to it;
        // a death that waits for keys is saved with that blow taken.
        {"hitPoints", &Monster::hitPoints, -Points, Points, 0, 3 * Points},
        {"maxHitPoints", &Monster::maxHitPoints, 0, Points},
        {"damageMin", &Monster::damageMin, -Points, Points},
        {"damageMax", &Monster::damageMax, -Points, Points},
        // Chances per mille.
        {"dodge", &Monster::dodge, -Turns, Turns},
        {"missChance", &Monster::missChance, -Turns, Turns},
        // Piercing blows wear a demon's armour down by one, each a prepared
        // strike or shot paid in special points, and nothing raises it
        // again: it falls below 0 in a long fight and has room below for a
        // hundred long games' turns of them.
        {"meleeArmour", &Monster::meleeArmour, -Points, Points, 0, Points},
        {"rangedArmour", &Monster::rangedArmour, -Points, Points, 0, Points},
        // A monster acts as often as its energy pays its action cost; its
        // energy stays below its cost and two steps of its speed.
        {"speed", &Monster::speed, 0, Turns},
        {"actionCost", &Monster::actionCost, 1, Turns},
        {"energy", &Monster::energy, -4 * Turns, 4 * Turns},
        {"regenCounter", &Monster::regenCounter, -Count, Count},
        {"regenPeriod", &Monster::regenPeriod, -Count, Count},
        {"regenAmount", &Monster::regenAmount, -Points, Points},
        // A kind's ability, or the state of a named demon's trick, which
        // counts down a step a turn at most (Omuerp's, once below a fifth of
        // its health, with no end): room below for a long game's turns.
        {"ability", &Monster::ability, -Count, Count, 0, LongGame},
        {"lastDirection", &Monster::lastDirection, 0, SouthEast},
        {"stunTurns", &Monster::stunTurns, -Turns, Turns},
        {"tauntTurns", &Monster::tauntTurns, -Turns, Turns},
        // -1 once a bleeding monster has died of it, 0 when it does not
        // bleed. A bleeding monster loses it every turn: a lower one would
        // heal it without end, beyond its range and then beyond an int.
        {"bleedDamage", &Monster::bleedDamage, -1, Points},
        {"bleedTurns", &Monster::bleedTurns, -Turns, Turns},
    };
    return ranges;
}
