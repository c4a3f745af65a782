// The attacking skills: Multistrike, Multishot, Penetrating strike and
// Penetrating shot.
#include <gtest/gtest.h>

#include <vector>

#include "tests/character/skill_fixture.h"

namespace {

// Checks the four skills that attack at once when used: the sweep around the player, the volley at
// visible monsters, and the blow and the shot along a line. Each test places rats near the player,
// uses the skill by its effect number with any direction keys it asks for, and then compares the
// marks drawn, the messages, the arrows and the monsters' hit points. The result of a use is 1
// when the turn is spent and 0 when the skill is refused. Several cases kill or preset dead
// monsters, because the skills walk over monsters that may vanish on the way.
class SkillAttacksTest : public SkillTest {};

// The rats are added in a different order from the one expected, so the marks show that the sweep
// goes by x and then by y, not by the monster list. Swinging at nothing still uses the turn.
TEST_F(SkillAttacksTest, MultistrikeSweepsColumnByColumn) {
    EXPECT_EQ(use(1), 1);
    EXPECT_EQ(messages(), "You swing round and try to hit everything around you. ");
    EXPECT_TRUE(marks('*', Cyan).empty());

    messageLog = MessageLog{};
    memterm::reset();
    neverHit();  // one short line per blow
    addMonster(11, 10, "rat", 1000);
    addMonster(9, 11, "rat", 1000);
    addMonster(10, 9, "rat", 1000);
    addMonster(12, 10, "rat", 1000);  // two cells away
    EXPECT_EQ(use(1), 1);
    EXPECT_EQ(marks('*', Cyan), (std::vector<Spot>{{9, 11}, {10, 9}, {11, 10}}));
    // One pause for each monster struck; the rat two cells away adds neither a mark nor a pause.
    EXPECT_EQ(memterm::sleeps(), std::vector<std::uint32_t>(3, 50000u));
    EXPECT_EQ(messages(),
              "You swing round and try to hit everything around you. You miss the rat. You miss the rat. You miss "
              "the rat. ");
}

// Both rats have 1 hit point and die on the first blow. The sweep has to go on to the second after
// the first has died, and it may not touch the first one's record again.
TEST_F(SkillAttacksTest, MultistrikeKillingTwoReadsNoFreedRecord) {
    alwaysHit();
    Monster* first = addMonster(9, 9, "rat", 1);
    Monster* second = addMonster(11, 11, "rat", 1);
    EXPECT_EQ(use(1), 1);
    EXPECT_TRUE(monsterGone(first));
    EXPECT_TRUE(monsterGone(second));
    EXPECT_EQ(marks('*', Cyan), (std::vector<Spot>{{9, 9}, {11, 11}}));
}

// A refusal returns 0 and leaves the quiver alone. One arrow is still too few, since the volley
// needs at least two.
TEST_F(SkillAttacksTest, MultishotRefusals) {
    EXPECT_EQ(use(2), 0);
    EXPECT_EQ(messages(), "You are unable to use this without a bow. The energy is wasted. ");
    messageLog = MessageLog{};
    wieldBow();
    setArrows(1);
    EXPECT_EQ(use(2), 0);
    EXPECT_EQ(messages(), "Not enough arrows. ");
    EXPECT_EQ(player.countArrows(), 1);
}

// Targets are taken by column, so three arrows go to the rats at x 8, 12 and 12, and those at 13
// and 14 are left when the quiver is empty. The unseen rat at x 7 would come first if it counted
// as a target.
TEST_F(SkillAttacksTest, MultishotShootsWhileArrowsLast) {
    wieldBow();
    setArrows(3);
    neverHit();
    for (const Spot& spot : std::vector<Spot>{{13, 8}, {8, 12}, {12, 9}, {12, 12}, {14, 10}})
        addMonster(spot.first, spot.second, "rat", 1000);
    Monster* hidden = addMonster(7, 10, "rat", 1000);
    see();
    // Cleared after see(), so that this cell stays dark while the other rats remain in view.
    dungeon[0].at(hidden->x, hidden->y).visible = 0;
    EXPECT_EQ(use(2), 1);
    EXPECT_EQ(marks('*', Cyan), (std::vector<Spot>{{8, 12}, {12, 9}, {12, 12}}));
    EXPECT_EQ(player.countArrows(), 0);
    const std::string text = messages();
    EXPECT_EQ(text.find("You grab a few arrows and unleash hell. "), 0u);
    EXPECT_NE(text.find("You run out of arrows. "), std::string::npos);
}

// The line is four cells long and its glyph follows its slope. For '9' the step is one right and
// one up, so '/' appears at (11,9), (12,8), (13,7) and (14,6), with one pause per cell.
TEST_F(SkillAttacksTest, PenetratingStrikeDrawsItsLine) {
    struct Case {
        char digit;
        char glyph;
    } cases[] = {{'1', '/'}, {'9', '/'}, {'2', '|'}, {'8', '|'}, {'3', '\\'}, {'7', '\\'}, {'4', '-'}, {'6', '-'}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digit);
        memterm::reset();
        int dx = 0;
        int dy = 0;
        digitStep(c.digit, dx, dy);
        // A '5' names no direction and is asked again.
        EXPECT_EQ(use(17, std::string("5") + c.digit), 1);
        std::vector<Spot> line;
        for (int k = 1; k <= 4; ++k) line.emplace_back(10 + k * dx, 10 + k * dy);
        EXPECT_EQ(marks(c.glyph, LightGreen), line);
        EXPECT_EQ(memterm::sleeps().size(), 4u);
    }
}

