/*
 * Sets up the process-wide state that the benchmarks share: the working directory, the kind tables
 * and the global game. Preparation has to come first, because it loads from the game folder and
 * then moves into a scratch folder. A reset empties the globals without seeding the generator, so
 * the caller seeds it before a new dungeon is dealt.
 */
#include "bench/game_folder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "core/globals.h"
#include "dungeon/generation.h"
#include "items/appearance.h"
#include "tests/support/memory_terminal.h"

namespace fs = std::filesystem;

bool prepareGameFolder() {
    static int ready = -1;
    if (ready != -1) return ready == 1;
    // Marked as failed before the work begins, so later calls return false at once after a missing
    // folder or a failed mkdtemp.
    ready = 0;
    fs::path gameDir = fs::read_symlink("/proc/self/exe").parent_path() / "game";
    if (!fs::exists(gameDir / "floors.shd")) return false;
    fs::current_path(gameDir);
    dataVersion = 105;
    loadMonsterTypes(monsterTypes);
    loadItemTypes(itemTypes);
    mapItemTypeColours(itemTypes);
    initItemPrefixes();
    char folderTemplate[] = "/tmp/skarn_bench_XXXXXX";
    if (!mkdtemp(folderTemplate)) return false;
    fs::path work = folderTemplate;
    fs::copy_file(gameDir / "floors.shd", work / "floors.shd");
    fs::create_directory(work / "Mortems");
    fs::current_path(work);
    // The current directory at exit is what gets deleted, so the process must stay in the scratch
    // folder until then.
    std::atexit([] {
        fs::path here = fs::current_path();
        fs::current_path("/tmp");
        fs::remove_all(here);
    });
    ready = 1;
    return true;
}

void resetGame() {
    if (monsterList) freeMonsterList();
    for (Floor& floor : dungeon) floor = Floor{};
    sages.clear();
    altarsPlaced = 0;
    layoutsUnchosen = 1;
    player = Player{};
    memterm::reset();
}

void generateNewDungeon() {
    shufflePotionAppearances();
    shuffleWandAppearances();
    shuffleAccessoryAppearances();
    player.applyTrainingToSkills(0);
    generateDungeon();
}
