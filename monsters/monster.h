#pragma once
// The live monsters of the whole dungeon, in one list in creation order,
// which is also their turn order and their save order.

#include <cstdint>
#include <iosfwd>

// Ability codes of monster kinds (the codes with a rule in this folder so
// far). Named demons keep their trick state in the same field instead.
namespace MonsterAbility {
enum Code : std::int32_t {
    TerrainSpecific = 22,
    Stalker = 24,
    Chameleon = 25,
    PackCreature = 26,
};
}

struct Monster {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint16_t colour = 0;
    char glyph = 0;
    char name[70] = {};
    std::int32_t alive = 1;
    std::int32_t dangerRating = 0;
    // Set by the first successful step; until then they stay 0.
    std::int32_t previousX = 0;
    std::int32_t previousY = 0;
    std::int32_t floor = 0;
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
    // One record of the save image (monster_save.cpp). writeTo answers false
    // and writes nothing when the stream is not usable; readFrom answers
    // whether a whole record was read and changes nothing otherwise.
    bool writeTo(std::ostream& out) const;
    bool readFrom(std::istream& in);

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
};

// Links a new record at the tail of monsterList; the list takes ownership.
void appendMonster(Monster* monster);
// Whether any record of the list, dead or alive, stands on (x, y) of the floor.
bool isMonsterAt(int x, int y, int floor);
// The first record in list order on (x, y) of the floor, or null.
Monster* findMonsterAt(int x, int y, int floor);
// Unlinks and deletes every record that is no longer alive, freeing its cell.
void purgeDeadMonsters();
// Deletes every record of the list and leaves it empty.
void freeMonsterList();
// Draws the monsters the player can see on his floor, over the map.
void drawMonsters();