// The blow passes through the first rat and goes on to the next. The cell at x 14 would be the
// fourth of the line; its glyph blocks the way, so only three marks are drawn.
TEST_F(SkillAttacksTest, PenetratingStrikeHitsEveryMonsterBeforeAWall) {
    alwaysHit();
    Monster* near = addMonster(11, 10, "rat", 1000);
    Monster* far = addMonster(13, 10, "rat", 1000);
    Monster* beyond = addMonster(15, 10, "rat", 1000);
    dungeon[0].at(14, 10).glyph = '\'';
    see();
    EXPECT_EQ(use(17, "6"), 1);
    EXPECT_LT(near->hitPoints, 1000);
    EXPECT_LT(far->hitPoints, 1000);
    EXPECT_EQ(beyond->hitPoints, 1000);
    EXPECT_EQ(marks('-', LightGreen), (std::vector<Spot>{{11, 10}, {12, 10}, {13, 10}}));

    // Toward an adjacent wall nothing is struck, and the turn is used.
    memterm::reset();
    dungeon[0].at(10, 9).glyph = '#';
    Monster* walled = addMonster(10, 8, "rat", 1000);
    EXPECT_EQ(use(17, "8"), 1);
    EXPECT_EQ(walled->hitPoints, 1000);
    EXPECT_TRUE(marks('|', LightGreen).empty());
}

// The first rat dies while the line is still being walked, and the blow must go on to the second.
TEST_F(SkillAttacksTest, PenetratingStrikeKillingTheFirstOfTwo) {
    alwaysHit();
    Monster* first = addMonster(11, 11, "rat", 1);
    Monster* second = addMonster(12, 12, "rat", 1);
    EXPECT_EQ(use(17, "3"), 1);
    EXPECT_TRUE(monsterGone(first));
    EXPECT_TRUE(monsterGone(second));
}

