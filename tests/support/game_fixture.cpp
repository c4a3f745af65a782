#include "tests/support/game_fixture.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/globals.h"
#include "core/item_type.h"
#include "core/key_bindings.h"
#include "core/monster_type.h"
#include "core/orders_file_rule.h"
#include "core/screen_copy.h"
#include "core/startup.h"
#include "core/tick_loop.h"
#include "lifecycle/game_file_open.h"
#include "lifecycle/hall_of_fame.h"
#include "lifecycle/name_claim.h"
#include "lifecycle/post_mortem.h"
#include "lifecycle/replacing_file.h"
#include "lifecycle/save_game.h"
#include "lifecycle/save_image.h"
#include "lifecycle/termination.h"
#include "tests/support/memory_terminal.h"

namespace {

std::string readGameFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Gives back the name this process claimed, if any. A claim lasts as long
// as the program, and one a test left would let the next test's claim of
// that name through without taking its lock there. Claiming a spare name
// gives up the one held; the spare is then given back and its lock file
// removed. Run in the scratch folder, where the lock file can be made.
void giveBackNameClaim() {
    for (const std::string& name : {saveName, std::string(player.name)}) givePlayerNameBack(name);
    if (isNamedPlayerGame()) givePlayerNameBack(programArgs[1]);
    const std::string spare = "Zspare";
    if (claimPlayerName(spare)) givePlayerNameBack(spare);
    std::remove(nameLockPath(spare).c_str());
}

}  // namespace

void resetGameState() {
    if (monsterList) freeMonsterList();
    for (Floor& floor : dungeon) floor = Floor{};
    player = Player{};
    messageLog = MessageLog{};
    sages.clear();
    layoutsUnchosen = 1;
    for (auto& code : blockLayouts) code = 0;
    altarsPlaced = 0;
    equipmentChanged = 0;
    programArgs.clear();
    for (auto& type : itemTypes) type = ItemType{};
    for (auto& type : monsterTypes) type = MonsterType{};
    for (auto& prefix : itemPrefixes) prefix = ItemPrefix{};
    resetAppearanceTables();
    for (auto& key : keyBindings) key = 0;
    for (Skill& skill : skills) skill = Skill{};
    for (ScoreEntry& row : hallOfFame) row = ScoreEntry{};
    clearOpenFaults();
    fixPostMortemTime(nullptr);
    fixPostMortemInstall(PostMortemInstall::AsRunning);
    previousFightingStyle = -1;
    quickMoveDelay = 0;
    commandCode = 0;
    lastRunX = lastRunY = runStallCount = 0;
    runTrail.reset();
    fullRedraw = 1;
    // The game's copy of the screen is what a resize repaints from.
    copyClear();
    arrowItemType = 0;
    monsterPerceptionRadius = 7;
    // The request, the scopes, the reserve of memory and every test seam
    // of the game: a test that leaves one set never reaches the next.
    resetTerminationForTests();
    resetSaveGameForTests();
    // The copy a title-menu load keeps of its save stays on disk where a
    // game ends unseen, as a test's child process does: the next load of the
    // name would be refused for it.
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        if (entry.path().filename().string().ends_with(".shd.loaded")) std::filesystem::remove(entry.path());
    }
    injectPackingMemoryFault(false);
    injectTrialMemoryFault(false);
    injectWriteFault(WriteFault::None);
    injectScoresReadMemoryFault(0);
    actBetweenNameLookAndLock(nullptr);
    checkNamesAsGameGroupPlayer(std::nullopt);
    actBeforeCutPostMortemRemoval(nullptr);
    judgeOwnKeyBindingsAsGameGroupPlayer(std::nullopt);
    injectOrdersRuleAccounts(std::nullopt);
    replaceUserWalkStep(nullptr);
    saveName.clear();
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGHUP, SIG_DFL);
}

void loadKindFiles() {
    dataVersion = 105;
    loadMonsterTypes(monsterTypes);
    loadItemTypes(itemTypes);
    mapItemTypeColours(itemTypes);
}

void GameTest::SetUp() {
    resetGameState();
    scratch = std::make_unique<ScratchDirectory>();
    for (const char* name : {"items.shd", "monsters.shd", "floors.shd", "Keybindings.txt"}) {
        std::string bytes = readGameFile(std::string(SKARN_GAME_DIR) + "/" + name);
        ASSERT_FALSE(bytes.empty()) << "the built game folder lacks " << name;
        scratch->write(name, bytes);
    }
    // A claim left by a test of another fixture.
    giveBackNameClaim();
    memterm::reset();
}

void GameTest::TearDown() {
    giveBackNameClaim();
    resetGameState();
    scratch.reset();
}

void GameTest::startNewGame(std::uint32_t seed, const char* character) {
    programArgs.push_back("Noargs");
    // A new adventure of the character named "Tester"; then the three pages
    // of the first-run tutorial, when this folder shows it.
    memterm::pushKey('1');
    memterm::pushKeys(character);
    memterm::pushKeys("Tester\n");
    if (!somethingAtPath("Mortems")) memterm::pushKeys("123");
    rng.seed(seed);
    initGame();
}

void GameTest::openFloor(int floorIndex, int x, int y) {
    if (monsterList) freeMonsterList();
    Floor& floor = dungeon[floorIndex];
    floor = Floor{};
    for (int cx = 1; cx < MapWidth - 1; ++cx) {
        for (int cy = 1; cy < MapHeight - 1; ++cy) {
            floor.at(cx, cy).glyph = '.';
            floor.at(cx, cy).colour = 7;
        }
    }
    player.floorIndex = floorIndex;
    player.x = x;
    player.y = y;
    floor.at(x, y).occupied = 1;
}

int GameTest::playScriptedKeys() {
    int ticks = 0;
    while (memterm::pendingKeys() > 0) {
        runTick();
        ++ticks;
    }
    return ticks;
}

int runNamedGame(std::string name) {
    programArgs.clear();
    std::string program = "skarn";
    std::string option = "-name";
    char* argv[] = {program.data(), option.data(), name.data()};
    return runGame(3, argv);
}
