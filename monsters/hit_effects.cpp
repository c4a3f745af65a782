// The special effect of a monster's ability when its blow or shot lands.
// Every ability with an effect is one row of a table: its chance, what
// refuses it, what it does, its message and its flash. The chance is drawn
// first; a refused effect is silent and draws nothing more.
#include "monsters/hit_effects.h"

#include <algorithm>
#include <string>

#include "core/gear_queries.h"
#include "core/globals.h"
#include "core/item_type.h"
#include "core/melee.h"
#include "core/message_words.h"
#include "core/output.h"
#include "dungeon/floor_kinds.h"
#include "monsters/named_demons.h"
#include "world/sage.h"

namespace {

// A random search for a cell gives up after this many tries.
constexpr int MaxFlashCellDraws = 100000;
constexpr int NoFlash = -1;

void recomputeView() { fieldOfView.compute(playerFloor(), player.x, player.y, player.sightRadius); }

int sign(int value) { return (value > 0) - (value < 0); }

// --- Refusals: true when the effect does not happen. ---

bool never(const Monster&) { return false; }
bool confused(const Monster&) { return player.confusionTurns != 0; }
bool sickOrHygienic(const Monster&) {
    return player.sicknessTurns != 0 || player.hasArmourPrefix(PrefixHygienic);
}
bool poisonedOrProof(const Monster&) {
    return player.poisonTurns != 0 || player.hasArmourPrefix(PrefixPoisonProof);
}
bool coldImmune(const Monster&) { return ringHas(AccessoryColdImmunity); }
bool heatImmune(const Monster&) { return ringHas(AccessoryHeatImmunity); }
// A wound that already bleeds needs a further 1 in 10 to get worse; that
// draw comes before the Stanching test.
bool bleedingRefused(const Monster&) {
    if (player.bleedingTurns > 0) {
        const int worse = rng.below(10);
        if (worse != 0) return true;
    }
    return player.hasArmourPrefix(PrefixStanching);
}
bool paralysed(const Monster&) { return player.paralysisTurns != 0; }
bool drained(const Monster&) { return player.specialPoints == 0; }
bool slowOrHasted(const Monster&) { return player.slownessTurns != 0 || player.speedBoost != 0; }
bool frostbitten(const Monster&) { return player.frostbite != 0; }
bool immobilised(const Monster&) { return player.immobilisedTurns != 0; }
bool clumsy(const Monster&) { return player.clumsinessTurns != 0; }
// Walls on the frame never collapse, so the player must stand two cells in.
bool besideFrame(const Monster&) {
    return player.x <= 1 || player.x >= MapWidth - 2 || player.y <= 1 || player.y >= MapHeight - 2;
}
bool horrified(const Monster&) { return player.horrorTurns != 0; }

// --- Effects: false when nothing happened (no message, no flash). ---

bool confuse(Monster&) {
    const int turns = rng.below(4);
    player.confusionTurns = turns + 2;
    return true;
}

bool drainLife(Monster& m) {
    m.hitPoints += m.damageMin;
    if (m.hitPoints > m.maxHitPoints) m.hitPoints = m.maxHitPoints;
    return true;
}

bool isBlinkCandidate(const Monster& m, int x, int y) {
    const Cell& cell = dungeon[m.floor].at(x, y);
    if (!cell.visible || cell.glyph != '.') return false;
    if (isSageAt(0, 0, x, y, m.floor) || isMonsterAt(x, y, m.floor)) return false;
    return !(x == player.x && y == player.y);
}

// The monster jumps to a random free cell in the player's sight.
bool blink(Monster& m) {
    if (!isFloorIndex(m.floor)) return false;
    bool anyCandidate = false;
    for (int x = 0; x < MapWidth && !anyCandidate; ++x)
        for (int y = 0; y < MapHeight && !anyCandidate; ++y) anyCandidate = isBlinkCandidate(m, x, y);
    if (!anyCandidate) return false;

    for (int tries = 0; tries < MaxFlashCellDraws; ++tries) {
        const int x = rng.below(MapWidth);
        const int y = rng.below(MapHeight);
        if (!isBlinkCandidate(m, x, y)) continue;
        dungeon[m.floor].at(m.x, m.y).occupied = 0;
        m.x = x;
        m.y = y;
        dungeon[m.floor].at(x, y).occupied = 1;
        appendWords("Immediately after attacking " + nameInSentence(m) + " blinks elsewhere. ");
        return true;
    }
    return false;
}

bool catchSickness(Monster&) {
    const int kind = rng.below(3);
    if (kind == 0 || kind == 1) {
        const int turns = rng.below(125);
        player.feverTurns += turns + 125;
    }
    if (kind == 0 || kind == 2) {
        const int turns = rng.below(50);
        player.sicknessTurns += turns + 40;
    }
    return true;
}

bool poison(Monster&) {
    const int turns = rng.below(20);
    player.poisonTurns += turns + 20;
    return true;
}

bool chill(Monster&) {
    const int loss = rng.below(150);
    player.warmth -= loss + 75;
    return true;
}

// The message comes before the clothes dry, which say "The wave of warmth".
bool warm(Monster&) {
    const int gain = rng.below(150);
    player.warmth += gain + 75;
    appendWords("A wave of warmth flows through you. ");
    player.dryClothes(50);
    return true;
}

// The player is pushed one cell straight away from the monster. A shooter
// may stand several cells off, so only the direction of the blow counts.
bool knockBack(Monster& m) {
    const int dx = sign(player.x - m.x);
    const int dy = sign(player.y - m.y);
    if (dx == 0 && dy == 0) return false;
    const int tx = player.x + dx;
    const int ty = player.y + dy;
    if (!onMap(tx, ty)) return false;
    if (isMonsterAt(tx, ty, m.floor) || isSageAt(0, 0, tx, ty, m.floor)) return false;
    Floor& floor = playerFloor();
    if (floor.at(tx, ty).glyph != '.') return false;
    Cell& old = floor.at(player.x, player.y);
    if (old.occupied == 1) old.occupied = 0;
    player.x = tx;
    player.y = ty;
    floor.at(tx, ty).occupied = 1;
    recomputeView();
    return true;
}

bool bleed(Monster&) {
    appendWords(player.bleedingTurns == 0 ? "You start to bleed. " : "The bleeding gets worse. ");
    const int wetRoll = rng.below(4);
    if (wetRoll == 0 && player.wetWornClothes(50, 2)) appendWords("Your clothes get wet from the blood. ");
    const int turns = rng.below(6);
    player.bleedingTurns += turns + 5;
    return true;
}

bool paralyse(Monster&) {
    const int turns = rng.below(4);
    player.paralysisTurns = turns + 2;
    return true;
}

bool burnEnergy(Monster&) {
    // A maximum below 3 would ask for below(0); one point still burns.
    const int loss = rng.below(std::max(1, player.maxSpecialPoints / 3));
    player.specialPoints = std::max(0, player.specialPoints - loss - 1);
    return true;
}

bool slow(Monster&) {
    const int turns = rng.below(7);
    player.slownessTurns = 6 + turns;
    return true;
}

// The losses are given back when the frostbite heals.
bool frostbite(Monster&) {
    const int chillRoll = rng.below(50);
    player.warmth -= 50 + chillRoll;
    const int lengthRoll = rng.below(100);
    player.startFrostbite(200 + lengthRoll);
    return true;
}

bool immobilise(Monster&) {
    const int turns = rng.below(10);
    player.immobilisedTurns = 10 + turns;
    return true;
}

bool makeClumsy(Monster&) {
    const int turns = rng.below(8);
    player.clumsinessTurns = 6 + turns;
    return true;
}

bool collapseWalls(Monster& m) {
    if (!isFloorIndex(m.floor)) return false;
    int collapsed = 0;
    for (int x = player.x - 1; x <= player.x + 1; ++x) {
        for (int y = player.y - 1; y <= player.y + 1; ++y) {
            Cell& cell = dungeon[m.floor].at(x, y);
            if (cell.glyph != '#') continue;
            cell.glyph = '.';
            cell.wallDrawn = 0;
            if (cell.colour == LightGrey || cell.colour == White) cell.colour = White;
            if (cell.colour == Cyan) cell.colour = LightCyan;
            ++collapsed;
        }
    }
    if (collapsed == 0) return false;
    recomputeView();
    appendWords("The monster stomps the ground to collapse the nearby walls on you! ");
    if (player.hitPoints > 0) player.hitPoints -= static_cast<int>(player.hitPoints * 0.04 * collapsed);
    return true;
}

bool frighten(Monster&) {
    const int turns = rng.below(4);
    player.horrorTurns = 3 + turns;
    return true;
}

struct HitEffect {
    int ability;
    int chance;   // drawn as below(chance)
    int landsOn;  // the answer of that draw that lets the effect happen
    bool (*refused)(const Monster&);
    bool (*apply)(Monster&);
    const char* message;  // null when the effect writes its own
    int flashColour;
};

const HitEffect hitEffects[] = {
    {MonsterAbility::CausesConfusion, 7, 0, confused, confuse, "You feel dizzy. ", Red},
    {MonsterAbility::DrainsLife, 5, 0, never, drainLife, "It drains your blood. ", Red},
    {MonsterAbility::Blinks, 7, 0, never, blink, nullptr, NoFlash},
    {MonsterAbility::ContagiousSickness, 15, 0, sickOrHygienic, catchSickness, "You sneeze and feel sick. ", Red},
    {MonsterAbility::Poisonous, 12, 0, poisonedOrProof, poison, "You feel poisoned. ", Red},
    {MonsterAbility::ColdTouch, 6, 0, coldImmune, chill, "You shiver. ", Red},
    {MonsterAbility::WarmTouch, 6, 0, heatImmune, warm, nullptr, Red},
    {MonsterAbility::Knockbacks, 5, 1, never, knockBack, "The powerful strike knocks you back a bit. ", NoFlash},
    {MonsterAbility::CausesBleeding, 9, 0, bleedingRefused, bleed, nullptr, Red},
    {MonsterAbility::Paralyzes, 8, 0, paralysed, paralyse, "You are paralyzed. ", NoFlash},
    {MonsterAbility::BurnsEnergy, 5, 0, drained, burnEnergy, "The monster's attack sucks energy out of you! ", Red},
    {MonsterAbility::SlowingTouch, 12, 0, slowOrHasted, slow,
     "The monster's magically enhanced attack slows you down! ", Red},
    {MonsterAbility::Frostbites, 15, 0, frostbitten, frostbite,
     "You get a frostbite from the monster's chilly attack! You feel weak. ", Red},
    {MonsterAbility::Immobilizes, 6, 0, immobilised, immobilise, "The monster firmly grasps and immobilizes you! ",
     Red},
    {MonsterAbility::CausesClumsiness, 9, 0, clumsy, makeClumsy,
     "The strike was targeted at your eyes and weakens the accuracy of your motions considerably! You feel "
     "clumsy. ",
     Red},
    {MonsterAbility::CrumblesWalls, 9, 0, besideFrame, collapseWalls, nullptr, Red},
    {MonsterAbility::CausesFear, 9, 0, horrified, frighten,
     "The monster's visage twists into your worst nightmare! You cannot look at the horror, for fear grips you "
     "hard. ",
     Magenta},
};

const HitEffect* findHitEffect(int ability) {
    for (const HitEffect& row : hitEffects)
        if (row.ability == ability) return &row;
    return nullptr;
}

}  // namespace

void Monster::applyHitEffect() {
    if (!isFloorIndex(player.floorIndex) || !isFloorIndex(floor)) return;
    if (playerFloor().kind == KindStupid) return;
    // Demons keep their trick state in the ability field; soaking is part of
    // the blow itself.
    if (ability < 1 || ability > 31) return;
    const HitEffect* effect = findHitEffect(ability);
    if (effect == nullptr) return;

    const int roll = rng.below(effect->chance);
    if (roll != effect->landsOn) return;
    if (effect->refused(*this)) return;
    if (!effect->apply(*this)) return;
    if (effect->message) appendWords(effect->message);
    if (effect->flashColour != NoFlash) flashStar(player.x, player.y, effect->flashColour);
}