TEST_F(SkillAttacksTest, PenetratingShot) {
    // No direction key is passed here: the bow and the arrow are checked before the direction is
    // asked.
    EXPECT_EQ(use(18), 0);
    EXPECT_EQ(messages(), "You are unable to use this without a bow. The energy is wasted. ");
    messageLog = MessageLog{};
    wieldBow();
    setArrows(0);
    EXPECT_EQ(use(18), 0);
    EXPECT_EQ(messages(), "You need an arrow. ");

    setArrows(5);
    alwaysHit();
    // The second rat stands four cells away, at the far end of the line, so the arrow has to pass
    // the first one and use its full reach.
    Monster* first = addMonster(10, 12, "rat", 1000);
    Monster* second = addMonster(10, 14, "rat", 1000);
    see();
    player.preparedAttack = 4;
    EXPECT_EQ(use(18, "2"), 1);
    EXPECT_LT(first->hitPoints, 1000);
    EXPECT_LT(second->hitPoints, 1000);
    // The skill needs an arrow but does not use it up. The loop below makes sure that no arrow is
    // left on the cells of the line either, which would give the player one for nothing.
    EXPECT_EQ(player.countArrows(), 5);
    for (int y = 11; y <= 14; ++y) EXPECT_TRUE(dungeon[0].at(10, y).items.empty());
    EXPECT_EQ(player.preparedAttack, 0);

    // A technique prepared before is gone even with nothing on the line.
    player.preparedAttack = 4;
    EXPECT_EQ(use(18, "4"), 1);
    EXPECT_EQ(player.preparedAttack, 0);
}

// A monster whose death could not begin (no memory for it) is dead and still
// listed: the attack skills strike and shoot past it, and try its death again.
TEST_F(SkillAttacksTest, AMonsterWhoseDeathIsStillToComeIsNotStruck) {
    const struct Case {
        const char* name;
        int effect;
        const char* keys;
    } cases[] = {
        {"Multistrike", 1, ""},
        {"Multishot", 2, ""},
        {"Penetrating strike", 17, "6"},
        {"Penetrating shot", 18, "6"},
    };
    wieldBow();
    // With every attack missing, a strike at the dead rat would show up as a "miss" message, and
    // an arrow shot at it would lower the count.
    neverHit();  // a blow or an arrow at it would miss
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setArrows(5);
        messageLog = MessageLog{};
        Monster* dead = addMonster(11, 10, "rat", 5);
        // Set directly, without a death being carried out, so the rat stays in the list with no
        // hit points. Using the skill must then finish the death and report the kill.
        dead->hitPoints = 0;
        see();
        EXPECT_EQ(use(c.effect, c.keys), 1);
        EXPECT_FALSE(isLiveMonster(dead)) << "its death did not come";
        EXPECT_NE(messages().find("You kill the rat!"), std::string::npos);
        EXPECT_EQ(messages().find("miss"), std::string::npos);
        EXPECT_EQ(player.countArrows(), 5);
        if (isLiveMonster(dead)) dead->alive = 0;  // the next case is alone
        purgeDeadMonsters();
    }
}

// In each corner the first diagonal step reaches the border cell and the second would leave the
// map: from (1,1) the line goes to (0,0) and must stop before (-1,-1). That is why a single mark
// is expected in place of four.
TEST_F(SkillAttacksTest, LinesAndSweepsStopAtTheEdgeOfTheMap) {
    alwaysHit();
    const Spot corners[] = {{1, 1}, {78, 1}, {1, 17}, {78, 17}};
    for (const Spot& corner : corners) {
        SCOPED_TRACE(corner.first * 100 + corner.second);
        openToTheEdge(corner.first, corner.second);
        messageLog = MessageLog{};
        memterm::reset();
        const int dx = corner.first == 1 ? -1 : 1;
        const int dy = corner.second == 1 ? -1 : 1;
        // Turns the step into a keypad digit, where up is a dy of -1. For the top left corner that
        // is 5 - 1 + 3 = 7, and for the bottom right one 5 + 1 - 3 = 3.
        const char digit = static_cast<char>('5' + dx - 3 * dy);
        EXPECT_EQ(use(17, std::string(1, digit)), 1);
        // Two of the corners lie on a '/' diagonal and two on a '\' one, so the two counts are
        // added up.
        EXPECT_EQ(marks('/', LightGreen).size() + marks('\\', LightGreen).size(), 1u);
        EXPECT_EQ(use(1), 1);
        wieldBow();
        EXPECT_EQ(use(18, std::string(1, digit)), 1);
        messageLog = MessageLog{};
        EXPECT_EQ(use(2), 1);
    }
}

}  // namespace
