// Ailment timers.
#include "core/ailments.h"

#include <algorithm>
#include <string>

#include "core/gear_queries.h"
#include "core/globals.h"
#include "core/item_type.h"
#include "core/map_drawing.h"
#include "core/message_words.h"
#include "core/output.h"
#include "items/equipment.h"
#include "monsters/spawning.h"

namespace {

bool amuletIs(int kind) { return wornAccessoryKind(AccessorySlot::Amulet) == kind; }

// Hurts the player by a share of his maximum hit points, at least 1.
void harm(Player& p, double share, const char* message, const char* deathText, bool bleeding = false) {
    // The share is cut to whole points, and the loss falls between two thirds of it and the whole.
    // A maximum of 210 at 0.06 gives 12.6, so k is 12; 12 / 1.5 is 8 and the roll adds 0 to 4, for
    // a loss of 8 to 12.
    const int k = static_cast<int>(p.maxHitPoints * share);
    int loss;
    if (k == 0) {
        loss = rng.below(1);
    } else {
        const int roll = rng.below(k / 3 + 1);
        loss = static_cast<int>(k / 1.5) + roll;
    }
    // A k of 1 also arrives here as 0, since 1 / 1.5 truncates to 0 and the roll adds nothing.
    loss = std::max(1, loss);
    p.hitPoints -= loss;
    appendWords(message);
    // Floor and position are checked before they index the dungeon. Only a cell showing '.' is
    // stained, so other glyphs keep their colour.
    if (bleeding && p.floorIndex >= 0 && p.floorIndex < FloorCount && onMap(p.x, p.y)) {
        Cell& cell = dungeon[p.floorIndex].at(p.x, p.y);
        if (cell.glyph == '.') {
            const int shade = rng.below(2);
            cell.colour = shade == 0 ? Red : LightRed;
        }
    }
    p.checkDeath(deathText, '#');
}

// Works on the global player's floor. The wall flags are cleared because the walls drawn earlier
// went with the screen and have to be drawn again.
void redrawMap() {
    refreshFloorItemGlyphs();
    clearScreen();
    dungeon[player.floorIndex].clearWallDrawnFlags();
    dungeon[player.floorIndex].drawRemembered();
}

// The first monster in view that can start the rage of a waiting mask.
bool rageTriggerInView(const Player& p) {
    // Scans a square around the player, 49 cells for a radius of 3, and leaves it to the visible
    // flag what is really seen. onMap has to come first, because the square can reach over the
    // map's edge.
    const int r = p.sightRadius;
    for (int i = -r; i <= r; ++i) {
        for (int j = -r; j <= r; ++j) {
            const int cx = p.x + i;
            const int cy = p.y + j;
            if (!onMap(cx, cy)) continue;
            if (!dungeon[p.floorIndex].at(cx, cy).visible) continue;
            if (!isMonsterAt(cx, cy, p.floorIndex)) continue;
            const Monster* m = findMonsterAt(cx, cy, p.floorIndex);
            if (m->ability == MonsterAbility::Stalker && !m->aware) continue;
            return true;
        }
    }
    return false;
}

const char* rageEnding(int state) {
    switch (state) {
        case BerserkStronger: return "your attacks feel stronger! ";
        case BerserkPiercing: return "your attacks feel more piercing! ";
        case BerserkFaster: return "you feel faster! ";
        case BerserkDeadlier: return "your attacks feel deadlier! ";
        case BerserkAccurate: return "your attacks feel more accurate! ";
        case BerserkRegenerating: return "your energy regenerates faster! ";
        case BerserkImproved: return "your abilities feel improved! ";
        default: return "your attacks feel swifter! ";
    }
}

}  // namespace

namespace {

// The ailments counted in turns that a cure takes away, and whether the
// sage's potion reaches each.
struct CurableAilment {
    std::int32_t Player::*turns;
    bool sageCures;
};
// Both hasCurableAilment and takeAilmentsAway walk this table, so the question and the cure agree
// on what is reached, and an entry added here counts for both.
constexpr CurableAilment CurableAilments[] = {
    {&Player::poisonTurns, true},   {&Player::bleedingTurns, true},   {&Player::confusionTurns, false},
    {&Player::sicknessTurns, true}, {&Player::feverTurns, true},      {&Player::clumsinessTurns, true},
    {&Player::horrorTurns, true},   {&Player::slownessTurns, true},   {&Player::immobilisedTurns, false},
};

bool cureReaches(Cure cure, const CurableAilment& ailment) { return cure == Cure::Full || ailment.sageCures; }

}  // namespace

bool hasCurableAilment(const Player& p, Cure cure) {
    for (const CurableAilment& ailment : CurableAilments) {
        if (cureReaches(cure, ailment) && p.*ailment.turns != 0) return true;
    }
    return p.frostbite != 0;
}

