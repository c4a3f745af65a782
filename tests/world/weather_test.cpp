// The weather of the player's floor and the campfires of its camps.
#include "world/weather.h"

#include "core/random.h"
#include "tests/core/play_fixture.h"
#include "tests/support/memory_terminal.h"
#include "world/campfires.h"

namespace {

// Each test starts from grey walls, an empty pack and bare equipment slots, so that the scripted
// random answers and the camps a test places decide what happens. Tests write straight to
// dungeon[0] and player, then check the message log, the recorded draws and the unread keys.
class WeatherTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        setWalls(7);
        // A slot holds an index into carriedItems, and -1 means nothing is worn. The slots are
        // emptied together with the pack so that none of them points past its end.
        for (std::int32_t& slot : player.equipment) slot = -1;
        player.carriedItems.clear();
    }
    static void setWalls(int colour) {
        for (Cell& cell : dungeon[0].cells)
            if (cell.glyph == '#') cell.colour = static_cast<std::uint16_t>(colour);
    }
    // Runs the weather with the answers and spare spaces; answers whether
    // it waited for the space bar.
    bool weather(const std::vector<int>& answers) {
        messageLog = MessageLog{};
        clearScriptedAnswers();
        memterm::pushKeys("   ");
        // The count is taken after the push and compared with the count after the update. Spaces
        // left over from an earlier call therefore do not matter, only whether this update read
        // one.
        const std::size_t before = memterm::pendingKeys();
        scriptRandomAnswers(answers);
        updateWeather(messageLog);
        return memterm::pendingKeys() < before;
    }
    // The returned reference points into the dungeon itself, so a test can read the fuel back from
    // featureState after an update.
    static Cell& camp(int x, int y, int fuel) {
        Cell& cell = dungeon[0].at(x, y);
        cell.glyph = '~';
        cell.colour = 14;
        cell.featureState = fuel;
        cell.remembered = 1;
        return cell;
    }
    ItemData item(const char* kind, int quantity = 1, int durability = 10) {
        ItemData data;
        data.type = kindNamed(kind);
        data.quantity = quantity;
        data.durability = durability;
        return data;
    }
};

TEST_F(WeatherTest, StoppingNamesWhatFellAndNeverRestarts) {
    for (int falling : {WeatherSnowing, WeatherFreezingDrizzle}) {
        dungeon[0].weather = falling;
        EXPECT_TRUE(weather({0}));
        EXPECT_TRUE(shown(falling == WeatherSnowing ? "The snowing stops." : "The raining stops."));
        EXPECT_EQ(dungeon[0].weather, WeatherNone);
        // The one recorded draw shows that no draw for a new start follows a stop in the same
        // update.
        EXPECT_EQ(scriptedDrawRequests(), std::vector<int>{600});
    }
}

TEST_F(WeatherTest, StartingFollowsTheWallColour) {
    struct Case {
        int walls;
        std::vector<int> answers;  // the start and, for grey walls, the pick
        int weather;
    };
    const Case cases[] = {
        {7, {0, 0}, WeatherFreezingDrizzle},
        {7, {0, 1}, WeatherSnowing},
        {15, {0}, WeatherFreezingDrizzle},
        {3, {0}, WeatherSnowing},
        {12, {0}, WeatherNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.walls);
        setWalls(c.walls);
        dungeon[0].weather = WeatherNone;
        std::vector<int> answers = c.answers;
        answers.insert(answers.end(), {1, 1, 1});  // nothing more falls
        const bool waited = weather(answers);
        EXPECT_EQ(dungeon[0].weather, c.weather);
        EXPECT_EQ(waited, c.weather != WeatherNone);
        if (c.weather == WeatherSnowing) { EXPECT_TRUE(shown("It starts snowing through the roof. Weird.")); }
        if (c.weather == WeatherFreezingDrizzle) {
            EXPECT_TRUE(shown("It starts raining freezing drizzle through the roof. Weird."));
        }
        if (c.weather == WeatherNone) { EXPECT_EQ(messages(), ""); }
    }
}

TEST_F(WeatherTest, DrizzleHailsAndShowers) {
    dungeon[0].weather = WeatherFreezingDrizzle;
    player.level = 1;
    player.hitPoints = 20;
    // No stop, no patch, the hail, the most damage.
    EXPECT_TRUE(weather({1, 1, 0, 3}));
    EXPECT_TRUE(shown("You're caught in a passing hailstorm!"));
    // The last answer, 3, comes from a draw of 4 and costs 3 + 1 = 4 hit points: 20 becomes 16.
    EXPECT_EQ(player.hitPoints, 16);
    EXPECT_EQ(scriptedDrawRequests(), (std::vector<int>{600, 3, 150, 4}));
    // A shower on a player with no clothes on is silent.
    EXPECT_FALSE(weather({1, 1, 1, 0}));
    EXPECT_EQ(messages(), "");
}

