// Traps: the one chance per arrival, the eighteen kinds and the ring of trap
// sight.
#include "world/traps.h"

#include <cstdio>
#include <cstdlib>

#include "core/random.h"
#include "items/appearance.h"
#include "monsters/named_demons.h"
#include "tests/core/play_fixture.h"
#include "tests/support/end_of_game_files.h"
#include "tests/support/scratch_directory.h"
#include "tests/world/quiet_world.h"
#include "world/step_on.h"
#include "world/trap_kind.h"

namespace {

// Shared by the fixture and by dieOnTrap, which stands outside the class and must find the same
// cell.
constexpr int TrapX = 10;
constexpr int TrapY = 10;

// Most tests follow one pattern: prepareFloor puts the player on the trap cell and renews his
// chance, setTrap lays the trap, a script fixes the draws and trigger() springs it. The first
// scripted answer decides whether he is caught.
class TrapTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        prepareFloor(0);
    }
    // An open floor with grey walls and the player on (TrapX, TrapY).
    void prepareFloor(int floorIndex, int wallColour = 7) {
        // Opening the floor also puts the player on it. When a test prepares two floors, the one
        // prepared last is the one he stands on.
        openFloor(floorIndex, TrapX, TrapY);
        for (Cell& cell : dungeon[floorIndex].cells)
            if (cell.glyph == '#') cell.colour = static_cast<std::uint16_t>(wallColour);
        // A set flag means that the trap under the player has had its chance, and triggerTrap
        // would then do nothing.
        player.cellTrapHandled = 0;
    }
    static Cell& trapCell(int floorIndex = 0) { return dungeon[floorIndex].at(TrapX, TrapY); }
    // Hidden and revealed traps differ by their glyph alone: a hidden one looks like plain floor.
    // The flag for the used chance is left as it is, so a second trap on the same floor needs it
    // cleared separately.
    void setTrap(int kind, bool hidden = true, int floorIndex = 0) {
        trapCell(floorIndex).trapKind = kind;
        trapCell(floorIndex).glyph = hidden ? '.' : '^';
    }
    void trigger() { triggerTrap(messageLog); }
    // An empty pack and no slot in use.
    static void emptyPack() {
        // The slots hold indexes into this list, so they have to be emptied with it; otherwise
        // they would point past its end.
        player.carriedItems.clear();
        for (std::int32_t& slot : player.equipment) slot = -1;
    }
    static int carry(const char* kind, int quantity = 1, int durability = 10) {
        ItemData item;
        item.type = kindNamed(kind);
        item.quantity = quantity;
        item.durability = durability;
        player.carriedItems.push_back(item);
        // Returns the index in the form the equipment slots expect. It holds until the pack is
        // sorted or an earlier item goes.
        return static_cast<int>(player.carriedItems.size()) - 1;
    }
    bool said(const std::string& text) { return transcript().find(text) != std::string::npos; }
    static std::string key(CommandCode command) { return std::string(1, static_cast<char>(keyBindings[command])); }
};

TEST_F(TrapTest, NothingHappensWithoutAChance) {
    // With the flag set (also as a loaded game keeps it), or without a trap.
    for (bool handled : {true, false}) {
        SCOPED_TRACE(handled ? "handled" : "no trap");
        setTrap(handled ? TrapFallingStone : NoTrap);
        player.cellTrapHandled = handled;
        scriptRandomAnswers({1});
        trigger();
        EXPECT_TRUE(scriptedDrawRequests().empty());
        EXPECT_EQ(trapCell().glyph, '.');
        // The flag keeps the value it had: a cell without a trap does not use up the chance.
        EXPECT_EQ(player.cellTrapHandled, handled);
        EXPECT_EQ(messages(), "");
        clearScriptedAnswers();
    }
}

