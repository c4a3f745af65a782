// The ranges a load allows, tested from play rather than from their own
// table: the numbers a long real game reaches are saved by the real save and
// loaded by the real load, and a game loaded with its counters at the top of
// their ranges, or those that play lowers at the bottom, plays on and saves
// files that load.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/key_bindings.h"
#include "core/melee.h"
#include "core/random.h"
#include "core/tick_loop.h"
#include "lifecycle/save_game.h"
#include "lifecycle/save_image.h"
#include "lifecycle/save_ranges.h"
#include "lifecycle/termination.h"
#include "monsters/demon_tricks.h"
#include "monsters/monster.h"
#include "monsters/named_demons.h"
#include "monsters/spawning.h"
#include "tests/lifecycle/played_game.h"
#include "tests/support/child_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/game_fixture.h"
#include "tests/support/memory_terminal.h"
#include "world/scroll_pedestal.h"

namespace save_ranges_play_tests {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t Seed = 7;
// A Human Archer with a bow and 200 arrows, boosted in vitality.
constexpr const char* ArcherWithArrows = "12312";
constexpr int PlayedTurns = 1000;

// A child's status when an image of the running game is refused.
constexpr int RefusedStatus = 3;
// The keys ran out while the game waited: on a death's screens, or
// elsewhere.
constexpr int DiedStatus = 5;
constexpr int WaitedStatus = 6;
// A hang-up's save ends the program through its fatal exit.
constexpr int GameEndedStatus = 1;

ImageVerdict verdictOfImage(const Bytes& image) {
    SavedGame game;
    return parseSaveImage(image.data(), image.size(), game);
}

ImageVerdict verdictOfPacked(const Bytes& packed) {
    SavedGame game;
    return parsePackedSaveImage(packed.data(), packed.size(), MaxUnpackedSaveSize, game);
}

ImageVerdict verdictOfSaveFile() { return verdictOfPacked(readFileBytes("Tess.shd")); }

ItemData* carriedArrows() {
    for (ItemData& item : player.carriedItems) {
        if (item.type == arrowItemType) return &item;
    }
    return nullptr;
}

template <typename Record>
const NumberRange<Record>& rangeOf(const std::vector<NumberRange<Record>>& ranges, const std::string& field) {
    for (const NumberRange<Record>& range : ranges) {
        if (field == range.field) return range;
    }
    ADD_FAILURE() << "no range for " << field;
    return ranges.front();
}

template <typename Record>
void setField(Record& record, const NumberRange<Record>& range, std::int64_t value) {
    if (range.narrow) {
        record.*range.narrow = static_cast<std::int32_t>(value);
    } else {
        record.*range.wide = value;
    }
}

template <typename Record>
void setToHigh(Record& record, const NumberRange<Record>& range) {
    setField(record, range, range.high);
}

template <typename Record>
void setToLow(Record& record, const NumberRange<Record>& range) {
    setField(record, range, range.low);
}


class SaveRangesFromPlay : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        startPlayedGame(Seed, creationKeys('1', ArcherWithArrows, "Tess"), 0);
        ASSERT_EQ(saveName, "Tess");
        ASSERT_NE(carriedArrows(), nullptr);
    }

    // The real save, checked before the real load, which would end the
    // program on a refused file; the load starts from a state that holds
    // only what the program's start-up reads.
    void saveAndLoad() {
        ASSERT_TRUE(writeSave());
        ASSERT_EQ(verdictOfSaveFile(), ImageVerdict::Loaded) << "the load refuses the game's own save";
        const Bytes packed = readFileBytes("Tess.shd");
        resetGameState();
        memterm::reset();
        loadKindFiles();
        loadKeyBindings();
        writeFileBytes("Tess.shd", packed);
        ASSERT_TRUE(loadGame("Tess"));
    }
};

