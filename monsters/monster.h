#pragma once
// The live monsters of the whole dungeon, in one list in creation order,
// which is also their turn order and their save order.

#include <cstdint>
#include <string>

// Ability codes of monster kinds. Named demons keep their trick state in the
// same field instead.
namespace MonsterAbility {
enum Code : std::int32_t {
    CausesConfusion = 1,
    DrainsLife = 2,
    Blinks = 3,
    ContagiousSickness = 4,
    Poisonous = 5,
    ColdTouch = 6,
    WarmTouch = 7,
    Knockbacks = 8,
    CausesBleeding = 9,
    Paralyzes = 10,
    Reincarnates = 11,
    Explodes = 12,
    DeflectsMissiles = 13,
    SummonsHelp = 14,
    BurnsEnergy = 15,
    SlowingTouch = 16,
    Frostbites = 17,
    Immobilizes = 18,
    CausesClumsiness = 19,
    DeterioratesItems = 20,
    CrumblesWalls = 21,
    TerrainSpecific = 22,
    Spiky = 23,
    Stalker = 24,
    Chameleon = 25,
    PackCreature = 26,
    ThreeStrikes = 27,
    Charges = 28,
    CounterAttacks = 29,
    StillDeciding = 30,
    CausesFear = 31,
    SoaksClothes = 32,
};
}
constexpr int MonsterAbilityCount = 33;  // codes run 1..32, 0 none

struct Monster;

// A monster's column, row or floor. It reads as a plain number. While its
// record is in monsterList, setting it also moves the record in the index of
// the cells monsters stand on, so that whether a cell holds a monster is
// answered without walking the list, and the index cannot fall out of step
// with the records whatever code moves them. A copy is a plain number that
// belongs to no listed record.
class MonsterCoordinate {
public:
    MonsterCoordinate() = default;
    explicit MonsterCoordinate(std::int32_t value) : value_(value) {}
    MonsterCoordinate(const MonsterCoordinate& other) : value_(other.value_) {}
    MonsterCoordinate& operator=(const MonsterCoordinate& other) { return *this = other.value_; }
    MonsterCoordinate& operator=(std::int32_t value) {
        if (listedIn_ != nullptr && value != value_) {
            moveListed(value);
        } else {
            value_ = value;
        }
        return *this;
    }
    MonsterCoordinate& operator+=(std::int32_t delta) { return *this = value_ + delta; }
    MonsterCoordinate& operator-=(std::int32_t delta) { return *this = value_ - delta; }
    operator std::int32_t() const { return value_; }

private:
    friend struct MonsterIndexAccess;
    void moveListed(std::int32_t value);
    std::int32_t value_ = 0;
    // The index's count of its rebuilds when the record was entered: a
    // record the list lost without being deleted (its head was replaced)
    // moves nothing in the index once that has been rebuilt.
    std::uint32_t indexedIn_ = 0;
    Monster* listedIn_ = nullptr;  // the listed record this is part of
};

struct Monster {
    MonsterCoordinate x;
    MonsterCoordinate y;
    std::uint16_t colour = 0;
    char glyph = 0;
    char name[70] = {};
    std::int32_t alive = 1;
    std::int32_t dangerRating = 0;
    // Set by the first successful step; until then they stay 0.
    std::int32_t previousX = 0;
    std::int32_t previousY = 0;
    MonsterCoordinate floor;
    std::int64_t experience = 0;
    std::int32_t hitPoints = 0;
    std::int32_t maxHitPoints = 0;
    std::int32_t damageMin = 0;
    std::int32_t damageMax = 0;
    std::int32_t dodge = 0;
    std::int32_t meleeArmour = 0;
    std::int32_t rangedArmour = 0;
    std::int32_t speed = 0;
    std::int32_t actionCost = 0;
    std::int32_t energy = 0;
    std::int32_t regenCounter = 0;
    std::int32_t regenPeriod = 0;
    std::int32_t regenAmount = 0;
    std::int32_t missChance = 0;
    std::int32_t ability = 0;
    std::int32_t hasRangedAttack = 0;
    std::int32_t livingBeing = 0;
    std::int32_t lastDirection = 0;
    std::uint8_t aware = 0;
    std::uint8_t seenPlayer = 0;
    std::int32_t stunTurns = 0;
    std::int32_t tauntTurns = 0;
    std::int32_t bleedDamage = 0;
    std::int32_t bleedTurns = 0;
    std::uint8_t trickVariant = 0;
    Monster* next = nullptr;

