// The level-up: the experience test, the screens, the attribute and trait
// choices, the bonus attribute reel and the gains.
#include "character/level_up.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "character/trait_training.h"
#include "core/output.h"
#include "core/random.h"
#include "tests/character/progression_fixture.h"
#include "tests/core/play_fixture.h"

namespace {

// Most tests queue the whole dialogue before calling levelUp, in the order it is read: a space for
// the announcement, the attribute digit, a space to go on, the trait letter and a final space.
// With a first argument of 1 there is no announcement, so the first space is left out.
class LevelUp : public ProgressionTest {
protected:
    // The need starts at 42 and doubles with each level: level 5 needs 42 << 4 = 672, and level 6
    // needs 1344. Experience is set exactly to the need, the smallest amount that raises the
    // level.
    static void readyToLevel(int level) {
        player.level = level;
        player.experienceForNextLevel = 42LL << (level - 1);
        player.experience = player.experienceForNextLevel;
    }
    // Counts in the message history instead of on the screen, which is drawn over later. Colour
    // codes are stripped first, since one inside the sentence would hide it from the search.
    static int announcements() {
        int n = 0;
        for (const std::string& line : messageLog.history)
            if (stripColourCodes(line).find("You feel more experienced! (Press Space)") != std::string::npos) ++n;
        return n;
    }
};

// 41 is one short, and the call must then neither print nor read a key. 42 is just enough. 126 is
// 42 + 84, which would pay for two levels, but the surplus is dropped and experience ends at 0.
TEST_F(LevelUp, TheExperienceNeedDecides) {
    player.experience = 41;
    player.levelUp(0, 0);
    EXPECT_EQ(player.level, 1);
    EXPECT_TRUE(memterm::printLog().empty());
    EXPECT_EQ(memterm::keysRead(), 0u);

    for (long long experience : {42LL, 126LL}) {
        SCOPED_TRACE(experience);
        // Each round needs level 1 and an empty print log again, so the fixture is set up and torn
        // down by hand inside the loop.
        SetUp();
        player.experience = experience;
        scriptRandomAnswers({0});  // the bonus attribute: dexterity
        keys({' ', '1', ' ', 'c', ' '});
        player.levelUp(0, 0);
        EXPECT_EQ(memterm::pendingKeys(), 0u);
        EXPECT_EQ(player.level, 2);
        EXPECT_EQ(player.experience, 0);
        EXPECT_EQ(player.experienceForNextLevel, 84);
        // One call raises one level at most.
        player.levelUp(0, 0);
        EXPECT_EQ(player.level, 2);
        TearDown();
    }
}

// Follows one level-up through all its screens. Level 6 is both even and a multiple of 3, so the
// bonus attribute and the skill point come together.
TEST_F(LevelUp, AHumanFromLevelFiveToSix) {
    readyToLevel(5);
    player.vitality = 12;
    player.maxHitPoints = player.hitPoints = 60;
    player.stamina = 9;
    player.maxSpecialPoints = player.specialPoints = 10;
    scriptRandomAnswers({0});  // dexterity
    // The x shows that the announcement waits for space and ignores other keys. The 2 then picks
    // vitality and the c the dodge trait.
    keys({'x', ' ', '2', ' ', 'c', ' '});
    player.levelUp(0, 0);
    EXPECT_EQ(memterm::pendingKeys(), 0u);
    EXPECT_EQ(announcements(), 1);

    struct Item {
        const char* text;
        int x, y, colour;
    };
    // The checks search everything printed so far, so the same text may be listed in several
    // colours: bright while its panel is active, dark grey once the dialogue has moved on. The
    // brackets after an attribute are printed empty and the value is written into them separately,
    // at column 32.
    const Item items[] = {
        {"Strength increases:", 43, 1, White},
        {" *Melee damage", 43, 2, Cyan},
        {" *Carry capacity", 43, 3, Cyan},
        {"Vitality increases:", 43, 4, White},
        {" *Hit point gain per level", 43, 5, Cyan},
        {" *HP regeneration", 43, 6, Cyan},
        {"Dexterity increases:", 43, 7, White},
        {" *Ranged damage", 43, 8, Cyan},
        {" *Chance to hit", 43, 9, Cyan},
        {"Agility increases:", 43, 10, White},
        {" *Chance to dodge", 43, 11, Cyan},
        {" *Natural armor", 43, 12, Cyan},
        {" *Critical strike chance", 43, 13, Cyan},
        {" *Speed", 43, 14, Cyan},
        {"Stamina increases:", 43, 15, White},
        {" *Special point gain per level", 43, 16, Cyan},
        {" *SP regeneration", 43, 17, Cyan},
        // The attribute panel in its own colours.
        {"Select an attribute to train", 7, 1, White},
        {"( ) Vitality       [Current:   ]", 3, 4, Cyan},
        {"2", 4, 4, LightCyan},
        {"12", 32, 4, LightCyan},
        {"(to check skill requirements, press s)", 1, 9, White},
        {"s", 37, 9, LightCyan},
        // 5 + 1 is a multiple of 3.
        {"You have gained a skill point!", 4, 21, White},
        {"They are required to learn skills.", 2, 22, White},
        // After the choice of vitality.
        {"2", 4, 4, LightGreen},
        {"13", 32, 4, LightCyan},
        {"Select an attribute to train", 7, 1, DarkGrey},
        {"(to check skill requirements, press s)", 1, 9, DarkGrey},
        // Level 6 is even.
        {"The bonus attribute is this time", 5, 12, White},
        {"->", 10, 16, LightGreen},
        {"<-", 27, 16, LightGreen},
        {"Press space to continue", 28, 24, White},
        // On to the traits.
        {"The bonus attribute is this time", 5, 12, DarkGrey},
        {"                                     ", 43, 16, White},
        {"Select a trait to improve further", 43, 1, White},
        {"c", 42, 5, LightGreen},
    };
    for (const Item& item : items) {
        SCOPED_TRACE(std::string(item.text) + " at " + std::to_string(item.x) + "," + std::to_string(item.y));
        EXPECT_TRUE(memterm::printed(item.text, item.x, item.y, item.colour));
    }

    // 21 frames; the last one puts dexterity between the arrows.
    EXPECT_EQ(printCount("Dexterity", 15, 16), 5);
    int frames = 0;
    int lastRow[5] = {};
    // The names are padded to nine characters, the length of Dexterity, so a shorter name covers a
    // longer one on its row. The comparison below needs the same blanks.
    const char* names[5] = {"Strength ", "Vitality ", "Dexterity", "Agility  ", "Stamina  "};
    for (const memterm::Print& print : memterm::printLog()) {
        // Only the reel's names are of interest, and they are printed at column 15.
        if (print.x != 15) continue;
        for (int j = 0; j < 5; ++j)
            if (print.text == names[j]) {
                lastRow[j] = print.y;
                // Each frame prints every name once, so counting one of them counts the frames.
                if (j == 0) ++frames;
            }
    }
    EXPECT_EQ(frames, 21);
    for (int j = 0; j < 5; ++j) EXPECT_EQ(lastRow[j], 14 + j) << names[j];
    // The reel's rhythm at full length: 750 ms on the first frame, then
    // slowing from 66 to 383 ms, 5243 ms in all; it runs in proportion within
    // the 3 s an animation may last.
    std::vector<std::int64_t> fullMs = {750};
    std::int64_t total = 750;
    // Integer division sets the steps: 350 * 1 / 21 is 16, giving 66 ms, and 350 * 20 / 21 is 333,
    // giving 383 ms.
    for (int k = 1; k < 21; ++k) {
        fullMs.push_back(50 + 350 * k / 21);
        total += fullMs.back();
    }
    EXPECT_EQ(fullMs[1], 66);
    EXPECT_EQ(fullMs[20], 383);
    EXPECT_EQ(total, 5243);
    std::vector<std::uint32_t> pauses;
    std::uint32_t slept = 0;
    for (std::int64_t ms : fullMs) {
        // Scales each pause by 3000 / 5243 and turns it into microseconds: 750 ms becomes 429143
        // and 66 ms becomes 37764. The product reaches 2250000000, too much for a signed 32-bit
        // number, hence the 64-bit values. Multiplying before dividing keeps the fractions until
        // the end.
        pauses.push_back(static_cast<std::uint32_t>(ms * 1000 * 3000 / total));
        slept += pauses.back();
    }
    EXPECT_EQ(memterm::sleeps(), pauses);
    EXPECT_LE(slept, 3000000u);
    // Each of the 21 pauses loses less than one microsecond to rounding down, so the sum stays
    // just under three seconds.
    EXPECT_GT(slept, 2999000u);

    EXPECT_EQ(player.level, 6);
    EXPECT_EQ(player.experience, 0);
    EXPECT_EQ(player.experienceForNextLevel, 1344);
    EXPECT_EQ(player.skillPoints, 2);
    EXPECT_EQ(player.vitality, 13);
    // Raised from 9 by the bonus alone, since the chosen attribute was vitality.
    EXPECT_EQ(player.dexterity, 10);
    EXPECT_EQ(player.extraDodge, 1);
    EXPECT_EQ(player.hitPoints, 72);
    EXPECT_EQ(player.maxHitPoints, 72);
    EXPECT_EQ(player.specialPoints, 18);
    EXPECT_EQ(player.maxSpecialPoints, 18);
    // Back on the map.
    EXPECT_EQ(memterm::charAt(player.x, player.y), '@');
    // The trait title was printed, as checked above, but the redrawn map must have covered it.
    EXPECT_FALSE(memterm::findText("Select a trait"));
}

// Compares the hit points and special points gained for different races, attributes and traits. At
// level 6 a human with vitality 11 gains 9 hit points when stamina is chosen but 12 when vitality
// is. At level 1 choosing vitality gives 10, so the choice is worth more at a higher level. The
// extra HP and extra SP traits add 4 to the gain of the same level.
TEST_F(LevelUp, TheGains) {
    struct Case {
        const char* name;
        int race, level, vitality, stamina, maxHitPoints, maxSpecialPoints;
        std::vector<int> draws;
        int attributeKey, traitKey;
        int hitPointGain, specialPointGain;
    };
    // Rows with draws start at level 1 or 3 and reach an even level, where the bonus attribute is
    // drawn. The others reach 3 or 7, where nothing is drawn. Rows that pick strength with 1 leave
    // vitality and stamina as listed, unless the bonus raises one.
    const Case cases[] = {
        {"a Dwarf with vitality 20 and 150", Dwarf, 2, 20, 9, 150, 10, {}, '1', 'c', 13, 7},
        {"an Elf with vitality 5 and 250", Elf, 2, 5, 9, 250, 10, {}, '1', 'c', 1, 9},
        {"vitality chosen at level 1", Human, 1, 11, 9, 28, 10, {0}, '2', 'c', 10, 8},
        {"vitality chosen at level 6", Human, 6, 11, 9, 60, 10, {}, '2', 'c', 12, 8},
        {"stamina chosen at level 6", Human, 6, 11, 9, 60, 10, {}, '5', 'c', 9, 11},
        {"a bonus vitality at level 4", Human, 3, 11, 9, 28, 10, {1}, '1', 'c', 11, 8},
        {"extra HP", Human, 2, 11, 9, 28, 10, {}, '1', 'a', 13, 8},
        {"extra SP", Human, 2, 11, 9, 28, 10, {}, '1', 'b', 9, 12},
        {"extra HP before the thresholds and the minimum", Human, 2, 5, 9, 201, 10, {}, '1', 'a', 1, 8},
        {"no race", 0, 2, 11, 9, 28, 10, {}, '1', 'c', 7, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        readyToLevel(c.level);
        player.race = c.race;
        player.vitality = c.vitality;
        player.stamina = c.stamina;
        player.maxHitPoints = c.maxHitPoints;
        // Nearly dead and without special points, so the checks below show that both are filled to
        // the new maximum and not just raised by the gain.
        player.hitPoints = 1;
        player.maxSpecialPoints = c.maxSpecialPoints;
        player.specialPoints = 0;
        if (!c.draws.empty()) scriptRandomAnswers(c.draws);
        keys({c.attributeKey, ' ', c.traitKey, ' '});
        player.levelUp(1, 0);
        EXPECT_EQ(memterm::pendingKeys(), 0u);
        EXPECT_EQ(player.level, c.level + 1);
        EXPECT_EQ(player.maxHitPoints - c.maxHitPoints, c.hitPointGain);
        EXPECT_EQ(player.hitPoints, player.maxHitPoints);
        EXPECT_EQ(player.maxSpecialPoints - c.maxSpecialPoints, c.specialPointGain);
        EXPECT_EQ(player.specialPoints, player.maxSpecialPoints);
        TearDown();
    }
}

// With a first argument of 1 the screens still appear and wait for their keys, but there is no
// message, no pause between the reel's frames and no map afterwards.
TEST_F(LevelUp, AtCreationNothingIsAnnouncedPausedOrRedrawn) {
    scriptRandomAnswers({0});
    keys({'4', ' ', 'd', ' '});
    player.experience = 42;
    player.levelUp(1, 0);
    EXPECT_EQ(memterm::pendingKeys(), 0u);
    EXPECT_EQ(announcements(), 0);
    EXPECT_EQ(pendingText(), "");
    EXPECT_TRUE(memterm::sleeps().empty());
    // The player's sign is never printed at its place, so the map was not redrawn.
    EXPECT_EQ(printCount("@", player.x, player.y), 0);
    EXPECT_EQ(player.level, 2);
    EXPECT_EQ(player.agility, 10);
    EXPECT_EQ(player.dexterity, 10);
    EXPECT_EQ(player.extraSpeed, 1);
    // Only the last frame of the reel is left to be seen.
    EXPECT_EQ(memterm::textAt(15, 16, 9), "Dexterity");
}

TEST_F(LevelUp, AnOddLevelHasNoBonusAttribute) {
    readyToLevel(2);
    keys({' ', '3', ' ', 'e', ' '});
    player.levelUp(0, 0);
    // Not even a discarded draw is allowed on an odd level, as it would shift the answers of later
    // scripted draws.
    EXPECT_TRUE(scriptedDrawRequests().empty());
    EXPECT_TRUE(memterm::printed("No bonus attribute this time.", 5, 12, DarkGrey));
    EXPECT_EQ(printCount("Strength ", 15, 14), 0);
    EXPECT_TRUE(memterm::sleeps().empty());
    EXPECT_TRUE(memterm::printed("You have gained a skill point!", 4, 21, White));
    EXPECT_EQ(player.skillPoints, 2);
    // This point comes from the 3 pressed above and not from a bonus.
    EXPECT_EQ(player.dexterity, 10);
    // Nothing new can be learned, so there is no learn notice.
    EXPECT_FALSE(memterm::printed("You can learn new skill(s)!", 46, 21, White));
}

// The first draw is out of 5, with 0 for dexterity, 1 for vitality and 2 for strength. If the
// drawn attribute leads by 4, a second draw out of 2 decides: 1 keeps it and 0 draws again. With
// dexterity 13 the answers 0, 0, 1 therefore end on vitality, while dexterity 12 leads by 3 and is
// kept at once.
TEST_F(LevelUp, TheBonusDraw) {
    struct Case {
        const char* name;
        int dexterity;
        std::vector<int> answers;
        std::vector<int> requests;
        int raised;  // 0 strength, 1 vitality, 2 dexterity
        int frames;
        const char* lastOnRow16;
    };
    // The reel runs 21 frames plus the final answer, and each extra frame moves the next name
    // between the arrows: 21 stops at dexterity, 22 at vitality and 23 at strength.
    const Case cases[] = {
        {"a lead of 4 kept", 13, {0, 1}, {5, 2}, 2, 21, "Dexterity"},
        {"a lead of 4 drawn anew", 13, {0, 0, 1}, {5, 2, 5}, 1, 22, "Vitality "},
        {"a lead of 3 always kept", 12, {0}, {5}, 2, 21, "Dexterity"},
        {"strength", 9, {2}, {5}, 0, 23, "Strength "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        player.dexterity = c.dexterity;
        player.experience = 42;
        scriptRandomAnswers(c.answers);
        keys({'4', ' ', 'a', ' '});
        player.levelUp(1, 0);
        EXPECT_EQ(scriptedDrawRequests(), c.requests);
        // Strength 12 and vitality 11 are the fixture's values. The key pressed is 4, agility, so
        // a change in these three can only be the bonus.
        const int before[3] = {12, 11, c.dexterity};
        const int after[3] = {player.strength, player.vitality, player.dexterity};
        for (int i = 0; i < 3; ++i) EXPECT_EQ(after[i], before[i] + (i == c.raised ? 1 : 0)) << i;
        // The name visits each of the reel's five rows in turn, so its prints over all of them add
        // up to the number of frames.
        EXPECT_EQ(printCount("Strength ", 15, 14) + printCount("Strength ", 15, 15) + printCount("Strength ", 15, 16) +
                      printCount("Strength ", 15, 17) + printCount("Strength ", 15, 18),
                  c.frames);
        EXPECT_EQ(memterm::textAt(15, 16, 9), c.lastOnRow16);
        TearDown();
    }
}

TEST_F(LevelUp, TheLearnNotice) {
    readyToLevel(2);
    // Starting without points, the notice depends on the one gained by reaching level 3. The
    // raised attributes below are what the skills ask for.
    player.skillPoints = 0;
    player.strength = 14;
    player.dexterity = 10;
    player.agility = 11;
    keys({' ', '5', ' ', 'f', ' '});
    player.levelUp(0, 0);
    EXPECT_TRUE(memterm::printed("You can learn new skill(s)!", 46, 21, White));
    EXPECT_TRUE(memterm::printed("Use the learn menu afterward [key: L]", 42, 22, White));
}

TEST_F(LevelUp, LookingAtTheSkillsStartsTheScreenAgain) {
    scriptRandomAnswers({0});
    player.experience = 42;
    memterm::pushKey(' ');
    // Each s opens the skill screen and each z leaves it. The attribute choice must then wait
    // again as if nothing had been pressed, however often this is repeated. The announcement's
    // space stays outside the loop because the message comes only once.
    for (int round = 0; round < 200; ++round) keys({'s', 'z'});
    keys({'1', ' ', 'g', ' '});
    player.levelUp(0, 0);
    EXPECT_EQ(memterm::pendingKeys(), 0u);
    EXPECT_EQ(player.level, 2);
    EXPECT_EQ(player.strength, 13);
    EXPECT_EQ(announcements(), 1);
    // The learning screen was opened read-only: nothing learned, no map.
    EXPECT_EQ(player.skillPoints, 1);
    EXPECT_EQ(printCount("Skill points:", 33, 3), 200);
    // Each row still carries its own index, so looking at the skills has not changed the order of
    // the table.
    for (int i = 0; i < SkillCount; ++i) EXPECT_EQ(skills[i].defaultOrder, i);
}

TEST_F(LevelUp, WithEveryTraitMaxedTheGainsStillCome) {
    // The table holds pointers to the player's trait fields, so this sets each listed trait to 5
    // without naming it.
    for (const TraitRow& row : traitRows) player.*row.field = 5;
    readyToLevel(2);
    // No trait letter here: with nothing to choose, the last space alone closes the trait screen.
    keys({' ', '1', ' ', ' '});
    player.levelUp(0, 0);
    EXPECT_EQ(memterm::pendingKeys(), 0u);
    EXPECT_TRUE(memterm::printed("All traits are maxed out already!", 43, 17, White));
    EXPECT_EQ(player.level, 3);
    // The starting 28, 7 for vitality 11 as in the raceless case of TheGains, and 2 more for a
    // human.
    EXPECT_EQ(player.maxHitPoints, 28 + 7 + 2);
    EXPECT_EQ(player.hitPoints, player.maxHitPoints);
}

// Uses the play fixture directly, since the level-up is reached here through a monster's death and
// not by calling levelUp.
class LevelUpFromAKill : public PlayTest {};

TEST_F(LevelUpFromAKill, TheKilledMonsterIsNotDrawnAgain) {
    Monster* rat = addMonster(11, 10);
    rat->experience = 5;
    // Two short of the need, so only the experience from the rat can bring the level.
    player.experience = 40;
    player.experienceForNextLevel = 42;
    see();
    // The rat may have been drawn until now. Clearing the log leaves only prints made during and
    // after its death.
    memterm::reset();
    // The bonus draw is not scripted, so the checks below leave the attributes alone.
    memterm::pushKeys(" 1 a ");
    rat->hitPoints = 0;
    EXPECT_EQ(rat->handleDeath(), 1);
    EXPECT_EQ(memterm::pendingKeys(), 0u);
    EXPECT_EQ(player.level, 2);
    EXPECT_TRUE(memterm::printed("Press space to continue", 28, 24, White));
    EXPECT_EQ(memterm::charAt(player.x, player.y), '@');
    // Searches the whole log and not just the final screen, so a rat drawn briefly and then
    // covered would be found too.
    for (const memterm::Print& print : memterm::printLog())
        EXPECT_FALSE(print.x == 11 && print.y == 10 && print.text == "r");
}

}  // namespace