TEST_F(SaveRangesFromPlay, TheLargestNumbersOfALongGameSaveAndLoad) {
    // The Archer buys fifty arrows twice from a sage.
    player.gold = 100'000;
    ASSERT_FALSE(sages.empty());
    // The start-up queued keys for a game it does not play here, Escape
    // among them, which would leave the sage's question.
    memterm::reset();
    for (int purchase = 0; purchase < 2; ++purchase) {
        memterm::pushKey('C');
        player.buyArrows(0);
    }
    ASSERT_EQ(carriedArrows()->quantity, 300);

    // A long game: far more turns, gold and kills than a game needs, the
    // experience of the deepest levels, a boiling character who ate hot
    // food, a run of sessions saved and resumed, and a generous hand at the
    // altars, the sages and the smiths.
    player.turnCount = 2'000'000;
    player.gold = 10'000'000;
    player.monstersSlain = 100'000;
    player.experience = std::int64_t{42} << 36;
    player.warmth = 20'000;
    player.timesSaved = 100'000;
    player.piety = 5'000'000;
    player.prayersMade = 10'000;
    player.goldPaidToSages = 10'000'000;
    player.goldPaidToSmiths = 10'000'000;
    player.resurrections = 100;
    player.sleepTurns = 500;
    player.paralysisTurns = 300;
    const Player before = player;

    saveAndLoad();
    EXPECT_EQ(carriedArrows()->quantity, 300);
    EXPECT_EQ(player.turnCount, before.turnCount);
    EXPECT_EQ(player.gold, before.gold);
    EXPECT_EQ(player.monstersSlain, before.monstersSlain);
    EXPECT_EQ(player.experience, before.experience);
    EXPECT_EQ(player.warmth, before.warmth);
    EXPECT_EQ(player.timesSaved, before.timesSaved + 1);
    EXPECT_EQ(player.piety, before.piety);
    EXPECT_EQ(player.sleepTurns, before.sleepTurns);
}

// What the game never writes is refused: a sleep or a paralysis below 0
// (the character would never get a key again) and a living character
// without hit points.
TEST_F(SaveRangesFromPlay, NumbersTheGameNeverWritesAreRefused) {
    const struct {
        const char* what;
        std::function<void()> change;
        ImageVerdict verdict;
    } cases[] = {
        {"a sleep of -1 turn", [] { player.sleepTurns = -1; }, ImageVerdict::Damaged},
        {"a paralysis of -5 turns", [] { player.paralysisTurns = -5; }, ImageVerdict::Damaged},
        {"0 hit points", [] { player.hitPoints = 0; }, ImageVerdict::Damaged},
        {"-7 hit points", [] { player.hitPoints = -7; }, ImageVerdict::Damaged},
        {"1 hit point", [] { player.hitPoints = 1; }, ImageVerdict::Loaded},
        {"no sleep and no paralysis", [] { player.sleepTurns = player.paralysisTurns = 0; }, ImageVerdict::Loaded},
    };
    const Player played = player;
    for (const auto& c : cases) {
        player = played;
        c.change();
        EXPECT_EQ(verdictOfImage(buildSaveImage()), c.verdict) << c.what;
    }
}

// Names the numbers of the record that lie outside what the load takes.
template <typename Record>
void reportOutOfRange(const char* what, const Record& record, const std::vector<NumberRange<Record>>& ranges) {
    for (const NumberRange<Record>& range : ranges) {
        const std::int64_t value = range.value(record);
        if (value < range.bottom() || value > range.top())
            std::fprintf(stderr, "%s's %s is %lld\n", what, range.field, static_cast<long long>(value));
    }
}

// The verdict of a packed image parsed into a copy of the game kept from
// the last call. A fresh copy for each of a thousand turns' checks, a whole
// dungeon made and cleared each time, took most of the time of the tests
// that play on in the sanitizer build. The parse writes each cell it reads
// whole and stops at the first it refuses, and the rest of the copy starts
// afresh, so the verdict is a fresh copy's.
ImageVerdict verdictOfPackedIntoKeptCopy(const Bytes& packed) {
    static SavedGame parsed;
    static_cast<SavedGameButFloors&>(parsed) = SavedGameButFloors{};
    return parsePackedSaveImage(packed.data(), packed.size(), MaxUnpackedSaveSize, parsed);
}