TEST_F(WeatherTest, OnlyTheFirstRememberedCampBurns) {
    // This camp has the lowest x and y, yet it keeps its 50 because it is not remembered. Of the
    // others, (5, 9) comes before (5, 12), and (6, 1) comes later despite its small y, so x
    // decides before y.
    Cell& unseen = camp(3, 3, 50);
    unseen.remembered = 0;
    Cell& first = camp(5, 9, 40);
    Cell& second = camp(5, 12, 40);
    Cell& later = camp(6, 1, 40);
    updateCampfires(messageLog);
    EXPECT_EQ(unseen.featureState, 50);
    EXPECT_EQ(first.featureState, 39);
    EXPECT_EQ(second.featureState, 40);
    EXPECT_EQ(later.featureState, 40);
}

TEST_F(WeatherTest, ClothesAndArrowsFeedTheFire) {
    Cell& fire = camp(20, 5, 50);
    fire.items = {item("linen socks"), item("arrow", 3), item("crude copper sword")};
    updateCampfires(messageLog);
    // The socks add 100, the three arrows 5 each, and the update itself burns 1: 164 in all. The
    // sword stays on the camp's cell.
    EXPECT_EQ(fire.featureState, 50 + 100 + 15 - 1);
    ASSERT_EQ(fire.items.size(), 1u);
    EXPECT_EQ(fire.items[0].type, kindNamed("crude copper sword"));
    EXPECT_EQ(messages(),
              "The flames engulf and destroy the piece of clothing. The fire burns more brightly now. The flames "
              "engulf and destroy the arrows. The fire burns more brightly now. ");
    messageLog = MessageLog{};
    fire.items = {item("arrow", 1)};
    updateCampfires(messageLog);
    EXPECT_EQ(messages(), "The flames engulf and destroy the arrow. The fire burns more brightly now. ");
}

TEST_F(WeatherTest, FlamesSingeAWornClothDownToTwo) {
    Cell& fire = camp(10, 10, 50);  // under the player
    player.carriedItems.push_back(item("linen socks", 1, 4));
    player.equipment[SlotClothSocks] = 0;
    memterm::pushKeys("  ");  // the long text fills the log
    scriptRandomAnswers({0, 2});  // the socks
    updateCampfires(messageLog);
    EXPECT_EQ(player.carriedItems[0].durability, 2);
    EXPECT_EQ(fire.featureState, 50 + 100 - 1);
    EXPECT_TRUE(shown("An odd breeze makes the flames dance in front of you."));
    clearScriptedAnswers();
    messageLog = MessageLog{};
    // The same answers find the socks already at 2, so they lose nothing, feed nothing and cause
    // no message. The fire just burns one more: 149 becomes 148.
    scriptRandomAnswers({0, 2});
    updateCampfires(messageLog);
    EXPECT_EQ(player.carriedItems[0].durability, 2);
    EXPECT_EQ(fire.featureState, 50 + 100 - 2);
    EXPECT_EQ(messages(), "");
}

TEST_F(WeatherTest, ADyingFireWarnsOnlyInSight) {
    for (bool visible : {false, true}) {
        SCOPED_TRACE(visible);
        // Each pass needs a fresh world. The unseen pass leaves its space unread, and the seen
        // pass expects no keys left, so the reset has to clear the keys too.
        TearDown();
        SetUp();
        Cell& fire = camp(30, 5, 11);
        // The fuel of 11 falls to 10 in the first update, which is where the warning is expected.
        fire.visible = visible;
        updateCampfires(messageLog);
        EXPECT_EQ(messages().find("The campfire's flame will die soon") != std::string::npos, visible);
        fire.featureState = 1;
        messageLog = MessageLog{};
        memterm::pushKeys(" ");
        updateCampfires(messageLog);
        EXPECT_EQ(fire.colour, 6);
        EXPECT_EQ(shown("The campfire's flame is now completely dead."), visible);
        // A fire that dies in sight waits for the space, while one out of sight leaves it unread.
        EXPECT_EQ(memterm::pendingKeys(), visible ? 0u : 1u);
    }
}

}  // namespace