TEST_F(TrapTest, AvoidedTrapsShowAndStay) {
    struct Case {
        const char* name;
        bool hidden;
        int roll;
        const char* text;
    };
    // The two cases read the draw in opposite ways. For a hidden trap 0 means avoided and 1 means
    // caught; for a revealed one 3 is avoided, while 0 catches, as the next test shows.
    const Case cases[] = {
        {"hidden", true, 0, "You avoid the hidden trap! "},
        {"revealed", false, 3, "You avoid the trap. "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messageLog = MessageLog{};
        player.cellTrapHandled = 0;
        player.gold = 50;
        setTrap(TrapPurseTeleportRay, c.hidden);
        scriptRandomAnswers({c.roll});
        trigger();
        EXPECT_EQ(messages(), c.text);
        // Avoiding a hidden trap reveals it. The glyph and colour change, but the kind stays and
        // the purse is untouched, although this kind vanishes once it has caught someone.
        EXPECT_EQ(trapCell().glyph, '^');
        EXPECT_EQ(trapCell().colour, 6);
        EXPECT_EQ(trapCell().trapKind, TrapPurseTeleportRay);
        EXPECT_EQ(player.gold, 50);
        EXPECT_EQ(player.cellTrapHandled, 1);
    }
}

TEST_F(TrapTest, OneChancePerArrival) {
    // Only the kind is set, so the cell still looks like floor and the trap is hidden on the first
    // arrival.
    dungeon[0].at(11, 10).trapKind = TrapEnergyDrain;
    // The chance events of the step keep quiet before the trap's draw.
    const auto arrive = [](int x, int trapAnswers) {
        // The script has to begin with the quiet answers for the cell being entered, as those
        // events draw before the trap. The trap's zeros follow them.
        std::vector<int> answers = quietStepEvents(x, TrapY);
        answers.insert(answers.end(), static_cast<std::size_t>(trapAnswers), 0);
        scriptRandomAnswers(answers);
    };
    arrive(TrapX + 1, 1);  // the hidden trap is avoided
    EXPECT_EQ(press(key(MoveEast)), 1);
    EXPECT_TRUE(said("You avoid the hidden trap!"));
    player.specialPoints = 5;
    // Resting on the trap must leave this 0 unread. If the trap were tried again, it would catch
    // him and take the 5 points.
    scriptRandomAnswers({0});
    EXPECT_EQ(press(key(Rest)), 1);
    EXPECT_EQ(scriptedAnswersLeft(), 1u);
    EXPECT_EQ(player.specialPoints, 5);
    clearScriptedAnswers();
    // The cell to the west has no trap, so no answer is added for one. Leaving and coming back is
    // what gives the trap a new chance.
    arrive(TrapX, 0);
    EXPECT_EQ(press(key(MoveWest)), 1);
    arrive(TrapX + 1, 1);  // the revealed trap catches him
    EXPECT_EQ(press(key(MoveEast)), 1);
    EXPECT_TRUE(said("You step on a trap! The magical trap sucks your energy away."));
    EXPECT_EQ(player.specialPoints, 0);
}

TEST_F(TrapTest, EveryKindShowsItsColourAndSaysWhatItDoes) {
    struct Case {
        int kind;
        int colour;
        bool stays;
        const char* start;
    };
    // The rows give the kind, the colour of its glyph, whether the trap outlives its use, and how
    // its text begins. Kinds 13, 16 and 18 have a single charge.
    const Case cases[] = {
        {1, 6, true, "An icy stone block hits your head!"},
        {2, 4, true, "A huge bell rings above you, waking up all monsters on this floor."},
        {3, 13, true, "The magical trap sucks your energy away."},
        {4, 7, true, "You receive an electric shock. You are paralyzed! Press space."},
        {5, 14, true, "A sweet yellow gas surrounds you. You fall asleep. Press space."},
        {6, 5, true, "Suddenly you stand elsewhere."},
        {7, 10, true, "A blunt spear hits you, but only slightly wounds you."},
        {8, 1, true, "The floor below you cracks. You fall into a small pool of chilling water."},
        {9, 12, true, "A wave of lava erupts from the trap. Everything around you melts."},
        {10, 8, true, "You hear heavy rumbling from above. Tons of ice and snow fall from the ceiling!"},
        {11, 15, true, "You fall through the floor. Press space."},
        {12, 2, true, "Two large stones crush you between them. You aren't damaged, but your equipment might be."},
        {13, 9, false, "Something explodes near your bag."},
        {14, 11, true, "You fall into a pit full of icy spikes."},
        {15, 11, true, "A dart made of ice hits you."},
        {16, 3, false, "A wicked red curse-ray flashes from the trap."},
        {17, 14, true, "A blowpipe sprays your face with a cloud of glittering powder, nearly blinding you."},
        {18, 6, false, "A teleportation ray shoots out at your gold purse."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        // Also brings the player back to floor 0 and to the trap cell, since the teleport and the
        // trapdoor move him away.
        prepareFloor(0);
        messageLog = MessageLog{};
        for (std::string& line : messageLog.history) line.clear();
        // Enough hit points to live through the damaging kinds, whose damage is not scripted here.
        player.maxHitPoints = player.hitPoints = 1000;
        player.sleepTurns = player.paralysisTurns = 0;
        player.gold = 10;
        setTrap(c.kind);
        // Only the catch is fixed. Later draws are left open, and so the row compares just the
        // beginning of the text.
        scriptRandomAnswers({1});  // caught
        memterm::pushKeys("      ");
        trigger();
        clearScriptedAnswers();
        EXPECT_EQ(trapColour(c.kind), c.colour);
        EXPECT_TRUE(said(std::string("You step on a trap! ") + c.start)) << messages();
        // The cell is found by its fixed coordinates and not by the player's position, because
        // some kinds have moved him by now.
        const Cell& cell = trapCell();
        if (c.stays) {
            EXPECT_EQ(cell.glyph, '^');
            EXPECT_EQ(cell.colour, c.colour);
            EXPECT_EQ(cell.trapKind, c.kind);
        } else {
            EXPECT_TRUE(said("Having used its only charge, the trap evaporates. Press space.")) << transcript();
            EXPECT_EQ(cell.glyph, '.');
            EXPECT_EQ(cell.colour, 15);
            EXPECT_EQ(cell.trapKind, NoTrap);
        }
    }
    // The kinds run from 1 to 18; a number just outside that range gets the colour 0.
    EXPECT_EQ(trapColour(0), 0);
    EXPECT_EQ(trapColour(19), 0);
}

TEST_F(TrapTest, AnEvaporatedTrapTakesTheIceColourOnIcyFloors) {
    // Wall colour 3 makes the floor icy. The vanished trap then leaves floor of colour 11, where
    // the grey-walled floor in the test above gets 15.
    prepareFloor(0, 3);
    setTrap(TrapPurseTeleportRay);
    scriptRandomAnswers({1});
    memterm::pushKeys(" ");
    trigger();
    EXPECT_TRUE(said("Luckily nothing seems to happen."));
    EXPECT_EQ(trapCell().glyph, '.');
    EXPECT_EQ(trapCell().colour, 11);
}

TEST_F(TrapTest, DamageRangeGrowsWithTheLevel) {
    player.level = 4;
    player.hitPoints = 100;
    setTrap(TrapIcySpikePit);
    scriptRandomAnswers({1, 14});
    trigger();
    // The 4 is the draw that decides the catch. The 15 is the damage range at level 4, and its
    // highest answer, 14, costs 14 + 1 = 15 hit points.
    EXPECT_EQ(scriptedDrawRequests(), (std::vector<int>{4, 15}));
    EXPECT_EQ(player.hitPoints, 85);
}

// Runs in the child process of a death test and does not return. The game is expected to end the
// process itself when the player dies.
void dieOnTrap(int kind) {
    // With one hit point left, even the least damage kills.
    player.hitPoints = 1;
    dungeon[0].at(TrapX, TrapY).trapKind = kind;
    memterm::pushKeys(" zzzzlzabcabc          ");
    // Registered before the trap is sprung, since control does not come back from the death. The
    // report goes to stderr because that is the stream the death test matches its text against.
    std::atexit([] { std::fputs(endOfGameReport().c_str(), stderr); });
    scriptRandomAnswers({1, 5});
    triggerTrap(messageLog);
    // Reached only if the player survives. The exit code 0 then differs from the expected 1 and
    // fails the test.
    std::exit(0);
}

TEST_F(TrapTest, DeathTexts) {
    struct Case {
        int kind;
        const char* text;
    };
    // These texts are regular expressions, which is why the full stop is escaped.
    const Case cases[] = {
        {TrapFallingStone, "post-mortem: A falling stone trap cracked his head\\."},
        {TrapLavaWave, "post-mortem: He was scalded by hot lava\\."},
        {TrapCeilingCollapse, "post-mortem: He was crushed by masses of snow and ice\\."},
        {TrapIcySpikePit, "post-mortem: A trap full of icy spikes shred him\\."},
        {TrapIceDart, "post-mortem: An icy dart penetrated his vital organs\\."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ScratchDirectory scratch;  // the scores and the post-mortem go there
        EXPECT_EXIT(dieOnTrap(c.kind), ::testing::ExitedWithCode(1), c.text);
    }
}

TEST_F(TrapTest, PurseRayTakesByDepth) {
    struct Case {
        const char* name;
        int floorIndex;
        int gold;
        std::vector<int> answers;
        std::vector<int> requests;
        int goldAfter;
    };
    // On floor index 10 the range is 28 and the answer 27 takes 27 + 1 = 28 coins, so 100 becomes
    // 72. A purse of 5 stops at 0. On the first floor one coin is taken without a second draw.
    const Case cases[] = {
        {"floor index 10", 10, 100, {1, 27}, {4, 28}, 72},
        {"never below 0", 10, 5, {1, 27}, {4, 28}, 0},
        {"first floor takes one coin", 0, 5, {1}, {4}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prepareFloor(c.floorIndex);
        player.gold = c.gold;
        setTrap(TrapPurseTeleportRay, true, c.floorIndex);
        scriptRandomAnswers(c.answers);
        memterm::pushKeys(" ");
        trigger();
        EXPECT_EQ(scriptedDrawRequests(), c.requests);
        EXPECT_EQ(player.gold, c.goldAfter);
        EXPECT_TRUE(said("Your purse feels lighter!"));
        EXPECT_EQ(trapCell(c.floorIndex).trapKind, NoTrap);
        clearScriptedAnswers();
    }
}

TEST_F(TrapTest, FreezingPool) {
    struct Case {
        const char* name;
        int ring;       // slot holding the ring of cold immunity, -1 none
        bool lastDemonSlain;
        int frostbiteBefore;
        int warmthLoss;
        bool frostbite;
    };
    // On floor index 10 the depth step is 7.
    const Case cases[] = {
        {"plain", -1, false, 0, 105, true},
        {"already frostbitten", -1, false, 40, 105, false},
        {"ring on the right hand", SlotRightRing, false, 0, 0, false},
        {"ring on the left hand", SlotLeftRing, false, 0, 0, false},
        {"worn as an amulet", SlotAmulet, false, 0, 105, true},
        {"after the last demon", -1, true, 0, 7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prepareFloor(10);
        messageLog = MessageLog{};
        emptyPack();
        player.clothShirt = carry("linen shirt");
        // The value -1 means dry, so the check for 0 or more afterwards proves that the shirt got
        // wet. This holds for the ring bearer too.
        player.carriedItems[player.clothShirt].prefixOrWetness = -1;
        if (c.ring >= 0) player.equipment[c.ring] = carry("ring of cold immunity");
        // Once this demon is slain the water is almost warm: the loss falls from 15 x 7 = 105 to
        // 7, and no frostbite follows.
        player.demonSlain[Uramesiel] = c.lastDemonSlain;
        player.frostbite = c.frostbiteBefore;
        player.warmth = 5000;
        player.maxHitPoints = 50;
        player.hitPoints = 45;
        setTrap(TrapFreezingPool, true, 10);
        // Caught; the order of the cloth slots; the shirt's extra wetness;
        // the frostbite roll.
        scriptRandomAnswers({1, 0, 1, 2, 3, 4, 0, 0});
        trigger();
        clearScriptedAnswers();
        EXPECT_NE(messages().find(c.lastDemonSlain ? "almost warm water. Your clothes get wet."
                                                   : "chilling water. Your clothes get wet."),
                  std::string::npos)
            << messages();
        EXPECT_GE(player.carriedItems[player.clothShirt].prefixOrWetness, 0);
        EXPECT_EQ(player.warmth, 5000 - c.warmthLoss);
        // The text must appear exactly in the rows that expect a frostbite. A player who already
        // has one keeps his 40 turns and is not told again.
        EXPECT_EQ(messages().find("You get a frostbite.") != std::string::npos, c.frostbite);
        if (c.frostbite) {
            EXPECT_EQ(player.frostbite, 250);
            EXPECT_EQ(player.maxHitPoints, 40);
            EXPECT_EQ(player.hitPoints, 40);  // 45 - 4, capped at the new maximum
            // The losses are noted separately from the hit points: 10 from the maximum and 4 from
            // the current value, although the cap took one point more.
            EXPECT_EQ(player.frostbiteMaxHpLoss, 10);
            EXPECT_EQ(player.frostbiteHpLoss, 4);
        } else {
            EXPECT_EQ(player.frostbite, c.frostbiteBefore);
            EXPECT_EQ(player.maxHitPoints, 50);
        }
    }
    // Cleared by hand, so the slain demon of the last row does not stay set after the loop.
    player.demonSlain[Uramesiel] = 0;
}

TEST_F(TrapTest, LavaWaveThawsAndScaldsNeighboursEvenUnderARing) {
    emptyPack();
    player.rightRing = carry("ring of heat immunity");
    Floor& floor = dungeon[0];
    // The cells around the trap cover the cases: icy floor, an icy wall, and a wall and a floor
    // cell in blood colours. The icy ones must thaw and the bloody ones must stay.
    floor.at(9, 9).colour = 11;
    floor.at(9, 10).glyph = '#';
    floor.at(9, 10).colour = 3;
    floor.at(9, 10).wallDrawn = 1;
    floor.at(9, 11).glyph = '#';
    floor.at(9, 11).colour = 4;
    floor.at(11, 11).colour = 12;
    Monster* strong = addMonster(11, 9, "rat", 9);
    Monster* weak = addMonster(10, 11, "rat", 1);
    // Two columns from the trap, so just outside the wave.
    Monster* far = addMonster(12, 10, "rat", 9);
    const int hp = player.hitPoints;
    const int warmth = player.warmth;
    setTrap(TrapLavaWave);
    scriptRandomAnswers({1});
    trigger();
    // With the ring on, nothing is drawn after the catch, as there is no damage to roll for the
    // player.
    EXPECT_EQ(scriptedDrawRequests(), std::vector<int>{4});
    EXPECT_EQ(player.hitPoints, hp);
    EXPECT_EQ(player.warmth, warmth);
    EXPECT_EQ(messages().find("Your feet"), std::string::npos);
    EXPECT_EQ(floor.at(9, 9).colour, 15);
    EXPECT_EQ(floor.at(9, 10).colour, 7);
    // The wall changes from icy to grey, and clearing this mark lets it be drawn again in the new
    // colour.
    EXPECT_EQ(floor.at(9, 10).wallDrawn, 0);
    EXPECT_EQ(floor.at(9, 11).colour, 4);
    EXPECT_EQ(floor.at(11, 11).colour, 12);
    EXPECT_EQ(floor.at(10, 10).colour, 12);  // the trap's own colour
    // The monster with 9 hit points loses 3. The one with 1 loses nothing and lives, yet it
    // screams as well, so the text appears twice.
    EXPECT_EQ(strong->hitPoints, 6);
    EXPECT_EQ(weak->hitPoints, 1);
    EXPECT_EQ(far->hitPoints, 9);
    EXPECT_NE(messages().find("It screams in pain. It screams in pain."), std::string::npos) << messages();
}

TEST_F(TrapTest, LavaWaveWithoutARingBurns) {
    emptyPack();
    prepareFloor(10);
    player.hitPoints = 100;
    player.warmth = 3000;
    setTrap(TrapLavaWave, true, 10);
    scriptRandomAnswers({1, 2});
    trigger();
    EXPECT_NE(messages().find("Your feet didn't like the hot lava bath."), std::string::npos);
    // The depth step on floor index 10 is 7, and the heat adds 15 x 7 = 105. The damage is the
    // answer 2 plus 1, so 100 falls to 97.
    EXPECT_EQ(player.warmth, 3105);
    EXPECT_EQ(player.hitPoints, 97);
}

TEST_F(TrapTest, CeilingCollapseWallsInOnlyFreeFloor) {
    Floor& floor = dungeon[0];
    // Each corner around the trap holds something different that must not be buried: here an item,
    // then a monster, a sage and a campfire.
    floor.at(9, 9).items.push_back(ItemData{kindNamed("arrow"), 0, 0, 3, 1, 0, -1});
    addMonster(11, 11);
    cSage sage;
    sage.x = 9;
    sage.y = 11;
    sage.floor = 0;
    // The sage is known through this list alone; his cell still looks like empty floor, so the
    // collapse has to look him up.
    sages.push_back(sage);
    floor.at(11, 9).glyph = '~';
    player.hitPoints = 100;
    setTrap(TrapCeilingCollapse);
    scriptRandomAnswers({1, 0});
    trigger();
    EXPECT_EQ(floor.at(9, 9).glyph, '.');
    EXPECT_EQ(floor.at(11, 11).glyph, '.');
    EXPECT_EQ(floor.at(9, 11).glyph, '.');
    EXPECT_EQ(floor.at(11, 9).glyph, '~');
    EXPECT_EQ(floor.at(10, 10).glyph, '^');
    // The four straight neighbours are free, and they turn into snowy iceblocks. The player's own
    // cell keeps its trap.
    for (auto [x, y] : {std::pair{10, 9}, {9, 10}, {11, 10}, {10, 11}}) {
        EXPECT_EQ(floor.at(x, y).glyph, '\'') << x << "," << y;
        EXPECT_EQ(floor.at(x, y).colour, 15) << x << "," << y;
    }
    EXPECT_EQ(player.hitPoints, 99);
}

TEST_F(TrapTest, TrapdoorLandsOnTheFloorBelow) {
    // The lower floor is prepared first, because the second call puts the player on floor index 5,
    // where the trap is.
    prepareFloor(6);
    prepareFloor(5);
    // Floor index 6 is then deeper than he has ever been, which brings the text about the Goddess
    // and raises the record.
    player.deepestFloorIndex = 5;
    player.piety = 300;
    setTrap(TrapTrapdoor, true, 5);
    memterm::pushKeys("     ");
    scriptRandomAnswers({1, 0, 0, 30, 7});  // caught; a wall; then (30, 7)
    trigger();
    clearScriptedAnswers();
    EXPECT_EQ(player.floorIndex, 6);
    EXPECT_EQ(player.x, 30);
    EXPECT_EQ(player.y, 7);
    EXPECT_EQ(player.deepestFloorIndex, 6);
    // A target chosen on the old floor must not be carried to the new one.
    EXPECT_EQ(player.target, nullptr);
    EXPECT_EQ(dungeon[6].at(30, 7).occupied, 1);
    // Both marks must change: the old cell is free and the new one taken. The trapdoor itself
    // stays behind, now revealed.
    EXPECT_EQ(trapCell(5).occupied, 0);
    EXPECT_EQ(trapCell(5).glyph, '^');
    EXPECT_TRUE(said("Your link to the Goddess weakens as you go deeper."));
    EXPECT_EQ(memterm::charAt(30, 7), '@');
}

TEST_F(TrapTest, NoFreeCellKeepsThePlayerWhereHeIs) {
    // The trapdoor onto a floor of solid rock, and the teleport on a floor
    // whose only free cell is the player's own.
    prepareFloor(1);
    // A fresh Floor has no free cell, so the fall finds no place to land. Floor 0 is prepared
    // after this to put the player back there.
    dungeon[1] = Floor{};
    prepareFloor(0);
    for (int kind : {TrapTrapdoor, TrapTeleport}) {
        SCOPED_TRACE(kind);
        if (kind == TrapTeleport) {
            // Turning the whole floor to wall and then opening the trap cell leaves the player's
            // own place as the only floor, and he cannot be moved to a cell he already fills.
            for (Cell& cell : dungeon[0].cells) cell.glyph = '#';
            trapCell().glyph = '.';
        }
        player.cellTrapHandled = 0;
        setTrap(kind);
        memterm::pushKeys("  ");
        scriptRandomAnswers({1});
        trigger();
        EXPECT_EQ(player.floorIndex, 0);
        EXPECT_EQ(player.x, TrapX);
        EXPECT_EQ(player.y, TrapY);
        // The failed search must not have cleared the mark under the player; he still stands here.
        EXPECT_EQ(trapCell().occupied, 1);
    }
}

TEST_F(TrapTest, TeleportMovesThePlayerToAFreeCell) {
    addMonster(20, 5);
    // Caught, then (20, 5), which is refused because the monster stands there, then (21, 5).
    scriptRandomAnswers({1, 20, 5, 21, 5});
    setTrap(TrapTeleport);
    trigger();
    EXPECT_EQ(player.x, 21);
    EXPECT_EQ(player.y, 5);
    EXPECT_EQ(trapCell().occupied, 0);
    EXPECT_EQ(dungeon[0].at(21, 5).occupied, 1);
    // The chance stays used after the teleport within the same trigger.
    EXPECT_EQ(player.cellTrapHandled, 1);
}

TEST_F(TrapTest, BagExplosionTakesOnlyAnUnwornSingleItem) {
    const int potion = kindNamed("potion of healing");
    emptyPack();
    // The pack holds one worn item, one stack of 20 and one single unworn piece. Only the potion
    // may be destroyed, so the answer 0 can pick nothing else.
    player.mainWeapon = carry("crude copper sword");
    carry("arrow", 20);
    carry("potion of healing");
    // Sorting may change the order, so the index returned by carry() is no longer relied on after
    // this.
    player.sortInventory();
    const std::string name = potionAppearanceName(potion);
    setTrap(TrapBagExplosion);
    memterm::pushKeys(" ");
    scriptRandomAnswers({1, 0});
    trigger();
    EXPECT_TRUE(said("The explosion destroys your " + name + "!")) << messages();
    ASSERT_EQ(player.carriedItems.size(), 2u);
    for (const ItemData& item : player.carriedItems) EXPECT_NE(item.type, potion);
    // Removing the potion can shift the items behind it. The weapon slot must still lead to the
    // sword.
    ASSERT_GE(player.mainWeapon, 0);
    EXPECT_EQ(player.carriedItems[player.mainWeapon].type, kindNamed("crude copper sword"));

    // Only worn items and stacks left: nothing to destroy, and no draw for it.
    clearScriptedAnswers();
    player.cellTrapHandled = 0;
    setTrap(TrapBagExplosion);
    memterm::pushKeys(" ");
    scriptRandomAnswers({1});
    trigger();
    EXPECT_EQ(scriptedDrawRequests(), std::vector<int>{4});
    EXPECT_TRUE(said("Something explodes near your bag. Luckily nothing is destroyed."));
    EXPECT_EQ(player.carriedItems.size(), 2u);
}

// Caught, then the given number of draws answered 0.
std::vector<int> caughtThenZeros(int count) {
    // One entry more than count: the first is overwritten with the 1 that springs a hidden trap.
    std::vector<int> answers(static_cast<std::size_t>(count) + 1, 0);
    answers[0] = 1;
    return answers;
}

TEST_F(TrapTest, CrushingStonesWearsOneWornItem) {
    struct Case {
        const char* name;
        bool worn;
        int durability;
        std::vector<int> answers;
        int durabilityAfter;
    };
    // The answers are the catch, the slot, and the wear. In the first row 9 costs four points, 30
    // to 26. At durability 0 the wear is not drawn, and the value does not go below 0.
    const Case cases[] = {
        {"worn", true, 30, {1, 0, 9}, 26},
        {"at no durability", true, 0, {1, 0}, 0},
        {"nothing worn", false, 30, caughtThenZeros(35), 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messageLog = MessageLog{};
        emptyPack();
        const int sword = carry("crude copper sword", 1, c.durability);
        // In the last row the sword is carried but not worn, so the stones must leave it alone.
        if (c.worn) player.mainWeapon = sword;
        player.cellTrapHandled = 0;
        setTrap(TrapCrushingStones);
        scriptRandomAnswers(c.answers);
        trigger();
        EXPECT_EQ(player.carriedItems[sword].durability, c.durabilityAfter);
        // Without anything worn all 35 draws of the slot miss.
        EXPECT_EQ(scriptedDrawRequests().size(), c.answers.size());
        // The text is the same in all three rows: the player is not told whether anything was worn
        // down.
        EXPECT_EQ(messages(),
                  "You step on a trap! Two large stones crush you between them. You aren't damaged, but your "
                  "equipment might be. ");
        clearScriptedAnswers();
    }
}

TEST_F(TrapTest, CurseRayCursesOneWornItem) {
    emptyPack();
    player.mainWeapon = carry("crude copper sword");
    setTrap(TrapCurseRay);
    memterm::pushKeys("   ");
    scriptRandomAnswers({1, 0, 0});
    trigger();
    EXPECT_TRUE(said("Something you're wearing feels heavier."));
    // The ray both curses the sword and marks it as identified. The sword is still worn
    // afterwards, so the second ray meets equipment that is already cursed.
    EXPECT_EQ(player.carriedItems[player.mainWeapon].blessState, BlessCursed);
    EXPECT_EQ(player.carriedItems[player.mainWeapon].identified, 1);

    // Nothing left that is not cursed: sixty draws and no luck.
    clearScriptedAnswers();
    player.cellTrapHandled = 0;
    setTrap(TrapCurseRay);
    memterm::pushKeys("   ");
    scriptRandomAnswers(caughtThenZeros(61));
    trigger();
    clearScriptedAnswers();
    EXPECT_TRUE(said("Some of the light is reflected from your equipment. Luckily nothing seems to happen."));
}

TEST_F(TrapTest, RingOfTrapSightFindsHiddenTrapsAround) {
    for (int slot : {SlotRightRing, SlotLeftRing, SlotAmulet}) {
        SCOPED_TRACE(slot);
        prepareFloor(0);
        messageLog = MessageLog{};
        emptyPack();
        player.equipment[slot] = carry("ring of trap sight");
        dungeon[0].at(9, 9).trapKind = TrapAlarmBell;
        dungeon[0].at(11, 11).trapKind = TrapCurseRay;
        // Two columns away and so out of the ring's reach. It must stay hidden even while the two
        // diagonal neighbours are found.
        dungeon[0].at(12, 10).trapKind = TrapIceDart;
        revealAdjacentTraps(messageLog);
        // The ring works on either hand. In the amulet slot it does nothing, and that round
        // expects no text and no change.
        const bool ring = slot != SlotAmulet;
        EXPECT_EQ(messages(), ring ? "You find a hidden trap! You find a hidden trap! " : "");
        EXPECT_EQ(dungeon[0].at(9, 9).glyph, ring ? '^' : '.');
        // A found trap takes the colour of its kind, 4 for the bell; one that stays hidden keeps
        // the floor's 7.
        EXPECT_EQ(dungeon[0].at(9, 9).colour, ring ? 4 : 7);
        EXPECT_EQ(dungeon[0].at(11, 11).glyph, ring ? '^' : '.');
        EXPECT_EQ(dungeon[0].at(11, 11).colour, ring ? 3 : 7);
        EXPECT_EQ(dungeon[0].at(12, 10).glyph, '.');
        // Finding traps nearby does not count as a trap's chance at the player, so the flag stays
        // clear.
        EXPECT_EQ(player.cellTrapHandled, 0);
    }
}

}  // namespace