void takeAilmentsAway(Player& p, Cure cure) {
    for (const CurableAilment& ailment : CurableAilments) {
        if (cureReaches(cure, ailment)) p.*ailment.turns = 0;
    }
    if (p.frostbite > 0) p.endFrostbite();
}

void Player::cureAilments() { takeAilmentsAway(*this, Cure::Full); }

// The plain form of the countdown: leave if nothing runs, take a turn off, let the ring take more,
// then either apply the effect or report the end. With the ring 4 turns go per tick, so 9 falls to
// 5, then to 1, and then it is over.
void Player::tickPoison() {
    if (poisonTurns <= 0) return;
    poisonTurns -= 1;
    if (ringHas(AccessoryPoisonCure)) poisonTurns -= 3;
    if (poisonTurns > 0) {
        const int roll = rng.below(5);
        if (roll == 0) harm(*this, 0.06, "The poison burns in your veins. ", "He was killed by a fatal blood poisoning.");
        return;
    }
    // The ring can carry the count below zero, from 2 to -2 for instance. It is set back to 0
    // because hasCurableAilment takes any other value for a running ailment.
    poisonTurns = 0;
    appendWords("You aren't poisoned anymore. ");
}

void Player::tickBleeding() {
    if (bleedingTurns <= 0) return;
    bleedingTurns -= 1;
    if (bleedingTurns > 0) {
        const int roll = rng.below(2);
        if (roll != 0) harm(*this, 0.013, "You are bleeding. ", "He died of heavy blood loss.", true);
        return;
    }
    bleedingTurns = 0;
    appendWords("The bleeding stops. ");
}

void Player::tickFever() {
    if (feverTurns <= 0) return;
    feverTurns -= 1;
    if (ringHas(AccessoryIllnessCure)) feverTurns -= 5;
    if (feverTurns > 0) {
        const int roll = rng.below(250);
        if (roll == 0 && wetWornClothes(50, 2))
            appendWords("You are so drenched in sweat from the fever that even your clothes get wet. ");
        return;
    }
    feverTurns = 0;
    appendWords("You are no longer feverish and feel your core temperature again. ");
    // Stands after the count is cleared, so that the values are worked out with the fever gone.
    updateDerivedStats();
}

void Player::tickSickness() {
    if (sicknessTurns <= 0) return;
    sicknessTurns -= 1;
    if (ringHas(AccessoryIllnessCure)) sicknessTurns -= 5;
    if (sicknessTurns > 0) {
        const int roll = rng.below(20);
        if (roll == 0) harm(*this, 0.115, "You feel very sick. ", "He died of sickness.");
        return;
    }
    sicknessTurns = 0;
    appendWords("You feel healthier. ");
}

void Player::tickConfusion() {
    // The ring can start a confusion of 10 to 24 turns, but neither on top of a running one nor
    // against the AccessoryClearMind amulet. The new count falls through to the countdown below
    // and loses its first turn at once.
    if (ringHas(AccessoryConfusion) && !amuletIs(AccessoryClearMind)) {
        const int roll = rng.below(500);
        if (roll == 0 && confusionTurns == 0) {
            appendWords("For some reason you feel dizzy. Very dizzy. ");
            waitForSpace();
            const int turns = rng.below(15);
            confusionTurns = 10 + turns;
        }
    }
    if (confusionTurns <= 0) return;
    confusionTurns -= 1;
    if (amuletIs(AccessoryClearMind)) {
        appendWords("Your amulet glows. ");
        confusionTurns -= 1;
    }
    if (confusionTurns > 0) return;
    confusionTurns = 0;
    appendWords("Your head is clear again. ");
}

void Player::tickSleep() {
    // This amulet brings on a sleep of 50 to 149 turns, and only for a player neither asleep nor
    // paralysed. As with the ring's confusion, the first turn is counted off in the same call.
    if (amuletIs(AccessorySleep) && sleepTurns == 0 && paralysisTurns == 0) {
        const int roll = rng.below(500);
        if (roll == 0) {
            appendWords("You feel very tired and drowsy. You slowly fall asleep. ");
            waitForSpace();
            const int turns = rng.below(100);
            sleepTurns = 50 + turns;
        }
    }
    if (sleepTurns <= 0) return;
    sleepTurns -= 1;
    if (sleepTurns > 0) return;
    sleepTurns = 0;
    appendWords("You wake up. ");
}

void Player::tickParalysis() {
    if (paralysisTurns <= 0) return;
    paralysisTurns -= 1;
    // Ends the paralysis on the first tick with the amulet worn, however many turns were left.
    if (amuletIs(AccessoryFreeAction)) {
        appendWords("Your amulet glows. ");
        paralysisTurns = 0;
    }
    if (paralysisTurns > 0) return;
    paralysisTurns = 0;
    appendWords("You aren't paralyzed anymore. ");
}