// Exits the child when the image a save would write now is refused.
void expectImageLoads(const char* when) {
    if (verdictOfPackedIntoKeptCopy(buildImageAsSaved()) == ImageVerdict::Loaded) return;
    std::fprintf(stderr, "%s at turn %d: the image is refused\n", when, player.turnCount);
    reportOutOfRange("the player", player, playerNumberRanges());
    for (const ItemData& item : player.carriedItems) reportOutOfRange("an item of the pack", item, itemNumberRanges());
    for (const Monster* m = monsterList; m; m = m->next) reportOutOfRange(m->name, *m, monsterNumberRanges());
    std::_Exit(RefusedStatus);
}

// The child's work: plays PlayedTurns resting turns of the loaded game,
// checking after each the image a save would write then, and ends with a
// real save. A death ends it early, on the waits of its screens. Before the
// turns, play may first do what lowers a number further (lowerFirst).
[[noreturn]] void playOnAndSave(std::int32_t turnsBefore, const std::function<void()>& lowerFirst = {}) {
    if (!std::freopen("/dev/null", "w", stdout)) std::_Exit(98);
    memterm::enterSoakMode(+[] {
        if (player.hitPoints < 1) std::_Exit(DiedStatus);
        std::fprintf(stderr, "waiting at turn %d with %d hit points:\n", player.turnCount, player.hitPoints);
        for (int row = 0; row < 25; ++row) std::fprintf(stderr, "%s\n", memterm::rowText(row).c_str());
        std::_Exit(WaitedStatus);
    });
    // Each turn rests; Space answers the messages that wait for it, and
    // takes no time when none does.
    for (int turn = 0; turn < 2 * PlayedTurns; ++turn) {
        memterm::pushKey(keyBindings[Rest]);
        memterm::pushKey(' ');
    }
    if (lowerFirst) {
        lowerFirst();
        expectImageLoads("lowered by play");
    }
    while (player.turnCount < std::int64_t{turnsBefore} + PlayedTurns) {
        runTick();
        expectImageLoads("rested");
    }
    if (!writeSave() || verdictOfSaveFile() != ImageVerdict::Loaded) std::_Exit(RefusedStatus);
    std::_Exit(0);
}

// Every counter play keeps raising at the top of its range, and the largest
// stack at the top of the quantity's: the game loads, plays on and saves
// files that load. The hero has the most hit points there are and the
// monsters go (a sickness kills whatever the hit points), so that he lives
// through the turns; new ones still come.
TEST_F(SaveRangesFromPlay, AGameLoadedAtTheTopOfItsCountersPlaysOnAndSavesAgain) {
    std::vector<std::string> raised;
    for (const NumberRange<Player>& range : playerNumberRanges()) {
        if (range.room == 0 || std::string(range.field) == "warmth") continue;
        raised.push_back(range.field);
        setToHigh(player, range);
    }
    // The counters a long game raises most are among them.
    for (const char* field : {"turnCount", "timesSaved", "gold", "monstersSlain", "experience"}) {
        EXPECT_NE(std::find(raised.begin(), raised.end(), field), raised.end()) << field << " has no room";
    }
    // Play leaves the need of the next level above the experience.
    while (player.experienceForNextLevel <= player.experience) player.experienceForNextLevel *= 2;
    setToHigh(*carriedArrows(), rangeOf(itemNumberRanges(), "quantity"));
    setToHigh(player, rangeOf(playerNumberRanges(), "maxHitPoints"));
    setToHigh(player, rangeOf(playerNumberRanges(), "hitPoints"));
    freeMonsterList();
    // The save of this game counts itself.
    player.timesSaved -= 1;
    saveAndLoad();
    const std::int32_t turnsBefore = player.turnCount;
    const ChildOutcome outcome = runInChild([turnsBefore] { playOnAndSave(turnsBefore); });
    EXPECT_TRUE(outcome.exited && outcome.exitCode == 0)
        << "status " << outcome.exitCode << ", signal " << outcome.signal << "\n" << outcome.errors;
}