    // Redraws the terrain of the monster's cell when the player sees it, so
    // that a removed monster disappears from the screen.
    void redrawUnderlyingCell() const;
    // Gives a colour-matching monster the colours of its floor (spawning.cpp).
    void matchTerrainColour();

    // A monster's turn and regeneration (monster_turn.cpp).
    void takeTurn();
    void regenerate();
    // Offered when the player takes the stairs; delta -1 up, +1 down.
    void followPlayer(int floorDelta);

    // Damage reports, blood and death (monster_death.cpp). handleDeath
    // answers 0 while the monster has hit points left; after 1 the record no
    // longer exists unless it is still alive.
    void reportHealth() const;
    void splatterBlood(int onHit);
    int handleDeath();

    // --- Movement, actions and attacks ---
    // One step in a direction (monster_movement.cpp); true when it moved.
    bool stepNorth();
    bool stepSouth();
    bool stepWest();
    bool stepEast();
    bool stepNorthWest();
    bool stepNorthEast();
    bool stepSouthWest();
    bool stepSouthEast();
    // A step towards the cell with fixed fall-back orders; true when moved.
    bool moveToward(int targetX, int targetY);
    // A random step; an aware monster keeps trying, an unaware one tries once.
    bool wander();
    // Making room beside the player for a monster queued behind; true when
    // the monster moved.
    bool repositionBesidePlayer();
    bool trySwapPlaces();
    // One action (monster_turn.cpp): 1 when it attacked, made room or moved
    // towards the player, else 0.
    int act();
    // The marks the monster leaves on its own cell.
    void leaveTerrainTrail();
    // Attacks on the player (monster_attacks.cpp). rollToHit: 0 the blow
    // lands, 1 the monster missed, 2 the player dodged. The attacks answer 1
    // when they hit.
    int rollToHit();
    int rollDamage();
    int rangedAttack();
    int meleeAttack();
    // The effect of the monster's ability on a hit (hit_effects.cpp) and the
    // named demons' tricks (demon_tricks.cpp).
    void applyHitEffect();
    void performDemonTrick();

    // --- The named demons' tricks, one per demon (demon_tricks.cpp and
    // demon_tricks_late.cpp); performDemonTrick picks the demon's own. ---
    void trickOfVirve();
    void trickOfIkuazz();
    void trickOfOmuerp();
    void trickOfNonehes();
    void trickOfUramesiel();
    // Moves the demon to (x, y) of its floor, carrying its cell's occupied mark.
    void moveDemonTo(int toX, int toY);

    // --- Examination ---
    // The full-screen sheet about the monster (examination.cpp); waits for a
    // key and restores the game screen. A non-empty status text replaces the
    // health word the sheet would compute.
    void showExamination(std::string statusText) const;
};

// Links a new record at the tail of monsterList; the list takes ownership.
void appendMonster(Monster* monster);
// Whether any record of the list, dead or alive, stands on (x, y) of the
// floor. The index of occupied cells answers it; the list is walked only for
// a place off every floor's map.
bool isMonsterAt(int x, int y, int floor);
// The first record in list order on (x, y) of the floor, or null.
Monster* findMonsterAt(int x, int y, int floor);
// Whether the record is still in the list and alive: after a death the
// record may be gone, so only its address is compared until it is found.
// A monster that came back from death (it reincarnates) is alive.
bool isLiveMonster(const Monster* monster);
// Unlinks and deletes every record that is no longer alive, freeing its cell.
void purgeDeadMonsters();
// Deletes every record of the list and leaves it empty.
void freeMonsterList();
// Builds the index of occupied cells afresh from the list. Records linked
// into the list without appendMonster (a load) need it; the queries also
// rebuild it when they find that the list's head changed behind its back.
void rebuildMonsterIndex();
// Draws the monsters the player can see on his floor, over the map.
void drawMonsters();