void Player::tickClumsiness() {
    if (clumsinessTurns <= 0) return;
    clumsinessTurns -= 1;
    // Four turns go per tick with this amulet, so 9 turns are over after three ticks.
    if (amuletIs(AccessoryNimbleness)) {
        clumsinessTurns -= 3;
        appendWords("Your amulet glows. ");
    }
    if (clumsinessTurns > 0) return;
    clumsinessTurns = 0;
    appendWords("Your attacks are accurate again, you are no longer clumsy. ");
}

void Player::tickSlowness() {
    if (slownessTurns <= 0) return;
    slownessTurns -= 1;
    if (amuletIs(AccessoryNimbleness)) {
        slownessTurns -= 3;
        appendWords("Your amulet glows. ");
    }
    if (slownessTurns > 0) return;
    slownessTurns = 0;
    appendWords("Your movements aren't slow anymore. ");
}

void Player::tickImmobilisation() {
    if (immobilisedTurns <= 0) return;
    immobilisedTurns -= 1;
    if (amuletIs(AccessoryFreeAction)) {
        appendWords("Your amulet glows. ");
        immobilisedTurns = 0;
    }
    // Told on the last tick too, so it can stand directly before the message of release.
    appendWords("You struggle to free yourself. ");
    if (immobilisedTurns > 0) return;
    immobilisedTurns = 0;
    appendWords("You aren't immobilized anymore. ");
}

void Player::tickHorror() {
    if (horrorTurns <= 0) return;
    horrorTurns -= 1;
    if (amuletIs(AccessoryClearMind)) {
        appendWords("Your amulet glows. ");
        horrorTurns -= 1;
    }
    if (horrorTurns > 0) return;
    horrorTurns = 0;
    appendWords("You aren't horrified anymore. ");
}

// Runs in two phases. With MaskAbsorbed it counts nothing and waits for a monster in view; then it
// rolls the kind of rage and its 24 to 31 turns and returns, so the countdown starts with the next
// call. When the rage runs out, it leaves slowness behind.
void Player::tickBerserk() {
    if (berserkState == MaskAbsorbed) {
        if (!rageTriggerInView(*this)) return;
        const int state = rng.below(8);
        berserkState = 2 + state;
        const int turns = rng.below(8);
        berserkTurns = 24 + turns;
        appendWords(
            "You stop, start staring at the monster nearby and feel a rage building up inside of you as the mask you "
            "absorbed pushes through your face. The mask latches onto you firmly and makes your vision turn red with "
            "bloodlust! You cannot retreat, but ");
        appendWords(rageEnding(berserkState));
        if (berserkState == BerserkFaster) {
            const int boost = rng.below(8);
            // Capped by the length of the rage: a boost of 30 in a rage of 25 turns becomes 25.
            speedBoost = std::min(24 + boost, berserkTurns);
        } else if (berserkState == BerserkImproved) {
            const int boost = rng.below(8);
            strengthBoost = std::min(24 + boost, berserkTurns);
            dexterityBoost = strengthBoost;
            agilityBoost = strengthBoost;
        }
        waitForSpace();
        redrawMap();
        return;
    }
    if (berserkTurns <= 0 || berserkState <= 0) return;
    berserkTurns -= 1;
    if (berserkTurns > 0) return;
    // Held at 1 while the end is told, so that it still shows in rage colours.
    berserkTurns = 1;
    appendWords("You aren't berserking anymore. You feel exhausted and slow after the raging. ");
    const int sweat = rng.below(3);
    if (sweat == 0 && wetWornClothes(50, 4)) appendWords("You have perspired your clothes wet. ");
    const int slow = rng.below(8);
    // Added to any slowness already running, 6 to 13 turns more.
    slownessTurns += 6 + slow;
    waitForSpace();
    // Cleared only after the key press, and before the redraw, so that the new map is drawn with
    // the rage over.
    berserkState = BerserkNone;
    berserkTurns = 0;
    redrawMap();
}

// About one call in forty gets past the roll and looks at the weapon's prefix. The neighbouring
// cells are then tried from x - 1, y - 1 on, and the first floor cell without a monster or the
// sage is taken.
void Player::checkPossessedWeapon(bool secondHand) {
    const int roll = rng.below(40);
    if (roll != 0) return;
    if (slotPrefixKind(*this, secondHand ? secondWeapon : mainWeapon) != PrefixPossessed) return;
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            if (dx == 0 && dy == 0) continue;
            const int cx = x + dx;
            const int cy = y + dy;
            if (!onMap(cx, cy)) continue;
            if (dungeon[floorIndex].at(cx, cy).glyph != '.') continue;
            if (isMonsterAt(cx, cy, floorIndex) || isSageAt(0, 0, cx, cy, floorIndex)) continue;
            if (spawnMonster(cx, cy, floorIndex, false, VariantMode::Never, -1) != 0)
                appendWords("Your possessed weapon summons a monster! ");
            // Leaves after the first free cell even when spawnMonster answers 0, so one call makes
            // at most one attempt.
            return;
        }
    }
}