// A boiling hero at the top of warmth's range dies within some dozens of
// turns, and every save he could make before that loads.
TEST_F(SaveRangesFromPlay, AHeroAtTheTopOfWarmthBoilsAndEachSaveLoads) {
    setToHigh(player, rangeOf(playerNumberRanges(), "warmth"));
    ASSERT_GT(player.warmth, 10'000);
    saveAndLoad();
    const ChildOutcome outcome = runInChild([] { playOnAndSave(player.turnCount); });
    EXPECT_TRUE(outcome.exited && outcome.exitCode == DiedStatus)
        << "status " << outcome.exitCode << ", signal " << outcome.signal << "\n" << outcome.errors;
}

// The counters that play lowers, each at the lowest value of its range: the
// game loads, play lowers what it can lower further, and the saves it makes
// then and after a long rest load. Those that count down to 0 and stop there
// (ailments, boosts, wear, stacks, sleep) are set there too; they must stay
// where they are.
struct LowestCase {
    const char* name;
    // Sets the counters at their lowest in the played game, before its save.
    std::function<void()> setLowest;
    // What play does after the load that lowers them further; it may end the
    // child itself.
    std::function<void()> lowerFirst;
    // How the child ends: 0 once it saved, DiedStatus for a death,
    // GameEndedStatus for a hang-up's save.
    int status;
};

// The counters of the player that count down, are paid or spent. His hit
// points stay at the top of their range, so that he lives through the
// turns: a living character never has fewer than the lowest, 1.
constexpr const char* PlayersCountdowns[] = {
    "gold", "specialPoints", "maxSpecialPoints", "energy", "experience", "quickRestTurns", "skillPoints",
    "poisonTurns", "bleedingTurns", "feverTurns", "sicknessTurns", "confusionTurns", "sleepTurns",
    "paralysisTurns", "clumsinessTurns", "frostbite", "slownessTurns", "immobilisedTurns", "horrorTurns",
    "berserkTurns", "strengthBoost", "dexterityBoost", "agilityBoost", "speedBoost", "stoneSkin",
    "hpRegenCounter", "spRegenCounter", "pendingDamageBonus", "frostbiteMaxHpLoss", "frostbiteHpLoss",
};

Monster* theDemon() {
    for (Monster* m = monsterList; m; m = m->next) {
        if (isNamedDemon(m->name)) return m;
    }
    return nullptr;
}

// A monster next to the hero with every number at the lowest of its range
// but its hit points (a fifth of them and less left, alive) and its previous
// place. At speed 0 it never acts, but its stun, taunt and bleeding still
// count each turn.
Monster* placeMonsterAtItsLowest() {
    for (int direction = North; direction <= SouthEast; ++direction) {
        const int x = player.x + directionDx(direction);
        const int y = player.y + directionDy(direction);
        const Cell& cell = dungeon[player.floorIndex].at(x, y);
        if (cell.glyph != '.' || cell.occupied) continue;
        if (spawnMonster(x, y, player.floorIndex, false, VariantMode::Never, 1) != 1) continue;
        Monster* m = findMonsterAt(x, y, player.floorIndex);
        for (const NumberRange<Monster>& range : monsterNumberRanges()) setToLow(*m, range);
        m->previousX = m->x;
        m->previousY = m->y;
        m->maxHitPoints = 100;
        m->hitPoints = 1;
        return m;
    }
    ADD_FAILURE() << "no free cell beside the hero";
    return nullptr;
}

// Omuerp, whose gust, once it is below a fifth of its health, lowers its
// trick's state each time.
void placeDemonAtItsLowest() {
    Monster* m = placeMonsterAtItsLowest();
    if (!m) return;
    std::snprintf(m->name, sizeof m->name, "%s", namedDemons[Omuerp].name);
    m->trickVariant = 1;
}

// A piercing blow wears its armour down, its gust lowers its trick's state,
// and the hero strikes it dead through the armour while a hang-up is asked
// for: the demon's announcement waits, and the save of its death is written.
void pierceAndStrikeTheDemon() {
    Monster* demon = theDemon();
    if (!demon) std::_Exit(97);
    pierceArmour(*demon, true, "");
    const int heroX = player.x;
    const int heroY = player.y;
    scriptRandomAnswers({0});
    demon->trickOfOmuerp();
    demon_tricks::movePlayerTo(heroX, heroY, player.floorIndex);
    expectImageLoads("pierced and blown away");
    int direction = North;
    while (directionDx(direction) != demon->x - player.x || directionDy(direction) != demon->y - player.y) ++direction;
    terminateRequested = 1;
    for (int strike = 0; strike < 100; ++strike) player.attackInDirection(direction);
    std::_Exit(WaitedStatus);
}

void PrintTo(const LowestCase& lowest, std::ostream* out) { *out << lowest.name; }

const LowestCase lowestCases[] = {
    {"PlayersCountdowns",
     [] {
         for (const char* field : PlayersCountdowns) setToLow(player, rangeOf(playerNumberRanges(), field));
         for (ItemData& item : player.carriedItems) {
             for (const NumberRange<ItemData>& range : itemNumberRanges()) setToLow(item, range);
         }
     },
     {}, 0},
    {"AMonster", [] { placeMonsterAtItsLowest(); }, {}, 0},
    // Every cell of the hero's floor and every item on it.
    {"TheFloor",
     [] {
         for (int x = 0; x < MapWidth; ++x) {
             for (int y = 0; y < MapHeight; ++y) {
                 Cell& cell = dungeon[player.floorIndex].at(x, y);
                 for (const NumberRange<Cell>& range : cellNumberRanges()) setToLow(cell, range);
                 for (ItemData& item : cell.items) {
                     for (const NumberRange<ItemData>& range : itemNumberRanges()) setToLow(item, range);
                 }
             }
         }
     },
     {}, 0},
    // Freezing kills within some dozens of turns.
    {"Warmth", [] { setToLow(player, rangeOf(playerNumberRanges(), "warmth")); }, {}, DiedStatus},
    {"PietyLoweredByAPedestal", [] { setToLow(player, rangeOf(playerNumberRanges(), "piety")); },
     [] {
         Cell& cell = dungeon[player.floorIndex].at(player.x, player.y);
         cell.glyph = '?';
         cell.featureState = PedestalUnread;
         scriptRandomAnswers({SpellPietyDown});
         player.readPedestalScroll();
     },
     0},
    {"APiercedDemon", placeDemonAtItsLowest, pierceAndStrikeTheDemon, GameEndedStatus},
};

class SaveRangesAtTheirLowest : public SaveRangesFromPlay, public ::testing::WithParamInterface<LowestCase> {};

TEST_P(SaveRangesAtTheirLowest, PlayLowersThemAndEachSaveLoads) {
    const LowestCase& lowest = GetParam();
    // A hero who lives through the turns, as at the top of the ranges.
    setToHigh(player, rangeOf(playerNumberRanges(), "maxHitPoints"));
    setToHigh(player, rangeOf(playerNumberRanges(), "hitPoints"));
    freeMonsterList();
    lowest.setLowest();
    if (HasFailure()) return;
    saveAndLoad();
    const std::int32_t turnsBefore = player.turnCount;
    const std::function<void()> lowerFirst = lowest.lowerFirst;
    const ChildOutcome outcome = runInChild([turnsBefore, lowerFirst] { playOnAndSave(turnsBefore, lowerFirst); });
    ASSERT_TRUE(outcome.exited && outcome.exitCode == lowest.status)
        << "status " << outcome.exitCode << ", signal " << outcome.signal << "\n" << outcome.errors;
    if (lowest.status != DiedStatus) {
        EXPECT_EQ(verdictOfSaveFile(), ImageVerdict::Loaded) << "the last save is refused";
    }
}

INSTANTIATE_TEST_SUITE_P(Counters, SaveRangesAtTheirLowest, ::testing::ValuesIn(lowestCases),
                         [](const ::testing::TestParamInfo<LowestCase>& info) { return std::string(info.param.name); });

}  // namespace save_ranges_play_tests
